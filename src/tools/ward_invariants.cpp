// The ward's invariants, each one query (the icons: the icon rules over the stored beds).
#include "tools/ward_invariants.h"

#include "beds/bed_rules.h"
#include "db/connection.h"
#include "db/dataset.h"

#include <QDate>

namespace {

// Looks for stored rows that contradict the ward's rules and describes each one in a readable
// line. violations runs the five checks one after another over the same connection and joins their
// lines; an empty list means that none found anything. Four checks work on plain query results,
// read by column position, so a SELECT list and the row indexes below it must change together.
// wrongIcons goes through a Dataset instead, because the icon rules read their fields from its
// current row.
QString textOf(const QVariant &value) {
    return isNullValue(value) ? QStringLiteral("NULL") : value.toString();
}

// Department, bed name and id together, as in "03 12（id 7）", since a bed name alone may occur in
// several departments. A null part shows as NULL.
QString bedName(const QVariant &dept, const QVariant &name, const QVariant &id) {
    return QStringLiteral("%1 %2（id %3）").arg(textOf(dept), textOf(name), textOf(id));
}

} // namespace

// What the admission writes of its patient and the discharge empties. Not among them: the admission
// day rysj, the morning switch sfzy and the admitting doctor szys, which the record dialog of an
// admission stores on the still free bed together with the record; jgys and byzwid, which a discharge
// keeps.
const QStringList &WardInvariants::occupantFields() {
    // partialOccupants builds its SELECT from this list and finds each value by its place in it,
    // so a field added here is checked there without further change.
    static const QStringList fields = {
        QStringLiteral("myid"), QStringLiteral("ryrq"), QStringLiteral("dyrq"),  QStringLiteral("dyts"),
        QStringLiteral("ybdy"), QStringLiteral("jlsj"), QStringLiteral("byxb"),  QStringLiteral("byln"),
        QStringLiteral("ksnb"), QStringLiteral("zyid"), QStringLiteral("id_1"),  QStringLiteral("zyh"),
        QStringLiteral("ryzd"), QStringLiteral("cyzd"), QStringLiteral("jhcysj")};
    return fields;
}

// The checks are independent, so one bed can be named by several of them.
QStringList WardInvariants::violations() {
    return patientsInTwoBeds() + dischargeRowsPerStay() + bookingsAdmittedTwice() + partialOccupants() +
           wrongIcons();
}

QStringList WardInvariants::patientsInTwoBeds() {
    // Free beds have to be left out before grouping: GROUP BY puts all NULLs in one group, which
    // would look like one patient in many beds. MIN(byxm) just picks one name for the group.
    const QueryResult result = connection_.query(QStringLiteral(
        "SELECT myid, GROUP_CONCAT(CONCAT(ksmpy, ' ', mc, '（id ', id, '）') ORDER BY id SEPARATOR '、'), "
        "MIN(byxm) FROM cwbh WHERE myid IS NOT NULL GROUP BY myid HAVING COUNT(*) > 1 ORDER BY myid"));
    QStringList found;
    for (const auto &row : result.rows)
        found << QStringLiteral("病人在两张床上：记录 %1（%2）在 %3")
                     .arg(textOf(row[0]), textOf(row[2]), textOf(row[1]));
    return found;
}

QStringList WardInvariants::dischargeRowsPerStay() {
    QStringList found;
    // A stay is told by department, record and admission day. Two rows for one record with rysj
    // 08:10 and 14:30 of the same day make a count of 2 and are reported; a later admission on
    // another day is a stay of its own.
    const QueryResult twice = connection_.query(QStringLiteral(
        "SELECT ksmpy, byid, DATE(rysj), COUNT(*), MIN(byxm), GROUP_CONCAT(CONCAT(id, ' ', bych, ' ', cysj) "
        "ORDER BY id SEPARATOR '、') FROM crygl WHERE byid IS NOT NULL "
        "GROUP BY ksmpy, byid, DATE(rysj) HAVING COUNT(*) > 1 ORDER BY ksmpy, byid"));
    for (const auto &row : twice.rows)
        found << QStringLiteral("一次住院有 %1 条出院记录：%2 记录 %3（%4）入院日 %5（出院记录 %6）")
                     .arg(textOf(row[3]), textOf(row[0]), textOf(row[1]), textOf(row[4]),
                          row[2].toDate().toString(Qt::ISODate), textOf(row[5]));
    // Finds a discharge whose stay still lies in a bed. The day is part of the join so that a
    // patient admitted again on another day does not match the old discharge. A bed with a NULL
    // myid joins nothing.
    const QueryResult stillIn = connection_.query(
        QStringLiteral("SELECT c.id, b.ksmpy, b.mc, b.id, b.myid, b.byxm FROM crygl c JOIN cwbh b "
                       "ON b.myid = c.byid AND b.rysj = DATE(c.rysj) AND b.ksmpy = c.ksmpy ORDER BY c.id"));
    for (const auto &row : stillIn.rows)
        found << QStringLiteral("出院记录 %1 的病人仍在床上：记录 %2（%3）在 %4")
                     .arg(textOf(row[0]), textOf(row[4]), textOf(row[5]), bedName(row[1], row[2], row[3]));
    return found;
}

QStringList WardInvariants::bookingsAdmittedTwice() {
    // COUNT(DISTINCT) skips NULL, so IFNULL makes a missing record count as a value. Records 15
    // and NULL under one name give 2 and are reported; 15 and 15 give 1 and are left to
    // patientsInTwoBeds. In the list, IFNULL keeps CONCAT from turning the whole entry into NULL.
    const QueryResult result = connection_.query(QStringLiteral(
        "SELECT ksmpy, byxm, GROUP_CONCAT(CONCAT(mc, '（记录 ', IFNULL(myid, 'NULL'), '）') ORDER BY id "
        "SEPARATOR '、') FROM cwbh WHERE byxm IS NOT NULL AND byxm <> '' GROUP BY ksmpy, byxm "
        "HAVING COUNT(DISTINCT IFNULL(myid, '')) > 1 ORDER BY ksmpy, byxm"));
    QStringList found;
    for (const auto &row : result.rows)
        found << QStringLiteral("一个预约入院两次：%1 的 %2 在 %3")
                     .arg(textOf(row[0]), textOf(row[1]), textOf(row[2]));
    return found;
}

QStringList WardInvariants::partialOccupants() {
    const QStringList &fields = occupantFields();
    // What makes the stay of an occupant: its record, its admission day and the time it was admitted.
    const QStringList stayFields = {QStringLiteral("myid"), QStringLiteral("rysj"), QStringLiteral("jlsj")};
    // Columns 0 to 3 are id, ksmpy, mc and byxm; the 15 occupant fields follow at 4 to 18 and the
    // stay fields at 19 to 21. myid and jlsj are selected twice, which does no harm as values are
    // read by position.
    const QueryResult result =
        connection_.query(QStringLiteral("SELECT id, ksmpy, mc, byxm, %1, %2 FROM cwbh ORDER BY id")
                              .arg(fields.join(QStringLiteral(", ")), stayFields.join(QStringLiteral(", "))));
    QStringList found;
    for (const auto &row : result.rows) {
        // The name decides which rule applies: a bed with a name must have the three stay fields,
        // and a bed without one must have none of the occupant fields.
        const bool occupied = !isNullValue(row[3]);
        QStringList wrong;
        if (occupied) {
            for (int i = 0; i < stayFields.size(); ++i)
                if (isNullValue(row[4 + fields.size() + i]))
                    wrong << stayFields[i];
        } else {
            // rysj is not in this list, so a free bed may hold an admission day without being
            // reported.
            for (int i = 0; i < fields.size(); ++i)
                if (!isNullValue(row[4 + i]))
                    wrong << fields[i];
        }
        if (wrong.isEmpty())
            continue;
        const QString bed = bedName(row[1], row[2], row[0]);
        found << (occupied ? QStringLiteral("床位只有部分在床病人：%1 住着 %2，但 %3 为空")
                                 .arg(bed, textOf(row[3]), wrong.join(QStringLiteral("、")))
                           : QStringLiteral("床位只有部分在床病人：%1 无人，但 %2 仍有值")
                                 .arg(bed, wrong.join(QStringLiteral("、"))));
    }
    return found;
}

QStringList WardInvariants::wrongIcons() {
    QStringList columns = {QStringLiteral("id"), QStringLiteral("ksmpy"), QStringLiteral("mc"),
                           QStringLiteral("img")};
    // The fields the icon rules need are asked for by name, so the query follows when
    // bedIconFieldNames changes.
    for (const QString &field : bedIconFieldNames())
        columns << field;
    Dataset beds(connection_, QStringLiteral("invariants"));
    beds.setQuery(QStringLiteral("SELECT %1 FROM cwbh ORDER BY id").arg(columns.join(QStringLiteral(", "))));
    beds.open();
    QStringList found;
    for (int row = 0; row < beds.recordCount(); ++row) {
        // bedIconFields and value both read the current row, so the move must come before them.
        beds.moveTo(row);
        const int stored = static_cast<int>(beds.value(QStringLiteral("img")).toLongLong());
        const int ruled = bedIconIndex(bedIconFields(beds), stored);
        // A null img reads as 0 above and would pass wherever the rules also give 0, so it is
        // tested separately. bedIconIndex is given the stored icon too, so its answer can depend
        // on it.
        if (beds.isNull(QStringLiteral("img")) || ruled != stored)
            found << QStringLiteral("床位图标不符：%1 存的是 %2，按其字段应为 %3")
                         .arg(bedName(beds.value(QStringLiteral("ksmpy")), beds.value(QStringLiteral("mc")),
                                      beds.value(QStringLiteral("id"))),
                              textOf(beds.value(QStringLiteral("img"))))
                         .arg(ruled);
    }
    return found;
}
