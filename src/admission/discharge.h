// Discharge: the discharge date, the discharge row of crygl, the emptying of a bed record (shared with
// the cancel of an admission), and the discharge from the bed view and from the bed order editor.
#pragma once

#include "beds/bed_rules.h"
#include "common/prompter.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class BedBoard;
class Dataset;
class Tdata1;
struct WardContext;

// dischargeDate: before 08:00:00 the stay ends on yesterday's date, from 08:00:00 on today's.
QDate dischargeDate(const QDateTime &now);
// The date as the discharge question shows it, e.g. 2024年03月01日.
QString dischargeDateText(const QDate &date);

// writeDischargeRecord: inserts into crygl, through discharges (the data module's ccrygl, given a query
// that reads no rows), the stay of the current record of beds, ending on date, stamped with deptCode.
void writeDischargeRecord(Dataset &discharges, const Dataset &beds, const QDate &date,
                          const QString &deptCode);

// The sets of clearOccupant. The editor leaves the second person, the nursing dates, byzwid and yybynb
// alone; the editor's cancel also empties the flags sfjnl, cfw and sfjcrl instead of storing false.
enum class OccupantSet { MainWindow, Editor, EditorCancel };
// clearOccupant: empties the occupant fields of the current record of beds (put into editing); the
// caller stores the record. The bed's own fields, jgys and the booked-next patient stay.
void clearOccupant(Dataset &beds, OccupantSet set);
// The fields clearOccupant writes with set. A field stores only when its new value differs from the one
// loaded, so each of them must still hold the loaded value on the server (lockBedAsLoaded): one another
// workstation filled meanwhile would otherwise stay on the emptied bed.
QStringList clearedFields(OccupantSet set);

// Locks the row of the current record of beds (SELECT ... FOR UPDATE, inside the caller's transaction)
// and throws RowConflictError(changedMessage) unless the stored row still holds, in every one of fields,
// what this workstation loaded (a pending edit of the record does not count).
void lockBedAsLoaded(Dataset &beds, const QStringList &fields, const QString &changedMessage);

// How a bed workflow on the current bed record ended, for the bed order editor.
enum class BedWorkflowOutcome {
    Done,     // stored; the editor closes
    Stopped,  // refused by a check or answered No: nothing changed, the editor stays open
    Conflict, // another workstation changed the bed: nothing stored, message shown, the record read again
    Failed,   // a database error: nothing stored, the general error shown
};

// Runs unit as one transaction on beds' connection. On an error the server rolls everything back, beds
// gets back what it held in memory, and the message is shown: changedMessage for a changed or locked
// row (caption "小错误"), the general error otherwise. Used by the discharge and the cancel.
BedWorkflowOutcome runBedUnit(Prompter &prompter, Dataset &beds, const QString &changedMessage,
                              const std::function<void()> &unit);

class Discharge {
public:
    // board renews the bed view after a discharge from it; the beds are data.Ctemp.
    Discharge(Tdata1 &data, Prompter &prompter, const WardContext &ward, BedBoard &board);

    // TmainForm.BitBtn7Click ("出院") on the selected item of the bed view (nothing: none selected).
    void BitBtn7Click(const std::optional<BedItem> &selected);

    // TtxForm.BitBtn2Click ("出 院" in the bed order editor) on the current record of beds (the record
    // open in the editor, maybe with the editor's changes pending). Refuses the spare bed and a bed
    // without a patient, asks, then writes the discharge row and stores the record emptied with the
    // editor set (and the editor's pending changes), as one unit, only while the stored bed still holds
    // the patient the editor was opened on. Icon, item and free-bed count are the editor's caller's.
    // On Conflict the record has been read again from the server.
    BedWorkflowOutcome dischargeCurrentBed(Dataset &beds);

    // The message when another workstation changed the bed before the discharge was written.
    static QString bedChangedMessage();
    // The fields checked under the lock: the patient, everything the discharge row or the icon is made
    // of, and every field the emptying writes.
    static QStringList checkedFields();

private:
    void dischargeUnit(Dataset &beds, const QDate &date, OccupantSet set);

    Tdata1 &data_;
    Prompter &prompter_;
    const WardContext &ward_;
    BedBoard &board_;
};
