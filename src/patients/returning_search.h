// The returning-patient search's rules without the window: the three searches over the department's
// records, listing all, picking and giving up, and what closing does. TjwForm forwards its events here.
#pragma once

#include "common/prompter.h"
#include "patients/record_entry.h"

#include <QString>

class Dataset;
class Tdata1;
struct WardContext;

// What the search tells its caller once it has closed.
struct ReturningPick {
    QString pickResult = QStringLiteral("tc"); // "c" a record was picked, "tc" the user gave up
    QString pickedPatientId;                   // byid of the picked record
    RecordEntryResult record;                  // admission mode: the record dialog run on the pick
    bool picked() const { return pickResult == QStringLiteral("c"); }
};

// Opens the search modally over the records grzl holds now, for the workflow entryMode, with a caption,
// and returns the pick once it has closed. The program shows TjwForm; tests play the user's part.
class ReturningSearchRunner {
public:
    virtual ~ReturningSearchRunner() = default;
    virtual ReturningPick runReturningSearch(const QString &entryMode, const QString &caption) = 0;
};

class ReturningSearch {
public:
    enum class By { Initials, Name, IdNumber };

    // Searches ward's department; entryMode is the workflow that opened the search ("xr" admission:
    // a pick leads into the record dialog).
    ReturningSearch(Tdata1 &data, Prompter &prompter, const WardContext &ward,
                    RecordDialogRunner &recordDialog, QString entryMode);

    // pickResult, pickedPatientId and the record dialog's result as they stand; final after FormClose.
    const ReturningPick &result() const { return result_; }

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
    // Reads into grzl deptCode's records whose name holds name character by character, by name.
    static void openNameMatches(Dataset &grzl, const QString &deptCode, const QString &name);
    // Reads into grzl every record of deptCode, by name.
    static void openDepartmentRecords(Dataset &grzl, const QString &deptCode);

private:
    Tdata1 &data_;
    Prompter &prompter_;
    const WardContext &ward_;
    RecordDialogRunner &recordDialog_;
    QString entryMode_;
    ReturningPick result_;
};
