// Bed view rebuilds, recount and moves.
#include "beds/bed_board.h"

#include "beds/bed_view_model.h"
#include "beds/bed_words.h"
#include "common/error_guard.h"
#include "common/errors.h"
#include "common/ward_context.h"
#include "db/data.h"

namespace {

const QString identityAndBooking[] = {
    QStringLiteral("img"),    QStringLiteral("bcnb"),   QStringLiteral("yybyxm"), QStringLiteral("yybyxb"),
    QStringLiteral("yybynb"), QStringLiteral("yybyln"), QStringLiteral("yysj"),   QStringLiteral("yybyzd"),
    QStringLiteral("yyry"),   QStringLiteral("yybyid"), QStringLiteral("myidid")};

int rowNamed(const Dataset &beds, const QString &name) {
    for (int row = 0; row < beds.recordCount(); ++row)
        if (beds.valueAt(row, QStringLiteral("mc")).toString() == name)
            return row;
    return -1;
}

QVector<QVariant> readExchanged(const Dataset &beds, int row) {
    QVector<QVariant> values;
    for (const QString &field : identityAndBooking)
        values.append(beds.valueAt(row, field));
    return values;
}

void writeExchanged(Dataset &beds, const QVector<QVariant> &values) {
    for (int i = 0; i < values.size(); ++i)
        beds.setValue(identityAndBooking[i], values[i]);
}

bool sameFieldValue(const QVariant &a, const QVariant &b) {
    if (isNullValue(a) || isNullValue(b))
        return isNullValue(a) == isNullValue(b);
    return a == b;
}

QVector<QVariant> rowValues(const Dataset &beds, int row) {
    QVector<QVariant> values;
    for (const QString &field : beds.fieldNames())
        values.append(beds.valueAt(row, field));
    return values;
}

int orderNumber(const QString &text) {
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok)
        throw WardError(QStringLiteral("'%1'不是有效的整数").arg(text));
    return number;
}

} // namespace

BedBoard::BedBoard(Tdata1 &data, Prompter &prompter, const WardContext &ward, BedViewModel &items,
                   BedBoardView &view)
    : data_(data), prompter_(prompter), ward_(ward), items_(items), view_(view) {}

QString BedBoard::bedsChangedMessage() {
    return QStringLiteral("床位已被其他工作站改动，本次移动没有保存。\r\r床位已重新读取，请核对后再操作！");
}

void BedBoard::queryDepartmentBeds() {
    Dataset &beds = data_.Ctemp;
    beds.close();
    beds.setQuery(QStringLiteral("SELECT * FROM cwbh WHERE ksmpy = ?"), {ward_.deptCode});
    beds.open();
}

void BedBoard::rebuildView() {
    items_.rebuild(data_.Ctemp);
    view_.selectBedRow(-1);
}

void BedBoard::refreshBedView() {
    queryDepartmentBeds();
    data_.Ctemp.setFilter([](const Dataset::RowView &row) {
        return row.value(QStringLiteral("mmyid")).toLongLong() != beds::hiddenOrderNumber;
    });
    rebuildView();
}

void BedBoard::rereadBedsAndRecount() {
    queryDepartmentBeds();
    rebuildView();
    recountFreeBeds();
}

void BedBoard::recountFreeBeds() {
    view_.setFreeBedCaptions(jscw(data_.Cd22, ward_.deptCode));
}

void BedBoard::refreshBedItem() {
    const int row = view_.selectedBedRow();
    if (row >= 0)
        items_.setItem(row, bedItemFor(data_.Ctemp));
}

BedBoard::MoveIcons BedBoard::Movedata(Dataset &beds, const QString &tmc, const QString &smc,
                                       const QString &tid, const QString &sid) {
    const int targetRow = rowNamed(beds, tmc);
    const int sourceRow = rowNamed(beds, smc);
    if (targetRow < 0 || sourceRow < 0)
        throw RowConflictError(bedsChangedMessage());
    const QVector<QVariant> target = readExchanged(beds, targetRow);
    const QVector<QVariant> source = readExchanged(beds, sourceRow);
    const int targetOrder = orderNumber(tid);
    const int sourceOrder = orderNumber(sid);

    Transaction unit(beds.connection());
    // Both rows must still hold what this workstation shows: names, order numbers, the fields the move
    // exchanges and every field the new icons are computed from. The rows stay locked until the move is
    // stored, so no other workstation writes in between.
    QStringList checked = {QStringLiteral("mc"), QStringLiteral("mmyid")};
    for (const QString &field : identityAndBooking)
        checked.append(field);
    for (const QString &field : bedIconFieldNames())
        if (!checked.contains(field))
            checked.append(field);
    const QString lockRow =
        QStringLiteral("SELECT %1 FROM cwbh WHERE id = ? FOR UPDATE").arg(checked.join(QStringLiteral(", ")));
    for (int row : {targetRow, sourceRow}) {
        const QueryResult now = beds.connection().query(lockRow, {beds.valueAt(row, QStringLiteral("id"))});
        if (now.rows.size() != 1)
            throw RowConflictError(bedsChangedMessage());
        for (int i = 0; i < checked.size(); ++i)
            if (!sameFieldValue(now.rows[0][i], beds.valueAt(row, checked[i])))
                throw RowConflictError(bedsChangedMessage());
    }

    const QVector<QVariant> targetBefore = rowValues(beds, targetRow);
    const QVector<QVariant> sourceBefore = rowValues(beds, sourceRow);
    MoveIcons icons;
    // The source first steps aside, so the two rows never hold the same order number.
    beds.moveTo(sourceRow);
    beds.setValue(QStringLiteral("mmyid"), -1);
    beds.post();

    beds.moveTo(targetRow);
    beds.setValue(QStringLiteral("mmyid"), sourceOrder);
    beds.setValue(QStringLiteral("mc"), smc);
    writeExchanged(beds, source);
    showimg(beds);
    icons.bedNowNamedSource = static_cast<int>(beds.value(QStringLiteral("img")).toLongLong());
    beds.post();

    beds.moveTo(sourceRow);
    beds.setValue(QStringLiteral("mmyid"), targetOrder);
    beds.setValue(QStringLiteral("mc"), tmc);
    writeExchanged(beds, target);
    showimg(beds);
    icons.bedNowNamedTarget = static_cast<int>(beds.value(QStringLiteral("img")).toLongLong());
    beds.post();

    // The trail shows each bed under its name: what it held before and what it holds now (the rows
    // exchanged their names, so the bed named smc is now the target row). The patient named is the one
    // dragged, or the target's when a free bed was dragged onto it; the beds read from where that patient
    // was to where the patient is now, and so do the changes.
    const QStringList rowKey = {QStringLiteral("id")};
    const bool sourceFree = isNullValue(sourceBefore[beds.fieldIndex(QStringLiteral("byxm"))]);
    const QVector<QVariant> &moved = sourceFree ? targetBefore : sourceBefore;
    const QList<FieldChange> sourceChanges =
        prefixed(smc, rowChanges(beds, sourceBefore, rowValues(beds, targetRow), rowKey));
    const QList<FieldChange> targetChanges =
        prefixed(tmc, rowChanges(beds, targetBefore, rowValues(beds, sourceRow), rowKey));
    data_.trail.record(beds.connection(),
                       {TrailAction::Move,
                        sourceFree ? tmc + QStringLiteral("→") + smc : smc + QStringLiteral("→") + tmc,
                        trailText(moved[beds.fieldIndex(QStringLiteral("byxm"))]),
                        trailText(moved[beds.fieldIndex(QStringLiteral("myid"))]),
                        sourceFree ? targetChanges + sourceChanges : sourceChanges + targetChanges});
    unit.commit();
    reportBedsWritten({beds.valueAt(targetRow, QStringLiteral("id")).toLongLong(),
                       beds.valueAt(sourceRow, QStringLiteral("id")).toLongLong()});
    return icons;
}

void BedBoard::ListView1DragDrop(int sourceRow, int targetRow) {
    if (sourceRow < 0 || targetRow < 0 || sourceRow >= items_.rowCount() || targetRow >= items_.rowCount() ||
        sourceRow == targetRow)
        return;
    const BedItem target = items_.item(targetRow);
    if (beds::isSpareBed(target.bedName())) {
        prompter_.tell(QStringLiteral("备用床位，\r\r不能移动！"), QStringLiteral("小错误"),
                       Prompter::Icon::Error);
        return;
    }
    const BedItem source = items_.item(sourceRow);
    MoveIcons icons;
    try {
        icons = Movedata(data_.Ctemp, target.bedName(), source.bedName(), target.orderNumber(),
                         source.orderNumber());
    } catch (const std::exception &error) {
        // Nothing was stored; this workstation's copy of the beds is read again so it shows the truth.
        data_.Ctemp.cancel();
        guarded(prompter_, [this] {
            queryDepartmentBeds();
            rebuildView();
        });
        const bool changedElsewhere = dynamic_cast<const RowConflictError *>(&error) != nullptr;
        prompter_.tell(changedElsewhere ? bedsChangedMessage() : generalErrorText(exceptionText(error)),
                       changedElsewhere ? QStringLiteral("小错误") : generalErrorCaption(),
                       Prompter::Icon::Error);
        return;
    }

    BedItem newTarget = target;
    newTarget.texts[1] = source.patientName();
    newTarget.caption = target.bedName() + target.roomKind() + QLatin1Char('\r') + source.patientName();
    newTarget.image = icons.bedNowNamedTarget;
    BedItem newSource = source;
    newSource.texts[1] = target.patientName();
    newSource.caption = source.bedName() + source.roomKind() + QLatin1Char('\r') + target.patientName();
    newSource.image = icons.bedNowNamedSource;
    // The rows now hold the exchanged patients and bookings under the beds' own names.
    newTarget.words = bedInWords(bedWordsFieldsAt(data_.Ctemp, rowNamed(data_.Ctemp, target.bedName())));
    newSource.words = bedInWords(bedWordsFieldsAt(data_.Ctemp, rowNamed(data_.Ctemp, source.bedName())));
    items_.setItem(targetRow, newTarget);
    items_.setItem(sourceRow, newSource);
    view_.selectBedRow(targetRow);
    recountFreeBeds();
}

void BedBoard::reportBedsWritten(const QList<qlonglong> &bedIds) const {
    if (bedsWritten)
        bedsWritten(bedIds);
}

bool BedBoard::busy() const {
    const Dataset &beds = data_.Ctemp;
    return view_.bedDragUnderWay() || bedEditorOpen ||
           (beds.isOpen() && beds.state() != Dataset::State::Browse);
}

void BedBoard::bedsWrittenElsewhere(const QList<qlonglong> &bedIds) {
    for (const qlonglong id : bedIds)
        waitingBeds_.insert(id);
    rereadWaitingBeds();
}

void BedBoard::rereadWaitingBeds() {
    if (waitingBeds_.isEmpty() || busy())
        return;
    const QList<qlonglong> bedIds = waitingBeds_.values();
    waitingBeds_.clear();
    rereadBeds(bedIds);
}

void BedBoard::rereadBeds(const QList<qlonglong> &bedIds) {
    Dataset &beds = data_.Ctemp;
    if (beds.isOpen()) {
        const int selectedRow = view_.selectedBedRow();
        const QString selectedBed = selectedRow >= 0 && selectedRow < items_.rowCount()
                                        ? items_.item(selectedRow).bedName()
                                        : QString();
        const QVariant currentBed = beds.currentIndex() >= 0 ? beds.value(QStringLiteral("id")) : QVariant();
        // Items are found by bed name: a move exchanges the names of its two rows, and both come together.
        bool itemsFound = true;
        for (const qlonglong id : bedIds) {
            if (!beds.locate(QStringLiteral("id"), id))
                continue; // not a bed this workstation lists
            beds.rereadCurrentRow();
            if (!beds.locate(QStringLiteral("id"), id)) {
                itemsFound = false; // the row is no longer stored
                continue;
            }
            if (items_.rowCount() == 0)
                continue; // the bed tab has not been shown yet
            const int item = items_.rowOfBed(beds.text(QStringLiteral("mc")));
            if (item < 0)
                itemsFound = false;
            else
                items_.setItem(item, bedItemFor(beds));
        }
        if (!itemsFound && items_.rowCount() > 0) {
            // The beds no longer match the view's items: all of them are read again, under the same filter.
            queryDepartmentBeds();
            items_.rebuild(beds);
            view_.selectBedRow(selectedBed.isEmpty() ? -1 : items_.rowOfBed(selectedBed));
        }
        if (!isNullValue(currentBed))
            beds.locate(QStringLiteral("id"), currentBed);
    }
    recountFreeBeds();
}
