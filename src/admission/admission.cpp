// Admission workflows and the admission into a bed.
#include "admission/admission.h"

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
    if (!prompter_.ask(QStringLiteral("决定将 “") + bookedName + QStringLiteral("”添加入") +
                           data_.Ctemp.text(QStringLiteral("mc")) + QStringLiteral("吗？"),
                       QStringLiteral("我的决定"), Prompter::Icon::Question))
        return;

    ReturningSearch::openNameMatches(data_.grzl, ward_.deptCode, bookedName);
    bool recordKept = false;
    if (!data_.grzl.isEmpty()) {
        recordKept =
            search_.runReturningSearch(QStringLiteral("xr"), admissionCaption(bedName)).record.recordKept;
    } else {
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
        recordKept = enterNewRecord(request, admissionCaption(bedName));
    }
    fullAdmission_ = TrailAction::AdmissionFromBooking;
    admitAndRecount(recordKept, Variant::Full);
}

void AdmissionWorkflows::btn3Click() {
    if (running_)
        return;
    const Running running(running_);
    if (!locateSelectedBed() || !bedShownFree())
        return;
    RecordEntryRequest request;
    request.blankRecord = true;
    const bool recordKept = enterNewRecord(request, admissionCaption(*view_.selectedBedName()));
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
    const ReturningPick pick =
        search_.runReturningSearch(QStringLiteral("xr"), admissionCaption(*view_.selectedBedName()));
    admitAndRecount(pick.record.recordKept, Variant::Returning);
}

void AdmissionWorkflows::admitAndRecount(bool recordKept, Variant variant) {
    // Without an admission the bed keeps no admission date the record dialog put on it.
    if (!recordKept) {
        data_.Ctemp.cancel();
    } else {
        try {
            admitToBed(variant);
        } catch (const std::exception &error) {
            data_.Ctemp.cancel();
            const bool changedElsewhere = dynamic_cast<const RowConflictError *>(&error) != nullptr;
            if (changedElsewhere)
                guarded(prompter_, [this] { board_.rereadBedsAndRecount(); });
            prompter_.tell(changedElsewhere ? bedTakenMessage() : generalErrorText(exceptionText(error)),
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

void AdmissionWorkflows::admitToBed(Variant variant) {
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
