// The trail's texts against the real server: stored values as text, field changes as one text and back,
// the pending changes of a dataset before its post, removed and added rows, and the unit of a single
// write with its trail row, with and without the czjl table.
#include "db/audit_trail.h"
#include "db/connection.h"
#include "db/data.h"
#include "db/dataset.h"
#include "support/test_database.h"
#include "support/trail_rows.h"
#include "support/ward_fixtures.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs after the shared rows of dataModuleRowsSql(). The two bookings complement each other: id 1
// has a yysj and a NULL sm, id 2 a NULL yysj and a two-line sm. The raw literal passes the
// backslash and n through unchanged, and the server turns them into the line break the tests
// expect.
const QString fixture = dataModuleRowsSql() + QStringLiteral(R"sql(
USE jb;
INSERT INTO rydj (id, yydj, byxm, byxb, byl, yybynb, sfhmd, ksmpy, djsj, yysj, sm) VALUES
  (1, '3', '张三', '男', 40, '地方', 0, 'XNK', '2026-12-01 08:00:00', '2026-12-02 08:00:00', NULL),
  (2, '1', '李四', '女', 55, '部队', 1, 'XNK', '2026-12-03 09:30:00', NULL, '第一行\n第二行');
)sql");

} // namespace

// Lets a list of changes travel in a QVariant, which the test tables need for addColumn and
// QFETCH.
Q_DECLARE_METATYPE(QList<FieldChange>)

class TestTrailChanges : public QObject {
    Q_OBJECT

    TestDatabase &db = TestDatabase::instance();
    // Written once by initTestCase() and handed to every data module the tests connect; it is
    // removed from disk with the test object.
    QTemporaryDir folder;
    std::unique_ptr<Tdata1> data;

    // Built on data->jb, so it must go before data. Being declared after it, it is also destroyed
    // first when the members are torn down.
    std::unique_ptr<Dataset> list;

    // Some of the bookings' fields, in a dataset of the test's own.
    Dataset &bookings() {
        // Replaces any earlier dataset, so a reference from a previous call dangles after a second
        // one. Call it once in a test.
        list = std::make_unique<Dataset>(data->jb, QStringLiteral("bookings"), QStringLiteral("rydj"),
                                         QStringLiteral("id"));
        // The order of the columns matters: the expected change lists follow it, and the value
        // vectors in rowVersionsComparedAndPrefixed() are matched to it by position.
        list->setQuery(QStringLiteral("SELECT id, byxm, byl, sfhmd, djsj, yysj, sm FROM rydj ORDER BY id"));
        list->open();
        return *list;
    }

private slots:
    void initTestCase() { db.writeProgramFolder(folder.path()); }
    void init() {
        // init() runs before every test and every row of a test's table, so each starts with the
        // two fixture bookings and no trail rows. Expecting exactly one trail row after a single
        // commit depends on this.
        db.freshWard(fixture);
        data = connectedDataModule(folder.path());
        data->trail.setWorkstation(trailWorkstation());
    }
    void cleanup() {
        // The dataset was built on the data module's connection, so it is dropped before the
        // module.
        list.reset();
        data.reset();
    }

    void storedValuesAsText_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        // NULL and empty text give the same empty text, so a trail row cannot tell one from the
        // other.
        QTest::newRow("NULL") << QVariant() << QString();
        QTest::newRow("empty text") << QVariant(QString()) << QString();
        QTest::newRow("text") << QVariant(QStringLiteral("张三")) << QStringLiteral("张三");
        QTest::newRow("number") << QVariant(qlonglong(-42)) << QStringLiteral("-42");
        QTest::newRow("date") << QVariant(QDate(2026, 1, 5)) << QStringLiteral("2026-01-05");
        // A space stands between date and time, not the "T" of Qt's ISO format, and each part is
        // padded to two digits: 8:05:09 becomes 08:05:09.
        QTest::newRow("date and time") << QVariant(QDateTime(QDate(2026, 12, 31), QTime(8, 5, 9)))
                                       << QStringLiteral("2026-12-31 08:05:09");
        QTest::newRow("time") << QVariant(QTime(23, 59, 1)) << QStringLiteral("23:59:01");
        QTest::newRow("true") << QVariant(true) << QStringLiteral("1");
        QTest::newRow("false") << QVariant(false) << QStringLiteral("0");
        // The explicit length is needed because the third byte is zero: without it the array would
        // end after two bytes. Binary values enter the trail as their size only.
        QTest::newRow("photo") << QVariant(QByteArray("\xFF\xD8\x00\xFF\xD9", 5))
                               << QStringLiteral("(5 字节)");
    }
    void storedValuesAsText() {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(trailText(value), text);
    }

    void changesTravelAsOneTextAndBack_data() {
        QTest::addColumn<QList<FieldChange>>("changes");
        QTest::addColumn<QString>("encoded");
        // An empty list is an empty text, and that text must decode to no changes, not to one
        // change with an empty field name.
        QTest::newRow("none") << QList<FieldChange>{} << QString();
        QTest::newRow("plain") << QList<FieldChange>{{QStringLiteral("byxm"), QStringLiteral("张三"),
                                                      QStringLiteral("李四")}}
                               << QStringLiteral("byxm\t张三\t李四");
        // Each change keeps both of its tabs even when a side is empty: an empty "before" leaves
        // two tabs together, an empty "after" a tab at the end of the line. Trimming the text
        // would lose the latter.
        QTest::newRow("NULL before and after")
            << QList<FieldChange>{{QStringLiteral("sm"), QString(), QStringLiteral("x")},
                                  {QStringLiteral("yysj"), QStringLiteral("2026-12-02 08:00:00"), QString()}}
            << QStringLiteral("sm\t\tx\nyysj\t2026-12-02 08:00:00\t");
        // A tab inside a value becomes a backslash and a t, so a real tab in the encoded text is a
        // separator.
        QTest::newRow("tab") << QList<FieldChange>{{QStringLiteral("sm"), QStringLiteral("a\tb"),
                                                    QStringLiteral("\t")}}
                             << QStringLiteral("sm\ta\\tb\t\\t");
        // Carriage return and line feed are escaped separately, so "\r\n" comes back as it was,
        // and a real line feed only divides changes.
        QTest::newRow("line breaks") << QList<FieldChange>{{QStringLiteral("sm"),
                                                            QStringLiteral("第一行\n第二行"),
                                                            QStringLiteral("a\r\nb")}}
                                     << QStringLiteral("sm\t第一行\\n第二行\ta\\r\\nb");
        QTest::newRow("backslash") << QList<FieldChange>{{QStringLiteral("sm"), QStringLiteral("C:\\t\\"),
                                                          QStringLiteral("\\\\n")}}
                                   << QStringLiteral("sm\tC:\\\\t\\\\\t\\\\\\\\n");
        QTest::newRow("photo") << QList<FieldChange>{{QStringLiteral("gzz_2"), QString(),
                                                      QStringLiteral("(5 字节)")}}
                               << QStringLiteral("gzz_2\t\t(5 字节)");
    }
    void changesTravelAsOneTextAndBack() {
        QFETCH(QList<FieldChange>, changes);
        QFETCH(QString, encoded);
        QCOMPARE(encodeChanges(changes), encoded);
        QCOMPARE(decodeChanges(encoded), changes);
        // Stored on the server as GBK in latin1 and read back, the text is the same.
        TrailUnit unit(data->trail, data->jb);
        // The first table row passes no changes at all, and the commit must still add a trail row
        // for it.
        unit.commit({TrailAction::BookingSaved, QString(), QString(), QString(), changes});
        QCOMPARE(trailRows().size(), 1);
        QCOMPARE(trailRows()[0].changes, changes);
    }

    void pendingChangesOfAnEdit() {
        Dataset &tovan = bookings();
        QCOMPARE(pendingChanges(tovan), QList<FieldChange>{}); // browsing: nothing pending
        tovan.setValue(QStringLiteral("byxm"), QStringLiteral("张三丰"));
        tovan.setValue(QStringLiteral("byl"), 40); // set to the value it holds: no change
        tovan.setValue(QStringLiteral("sfhmd"), true);
        tovan.setValue(QStringLiteral("yysj"), QVariant());
        tovan.setValue(QStringLiteral("sm"), QStringLiteral("带\t制表符"));
        // Only fields whose text differs are listed, so byl is missing. Clearing yysj gives an
        // empty "after", and the tab in sm is still a real one, since escaping belongs to
        // encodeChanges().
        const QList<FieldChange> expected = {
            {QStringLiteral("byxm"), QStringLiteral("张三"), QStringLiteral("张三丰")},
            {QStringLiteral("sfhmd"), QStringLiteral("0"), QStringLiteral("1")},
            {QStringLiteral("yysj"), QStringLiteral("2026-12-02 08:00:00"), QString()},
            {QStringLiteral("sm"), QString(), QStringLiteral("带\t制表符")}};
        QCOMPARE(pendingChanges(tovan), expected);
        // The second argument names fields to leave out, compared without regard to case: "SM"
        // drops sm. Of the four changes byxm and sfhmd remain.
        QCOMPARE(pendingChanges(tovan, {QStringLiteral("SM"), QStringLiteral("yysj")}), expected.mid(0, 2));
        tovan.post();
        QCOMPARE(pendingChanges(tovan), QList<FieldChange>{});
    }

    void pendingChangesOfAnInsertAndRows() {
        Dataset &tovan = bookings();
        // Rows count from 0, so this is the booking with id 2.
        tovan.moveTo(1);
        // Six of the seven selected fields: yysj is NULL in this row, and a field with nothing to
        // remove is not listed.
        const QList<FieldChange> removed = {
            {QStringLiteral("id"), QStringLiteral("2"), QString()},
            {QStringLiteral("byxm"), QStringLiteral("李四"), QString()},
            {QStringLiteral("byl"), QStringLiteral("55"), QString()},
            {QStringLiteral("sfhmd"), QStringLiteral("1"), QString()},
            {QStringLiteral("djsj"), QStringLiteral("2026-12-03 09:30:00"), QString()},
            {QStringLiteral("sm"), QStringLiteral("第一行\n第二行"), QString()}};
        QCOMPARE(removedRow(tovan), removed);
        QList<FieldChange> added;
        for (const FieldChange &change : removed)
            added.append({change.field, QString(), change.before});
        QCOMPARE(addedRow(tovan), added);
        // Without id and sm, the first and last of the six, the four in the middle remain.
        QCOMPARE(addedRow(tovan, {QStringLiteral("id"), QStringLiteral("sm")}), added.mid(1, 4));

        // In an insert every "before" is empty, and the fields nobody has set, id among them, are
        // not listed. The row is never posted.
        QVERIFY(tovan.append());
        tovan.setValue(QStringLiteral("byxm"), QStringLiteral("王五"));
        tovan.setValue(QStringLiteral("djsj"), QDateTime(QDate(2026, 12, 31), QTime(9, 0)));
        QCOMPARE(
            pendingChanges(tovan),
            (QList<FieldChange>{{QStringLiteral("byxm"), QString(), QStringLiteral("王五")},
                                {QStringLiteral("djsj"), QString(), QStringLiteral("2026-12-31 09:00:00")}}));
    }

    void rowVersionsComparedAndPrefixed() {
        Dataset &tovan = bookings();
        // One value per column of bookings(), in the query's order, so index 0 is id and index 6
        // is sm.
        const QVector<QVariant> first = {
            qlonglong(1), QStringLiteral("张三"), qlonglong(40), false, QVariant(), QVariant(), QVariant()};
        QVector<QVariant> second = first;
        second[0] = qlonglong(2);
        second[1] = QStringLiteral("李四");
        second[6] = QStringLiteral("备注");
        // The ids differ too but are left out by name. The prefix is joined to each field name
        // with a dot.
        QCOMPARE(
            prefixed(QStringLiteral("1床"), rowChanges(tovan, first, second, {QStringLiteral("id")})),
            (QList<FieldChange>{{QStringLiteral("1床.byxm"), QStringLiteral("张三"), QStringLiteral("李四")},
                                {QStringLiteral("1床.sm"), QString(), QStringLiteral("备注")}}));
        QCOMPARE(rowChanges(tovan, first, first), QList<FieldChange>{});
    }

    void aSingleWriteAndItsRowAreOneUnit() {
        Dataset &tovan = bookings();
        // Taken from the server's clock before any write, for the check of the trail row at the
        // end.
        const QDateTime from = serverNow();
        {
            // With the czjl table present, creating the unit opens the transaction, so the post
            // below runs inside it. Leaving the block without a commit rolls it back.
            TrailUnit unit(data->trail, data->jb);
            QVERIFY(data->jb.inTransaction());
            tovan.setValue(QStringLiteral("byxm"), QStringLiteral("不保存"));
            tovan.post();
            // Never committed: the write and its row go together.
        }
        QVERIFY(!data->jb.inTransaction());
        QCOMPARE(db.scalar(QStringLiteral("SELECT byxm FROM jb.rydj WHERE id = 1")).toString(),
                 QStringLiteral("张三"));
        QCOMPARE(trailRowCount(), 0);
        {
            TrailUnit unit(data->trail, data->jb);
            // This write bypasses the dataset, so no pending changes exist and the test hands the
            // unit its own list.
            data->jb.execute(QStringLiteral("UPDATE rydj SET byl = 41 WHERE id = 1"));
            unit.commit({TrailAction::BookingSaved,
                         QString(),
                         QStringLiteral("张三"),
                         QString(),
                         {{QStringLiteral("byl"), QStringLiteral("40"), QStringLiteral("41")}}});
        }
        QVERIFY(!data->jb.inTransaction());
        checkOnlyTrailRow({TrailAction::BookingSaved,
                           QString(),
                           QStringLiteral("张三"),
                           QString(),
                           {{QStringLiteral("byl"), QStringLiteral("40"), QStringLiteral("41")}}},
                          from);
    }

    void withoutTheTableNothingIsAdded() {
        db.run(QStringLiteral("DROP TABLE jb.czjl"));
        list.reset();
        // Connected anew after the table is dropped, so that this module's trail meets a server
        // without it.
        data = connectedDataModule(folder.path());
        QVERIFY(!data->trail.available());
        // Read after connecting, so the statements of the connection itself are not counted.
        const quint64 before = data->jb.statementsSent();
        {
            TrailUnit unit(data->trail, data->jb);
            QVERIFY(!data->jb.inTransaction()); // a single write stays a single autocommit statement
            data->jb.execute(QStringLiteral("UPDATE rydj SET byl = 41 WHERE id = 1"));
            unit.commit({TrailAction::BookingSaved, QString(), QString(), QString(), {}});
        }
        // A transaction statement or a trail insert would push the difference above 2.
        QCOMPARE(data->jb.statementsSent() - before, quint64(2)); // its prepare and its execution
        QCOMPARE(db.scalar(QStringLiteral("SELECT byl FROM jb.rydj WHERE id = 1")).toInt(), 41);
    }
};

QTEST_GUILESS_MAIN(TestTrailChanges)
#include "tst_trail_changes.moc"
