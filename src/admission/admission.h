// The admission workflows: from the booking list, a new patient and a returning patient, the patient
// key of new records and the admission into the selected bed. The main window forwards its events here.
#pragma once

#include "common/prompter.h"
#include "db/audit_trail.h"
#include "patients/record_entry.h"

#include <QDateTime>
#include <QString>
#include <optional>

class BedBoard;
class BookingList;
class Dataset;
class ReturningSearchRunner;
class Tdata1;
struct WardContext;

// What a bed takes from the patient's record when the patient comes into it or the record is edited
// (个人信息): the stay counted from the bed's admission date rysj (ryrq, dyrq the day before, the days
// since dyrq in dyts and ybdy, no discharge date, jlsj now) and the patient's name, age, inpatient ID,
// sex, diagnoses and category. The bed is left in editing.
void writeStayAndPatient(Dataset &bed, const Dataset &record);

// What the admission workflows need of the main window.
class AdmissionView {
public:
    virtual ~AdmissionView() = default;
    virtual bool bedTabShowing() const = 0;
    // Brings the bed tab to the front, which rebuilds the bed view without a selection.
    virtual void showBedTab() = 0;
    // The name of the bed selected in the bed view; nothing when none is.
    virtual std::optional<QString> selectedBedName() const = 0;
};

class AdmissionWorkflows {
public:
    enum class Variant { Full, Returning };

    // ward's homeDeptCode is set by the admission from the booking list.
    AdmissionWorkflows(Tdata1 &data, Prompter &prompter, WardContext &ward, BedBoard &board,
                       BookingList &bookings, RecordDialogRunner &recordDialog, ReturningSearchRunner &search,
                       AdmissionView &view);

    // Double-click on a booking or "占床": the booked patient into the selected free bed.
    void DBGridEh2DblClick();
    // "新 入 院": a new patient into the selected free bed.
    void btn3Click();
    // "既往入院": a returning patient of the department into the selected free bed.
    void Button2Click();

    // The key of a new record: the time as "yyyyMMddHHmmss", moved on by whole seconds past every key
    // grzl already holds and every key handed out here before.
    QString newPatientId(const QDateTime &now);
    // The current record of grzl into the current bed of Ctemp, with the patient's bookings removed, as
    // one unit. Throws RowConflictError, writing nothing, when the bed is no longer free in the database,
    // or when the booking admitted (its key bookingId, for the admission from the booking list) is no
    // longer stored; on any error the datasets are put back as they were.
    void admitToBed(Variant variant, const QVariant &bookingId = {});

    static QString bedTakenMessage();
    // Another workstation admitted (or deleted) the booking since this one read the list.
    static QString bookingGoneMessage();

private:
    // The selected bed made current in Ctemp; false after the message when none is selected.
    bool locateSelectedBed();
    // The current bed of Ctemp is free as this workstation shows it; false after the message.
    bool bedShownFree();
    // The record dialog on a new record under a new key (request gives its defaults); true when kept.
    bool enterNewRecord(RecordEntryRequest request, const QString &caption);
    // admitToBed with its conflict and error messages; the free beds are recounted in every case.
    void admitAndRecount(bool recordKept, Variant variant, const QVariant &bookingId = {});

    Tdata1 &data_;
    Prompter &prompter_;
    WardContext &ward_;
    BedBoard &board_;
    BookingList &bookings_;
    RecordDialogRunner &recordDialog_;
    ReturningSearchRunner &search_;
    AdmissionView &view_;
    // The kind of a full admission the trail names (from a booking or of a new patient).
    TrailAction fullAdmission_ = TrailAction::AdmissionOfNewPatient;
    QString lastPatientId_; // handed out, perhaps not stored yet
    bool running_ = false;  // a workflow is open (its dialogs are up): a second one does nothing
};
