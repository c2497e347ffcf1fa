// The bed order editor's rules, its store and the opening on a double-click.
#include "admission/bed_editor.h"

#include "admission/cancel_admission.h"
#include "admission/discharge.h"

#include "beds/bed_board.h"
#include "beds/bed_rules.h"
#include "beds/bed_view_model.h"
#include "common/clock.h"
#include "common/error_guard.h"
#include "common/errors.h"
#include "common/ward_context.h"
#include "db/data.h"

#include <algorithm>

namespace {

const QString smallError = QStringLiteral("小错误");

// A null matches only another null, and QVariant's own comparison runs only when both sides hold a
// value. storeBed relies on this twice: to see whether the user edited anything, and to see
// whether the row on the server has moved on.
bool sameStoredValue(const QVariant &a, const QVariant &b) {
    if (isNullValue(a) || isNullValue(b))
        return isNullValue(a) == isNullValue(b);
    return a == b;
}

} // namespace

BedEditor::BedEditor(Tdata1 &data, Prompter &prompter, const WardContext &ward, BedBoard &board,
                     BedEditorAction discharge, BedEditorAction cancelAdmission)
    : data_(data), prompter_(prompter), ward_(ward), board_(board), discharge_(std::move(discharge)),
      cancelAdmission_(std::move(cancelAdmission)) {}

// The bed name is read from the current record at the time of the call, so the list follows the
// record and not a name remembered at opening.
QVector<TrailRow> BedEditor::history() const {
    if (!data_.trail.available())
        return {};
    TrailFilter filter;
    filter.deptCode = ward_.deptCode;
    filter.bed = bed().text(QStringLiteral("mc"));
    filter.limit = historyRows;
    return readTrail(data_.jb, filter);
}

// This is the shared Ctemp itself, not a copy: whatever moves its current record while the editor
// is open also redirects every read and write made here.
Dataset &BedEditor::bed() const {
    return data_.Ctemp;
}

QString BedEditor::text(const QString &field) const {
    return bed().text(field);
}

QVariant BedEditor::value(const QString &field) const {
    return bed().value(field);
}

void BedEditor::setValue(const QString &field, const QVariant &value) {
    bed().setValue(field, value);
}

const QStringList &BedEditor::bedCategoryChoices() {
    static const QStringList choices = {beds::civilianMaleBed, beds::civilianFemaleBed, beds::militaryMaleBed,
                                        beds::militaryFemaleBed, QString()};
    return choices;
}

const QStringList &BedEditor::roomKindChoices() {
    static const QStringList choices = {QStringLiteral("单人间"), QStringLiteral("双人间"),
                                        QStringLiteral("三人间"), QStringLiteral("四人间"),
                                        QStringLiteral("五人间"), QStringLiteral("六人间"),
                                        QStringLiteral("七人间"), QStringLiteral("八人间"),
                                        QStringLiteral("九人间"), QStringLiteral("十人间")};
    return choices;
}

const QStringList &BedEditor::sexChoices() {
    static const QStringList choices = {QStringLiteral("男"), QStringLiteral("女")};
    return choices;
}

const QStringList &BedEditor::relationChoices() {
    static const QStringList choices = {QStringLiteral("地方"), QStringLiteral("部队")};
    return choices;
}

const QList<QPair<QString, QString>> &BedEditor::plannedDischargeChoices() {
    static const QList<QPair<QString, QString>> choices = {{QStringLiteral("今日出院"), QStringLiteral("1")},
                                                           {QStringLiteral("明日出院"), QStringLiteral("2")},
                                                           {QString(), QString()}};
    return choices;
}

QStringList BedEditor::diagnosisChoices() const {
    return WardContext::entries(ward_.diagnoses);
}

QStringList BedEditor::staffChoices() const {
    return WardContext::entries(ward_.staffNames);
}

// Counts from midnight of the booked day. A booking for 9 May gives 86400 seconds at 00:00:00 on
// 10 May and is still current; one second later it is not. Future dates give a negative count and
// pass.
bool BedEditor::bookedDateCurrent(const QVariant &yysj, const QDateTime &now) {
    const QDate booked = yysj.toDate();
    if (isNullValue(yysj) || !booked.isValid())
        return false;
    return QDateTime(booked, QTime(0, 0)).secsTo(now) <= 24 * 60 * 60;
}

// The preset goes into the bed record like a user's edit, so a bed that was merely opened and
// closed can differ from its loaded row and is then written by the closing storeBed.
void BedEditor::FormShow() {
    const QDateTime now = Clock::current().now();
    if (!bookedDateCurrent(value(QStringLiteral("yysj")), now))
        setValue(QStringLiteral("yysj"), now.date().addDays(1));
}

// True means refused, so callers chain the checks with || and the user sees one message, for the
// first gap. Text made only of blanks counts as empty.
bool BedEditor::refuseEmpty(const QString &field, const QString &what) {
    if (!text(field).trimmed().isEmpty())
        return false;
    prompter_.tell(QStringLiteral("患者") + what + QStringLiteral("记录不全\r\r不能保存!"), smallError,
                   Prompter::Icon::Error);
    return true;
}

bool BedEditor::Button9Click() {
    // This test does not trim, but refuseEmpty does: a name of blanks alone enters the block and
    // is refused there, which is why byxm is checked again. A truly empty name skips the occupant
    // checks, as for a free bed.
    if (!text(QStringLiteral("byxm")).isEmpty()) {
        if (refuseEmpty(QStringLiteral("byxm"), QStringLiteral("姓名")) ||
            refuseEmpty(QStringLiteral("byxb"), QStringLiteral("性别")) ||
            refuseEmpty(QStringLiteral("ksnb"), QStringLiteral("医疗关系")) ||
            refuseEmpty(QStringLiteral("byln"), QStringLiteral("年龄")))
            return false;
        if (!value(QStringLiteral("rysj")).toDate().isValid()) {
            prompter_.tell(QStringLiteral("患者入院日期记录不全\r\r不能保存!"), smallError,
                           Prompter::Icon::Error);
            return false;
        }
        if (refuseEmpty(QStringLiteral("szys"), QStringLiteral("收治医生")) ||
            refuseEmpty(QStringLiteral("jgys"), QStringLiteral("经管医生")))
            return false;
    }
    if (!text(QStringLiteral("yybyxm")).isEmpty()) {
        if (refuseEmpty(QStringLiteral("yybyxm"), QStringLiteral("姓名")) ||
            refuseEmpty(QStringLiteral("yybyxb"), QStringLiteral("性别")) ||
            refuseEmpty(QStringLiteral("yybynb"), QStringLiteral("医疗关系")) ||
            refuseEmpty(QStringLiteral("yybyln"), QStringLiteral("年龄")))
            return false;
        if (!bookedDateCurrent(value(QStringLiteral("yysj")), Clock::current().now())) {
            prompter_.tell(QStringLiteral("预约入院时间超早于今日，\r\r不能保存！"), smallError,
                           Prompter::Icon::Error);
            return false;
        }
    }
    // The result is ignored on purpose of closing either way: after a conflict the beds have been
    // read again and there is nothing left to edit. A database error leaves by exception, so true
    // is not returned then.
    storeBed();
    return true;
}

bool BedEditor::Button1Click() {
    // The fields become null, not empty text. If they were null when loaded and nothing else was
    // edited, storeBed finds no change and writes neither the bed nor a trail row.
    for (const char *field : {"yybyxm", "yybyxb", "yybynb", "yybyln", "yysj", "yybyzd", "yyry"})
        setValue(QString::fromLatin1(field), QVariant());
    // Inverted because storeBed returns true on success, while true here means that the editor
    // must close.
    return !storeBed(TrailAction::BedCleared);
}

bool BedEditor::BitBtn2Click() {
    return discharge_ && discharge_(*this);
}

bool BedEditor::BitBtn9Click() {
    return cancelAdmission_ && cancelAdmission_(*this);
}

QString BedEditor::bedChangedMessage() {
    return QStringLiteral("床位已被其他工作站改动，本次修改没有保存。\r\r床位已重新读取，请核对后再操作！");
}

bool BedEditor::storeBed(TrailAction action) {
    Dataset &beds = bed();
    const Dataset::Checkpoint before = beds.checkpoint();
    try {
        // visible maps the current position to an index in rows, so a current record must exist.
        // loaded holds the values as read from the server, while beds.value() gives the edited
        // ones; the comparisons below need both.
        const Dataset::Row &loaded = before.rows[before.visible[before.current]];
        const QStringList fields = beds.fieldNames();
        const bool changed = std::any_of(fields.begin(), fields.end(), [&](const QString &field) {
            return !sameStoredValue(beds.value(field), loaded[beds.fieldIndex(field)]);
        });
        if (!changed) {
            // Nothing to write, so nothing to overwrite either.
            beds.cancel();
            return true;
        }
        // Opened before the SELECT, since a FOR UPDATE lock lasts only until its transaction ends.
        Transaction unit(beds.connection());
        // The whole row must still be what this workstation loaded: a change of any field by another
        // workstation (a discharge, a move, another editor) would otherwise be overwritten or joined
        // with this one. The row stays locked until the record is stored.
        const QueryResult now =
            beds.connection().query(QStringLiteral("SELECT * FROM cwbh WHERE id = ? FOR UPDATE"),
                                    {loaded[beds.fieldIndex(QStringLiteral("id"))]});
        if (now.rows.size() != 1)
            throw RowConflictError(bedChangedMessage());
        // Every field is compared, not just the edited ones. If byxm was null when loaded and
        // another workstation has since admitted a patient, saving only a booking name here is
        // still a conflict.
        for (const QString &field : fields) {
            const int column = now.columnIndex(field);
            if (column < 0 || !sameStoredValue(now.rows[0][column], loaded[beds.fieldIndex(field)]))
                throw RowConflictError(bedChangedMessage());
        }
        // When the edit has emptied byxm, the trail takes the name from the loaded row, so the
        // entry still tells which patient was in the bed.
        const QString patientName = beds.text(QStringLiteral("byxm"));
        const TrailEntry entry{
            action, beds.text(QStringLiteral("mc")),
            patientName.isEmpty() ? loaded[beds.fieldIndex(QStringLiteral("byxm"))].toString() : patientName,
            beds.text(QStringLiteral("myid")), pendingChanges(beds)};
        // The entry above is built while the edits are still pending. Bed and trail row share one
        // transaction, so a failure to record the trail also keeps the bed from being committed.
        beds.post();
        data_.trail.record(data_.jb, entry);
        unit.commit();
        // Reported only after the commit, when the new row is visible to other connections.
        board_.reportBedsWritten({loaded[beds.fieldIndex(QStringLiteral("id"))].toLongLong()});
    } catch (const RowConflictError &) {
        // Nothing was stored; this workstation's beds are read again so the view shows the truth.
        beds.rollbackTo(before);
        beds.cancel();
        // Set before the re-read, so that the closing sequence stores nothing even if reading the
        // beds fails.
        bedChangedElsewhere_ = true;
        guarded(prompter_, [this] { board_.rereadBedsAndRecount(); });
        prompter_.tell(bedChangedMessage(), smallError, Prompter::Icon::Error);
        return false;
    } catch (...) {
        // The checkpoint was taken after the user's edits, and there is no cancel here, so the
        // edits survive for another attempt.
        beds.rollbackTo(before);
        throw;
    }
    return true;
}

BedEditing::BedEditing(Tdata1 &data, Prompter &prompter, const WardContext &ward, BedBoard &board,
                       BedViewModel &items, BedBoardView &view, BedEditorRunner &runner)
    : data_(data), prompter_(prompter), ward_(ward), board_(board), items_(items), view_(view),
      runner_(runner) {}

void BedEditing::ListView1DblClick() {
    board_.bedDragArmed = false;
    // Other workstations' bed writes wait until the editor has closed and its bed is stored.
    struct EditorOpen {
        // The destructor clears the flag on every way out, including the early returns below and
        // an exception.
        bool &open;
        explicit EditorOpen(bool &flag) : open(flag) { open = true; }
        ~EditorOpen() { open = false; }
    } editorOpen(board_.bedEditorOpen);
    const int row = view_.selectedBedRow();
    if (row < 0 || row >= items_.rowCount())
        return;
    bool isNumber = false;
    // The view row is tied to the dataset by its order number, matched against mmyid, so the two
    // need not be sorted alike.
    const qlonglong orderNumber = items_.item(row).orderNumber().toLongLong(&isNumber);
    Dataset &beds = data_.Ctemp;
    if (!isNumber || !beds.isOpen() || !beds.locate(QStringLiteral("mmyid"), orderNumber))
        return;

    BedEditor editor(data_, prompter_, ward_, board_, discharge, cancelAdmission);
    // The occupant group is decided once, from byxm before the editor runs.
    runner_.runBedEditor(editor, beds.text(QStringLiteral("mc")) + QStringLiteral("信息修改  "),
                         !beds.text(QStringLiteral("byxm")).isEmpty());

    // Whatever the way out, the bed is brought up to date, unless a store found it changed elsewhere
    // (the view has been read again then).
    if (editor.bedChangedElsewhere())
        return;
    // A conflict inside storeBed returns normally, so done stays true; storeBed has already
    // cancelled the edits. showimg comes first so that anything it sets in the record goes into
    // the same write.
    const bool done = guarded(prompter_, [&] {
        showimg(beds);
        if (!editor.storeBed())
            return;
        board_.refreshBedItem();
        board_.recountFreeBeds();
    });
    // Drops the edits that could not be stored, so they do not linger in the shared dataset.
    if (!done)
        beds.cancel();
}

namespace {

bool closesEditor(BedWorkflowOutcome outcome) {
    return outcome == BedWorkflowOutcome::Done || outcome == BedWorkflowOutcome::Conflict;
}

} // namespace

// Both workflows are captured by reference and must outlive this object. Each BedEditor receives
// its copy of the actions when it is opened, so connecting later does not affect an editor already
// showing.
void BedEditing::connectWorkflows(Discharge &discharging, CancelAdmission &cancelling) {
    discharge = [&discharging](BedEditor &editor) {
        return closesEditor(discharging.dischargeCurrentBed(editor.bed()));
    };
    cancelAdmission = [&cancelling](BedEditor &editor) {
        return closesEditor(cancelling.cancelCurrentBed(editor.bed()));
    };
}
