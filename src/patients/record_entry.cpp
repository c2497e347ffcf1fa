// Record dialog rules.
#include "patients/record_entry.h"

#include "common/clock.h"
#include "common/date_formats.h"
#include "common/errors.h"
#include "common/ward_context.h"
#include "db/data.h"
#include "patients/pinyin.h"

#include <QRandomGenerator>
#include <mysqld_error.h>

namespace {

// A key taken by other workstations in the same seconds more than this many times is an error.
constexpr int keyAttempts = 20;

} // namespace

RecordEntry::RecordEntry(Tdata1 &data, Prompter &prompter, const WardContext &ward,
                         RecordEntryRequest request, BedIconRule bedIcon)
    : data_(data), prompter_(prompter), ward_(ward), request_(std::move(request)),
      bedIcon_(std::move(bedIcon)) {}

int RecordEntry::ageOn(const QDate &birth, const QDate &day) {
    const qint64 milliseconds = qAbs(birth.daysTo(day)) * qint64(86'400'000);
    return static_cast<int>(milliseconds / qint64(31'557'600'000));
}

QString RecordEntry::freeRecordKey(Connection &jb, const QDateTime &at) {
    static const QString format = QStringLiteral("yyyyMMddHHmmss");
    for (QDateTime candidate = at;; candidate = candidate.addSecs(1)) {
        const QString key = candidate.toString(format);
        if (jb.query(QStringLiteral("SELECT 1 FROM grzl WHERE byid = ?"), {key}).rows.isEmpty())
            return key;
    }
}

// The new record is stored as the dialog opens. Another workstation may have stored a record under the
// same key in the same second (on a cluster it shows as a conflict of the two inserts): the record then
// takes the next free key. Workstations that keep meeting each other there move on by a few seconds
// more each time, at random, so that they part instead of all taking the same next key again.
void RecordEntry::storeNewRecord() {
    Dataset &grzl = data_.grzl;
    static const QString format = QStringLiteral("yyyyMMddHHmmss");
    for (int attempt = 1;; ++attempt) {
        try {
            grzl.post();
            return;
        } catch (const DatabaseError &error) {
            if (error.code() != ER_DUP_ENTRY || attempt == keyAttempts)
                throw;
        } catch (const LockConflictError &) {
            if (attempt == keyAttempts)
                throw;
        }
        const QDateTime taken = QDateTime::fromString(grzl.text(QStringLiteral("byid")), format);
        const int apart = 1 + static_cast<int>(QRandomGenerator::global()->bounded(attempt));
        grzl.setValue(QStringLiteral("byid"), freeRecordKey(data_.jb, taken.addSecs(apart)));
    }
}

void RecordEntry::FormShow() {
    const QDate today = Clock::current().today();
    Dataset &bed = data_.Ctemp;
    if (request_.entryMode == QStringLiteral("xr") && bed.isOpen() && bed.currentIndex() >= 0)
        bed.setValue(QStringLiteral("rysj"), today);

    Dataset &grzl = data_.grzl;
    if (request_.newRecord) {
        grzl.append();
        if (request_.blankRecord) {
            grzl.setValue(QStringLiteral("byxm"), QStringLiteral("新患者"));
            grzl.setValue(QStringLiteral("byid"), request_.newRecordKey);
            grzl.setValue(QStringLiteral("xrnb"), QStringLiteral("地方"));
            grzl.setValue(QStringLiteral("byxb"), QStringLiteral("男"));
        } else {
            const RecordPrefill &p = request_.entryPrefill;
            grzl.setValue(QStringLiteral("byxm"), p.byxm);
            grzl.setValue(QStringLiteral("byxb"), p.byxb);
            grzl.setValue(QStringLiteral("bynl"), p.bynl);
            grzl.setValue(QStringLiteral("xrnb"), p.xrnb);
            grzl.setValue(QStringLiteral("bysj1"), p.bysj1);
            grzl.setValue(QStringLiteral("byjtdh"), p.byjtdh);
            grzl.setValue(QStringLiteral("byjtlxr"), p.byjtlxr);
            grzl.setValue(QStringLiteral("bylxrdh"), p.bylxrdh);
            grzl.setValue(QStringLiteral("bylxrgx"), p.bylxrgx);
            grzl.setValue(QStringLiteral("ryzd"), p.ryzd);
            grzl.setValue(QStringLiteral("cyzd"), p.cyzd);
            grzl.setValue(QStringLiteral("byid"), request_.newRecordKey);
        }
        grzl.setValue(QStringLiteral("zwid2"), ward_.homeDeptCode);
        grzl.setValue(QStringLiteral("gzrynb"), QStringLiteral("xhs"));
        storeNewRecord();
        result_.recordKept = false;
        return;
    }
    if (grzl.isOpen() && grzl.currentIndex() >= 0) {
        const QVariant birth = grzl.value(QStringLiteral("bycsny"));
        if (!isNullValue(birth)) {
            grzl.setValue(QStringLiteral("bynl"), ageOn(birth.toDate(), today));
            grzl.setValue(QStringLiteral("gzrynb"), QStringLiteral("xhs"));
            grzl.post();
        }
    }
    result_.recordKept = true;
}

bool RecordEntry::btn2Click(const Shown &shown) {
    struct Check {
        QString text;
        QString message;
    };
    const Check checks[] = {
        {shown.name, QStringLiteral("患者姓名记录不全\r\r不能保存!")},
        {shown.sex, QStringLiteral("患者性别记录不全\r\r不能保存!")},
        {shown.relation, QStringLiteral("患者医疗关系记录不全\r\r不能保存!")},
        {shown.age, QStringLiteral("患者年龄记录不全\r\r不能保存!")},
    };
    for (const Check &check : checks) {
        if (check.text.trimmed().isEmpty()) {
            prompter_.tell(check.message, QStringLiteral("小错误"), Prompter::Icon::Error);
            return false;
        }
    }
    if (!dateformats::parseDate(shown.admissionDate).isValid()) {
        prompter_.tell(QStringLiteral("患者入院日期记录不全\r\r不能保存!"), QStringLiteral("小错误"),
                       Prompter::Icon::Error);
        return false;
    }

    Dataset &grzl = data_.grzl;
    Dataset &bed = data_.Ctemp;
    const Dataset::Checkpoint recordBefore = grzl.checkpoint();
    const Dataset::Checkpoint bedBefore = bed.checkpoint();
    try {
        // Record, initials, bed row and the beds holding the record: all of it is stored, or none.
        Transaction unit(data_.jb);
        grzl.setValue(QStringLiteral("xmpy"), pinyinInitialsOfName(grzl.text(QStringLiteral("byxm"))));
        // A new record's first save shows all it holds: the row stored as the dialog opened is its start.
        TrailEntry entry{TrailAction::RecordSaved, QString(), grzl.text(QStringLiteral("byxm")),
                         grzl.text(QStringLiteral("byid")),
                         request_.newRecord && !result_.recordSaved ? addedRow(grzl) : pendingChanges(grzl)};
        grzl.post();
        if (bed.isOpen()) {
            if (bed.currentIndex() >= 0) {
                entry.beds = bed.text(QStringLiteral("mc"));
                entry.changes += prefixed(entry.beds, pendingChanges(bed));
            }
            bed.post();
        }
        const QVariant key = grzl.value(QStringLiteral("byid"));
        // The beds holding the record as they are before it is written into them, for the trail.
        const QueryResult holdingBefore =
            data_.trail.available()
                ? data_.jb.query(QStringLiteral("SELECT * FROM cwbh WHERE myid = ? FOR UPDATE"), {key})
                : QueryResult();
        data_.scsql.execute(
            QStringLiteral(
                "UPDATE cwbh SET byzwid = ?, ksnb = ?, ryzd = ?, zyh = ?, id_1 = ? WHERE myid = ?"),
            {shown.identification, shown.relation, shown.diagnosis, shown.inpatientNumber, shown.idNumber,
             key});
        // Their icon follows the category just written; the rows are read back under the update's locks.
        Dataset holding(data_.jb, QStringLiteral("holding"), QStringLiteral("cwbh"), QStringLiteral("id"));
        holding.setQuery(QStringLiteral("SELECT * FROM cwbh WHERE myid = ? FOR UPDATE"), {key});
        holding.open();
        for (int row = 0; row < holding.recordCount(); ++row) {
            holding.moveTo(row);
            bedIcon_(holding);
            holding.post();
            addHoldingBedChanges(entry, holding, holdingBefore);
        }
        data_.trail.record(data_.jb, entry);
        unit.commit();
    } catch (const RowConflictError &) {
        grzl.rollbackTo(recordBefore);
        bed.rollbackTo(bedBefore);
        rebaseBedOnStored(bedBefore);
        throw;
    } catch (...) {
        // The server kept nothing; the dialog keeps what the user typed.
        grzl.rollbackTo(recordBefore);
        bed.rollbackTo(bedBefore);
        throw;
    }
    result_.recordSaved = true;
    result_.recordKept = true;
    rereadBed();
    return true;
}

// What the record's save wrote into the current row of holding, a bed holding the record, as its row in
// before (read ahead of the write) shows it; the bed is named among the entry's beds.
void RecordEntry::addHoldingBedChanges(TrailEntry &entry, const Dataset &holding, const QueryResult &before) {
    const QVariant id = holding.value(QStringLiteral("id"));
    const int idColumn = before.columnIndex(QStringLiteral("id"));
    for (const QVector<QVariant> &row : before.rows) {
        if (idColumn < 0 || row[idColumn] != id)
            continue;
        QVector<QVariant> after;
        for (const QString &field : holding.fieldNames())
            after.append(holding.value(field));
        const QString bedName = holding.text(QStringLiteral("mc"));
        const QList<FieldChange> changes = rowChanges(holding, row, after);
        if (changes.isEmpty())
            return;
        entry.changes += prefixed(bedName, changes);
        if (!entry.beds.split(QStringLiteral("、")).contains(bedName))
            entry.beds += (entry.beds.isEmpty() ? QString() : QStringLiteral("、")) + bedName;
        return;
    }
}

// Another workstation changed the bed or the record meanwhile (on a cluster this may show only as the
// commit's conflict). The bed row is read again, so that the next 保存 does not meet the same stale
// row: while the bed still holds the patient it held (or is still free) it keeps what the nurse entered
// for it (admission date, ...); once taken by another patient it keeps nothing, and an admission then
// finds it taken.
void RecordEntry::rebaseBedOnStored(const Dataset::Checkpoint &pending) {
    Dataset &bed = data_.Ctemp;
    if (!bed.isOpen() || bed.currentIndex() < 0)
        return;
    const int occupant = bed.fieldIndex(QStringLiteral("myid"));
    const QVariant loadedOccupant =
        pending.current >= 0 ? pending.rows[pending.visible[pending.current]][occupant] : QVariant();
    QList<std::pair<QString, QVariant>> entered;
    if (pending.state == Dataset::State::Edit) {
        const QStringList fields = bed.fieldNames();
        for (int column = 0; column < pending.changed.size() && column < fields.size(); ++column)
            if (pending.changed[column])
                entered.append({fields[column], pending.buffer[column]});
    }
    bed.rereadCurrentRow();
    if (bed.currentIndex() < 0 || bed.text(QStringLiteral("myid")) != loadedOccupant.toString())
        return;
    for (const auto &[field, value] : entered)
        bed.setValue(field, value);
}

// The bed rows as the server has them now, on the same bed.
void RecordEntry::rereadBed() {
    Dataset &bed = data_.Ctemp;
    if (!bed.isOpen())
        return;
    const QVariant current = bed.currentIndex() >= 0 ? bed.value(QStringLiteral("id")) : QVariant();
    bed.refresh();
    if (!isNullValue(current))
        bed.locate(QStringLiteral("id"), current);
}

void RecordEntry::FormClose() {
    Dataset &grzl = data_.grzl;
    if (!result_.recordKept && grzl.isOpen() && grzl.currentIndex() >= 0)
        grzl.remove();
}

void RecordEntry::DBDateTimeEditEh1CloseUp(const QDate &date) {
    if (!date.isValid())
        throw WardError(QStringLiteral("'%1'不是有效的日期").arg(date.toString()));
    data_.grzl.setValue(QStringLiteral("bynl"), ageOn(date, Clock::current().today()));
}

void RecordEntry::SpeedButton5Click() {
    Dataset &grzl = data_.grzl;
    if (!grzl.isOpen() || grzl.currentIndex() < 0)
        return;
    grzl.setValue(QStringLiteral("gzz_2"), QVariant());
    const TrailEntry entry{TrailAction::PhotoStored, QString(), grzl.text(QStringLiteral("byxm")),
                           grzl.text(QStringLiteral("byid")), pendingChanges(grzl)};
    if (entry.changes.isEmpty()) {
        grzl.post(); // no photo to remove: nothing is written
        return;
    }
    writeWithTrail(grzl, data_.trail, entry);
}

QByteArray RecordEntry::photo() const {
    const Dataset &grzl = data_.grzl;
    if (!grzl.isOpen() || grzl.currentIndex() < 0 || !grzl.hasField(QStringLiteral("gzz_2")))
        return {};
    return grzl.value(QStringLiteral("gzz_2")).toByteArray();
}
