// The trail of the ward's writes: one row in jb.czjl per user action that writes, stored in the same
// unit as the action's own writes, so the trail holds exactly what was stored. Who (user code and name),
// from which workstation, in which department, what (the action), on which beds and patient, and each
// changed field with its old and new value.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

#include "db/connection.h"

class Dataset;

// The user actions that write, each stored under its own code.
enum class TrailAction {
    BookingAdded,
    BookingSaved,
    BookingDeleted,
    AdmissionFromBooking,
    AdmissionOfNewPatient,
    AdmissionOfReturningPatient,
    Move,
    EditorSaved,
    BedCleared, // 清空占床
    Discharge,
    CancelledAdmission,
    RecordSaved,
    PhotoStored,
    MessageSent,
};

// The code stored in czjl.dz ("booking-added", ...).
QString trailActionCode(TrailAction action);
// The action's name in the ward's words ("添加预约", ...); an unknown code is shown as it stands.
QString trailActionName(const QString &code);

// One changed field: its name and its value before and after, as text (empty for NULL).
struct FieldChange {
    QString field;
    QString before;
    QString after;
    friend bool operator==(const FieldChange &, const FieldChange &) = default;
};

// One action as it goes into the trail.
struct TrailEntry {
    TrailAction action = TrailAction::BookingSaved;
    QString beds;        // the bed names concerned, "1床" or "1床→2床"; empty when none
    QString patientName; // byxm
    QString patientId;   // the record key (byid) when known
    QList<FieldChange> changes;
};

// A stored value as the trail shows it: dates as yyyy-MM-dd, times of day to the second, true/false as
// 1/0, binary data (a photo) as its size only, NULL as empty.
QString trailText(const QVariant &value);

// What the pending edit or insert of the dataset's current row changes, field by field, in column order
// (call before post). Fields in skip are left out; so are fields whose value does not change.
QList<FieldChange> pendingChanges(const Dataset &dataset, const QStringList &skip = {});
// The current row's stored fields as removed: each non-empty field with its value before, nothing after.
QList<FieldChange> removedRow(const Dataset &dataset, const QStringList &skip = {});

// The current row's fields as a new row: each non-empty field with nothing before and its value after.
QList<FieldChange> addedRow(const Dataset &dataset, const QStringList &skip = {});
// What differs between two versions of a row of the dataset (values in its column order), field by field.
QList<FieldChange> rowChanges(const Dataset &dataset, const QVector<QVariant> &before,
                              const QVector<QVariant> &after, const QStringList &skip = {});
// The changes with each field named "prefix.field", for actions that change more than one row.
QList<FieldChange> prefixed(const QString &prefix, QList<FieldChange> changes);

// The changes as one text for czjl.bg, one field a line ("field<TAB>before<TAB>after", with backslash,
// tab and line breaks escaped), and back.
QString encodeChanges(const QList<FieldChange> &changes);
QList<FieldChange> decodeChanges(const QString &text);

class AuditTrail {
public:
    // Who writes from this workstation; set once the login is done.
    struct Workstation {
        QString userCode; // yhm.xmpy, the login code
        QString userName; // yhm.xm
        QString address;  // the workstation's IPv4 address
        QString deptCode; // the department worked in
    };
    void setWorkstation(Workstation workstation) { workstation_ = std::move(workstation); }
    const Workstation &workstation() const { return workstation_; }

    // Looks once whether the server has the trail table. A server that lacks it (set up before the trail
    // existed) gets no trail; the workstation works on and says so at start-up.
    void detect(Connection &jb);
    bool available() const { return available_; }

    // Writes the entry with the server's time, on jb and inside the unit the caller runs; throws like any
    // write, so that a failed trail row takes the action's writes with it. Does nothing when unavailable.
    void record(Connection &jb, const TrailEntry &entry) const;

    static const QString tableName; // "czjl"

private:
    Workstation workstation_;
    bool available_ = false;
};

// The unit of one action's writes and its trail row. It begins a transaction when the trail is available
// and the connection is not yet in one (a single post becomes a unit of the post and its row); without a
// trail it adds nothing, so a server without czjl sees the statements it saw before. Rolled back unless
// commit() is reached.
class TrailUnit;

// Runs write (the dataset's post when none is given) and the entry's trail row as one unit; when the
// unit fails, the dataset is put back as it was before the write, since the server kept nothing of it,
// and the error goes on.
void writeWithTrail(Dataset &dataset, const AuditTrail &trail, const TrailEntry &entry,
                    const std::function<void()> &write = {});

class TrailUnit {
public:
    TrailUnit(const AuditTrail &trail, Connection &jb);
    // Writes the entry's row and commits the unit this began.
    void commit(const TrailEntry &entry);

private:
    const AuditTrail &trail_;
    Connection &jb_;
    std::optional<Transaction> transaction_;
};
