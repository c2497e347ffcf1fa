// Admission workflows and the admission into a bed.
#include "admission/admission.h"

#include "admission/discharge.h"

#include "beds/bed_board.h"
#include "beds/bed_rules.h"
#include "booking/booking_list.h"
#include "common/clock.h"
#include "common/error_guard.h"
#include "common/errors.h"
#include "common/ward_context.h"
#include "db/data.h"
#include "patients/returning_search.h"

namespace {

const QString noBedSelected = QStringLiteral("没有选择床位，\r\r不能操作！");

// Marks a workflow as open for as long as it lives.
class Running {
public:
    explicit Running(bool &flag) : flag_(flag) { flag_ = true; }
    ~Running() { flag_ = false; }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

private:
    bool &flag_;
};

// Runs the dialogs of an admission. The record dialog puts the admission date on the bed as it opens; when
// a dialog fails (a record it could not store), that date must not stay pending on a free bed, where the
// next move of the bed dataset would store it.
template <typename Dialogs> auto droppingBedEditOnError(Dataset &bed, Dialogs dialogs) {
    try {
        return dialogs();
    } catch (...) {
        bed.cancel();
        throw;
    }
}

// The bed fields an admission writes (with those the record dialog puts on the bed and those the icon
// is made of).
const QStringList &admissionFields() {
    static const QStringList fields = [] {
        QStringList names = {
            QStringLiteral("myid"),   QStringLiteral("jlsj"), QStringLiteral("rysj"), QStringLiteral("ryrq"),
            QStringLiteral("dyrq"),   QStringLiteral("cyrq"), QStringLiteral("dyts"), QStringLiteral("ybdy"),
            QStringLiteral("byln"),   QStringLiteral("zyid"), QStringLiteral("ryzd"), QStringLiteral("cyzd"),
            QStringLiteral("byzwid"), QStringLiteral("id_1"), QStringLiteral("zyh"),  QStringLiteral("jgys"),
            QStringLiteral("sfzy"),   QStringLiteral("szys"), QStringLiteral("img")};
        for (const QString &field : bedIconFieldNames())
            if (!names.contains(field))
                names.append(field);
        return names;
    }();
    return fields;
}

QString admissionCaption(const QString &bedName) {
    return bedName + QStringLiteral("入院录入");
}

} // namespace

AdmissionWorkflows::AdmissionWorkflows(Tdata1 &data, Prompter &prompter, WardContext &ward, BedBoard &board,
                                       BookingList &bookings, RecordDialogRunner &recordDialog,
                                       ReturningSearchRunner &search, AdmissionView &view)
    : data_(data), prompter_(prompter), ward_(ward), board_(board), bookings_(bookings),
      recordDialog_(recordDialog), search_(search), view_(view) {}

QString AdmissionWorkflows::bedTakenMessage() {
    return QStringLiteral("床位已被其他工作站占用，本次入院没有保存。\r\r床位已重新读取，请核对后再操作！");
}

QString AdmissionWorkflows::bookingGoneMessage() {
    return QStringLiteral(
        "这条预约已被其他工作站办理入院或删除，本次入院没有保存。\r\r预约已重新读取，请核对后再操作！");
}

QString AdmissionWorkflows::newPatientId(const QDateTime &now) {
    static const QString format = QStringLiteral("yyyyMMddHHmmss");
    QDateTime at = now;
    if (!lastPatientId_.isEmpty() && at.toString(format) <= lastPatientId_)
        at = QDateTime::fromString(lastPatientId_, format).addSecs(1);
    lastPatientId_ = RecordEntry::freeRecordKey(data_.jb, at);
    return lastPatientId_;
}

bool AdmissionWorkflows::locateSelectedBed() {
    const std::optional<QString> name = view_.selectedBedName();
    Dataset &bed = data_.Ctemp;
    if (!name || !bed.isOpen() || !bed.locate(QStringLiteral("mc"), *name)) {
        prompter_.tell(noBedSelected, QStringLiteral("小错误"), Prompter::Icon::Error);
        return false;
    }
    return true;
}

bool AdmissionWorkflows::bedShownFree() {
    if (!data_.Ctemp.isNull(QStringLiteral("byxm"))) {
        prompter_.tell(QStringLiteral("没有空床位，\r\r不能操作！"), QStringLiteral("温馨提示"),
                       Prompter::Icon::Information);
        return false;
    }
    return true;
}

bool AdmissionWorkflows::enterNewRecord(RecordEntryRequest request, const QString &caption) {
    const QString key = newPatientId(Clock::current().now());
    Dataset &record = data_.grzl;
    record.close();
    record.clearFilter();
    record.setQuery(QStringLiteral("SELECT * FROM grzl WHERE byid = ?"), {key});
    record.open();
    request.entryMode = QStringLiteral("xr");
    request.newRecord = true;
    request.newRecordKey = key;
    return recordDialog_.runRecordDialog(request, caption).recordKept;
}

void AdmissionWorkflows::DBGridEh2DblClick() {
    if (running_)
        return;
    const Running running(running_);
    if (!view_.bedTabShowing())
        view_.showBedTab();
    if (!locateSelectedBed())
        return;
    const QString bedName = *view_.selectedBedName();
    Dataset &booking = bookings_.bookings();
    if (!booking.isOpen() || booking.currentIndex() < 0) {
        prompter_.tell(QStringLiteral("没有待床登记，\r\r不能操作！"), QStringLiteral("小错误"),
                       Prompter::Icon::Error);
        return;
    }
    if (!bedShownFree())
        return;
    const QString bookedName = booking.text(QStringLiteral("byxm"));
    const QVariant bookingId = booking.value(QStringLiteral("id"));
    if (!prompter_.ask(QStringLiteral("决定将 “") + bookedName + QStringLiteral("”添加入") +
                           data_.Ctemp.text(QStringLiteral("mc")) + QStringLiteral("吗？"),
                       QStringLiteral("我的决定"), Prompter::Icon::Question))
        return;

    ReturningSearch::openNameMatches(data_.grzl, ward_.deptCode, bookedName);
    const bool recordKept = droppingBedEditOnError(data_.Ctemp, [&] {
        if (!data_.grzl.isEmpty())
            return search_.runReturningSearch(QStringLiteral("xr"), admissionCaption(bedName))
                .record.recordKept;
        ward_.homeDeptCode = ward_.deptCode;
        RecordEntryRequest request;
        RecordPrefill &prefill = request.entryPrefill;
        prefill.byxm = bookedName;
        prefill.byxb = booking.text(QStringLiteral("byxb"));
        prefill.bynl = static_cast<int>(booking.value(QStringLiteral("byl")).toLongLong());
        prefill.xrnb = booking.text(QStringLiteral("yybynb"));
        prefill.bysj1 = booking.text(QStringLiteral("bydh1"));
        prefill.byjtdh = booking.text(QStringLiteral("bydh2"));
        prefill.byjtlxr = booking.text(QStringLiteral("yyry"));
        prefill.bylxrdh = booking.text(QStringLiteral("yyrydh"));
        prefill.bylxrgx = booking.text(QStringLiteral("yyrgx"));
        prefill.ryzd = booking.text(QStringLiteral("byzd1"));
        prefill.cyzd = booking.text(QStringLiteral("byzd2"));
        return enterNewRecord(request, admissionCaption(bedName));
    });
    fullAdmission_ = TrailAction::AdmissionFromBooking;
    admitAndRecount(recordKept, Variant::Full, bookingId);
}

void AdmissionWorkflows::btn3Click() {
    if (running_)
        return;
    const Running running(running_);
    if (!locateSelectedBed() || !bedShownFree())
        return;
    RecordEntryRequest request;
    request.blankRecord = true;
    const bool recordKept = droppingBedEditOnError(
        data_.Ctemp, [&] { return enterNewRecord(request, admissionCaption(*view_.selectedBedName())); });
    fullAdmission_ = TrailAction::AdmissionOfNewPatient;
    admitAndRecount(recordKept, Variant::Full);
}

void AdmissionWorkflows::Button2Click() {
    if (running_)
        return;
    const Running running(running_);
    if (!locateSelectedBed() || !bedShownFree())
        return;
    ReturningSearch::openDepartmentRecords(data_.grzl, ward_.deptCode);
    const ReturningPick pick = droppingBedEditOnError(data_.Ctemp, [&] {
        return search_.runReturningSearch(QStringLiteral("xr"), admissionCaption(*view_.selectedBedName()));
    });
    admitAndRecount(pick.record.recordKept, Variant::Returning);
}

void AdmissionWorkflows::admitAndRecount(bool recordKept, Variant variant, const QVariant &bookingId) {
    // Without an admission the bed keeps no admission date the record dialog put on it.
    if (!recordKept) {
        data_.Ctemp.cancel();
    } else {
        try {
            admitToBed(variant, bookingId);
        } catch (const std::exception &error) {
            data_.Ctemp.cancel();
            const bool changedElsewhere = dynamic_cast<const RowConflictError *>(&error) != nullptr;
            const bool bookingGone = changedElsewhere && exceptionText(error) == bookingGoneMessage();
            if (bookingGone)
                guarded(prompter_, [this] { bookings_.reload(); });
            else if (changedElsewhere)
                guarded(prompter_, [this] { board_.rereadBedsAndRecount(); });
            prompter_.tell(bookingGone        ? bookingGoneMessage()
                           : changedElsewhere ? bedTakenMessage()
                                              : generalErrorText(exceptionText(error)),
                           changedElsewhere ? QStringLiteral("小错误") : generalErrorCaption(),
                           Prompter::Icon::Error);
        }
    }
    board_.recountFreeBeds();
}

void writeStayAndPatient(Dataset &bed, const Dataset &record) {
    const QDate admitted = bed.value(QStringLiteral("rysj")).toDate();
    const QDate dayBefore = admitted.addDays(-1);
    const qint64 days = dayBefore.isValid() ? dayBefore.daysTo(Clock::current().today()) : 0;
    bed.setValue(QStringLiteral("jlsj"), Clock::current().now());
    bed.setValue(QStringLiteral("ryrq"), admitted.isValid() ? QVariant(admitted) : QVariant());
    bed.setValue(QStringLiteral("dyrq"), dayBefore.isValid() ? QVariant(dayBefore) : QVariant());
    bed.setValue(QStringLiteral("cyrq"), QVariant());
    bed.setValue(QStringLiteral("dyts"), days);
    bed.setValue(QStringLiteral("ybdy"), QString::number(days) + QStringLiteral("天"));
    bed.setValue(QStringLiteral("byxm"), record.value(QStringLiteral("byxm")));
    bed.setValue(QStringLiteral("byln"), record.text(QStringLiteral("bynl")));
    bed.setValue(QStringLiteral("zyid"), record.value(QStringLiteral("id")));
    bed.setValue(QStringLiteral("byxb"), record.value(QStringLiteral("byxb")));
    bed.setValue(QStringLiteral("ryzd"), record.value(QStringLiteral("ryzd")));
    bed.setValue(QStringLiteral("cyzd"), record.value(QStringLiteral("cyzd")));
    bed.setValue(QStringLiteral("ksnb"), record.value(QStringLiteral("xrnb")));
}

void AdmissionWorkflows::admitToBed(Variant variant, const QVariant &bookingId) {
    Dataset &bed = data_.Ctemp;
    Dataset &record = data_.grzl;
    const Dataset::Checkpoint bedBefore = bed.checkpoint();
    const Dataset::Checkpoint recordBefore = record.checkpoint();
    try {
        // Bed, bookings and record status: all of it is stored, or none. The bed row stays locked until
        // then, so no other workstation admits into it in between.
        Transaction unit(data_.jb);
        const QueryResult stored =
            data_.jb.query(QStringLiteral("SELECT byxm FROM cwbh WHERE id = ? FOR UPDATE"),
                           {bed.value(QStringLiteral("id"))});
        if (stored.rows.size() != 1 || !isNullValue(stored.rows[0][0]))
            throw RowConflictError(bedTakenMessage());
        // A field stores only when its new value differs from the one loaded: each field the admission
        // writes must still hold the loaded value, or one another workstation changed meanwhile (an
        // admission day emptied by another stay's discharge, say) would keep its stored value.
        lockBedAsLoaded(bed, admissionFields(), bedTakenMessage());
        // A booking is admitted once: one another workstation admitted meanwhile is gone from the server.
        if (!isNullValue(bookingId) &&
            data_.jb.query(QStringLiteral("SELECT id FROM rydj WHERE id = ? FOR UPDATE"), {bookingId})
                .rows.isEmpty())
            throw RowConflictError(bookingGoneMessage());

        // The record dialog presets the admission day on the bed. Its save stores only what differs from
        // the bed as loaded and then reads the bed again: when the bed showed today's day already and
        // another workstation's stay has emptied it since, the day is gone again. The stay needs one.
        if (bed.isNull(QStringLiteral("rysj")))
            bed.setValue(QStringLiteral("rysj"), Clock::current().today());
        bed.setValue(QStringLiteral("myid"), record.value(QStringLiteral("byid")));
        writeStayAndPatient(bed, record);
        bed.setValue(QStringLiteral("byzwid"), record.value(QStringLiteral("byzwid")));
        bed.setValue(QStringLiteral("id_1"), record.value(QStringLiteral("id")));
        bed.setValue(QStringLiteral("zyh"), record.value(QStringLiteral("zyh")));
        if (variant == Variant::Full) {
            bed.setValue(QStringLiteral("jgys"), record.value(QStringLiteral("jbys")));
            bed.setValue(QStringLiteral("sfzy"), record.value(QStringLiteral("sfzy")).toBool());
        }
        data_.scsql.execute(QStringLiteral("DELETE FROM rydj WHERE byxm = ? AND sfhmd = 0 AND ksmpy = ?"),
                            {record.value(QStringLiteral("byxm")), ward_.deptCode});
        showimg(bed);
        TrailEntry entry{variant == Variant::Full ? fullAdmission_ : TrailAction::AdmissionOfReturningPatient,
                         bed.text(QStringLiteral("mc")), record.text(QStringLiteral("byxm")),
                         record.text(QStringLiteral("byid")), pendingChanges(bed)};
        bed.post();
        if (variant == Variant::Full) {
            record.setValue(QStringLiteral("gzrynb"), QStringLiteral("jb"));
            entry.changes += prefixed(QStringLiteral("grzl"), pendingChanges(record));
            record.post();
        }
        data_.trail.record(data_.jb, entry);
        unit.commit();
        board_.reportBedsWritten({bed.value(QStringLiteral("id")).toLongLong()});
    } catch (...) {
        // The server kept nothing; so does this workstation.
        bed.rollbackTo(bedBefore);
        record.rollbackTo(recordBefore);
        throw;
    }
    bookings_.reload();
    board_.refreshBedItem();
}
