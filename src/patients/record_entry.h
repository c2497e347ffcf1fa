// The record dialog's rules without the window: what showing it does to the record, the save with its
// checks (record, initials, bed row and the beds holding the record stored as one unit), closing, the
// age of a birth date and deleting the photo. TbylrForm forwards its events here.
#pragma once

#include "common/prompter.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

class Connection;
#include "db/audit_trail.h"
#include "db/dataset.h"
class Tdata1;
struct WardContext;

// The bed icon rule (showimg of the bed board): puts the current row of a bed dataset into editing and
// sets its img from the row's fields. Handed in by whoever joins records and beds.
using BedIconRule = std::function<void(Dataset &beds)>;

// The values a new record takes from its caller (the booking or the bed), an empty text where the
// caller has none.
struct RecordPrefill {
    QString byxm;
    QString byxb;
    int bynl = 0;
    QString xrnb;
    QString bysj1;
    QString byjtdh;
    QString byjtlxr;
    QString bylxrdh;
    QString bylxrgx;
    QString ryzd;
    QString cyzd;
};

// What the caller of the record dialog asks for.
struct RecordEntryRequest {
    // "xr" admission, "xg" the patient of a bed, "jw" booking a returning patient.
    QString entryMode;
    bool newRecord = false;   // append a new record on show; otherwise edit the current row of grzl
    bool blankRecord = false; // with newRecord: the blank defaults instead of entryPrefill
    QString newRecordKey;     // with newRecord: its byid
    RecordPrefill entryPrefill;
};

// What the record dialog tells its caller once it has closed.
struct RecordEntryResult {
    bool recordSaved = false; // the user saved the record
    bool recordKept = false;  // the record stayed (false: an unsaved new record was deleted)
};

// Opens the record dialog modally on the current record of grzl with a caption, and returns once the
// dialog has closed. The program shows TbylrForm; tests play the user's part on RecordEntry.
class RecordDialogRunner {
public:
    virtual ~RecordDialogRunner() = default;
    virtual RecordEntryResult runRecordDialog(const RecordEntryRequest &request, const QString &caption) = 0;
};

class RecordEntry {
public:
    // The texts the save checks and writes, as the dialog's boxes show them.
    struct Shown {
        QString name;            // 姓名
        QString sex;             // 性别
        QString relation;        // medical relation, xrnb
        QString age;             // 年龄(岁)
        QString admissionDate;   // 入院日期
        QString identification;  // 识别码号
        QString diagnosis;       // 入院诊断1
        QString inpatientNumber; // 住院号
        QString idNumber;        // ID号
    };

    // New records carry ward's home department. The save recomputes with bedIcon the icon of every bed
    // whose fields it changes, so a stored icon always matches the stored fields.
    RecordEntry(Tdata1 &data, Prompter &prompter, const WardContext &ward, RecordEntryRequest request,
                BedIconRule bedIcon);

    const RecordEntryRequest &request() const { return request_; }
    // recordSaved and recordKept as they stand; final once FormClose has run.
    const RecordEntryResult &result() const { return result_; }

    // Steps of showing the dialog that change data: the admission date of an admission, the new record
    // appended and stored, or the age of an existing record recomputed from its birth date.
    void FormShow();
    // "保  存": the five checks, then the unit of writes; true when stored (the dialog then closes).
    bool btn2Click(const Shown &shown);
    // Every way of closing: an unsaved new record is deleted.
    void FormClose();
    // The birth-date calendar closed on date: the age follows, stored with the next save.
    void DBDateTimeEditEh1CloseUp(const QDate &date);
    // Delete photo: stored at once.
    void SpeedButton5Click();

    // The current record's photo (empty when it has none).
    QByteArray photo() const;

    // Whole years of 365.25 days between birth and day, as the age is counted here.
    static int ageOn(const QDate &birth, const QDate &day);

    // The first record key from the time at on, as "yyyyMMddHHmmss" moved on by whole seconds, that grzl
    // does not hold yet.
    static QString freeRecordKey(Connection &jb, const QDateTime &at);

private:
    void storeNewRecord();
    void rereadBed();
    void rebaseBedOnStored(const Dataset::Checkpoint &pending);
    static void addHoldingBedChanges(TrailEntry &entry, const Dataset &holding, const QueryResult &before);

    Tdata1 &data_;
    Prompter &prompter_;
    const WardContext &ward_;
    RecordEntryRequest request_;
    BedIconRule bedIcon_;
    RecordEntryResult result_;
};
