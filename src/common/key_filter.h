// Typing filter for edit boxes that take only some characters (addresses, ports, phone numbers).
// It sees what a Windows key-press handler sees: typed characters, not keys, and not pasted text.
// Beside it, a validator for boxes that must hold digits whatever reaches them (pasted text too).
#pragma once

#include <QObject>
#include <QString>
#include <QValidator>

class QEvent;

// An event filter that drops typed characters outside an allowed set. Install it on a line edit
// (edit->installEventFilter(filter)); one filter may serve several edits.
//
// Only keys that type a character are looked at; navigation and editing keys that type none pass, and
// so do Delete, Tab, Backtab and Escape. The editing shortcuts select all, copy, cut, paste, undo and
// redo (Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+Z and the platform's redo keys) pass as keys. Of the control
// characters, copy (3), backspace (8), Enter (13), paste (22) and cut (24) pass; every other control
// character and every character above code 255 is dropped. Text committed by an input method is typed
// text too and loses the characters the filter does not allow. Pasted text is not filtered.
class KeyFilter : public QObject {
    Q_OBJECT

public:
    KeyFilter(QString allowedCharacters, QObject *parent);

    // Digits and "." (server addresses and ports).
    static KeyFilter *addressKeys(QObject *parent);
    // Digits only (phone numbers).
    static KeyFilter *phoneKeys(QObject *parent);

    // Whether a typed character c is kept.
    bool accepts(QChar c) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString allowed_;
};

// Keeps a line edit's text to at most maxDigits digits 0 to 9 (edit->setValidator): other characters
// that reach it, typed, pasted or dropped, are taken out; text with more digits is refused as a whole.
class DigitsValidator : public QValidator {
    Q_OBJECT

public:
    DigitsValidator(int maxDigits, QObject *parent);
    State validate(QString &input, int &position) const override;

private:
    int maxDigits_;
};
