// Discharge date, discharge row, occupant clearing and the two discharge workflows.
#include "admission/discharge.h"

#include "beds/bed_board.h"
#include "common/clock.h"
#include "common/error_guard.h"
#include "common/errors.h"
#include "common/ward_context.h"
#include "db/data.h"

namespace {

// Ends a patient's stay: a row describing it goes into crygl, the bed record is emptied and a
// trail entry is added, as one transaction. The bed view and the record-based entry point both
// make their checks, ask, and hand dischargeUnit to runBedUnit. The unit locks and compares the
// stored bed first, copies the stay next and empties the bed last, since the copy reads the fields
// that the emptying wipes. The lock, the emptying and the transaction wrapper are free functions
// because cancelling an admission uses them too. On an error the bed dataset returns to its
// checkpoint and the discharge dataset is closed.
const QString smallErrorCaption = QStringLiteral("小错误");

// The fields both sets empty, in the order of the table; the flags get false or null by the set.
const QStringList occupantFields = {
    QStringLiteral("szys"), QStringLiteral("jhcysj"), QStringLiteral("myid"),   QStringLiteral("jlsj"),
    QStringLiteral("bytz"), QStringLiteral("bysg"),   QStringLiteral("byln"),   QStringLiteral("byxb"),
    QStringLiteral("zyh"),  QStringLiteral("ksnb"),   QStringLiteral("ryzd"),   QStringLiteral("mzh"),
    QStringLiteral("ybh"),  QStringLiteral("rysj"),   QStringLiteral("ryrq"),   QStringLiteral("dyrq"),
    QStringLiteral("hldj"), QStringLiteral("byjtdh"), QStringLiteral("dyts"),   QStringLiteral("zyid"),
    QStringLiteral("zyts"), QStringLiteral("sfjnl"),  QStringLiteral("prid_1"), QStringLiteral("cfw"),
    QStringLiteral("cxy"),  QStringLiteral("ybdy"),   QStringLiteral("sfjcrl"), QStringLiteral("sfzy"),
    QStringLiteral("yll"),  QStringLiteral("rl1"),    QStringLiteral("rl2"),    QStringLiteral("cl1"),
    QStringLiteral("cl2"),  QStringLiteral("cl3"),    QStringLiteral("cl4"),    QStringLiteral("cl5"),
    QStringLiteral("cl6"),  QStringLiteral("cl7"),    QStringLiteral("cl8"),    QStringLiteral("byxm"),
    QStringLiteral("cyzd"), QStringLiteral("id_1")};
// These names must also stand in occupantFields: clearOccupant walks that list and just looks here
// to choose between false and null.
const QStringList flagFields = {QStringLiteral("sfjnl"), QStringLiteral("cfw"), QStringLiteral("sfjcrl")};
// Emptied by the main window's set only.
const QStringList mainWindowOnlyFields = {
    QStringLiteral("phxm"),     QStringLiteral("phln"),     QStringLiteral("phid"),
    QStringLiteral("phxb"),     QStringLiteral("phsj"),     QStringLiteral("phhsrq"),
    QStringLiteral("byhsrq"),   QStringLiteral("byzwid"),   QStringLiteral("yybynb"),
    QStringLiteral("byhsdqsj"), QStringLiteral("phhsdqsj"), QStringLiteral("phzwid")};

// Nulls are settled before the values are compared: two nulls match whatever their types, and a
// null never matches a value. A bed loaded with an empty myid and now holding 15 therefore counts
// as changed.
bool sameFieldValue(const QVariant &a, const QVariant &b) {
    if (isNullValue(a) || isNullValue(b))
        return isNullValue(a) == isNullValue(b);
    return a == b;
}

} // namespace

// 2024-03-01 07:59:59 gives 2024-02-29, and 2024-03-01 08:00:00 gives 2024-03-01.
QDate dischargeDate(const QDateTime &now) {
    return now.time() < QTime(8, 0) ? now.date().addDays(-1) : now.date();
}

QString dischargeDateText(const QDate &date) {
    return date.toString(QStringLiteral("yyyy年MM月dd日"));
}

// Must run before clearOccupant, because nearly everything copied here is wiped by it. The caller
// supplies the transaction, and closes discharges if that is rolled back.
void writeDischargeRecord(Dataset &discharges, const Dataset &beds, const QDate &date,
                          const QString &deptCode) {
    // An open, empty dataset is used as it is. One that still holds the row of an earlier
    // discharge is closed and opened again, so the append starts from an empty set.
    if (!discharges.isOpen() || !discharges.isEmpty()) {
        discharges.close();
        discharges.setQuery(QStringLiteral("SELECT * FROM crygl WHERE id IS NULL"));
        discharges.open();
    }
    // The permit lives to the end of the function and so covers both the append and the post.
    InsertPermit permit(discharges);
    discharges.append();
    const auto bed = [&beds](const char *field) { return beds.value(QString::fromLatin1(field)); };
    discharges.setValue(QStringLiteral("cysj"), date);
    discharges.setValue(QStringLiteral("zd1"), bed("ryzd"));
    discharges.setValue(QStringLiteral("zd2"), bed("cyzd"));
    discharges.setValue(QStringLiteral("byxm"), bed("byxm"));
    discharges.setValue(QStringLiteral("bych"), bed("mc"));
    discharges.setValue(QStringLiteral("byid"), bed("myid"));
    // The conversion stores a number; an empty mmyid would become 0.
    discharges.setValue(QStringLiteral("cwid"), bed("mmyid").toLongLong());
    discharges.setValue(QStringLiteral("byxb"), bed("byxb"));
    discharges.setValue(QStringLiteral("bynl"), bed("byln"));
    discharges.setValue(QStringLiteral("jgys"), bed("jgys"));
    discharges.setValue(QStringLiteral("nb"), QStringLiteral("zy"));
    discharges.setValue(QStringLiteral("rysj"), bed("rysj"));
    discharges.setValue(QStringLiteral("zd4"), bed("ksnb"));
    discharges.setValue(QStringLiteral("szys"), bed("szys"));
    discharges.setValue(QStringLiteral("ksmpy"), deptCode);
    discharges.post();
}

// Leaves the record in editing without posting it, so the caller can still collect the pending
// changes, and a rollback to a checkpoint can undo the emptying.
void clearOccupant(Dataset &beds, OccupantSet set) {
    beds.edit();
    for (const QString &field : occupantFields) {
        // For sfjnl the main window's set and the editor's set store false and the editor's cancel
        // stores null. A field outside flagFields, such as byxm, gets null with all three sets.
        const bool storesFalse = flagFields.contains(field) && set != OccupantSet::EditorCancel;
        beds.setValue(field, storesFalse ? QVariant(false) : QVariant());
    }
    if (set == OccupantSet::MainWindow)
        for (const QString &field : mainWindowOnlyFields)
            beds.setValue(field, QVariant());
}

// Must name the same fields as clearOccupant writes. A field added there but not here would escape
// the comparison under the lock.
QStringList clearedFields(OccupantSet set) {
    QStringList fields = occupantFields;
    if (set == OccupantSet::MainWindow)
        fields += mainWindowOnlyFields;
    return fields;
}

void lockBedAsLoaded(Dataset &beds, const QStringList &fields, const QString &changedMessage) {
    // The record as loaded, without a pending edit: what this workstation showed when it was opened.
    const Dataset::Checkpoint shown = beds.checkpoint();
    // Without a current record there is nothing to compare, which is reported in the same way as a
    // changed bed.
    if (shown.current < 0)
        throw RowConflictError(changedMessage);
    // current is a position among the visible records, and visible turns it into an index into
    // rows. Using current directly on rows could pick another bed.
    const Dataset::Row &loaded = shown.rows[shown.visible[shown.current]];
    const QVariant key = loaded[beds.fieldIndex(beds.keyField())];
    // The field names become part of the SQL text, so the list has to hold real column names; the
    // key value is bound to the placeholder. FOR UPDATE keeps the row locked until the transaction
    // ends, so what is compared here cannot be changed by another workstation before the post.
    const QueryResult now =
        beds.connection().query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? FOR UPDATE")
                                    .arg(fields.join(QStringLiteral(", ")), beds.table(), beds.keyField()),
                                {key});
    // No row means that the bed was deleted since it was loaded.
    if (now.rows.size() != 1)
        throw RowConflictError(changedMessage);
    for (int i = 0; i < fields.size(); ++i)
        if (!sameFieldValue(now.rows[0][i], loaded[beds.fieldIndex(fields[i])]))
            throw RowConflictError(changedMessage);
}

BedWorkflowOutcome runBedUnit(Prompter &prompter, Dataset &beds, const QString &changedMessage,
                              const std::function<void()> &unit) {
    // Taken before the unit touches the record, so edits the user had pending are part of what
    // comes back after an error.
    const Dataset::Checkpoint before = beds.checkpoint();
    try {
        // The transaction is local to the try block, so it is destroyed before the handler runs.
        // The row lock is therefore not held while the message waits for the user.
        Transaction transaction(beds.connection());
        unit();
        transaction.commit();
        return BedWorkflowOutcome::Done;
    } catch (const std::exception &error) {
        beds.rollbackTo(before);
        // The exception's type decides both the text and the outcome: RowConflictError gives the
        // caller's message and Conflict, any other std::exception the general text and Failed.
        const bool changedElsewhere = dynamic_cast<const RowConflictError *>(&error) != nullptr;
        prompter.tell(changedElsewhere ? changedMessage : generalErrorText(exceptionText(error)),
                      changedElsewhere ? smallErrorCaption : generalErrorCaption(), Prompter::Icon::Error);
        return changedElsewhere ? BedWorkflowOutcome::Conflict : BedWorkflowOutcome::Failed;
    }
}

Discharge::Discharge(Tdata1 &data, Prompter &prompter, const WardContext &ward, BedBoard &board)
    : data_(data), prompter_(prompter), ward_(ward), board_(board) {}

QString Discharge::bedChangedMessage() {
    return QStringLiteral("床位已被其他工作站改动，本次出院没有办理。\r\r床位已重新读取，请核对后再操作！");
}

QStringList Discharge::checkedFields() {
    // These twelve fields are the ones writeDischargeRecord reads. A field added to the discharge
    // row belongs here too, or the row could be written from an outdated value; jgys, for one, is
    // not covered by the cleared fields.
    QStringList fields = {QStringLiteral("mc"),   QStringLiteral("mmyid"), QStringLiteral("byxm"),
                          QStringLiteral("myid"), QStringLiteral("rysj"),  QStringLiteral("ryzd"),
                          QStringLiteral("cyzd"), QStringLiteral("byxb"),  QStringLiteral("byln"),
                          QStringLiteral("jgys"), QStringLiteral("ksnb"),  QStringLiteral("szys")};
    for (const QString &field : bedIconFieldNames())
        if (!fields.contains(field))
            fields.append(field);
    // The main window's set holds the editor's.
    for (const QString &field : clearedFields(OccupantSet::MainWindow))
        if (!fields.contains(field))
            fields.append(field);
    return fields;
}

// Throws on any failure and leaves the rollback to runBedUnit, so it has to be called through
// that.
void Discharge::dischargeUnit(Dataset &beds, const QDate &date, OccupantSet set) {
    lockBedAsLoaded(beds, checkedFields(), bedChangedMessage());
    try {
        writeDischargeRecord(data_.ccrygl, beds, date, ward_.deptCode);
    } catch (...) {
        data_.ccrygl.close(); // its row is not stored
        throw;
    }
    // Read before the emptying, since the trail entry needs the patient whose fields are about to
    // be wiped.
    const QString patientName = beds.text(QStringLiteral("byxm"));
    const QString patientId = beds.text(QStringLiteral("myid"));
    clearOccupant(beds, set);
    // The other set leaves the icon to the caller, as dischargeCurrentBed promises.
    if (set == OccupantSet::MainWindow)
        showimg(beds);
    // By now ccrygl holds a posted row that the server will drop if this part fails. Closing the
    // dataset keeps that row out of memory, and the next discharge opens it afresh.
    try {
        const TrailEntry entry{TrailAction::Discharge, beds.text(QStringLiteral("mc")), patientName,
                               patientId, pendingChanges(beds)};
        beds.post();
        data_.trail.record(data_.jb, entry);
    } catch (...) {
        data_.ccrygl.close(); // the discharge row goes with the rolled back unit
        throw;
    }
}

void Discharge::BitBtn7Click(const std::optional<BedItem> &selected) {
    // The date is fixed once, before the question, so the row carries the date the user confirmed.
    // Opened at 07:59 and answered at 08:05, the discharge still gets yesterday's date.
    const QDate date = dischargeDate(Clock::current().now());
    const QString dateText = dischargeDateText(date);
    Dataset &beds = data_.Ctemp;
    bool numbered = false;
    const int orderNumber = selected ? selected->orderNumber().toInt(&numbered) : 0;
    // An empty selection or an unreadable number stops the condition before locate. Otherwise
    // locate moves Ctemp to the bed, and the unit then works on that current record.
    if (!selected || !numbered || !beds.locate(QStringLiteral("mmyid"), orderNumber)) {
        prompter_.tell(QStringLiteral("没有正确选择，\r\r不能操作！"), smallErrorCaption,
                       Prompter::Icon::Error);
        return;
    }
    if (beds::isSpareBed(selected->bedName())) {
        prompter_.tell(QStringLiteral("备用床，\r\r不能办理出院！"), smallErrorCaption,
                       Prompter::Icon::Error);
        return;
    }
    if (selected->patientName().isEmpty()) {
        prompter_.tell(QStringLiteral("没有患者占床，\r\r不能办理出院！"), smallErrorCaption,
                       Prompter::Icon::Error);
        return;
    }
    const bool yes =
        prompter_.ask(QStringLiteral("决定办理  ") + selected->bedName() + selected->patientName() +
                          QLatin1Char('\r') + dateText + QStringLiteral(" 出院吗？"),
                      QStringLiteral("提  示"), Prompter::Icon::Question);
    if (yes) {
        const BedWorkflowOutcome outcome = runBedUnit(prompter_, beds, bedChangedMessage(), [&] {
            dischargeUnit(beds, date, OccupantSet::MainWindow);
        });
        if (outcome != BedWorkflowOutcome::Done) {
            // This workstation's beds are read again (and recounted) so the view shows what is stored.
            guarded(prompter_, [this] { board_.rereadBedsAndRecount(); });
            return;
        }
        // Runs after the commit, so the board is not told of a write that could still be rolled
        // back. id survives the emptying and identifies the bed.
        board_.reportBedsWritten({beds.value(QStringLiteral("id")).toLongLong()});
        board_.refreshBedItem();
    }
    // The count is also renewed after the answer No, whereas the item is refreshed just after a
    // stored discharge.
    board_.recountFreeBeds();
}

BedWorkflowOutcome Discharge::dischargeCurrentBed(Dataset &beds) {
    if (beds::isSpareBed(beds.text(QStringLiteral("mc")))) {
        prompter_.tell(QStringLiteral("备用床，\r\r不能办理出院！"), smallErrorCaption,
                       Prompter::Icon::Error);
        return BedWorkflowOutcome::Stopped;
    }
    // A free bed has no stay to write down.
    if (beds.text(QStringLiteral("byxm")).isEmpty()) {
        prompter_.tell(QStringLiteral("没有患者占床，\r\r不能办理出院！"), smallErrorCaption,
                       Prompter::Icon::Error);
        return BedWorkflowOutcome::Stopped;
    }
    // Taken once and used for both the question and the row, so the two agree even if the answer
    // comes after 08:00.
    const QDate date = dischargeDate(Clock::current().now());
    if (!prompter_.ask(QStringLiteral("决定办理  ") + beds.text(QStringLiteral("mc")) +
                           beds.text(QStringLiteral("byxm")) + QLatin1Char('\r') + dischargeDateText(date) +
                           QStringLiteral(" 出院吗？"),
                       QStringLiteral("提  示"), Prompter::Icon::Question))
        return BedWorkflowOutcome::Stopped;
    const BedWorkflowOutcome outcome = runBedUnit(prompter_, beds, bedChangedMessage(),
                                                  [&] { dischargeUnit(beds, date, OccupantSet::Editor); });
    if (outcome == BedWorkflowOutcome::Done)
        board_.reportBedsWritten({beds.value(QStringLiteral("id")).toLongLong()});
    // After a conflict the restored record is still the outdated one, so it is read again before
    // the caller shows it. A failure skips this and keeps the pending edits.
    if (outcome == BedWorkflowOutcome::Conflict)
        guarded(prompter_, [&beds] { beds.rereadCurrentRow(); });
    return outcome;
}
