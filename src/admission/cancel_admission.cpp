// The cancel window and the two cancel workflows.
#include "admission/cancel_admission.h"

#include "beds/bed_board.h"
#include "common/clock.h"
#include "common/error_guard.h"
#include "db/data.h"

namespace {

// Cancels a recent admission by emptying the bed's record, either for an item picked in the bed
// view or for the record that is current in a dataset. Both ways test for a spare bed, the
// admission time and an occupant, ask the user, and then pass cancelUnit to runBedUnit, which
// gives it a transaction. Inside it the stored row is locked and compared before anything is
// emptied, and the trail entry is written after the post, so the emptied bed and its entry are
// committed together. The board is told of the write after the commit.
const QString smallErrorCaption = QStringLiteral("小错误");

void refuse(Prompter &prompter, const QString &text) {
    prompter.tell(text, smallErrorCaption, Prompter::Icon::Error);
}

QString askText(const QString &bedName, const QString &patientName) {
    return QStringLiteral("决定取消  ") + bedName + patientName + QLatin1Char('\r') +
           QStringLiteral(" 入院吗？");
}

} // namespace

CancelAdmission::CancelAdmission(Tdata1 &data, Prompter &prompter, BedBoard &board)
    : data_(data), prompter_(prompter), board_(board) {}

bool CancelAdmission::withinCancelWindow(const QVariant &rysj, const QDateTime &now) {
    if (isNullValue(rysj))
        return false;
    // A plain date counts from midnight, while a value with a time keeps it, so the window can end
    // in the middle of a day.
    const QDateTime admitted =
        rysj.typeId() == QMetaType::QDateTime ? rysj.toDateTime() : QDateTime(rysj.toDate(), QTime(0, 0));
    if (!admitted.isValid())
        return false;
    // Two days, not one, although the refusal speaks of one: the day after the admission is still in.
    constexpr qint64 window = 2LL * 24 * 60 * 60 * 1000;
    // With rysj 2024-03-01 as a plain date, 2024-03-02 23:59 is still inside; at 2024-03-03 00:00
    // the difference equals the window and the strict comparison puts it outside. An admission
    // later than now gives a negative difference and counts as inside.
    return admitted.msecsTo(now) < window;
}

QString CancelAdmission::bedChangedMessage() {
    return QStringLiteral(
        "床位已被其他工作站改动，本次取消入院没有办理。\r\r床位已重新读取，请核对后再操作！");
}

QStringList CancelAdmission::checkedFields() {
    QStringList fields = {QStringLiteral("mc"), QStringLiteral("mmyid"), QStringLiteral("byxm"),
                          QStringLiteral("myid"), QStringLiteral("rysj")};
    // The three lists may overlap, and the contains test keeps a column from being selected twice
    // in lockBedAsLoaded. The main window's set is used for both cancels because it includes the
    // fields of the smaller sets.
    for (const QString &field : bedIconFieldNames())
        if (!fields.contains(field))
            fields.append(field);
    for (const QString &field : clearedFields(OccupantSet::MainWindow))
        if (!fields.contains(field))
            fields.append(field);
    return fields;
}

void CancelAdmission::cancelUnit(Dataset &beds, OccupantSet set) {
    lockBedAsLoaded(beds, checkedFields(), bedChangedMessage());
    // Name and id are taken before clearOccupant, which empties byxm and myid; the trail entry
    // would otherwise lose the patient.
    const QString patientName = beds.text(QStringLiteral("byxm"));
    const QString patientId = beds.text(QStringLiteral("myid"));
    clearOccupant(beds, set);
    if (set == OccupantSet::MainWindow)
        showimg(beds);
    // The entry is built between the emptying and the post, so that pendingChanges sees the edit
    // that is about to be stored. mc is not among the cleared fields and can still be read here.
    const TrailEntry entry{TrailAction::CancelledAdmission, beds.text(QStringLiteral("mc")), patientName,
                           patientId, pendingChanges(beds)};
    beds.post();
    data_.trail.record(data_.jb, entry);
}

void CancelAdmission::BitBtn6Click(const std::optional<BedItem> &selected) {
    Dataset &beds = data_.Ctemp;
    bool numbered = false;
    const int orderNumber = selected ? selected->orderNumber().toInt(&numbered) : 0;
    // The order of the tests matters: an empty selection or a number that toInt could not read
    // ends the condition before locate is tried. A successful locate makes this bed the current
    // record for the steps below.
    if (!selected || !numbered || !beds.locate(QStringLiteral("mmyid"), orderNumber)) {
        refuse(prompter_, QStringLiteral("没有正确选择，\r\r不能操作！"));
        return;
    }
    if (beds::isSpareBed(selected->bedName())) {
        refuse(prompter_, QStringLiteral("备用床，\r\r不能操作！"));
        return;
    }
    if (!withinCancelWindow(beds.value(QStringLiteral("rysj")), Clock::current().now())) {
        refuse(prompter_, QStringLiteral("入院时间超过1天，\r\r不能操作！"));
        return;
    }
    if (selected->patientName().isEmpty()) {
        refuse(prompter_, QStringLiteral("空闲床位，\r\r不能操作！"));
        return;
    }
    if (prompter_.ask(askText(selected->bedName(), selected->patientName()), QStringLiteral("提  示"),
                      Prompter::Icon::Question)) {
        const BedWorkflowOutcome outcome = runBedUnit(prompter_, beds, bedChangedMessage(),
                                                      [&] { cancelUnit(beds, OccupantSet::MainWindow); });
        if (outcome != BedWorkflowOutcome::Done) {
            // This workstation's beds are read again (and recounted) so the view shows what is stored.
            guarded(prompter_, [this] { board_.rereadBedsAndRecount(); });
            return;
        }
        // id is not one of the emptied fields, so it still names the bed after the unit.
        board_.reportBedsWritten({beds.value(QStringLiteral("id")).toLongLong()});
    }
    // Reached after a stored cancel and also after the answer No; a conflict or an error has
    // returned above.
    board_.refreshBedItem();
    board_.recountFreeBeds();
}

// Works from the fields of beds instead of a view item, so the caller must have the wanted record
// current. Refusals and the answer No return Stopped before the unit starts.
BedWorkflowOutcome CancelAdmission::cancelCurrentBed(Dataset &beds) {
    if (beds::isSpareBed(beds.text(QStringLiteral("mc")))) {
        refuse(prompter_, QStringLiteral("备用床，\r\r不能操作！"));
        return BedWorkflowOutcome::Stopped;
    }
    if (!withinCancelWindow(beds.value(QStringLiteral("rysj")), Clock::current().now())) {
        refuse(prompter_, QStringLiteral("入院时间超过1天，\r\r不能操作！"));
        return BedWorkflowOutcome::Stopped;
    }
    if (beds.text(QStringLiteral("byxm")).isEmpty()) {
        refuse(prompter_, QStringLiteral("空闲床位，\r\r不能操作！"));
        return BedWorkflowOutcome::Stopped;
    }
    if (!prompter_.ask(askText(beds.text(QStringLiteral("mc")), beds.text(QStringLiteral("byxm"))),
                       QStringLiteral("提  示"), Prompter::Icon::Question))
        return BedWorkflowOutcome::Stopped;
    const BedWorkflowOutcome outcome = runBedUnit(prompter_, beds, bedChangedMessage(),
                                                  [&] { cancelUnit(beds, OccupantSet::EditorCancel); });
    if (outcome == BedWorkflowOutcome::Done)
        board_.reportBedsWritten({beds.value(QStringLiteral("id")).toLongLong()});
    // Just a conflict leads to the reread. After a failure the record keeps what runBedUnit put
    // back, including edits that were pending before.
    if (outcome == BedWorkflowOutcome::Conflict)
        guarded(prompter_, [&beds] { beds.rereadCurrentRow(); });
    return outcome;
}
