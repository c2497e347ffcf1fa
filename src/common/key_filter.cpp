// The typing filter: which typed characters are kept, and how key and input-method events are judged.
#include "common/key_filter.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>

namespace {

// Control characters that keep the clipboard, Backspace and Enter working.
bool isPassingControl(char16_t c) {
    return c == 3 || c == 8 || c == 13 || c == 22 || c == 24;
}

// Keys that pass whatever text they carry: on Windows they reach no key-press handler as characters.
bool isUnfilteredKey(int key) {
    return key == Qt::Key_Delete || key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape;
}

// Select all, copy, cut, paste, undo and redo, by the platform's keys for them.
bool isEditingShortcut(const QKeyEvent &event) {
    for (const QKeySequence::StandardKey shortcut :
         {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
          QKeySequence::Undo, QKeySequence::Redo}) {
        if (event.matches(shortcut))
            return true;
    }
    return false;
}

// The character a key event types, as Windows reports it: Ctrl with a letter types the control
// character of that letter (Ctrl+V is 22). Most platforms put that character into the event's text
// already; some (and QTest) put the letter there, which is mapped here.
QString typedText(const QKeyEvent &event) {
    QString text = event.text();
    if (text.size() == 1 && (event.modifiers() & Qt::ControlModifier)) {
        const char16_t c = text[0].unicode();
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            text = QChar(c & 0x1F);
    }
    return text;
}

} // namespace

KeyFilter::KeyFilter(QString allowedCharacters, QObject *parent)
    : QObject(parent), allowed_(std::move(allowedCharacters)) {}

KeyFilter *KeyFilter::addressKeys(QObject *parent) {
    return new KeyFilter(QStringLiteral("0123456789."), parent);
}

KeyFilter *KeyFilter::phoneKeys(QObject *parent) {
    return new KeyFilter(QStringLiteral("0123456789"), parent);
}

bool KeyFilter::accepts(QChar c) const {
    if (c.unicode() > 255)
        return false;
    return isPassingControl(c.unicode()) || allowed_.contains(c);
}

bool KeyFilter::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (isUnfilteredKey(key->key()) || isEditingShortcut(*key))
            return false;
        const QString text = typedText(*key);
        for (const QChar c : text) {
            if (!accepts(c))
                return true; // dropped: the edit never sees the key
        }
        return false;
    }
    if (event->type() == QEvent::InputMethod) {
        auto *input = static_cast<QInputMethodEvent *>(event);
        const QString committed = input->commitString();
        QString kept;
        for (const QChar c : committed) {
            if (accepts(c))
                kept += c;
        }
        if (kept.size() != committed.size())
            input->setCommitString(kept, input->replacementStart(), input->replacementLength());
        return false;
    }
    return QObject::eventFilter(watched, event);
}

DigitsValidator::DigitsValidator(int maxDigits, QObject *parent)
    : QValidator(parent), maxDigits_(maxDigits) {}

QValidator::State DigitsValidator::validate(QString &input, int &position) const {
    QString digits;
    int digitsBeforeCursor = 0;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (c < u'0' || c > u'9')
            continue;
        digits += c;
        if (i < position)
            ++digitsBeforeCursor;
    }
    if (digits.size() > maxDigits_)
        return Invalid;
    input = digits;
    position = digitsBeforeCursor;
    return Acceptable;
}
