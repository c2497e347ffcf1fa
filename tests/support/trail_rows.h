// The trail rows (jb.czjl) as the server holds them, the test workstation that writes them, and one check
// of a workflow's only row, field by field.
#pragma once

#include "db/audit_trail.h"
#include "support/test_database.h"

#include <QDateTime>
#include <QList>
#include <QTest>

struct StoredTrailRow {
    QDateTime sj;
    QString yhdm, yhxm, gzz, ksmpy, dz, cw, byxm, byid;
    QList<FieldChange> changes; // bg decoded
};

inline char *toString(const FieldChange &change) {
    return QTest::toString(change.field + QStringLiteral(": \"") + change.before +
                           QStringLiteral("\" -> \"") + change.after + QLatin1Char('"'));
}

// The workstation the tests give a data module's trail.
inline AuditTrail::Workstation trailWorkstation() {
    return {QStringLiteral("KQ"), QStringLiteral("孔琴"), QStringLiteral("192.168.1.20"),
            QStringLiteral("XNK")};
}

// The trail rows on the server, oldest first.
inline QList<StoredTrailRow> trailRows() {
    const QueryResult result = TestDatabase::instance().admin().query(
        QStringLiteral("SELECT sj, yhdm, yhxm, gzz, ksmpy, dz, cw, byxm, byid, bg FROM jb.czjl ORDER BY id"));
    QList<StoredTrailRow> rows;
    for (const auto &r : result.rows)
        rows.append({r[0].toDateTime(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(),
                     r[5].toString(), r[6].toString(), r[7].toString(), r[8].toString(),
                     decodeChanges(r[9].toString())});
    return rows;
}

inline int trailRowCount() {
    return TestDatabase::instance().scalar(QStringLiteral("SELECT COUNT(*) FROM jb.czjl")).toInt();
}

// The server's time, to bound a trail row's sj.
inline QDateTime serverNow() {
    return TestDatabase::instance().scalar(QStringLiteral("SELECT NOW()")).toDateTime();
}

// What a workflow's trail row must say.
struct ExpectedTrail {
    TrailAction action;
    QString beds;
    QString patientName;
    QString patientId;
    QList<FieldChange> changes;
};

// The row was written by trailWorkstation() between from and to and says what expected says. Call as
// `checkTrailRow(...); if (QTest::currentTestFailed()) return;`.
inline void checkTrailRow(const StoredTrailRow &row, const ExpectedTrail &expected, const QDateTime &from,
                          const QDateTime &to) {
    const AuditTrail::Workstation who = trailWorkstation();
    QCOMPARE(row.dz, trailActionCode(expected.action));
    QCOMPARE(row.cw, expected.beds);
    QCOMPARE(row.byxm, expected.patientName);
    QCOMPARE(row.byid, expected.patientId);
    QCOMPARE(row.ksmpy, who.deptCode);
    QCOMPARE(row.yhdm, who.userCode);
    QCOMPARE(row.yhxm, who.userName);
    QCOMPARE(row.gzz, who.address);
    QVERIFY2(row.sj >= from && row.sj <= to,
             qPrintable(row.sj.toString(Qt::ISODate) + QStringLiteral(" outside ") +
                        from.toString(Qt::ISODate) + QStringLiteral("..") + to.toString(Qt::ISODate)));
    QCOMPARE(row.changes, expected.changes);
}

// The server holds exactly one trail row, written since from, and it says what expected says.
inline void checkOnlyTrailRow(const ExpectedTrail &expected, const QDateTime &from) {
    const QDateTime to = serverNow();
    const QList<StoredTrailRow> rows = trailRows();
    QCOMPARE(rows.size(), 1);
    checkTrailRow(rows[0], expected, from, to);
}

// The newest trail row, written since from, says what expected says (a workflow whose dialog stored a
// record on its own first has two).
inline void checkLastTrailRow(const ExpectedTrail &expected, const QDateTime &from) {
    const QDateTime to = serverNow();
    const QList<StoredTrailRow> rows = trailRows();
    QVERIFY(!rows.isEmpty());
    checkTrailRow(rows.last(), expected, from, to);
}
