// The returning-patient search's rules without the window: the three searches over the department's
// records, listing all, picking and giving up, and what closing does. TjwForm forwards its events here.
#pragma once

#include "common/prompter.h"

#include <QString>

class RecordDialogRunner;
class Tdata1;

class ReturningSearch {
public:
    enum class By { Initials, Name, IdNumber };

    ReturningSearch(Tdata1 &data, Prompter &prompter, RecordDialogRunner &recordDialog);

    // TjwForm.FormCreate: nothing picked yet.
    void FormCreate();
    // SpeedButton1Click, SpeedButton2Click, SpeedButton3Click. False (after the message) when the box is
    // empty; the dialog then puts the focus back into it.
    bool search(By by, const QString &text);
    // Button2Click ("浏览"): every record of the department.
    void Button2Click();
    // btn2Click and DBGridEh1DblClick: picks the current record; false when the list has none.
    bool pick();
    // btn3Click ("放弃").
    void btn3Click();
    // FormClose, on every way of closing.
    void FormClose();

    // The LIKE pattern for "contains" over GBK text: the bytes with the pattern characters escaped with
    // "!" (no GBK trail byte is below 0x40, so "!" never stands inside a character), between two "%".
    static QByteArray containsPattern(const QString &text);

private:
    Tdata1 &data_;
    Prompter &prompter_;
    RecordDialogRunner &recordDialog_;
};
