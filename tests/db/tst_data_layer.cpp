// The data layer against the real server: GBK bytes on a latin1 connection, bound parameters, the
// dataset's editing rules (changed fields only, conflicts, insert refusal) and the data module.
#include "common/errors.h"
#include "db/connection.h"
#include "db/data.h"
#include "db/dataset.h"
#include "support/test_database.h"
#include "support/test_files.h"
#include "support/ward_fixtures.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the data module, its datasets and its connections against a real database server and checks
// the results there through TestDatabase, apart from the module under test. Before each test
// init() loads these rows again, so tests may change or delete them freely; the ids, counts and
// values expected below are theirs. A typical test gets a connected module, opens a dataset, sets
// values, posts, and then reads the stored row with db.scalar or db.hexOf. The later tests build
// Tdata1 themselves to watch its start succeed or fail with different settings files.
const QString fixture = dataModuleRowsSql() + QStringLiteral(R"sql(
USE jb;
INSERT INTO zdm (ksmpy, xml) VALUES ('XNK', '冠心病'), ('XNK', '高血压');
INSERT INTO rydj (id, yydj, byxm, byxb, byl, yybynb, sfhmd, ksmpy, djsj, yysj, sm) VALUES
  (1, '3', '张三', '男', 40, '地方', 0, 'XNK', '2026-12-01 08:00:00', '2026-12-02 08:00:00', NULL),
  (2, '1', '李四', '女', 55, '部队', 0, 'XNK', '2026-12-03 09:30:00', '2026-12-04 09:30:00', '备注'),
  (3, '2', '王五', '男', 61, '地方', 1, 'XNK', '2026-12-02 10:00:00', '2026-12-03 10:00:00', ''),
  (4, '1', '赵六', '女', 33, '地方', 0, 'XNK', '2026-12-01 07:00:00', '2026-12-02 07:00:00', NULL);
INSERT INTO cwbh (id, ksmpy, mc, mmyid, bcnb, myidid, img, byxm) VALUES
  (1, 'XNK', '1床', 1, '地方男床', '双人间', 1, NULL),
  (2, 'XNK', '2床', 2, '地方女床', '双人间', 6, '钱七');
)sql");

} // namespace

// The tests share the database, one program folder and one module. data is declared after folder
// and is therefore destroyed before the folder is removed.
class TestDataLayer : public QObject {
    Q_OBJECT

    TestDatabase &db = TestDatabase::instance();
    QTemporaryDir folder;
    std::unique_ptr<Tdata1> data;

    // Replaces the module held in data, so a reference from an earlier call no longer holds after
    // the next one. A test that needs two workstations at once builds the second Tdata1 itself.
    Tdata1 &connectedModule() {
        db.writeProgramFolder(folder.path());
        data = connectedDataModule(folder.path());
        return *data;
    }

private slots:
    // QTest calls this before every row of a data-driven test as well, so rows do not see each
    // other's changes. Dropping the module here leaves no open dataset from the test before.
    void init() {
        db.freshWard(fixture);
        data.reset();
    }

    void textTravelsAsGbkBytes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("storedHex");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("name") << QStringLiteral("张三") << QStringLiteral("D5C5C8FD")
                              << QStringLiteral("张三");
        QTest::newRow("bed") << QStringLiteral("12床") << QStringLiteral("3132B4B2")
                             << QStringLiteral("12床");
        QTest::newRow("ascii") << QStringLiteral("KQ 1") << QStringLiteral("4B512031")
                               << QStringLiteral("KQ 1");
        // A character GBK cannot hold is stored as one question mark, 3F, even when it takes two
        // QChars as the emoji does. The loss is permanent: reading gives "张?".
        QTest::newRow("outside GBK") << QStringLiteral("张😀") << QStringLiteral("D5C53F")
                                     << QStringLiteral("张?");
        QTest::newRow("hangul") << QStringLiteral("한") << QStringLiteral("3F") << QStringLiteral("?");
        // The second byte of 縗 is 5C, the ASCII backslash, and a quote follows. On a latin1
        // connection, pasting these bytes into a statement would let the backslash swallow the
        // quote.
        QTest::newRow("backslash pair")
            << QStringLiteral("縗'") << QStringLiteral("BF5C27") << QStringLiteral("縗'");
        // Characters a hospital added in GBK's user-defined areas, typed through its own font.
        const QString selfMade = QStringLiteral("张") + QChar(0xE000) + QChar(0xE4C5) + QChar(0xE765);
        // U+E000 maps to AAA1, U+E4C5 to FEFE and U+E765 to A7A0, so these private characters
        // survive both ways instead of becoming question marks.
        QTest::newRow("self-made characters") << selfMade << QStringLiteral("D5C5AAA1FEFEA7A0") << selfMade;
    }
    void textTravelsAsGbkBytes() {
        QFETCH(QString, text);
        QFETCH(QString, storedHex);
        QFETCH(QString, readBack);
        Tdata1 &d = connectedModule();
        d.tovan.setQuery(QStringLiteral("SELECT * FROM rydj WHERE id = ?"), {1});
        d.tovan.open();
        d.tovan.setValue(QStringLiteral("byxm"), text);
        d.tovan.post();
        // The stored bytes are compared as hexadecimal, since a wrong encoding in both directions
        // could still read back as the right text.
        QCOMPARE(db.hexOf(QStringLiteral("SELECT byxm FROM jb.rydj WHERE id = 1")), storedHex);
        // Reads the row from the server again; without it the text could be the value just typed.
        d.tovan.refresh();
        QCOMPARE(d.tovan.text(QStringLiteral("byxm")), readBack);
    }

    void storedTextReadsBackUnchangedOnAnotherWorkstation() {
        Tdata1 &d = connectedModule();
        d.tovan.setQuery(QStringLiteral("SELECT * FROM rydj WHERE ksmpy = ?"), {QStringLiteral("XNK")});
        d.tovan.open();
        QVERIFY(d.tovan.locate(QStringLiteral("id"), 1));
        QCOMPARE(d.tovan.text(QStringLiteral("byxm")), QStringLiteral("张三"));
        QCOMPARE(db.hexOf(QStringLiteral("SELECT byxm FROM jb.rydj WHERE id = 2")),
                 QStringLiteral("C0EECBC4"));
        // A second module with its own connections, reading the same settings folder, plays the
        // other workstation.
        Tdata1 second(folder.path());
        second.DSServerModuleCreate();
        // The row is found when the bound name is turned into the same GBK bytes as the stored
        // one.
        second.tovan.setQuery(QStringLiteral("SELECT * FROM rydj WHERE byxm = ?"), {QStringLiteral("李四")});
        second.tovan.open();
        QCOMPARE(second.tovan.recordCount(), 1);
        QCOMPARE(second.tovan.text(QStringLiteral("sm")), QStringLiteral("备注"));
    }

    // Rows that older workstations filled with bytes that are no GBK character (or a self-made one) can be
    // edited and saved: the untouched bytes stay as they were, in the edited field and in the others.
    void strayBytesStayAndTheRowCanBeSaved_data() {
        QTest::addColumn<QString>("storedHex");
        QTest::newRow("lead byte before a quote") << QStringLiteral("BF27");
        // Both bytes lie in the GBK ranges, but no character is assigned to the pair.
        QTest::newRow("unassigned pair") << QStringLiteral("A2AB");
        QTest::newRow("self-made character") << QStringLiteral("A2A0");
        // D5C5 is a whole character and the last D5 is the first half of one. The text added later
        // starts with B8, which must not be merged with it when the field is written.
        QTest::newRow("lead byte at the end") << QStringLiteral("D5C5D5");
        QTest::newRow("0xFF between Chinese") << QStringLiteral("D5C5FFC8FD");
    }
    void strayBytesStayAndTheRowCanBeSaved() {
        QFETCH(QString, storedHex);
        // Puts the same bytes in two fields, one to be edited and one to be left alone; arg()
        // replaces both places marked %1.
        db.run(QStringLiteral("UPDATE jb.rydj SET byxm = UNHEX('%1'), sm = UNHEX('%1') WHERE id = 1")
                   .arg(storedHex));
        Tdata1 &d = connectedModule();
        d.tovan.setQuery(QStringLiteral("SELECT * FROM rydj WHERE id = ?"), {1});
        d.tovan.open();
        // The nurse adds to the name; the remark is left alone.
        d.tovan.setValue(QStringLiteral("byxm"), d.tovan.text(QStringLiteral("byxm")) + QStringLiteral("改"));
        d.tovan.setValue(QStringLiteral("byl"), 41);
        d.tovan.post();
        // 改 is B8C4 in GBK, so the stored field must be the old bytes followed by exactly these
        // two.
        QCOMPARE(db.hexOf(QStringLiteral("SELECT byxm FROM jb.rydj WHERE id = 1")),
                 storedHex + QStringLiteral("B8C4"));
        QCOMPARE(db.hexOf(QStringLiteral("SELECT sm FROM jb.rydj WHERE id = 1")), storedHex);
        // And after a refresh the whole name can be typed anew.
        d.tovan.refresh();
        d.tovan.setValue(QStringLiteral("byxm"), QStringLiteral("张三"));
        d.tovan.post();
        QCOMPARE(db.hexOf(QStringLiteral("SELECT byxm FROM jb.rydj WHERE id = 1")),
                 QStringLiteral("D5C5C8FD"));
        // Retyping the name removed the stray bytes there, while the remark has come through two
        // posts and a refresh unchanged.
        QCOMPARE(db.hexOf(QStringLiteral("SELECT sm FROM jb.rydj WHERE id = 1")), storedHex);
    }

    // NULL and empty text are different values in both directions. A QString, even a null one, is
    // written as empty text, and an invalid QVariant is written as NULL.
    void nullAndEmptyTextStayApart() {
        Tdata1 &d = connectedModule();
        d.tovan.open();
        QVERIFY(d.tovan.locate(QStringLiteral("id"), 1));
        QVERIFY(d.tovan.isNull(QStringLiteral("sm")));
        QVERIFY(d.tovan.locate(QStringLiteral("id"), 3));
        QCOMPARE(d.tovan.value(QStringLiteral("sm")), QVariant(QString()));
        // Comparing values alone could miss the difference, so isNull is asked as well.
        QVERIFY(!d.tovan.isNull(QStringLiteral("sm")));

        QVERIFY(d.tovan.locate(QStringLiteral("id"), 1));
        d.tovan.setValue(QStringLiteral("sm"), QString());
        d.tovan.post();
        QCOMPARE(db.scalar(QStringLiteral("SELECT sm IS NULL FROM jb.rydj WHERE id = 1")).toLongLong(), 0);
        // Together with the check above, a length of 0 shows that an empty string was stored and
        // not NULL.
        QCOMPARE(db.scalar(QStringLiteral("SELECT LENGTH(sm) FROM jb.rydj WHERE id = 1")).toLongLong(), 0);
        d.tovan.setValue(QStringLiteral("sm"), QVariant());
        d.tovan.post();
        QCOMPARE(db.scalar(QStringLiteral("SELECT sm IS NULL FROM jb.rydj WHERE id = 1")).toLongLong(), 1);
    }

    // Cd22 and Ctemp both edit the table cwbh, yet they treat empty text differently: the rule
    // belongs to the dataset, not to the table.
    void bedDatasetStoresEmptyTextAsNull() {
        Tdata1 &d = connectedModule();
        d.Cd22.setQuery(QStringLiteral("SELECT * FROM cwbh WHERE id = ?"), {2});
        d.Cd22.open();
        d.Cd22.setValue(QStringLiteral("byxm"), QString());
        d.Cd22.post();
        QCOMPARE(db.scalar(QStringLiteral("SELECT byxm IS NULL FROM jb.cwbh WHERE id = 2")).toLongLong(), 1);
        // The other bed dataset keeps empty text as written.
        d.Ctemp.setQuery(QStringLiteral("SELECT * FROM cwbh WHERE id = ?"), {1});
        d.Ctemp.open();
        // Bed 1 starts with NULL in byxm, so the empty text is a real change and has to reach the
        // server for the check below to pass.
        d.Ctemp.setValue(QStringLiteral("byxm"), QString());
        d.Ctemp.post();
        QCOMPARE(db.scalar(QStringLiteral("SELECT byxm IS NULL FROM jb.cwbh WHERE id = 1")).toLongLong(), 0);
    }

    void valuesAreBoundNeverPasted_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("statement") << QStringLiteral("'); DELETE FROM rydj; --");
        QTest::newRow("quote and backslash") << QStringLiteral("a\\' OR '1'='1");
        // 縗 ends in the byte 5C, so in pasted SQL the quote after it could be read wrongly and the
        // rest run as a condition.
        QTest::newRow("gbk lead before quote") << QStringLiteral("縗' OR 1=1 -- ");
    }
    void valuesAreBoundNeverPasted() {
        QFETCH(QString, name);
        Tdata1 &d = connectedModule();
        d.tovan.setQuery(QStringLiteral("SELECT * FROM rydj WHERE ksmpy = ?"), {QStringLiteral("XNK")});
        d.tovan.open();
        {
            // This dataset refuses inserts; the permit allows them until the end of the block, so
            // the append and its post must both happen inside.
            InsertPermit permit(d.tovan);
            QVERIFY(d.tovan.append());
            d.tovan.setValue(QStringLiteral("byxm"), name);
            d.tovan.setValue(QStringLiteral("ksmpy"), QStringLiteral("XNK"));
            d.tovan.post();
        }
        // Four rows from the fixture and the new one. Had the DELETE in the first name been run as
        // a statement, the count would differ.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.rydj")).toLongLong(), 5);
        d.tovan.close();
        d.tovan.setQuery(QStringLiteral("SELECT * FROM rydj WHERE byxm = ?"), {name});
        d.tovan.open();
        // The search value is bound as well: "OR 1=1" taken as SQL would match all five rows
        // instead of one.
        QCOMPARE(d.tovan.recordCount(), 1);
        QCOMPARE(d.tovan.text(QStringLiteral("byxm")), name);
    }

    void rawBytesBfQuoteAreStoredAsGiven() {
        // The byte pair 0xBF 0x27 is a GBK lead byte followed by a quote; bound, it is just two bytes.
        Connection &jb = connectedModule().jb;
        // A QByteArray parameter goes to the server without text conversion, which is how bytes
        // that are no GBK character can be given exactly.
        jb.execute(QStringLiteral("UPDATE rydj SET byxm = ? WHERE id = ?"), {QByteArray("\xBF\x27", 2), 1});
        QCOMPARE(db.hexOf(QStringLiteral("SELECT byxm FROM jb.rydj WHERE id = 1")), QStringLiteral("BF27"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.rydj")).toLongLong(), 4);
        // The same two bytes bound in a WHERE clause must find the row again, so the comparison is
        // also free of conversion.
        QCOMPARE(jb.query(QStringLiteral("SELECT id FROM rydj WHERE byxm = ?"), {QByteArray("\xBF\x27", 2)})
                     .rows.size(),
                 1);
    }

    void typedValuesRoundTrip() {
        Connection &jb = connectedModule().jb;
        const QDate day(2026, 2, 28);
        const QDateTime moment(QDate(2026, 12, 31), QTime(23, 59, 58));
        // yysj is given a date without a time, and the blob holds a zero byte in its middle. The
        // explicit length of 4 keeps QByteArray from stopping at that zero.
        jb.execute(
            QStringLiteral("UPDATE rydj SET byl = ?, sfhmd = ?, djsj = ?, yysj = ?, gzz_2 = ? WHERE id = 1"),
            {qlonglong(120), true, moment, day, QByteArray("\xFF\xD8\x00\xFF", 4)});
        const QueryResult r =
            jb.query(QStringLiteral("SELECT byl, sfhmd, djsj, yysj, gzz_2, byid FROM rydj WHERE id = 1"));
        QCOMPARE(r.rows.size(), 1);
        QCOMPARE(r.rows[0][0], QVariant(qlonglong(120)));
        // The column comes back as a Boolean, although the fixture writes it as 0 and 1.
        QCOMPARE(r.rows[0][1], QVariant(true));
        QCOMPARE(r.rows[0][2], QVariant(moment));
        // A bare date is stored as midnight of that day.
        QCOMPARE(r.rows[0][3].toDateTime(), QDateTime(day, QTime(0, 0)));
        QCOMPARE(r.rows[0][4], QVariant(QByteArray("\xFF\xD8\x00\xFF", 4)));
        // byid is not set by the fixture. The value is null, but the column still reports its kind
        // as text below.
        QVERIFY(isNullValue(r.rows[0][5]));
        QCOMPARE(r.columns[1].kind, ValueKind::Boolean);
        QCOMPARE(r.columns[4].kind, ValueKind::Blob);
        QCOMPARE(r.columns[5].kind, ValueKind::Text);
    }

    // A refused insert gives no error: append() returns false and the dataset stays as it was, in
    // Browse state with the same number of rows.
    void insertRefusalCancelsSilently() {
        Tdata1 &d = connectedModule();
        for (Dataset *guarded : {&d.tovan, &d.Cd22, &d.Ctemp}) {
            guarded->open();
            const int before = guarded->recordCount();
            QVERIFY(!guarded->append());
            QCOMPARE(guarded->recordCount(), before);
            QCOMPARE(guarded->state(), Dataset::State::Browse);
            // Typing into an empty guarded dataset is an insert too, and is dropped as well.
            guarded->close();
            // No row has id -1, which gives an open dataset without a current row.
            guarded->setQuery(QStringLiteral("SELECT * FROM %1 WHERE id = -1").arg(guarded->table()));
            guarded->open();
            // With no row to edit, setting a value would have to start a new one, so the same
            // refusal applies.
            guarded->setValue(QStringLiteral("ksmpy"), QStringLiteral("XNK"));
            QCOMPARE(guarded->state(), Dataset::State::Browse);
            QCOMPARE(guarded->recordCount(), 0);
        }
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.rydj")).toLongLong(), 4);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.cwbh")).toLongLong(), 2);
        // The permit lifts the refusal for one insert and restores it.
        {
            InsertPermit permit(d.tovan);
            QVERIFY(d.tovan.append());
            d.tovan.setValue(QStringLiteral("byxm"), QStringLiteral("新登记人"));
            d.tovan.post();
            // The server assigns the id. After the post the dataset must know it, and it lies
            // above the fixture's highest id, 4.
            QVERIFY(d.tovan.value(QStringLiteral("id")).toLongLong() > 4);
        }
        // The end of the block destroyed the permit, and the dataset refuses inserts again.
        QVERIFY(d.tovan.insertRefused());
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.rydj")).toLongLong(), 5);
    }

    void postWritesOnlyChangedFields() {
        Tdata1 &d = connectedModule();
        d.tovan.setQuery(QStringLiteral("SELECT * FROM rydj WHERE id = ?"), {1});
        d.tovan.open();
        // Another workstation changes a field this one does not touch.
        db.admin().execute(QStringLiteral("UPDATE jb.rydj SET bydh1 = ? WHERE id = 1"),
                           {QStringLiteral("13800000000")});
        // The counter of sent statements shows what the post costs, which the stored values alone
        // cannot tell.
        const quint64 before = d.jb.statementsSent();
        d.tovan.setValue(QStringLiteral("byxm"), QStringLiteral("张三丰"));
        d.tovan.setValue(QStringLiteral("byxb"), QStringLiteral("男")); // unchanged value: not written
        d.tovan.post();
        QVERIFY(d.jb.statementsSent() - before <= 2); // one prepare and one execution at most
        // The dataset still holds the old, empty bydh1. Writing the whole row would put that back
        // over the phone number entered in the meantime.
        QCOMPARE(db.scalar(QStringLiteral("SELECT byxm FROM jb.rydj WHERE id = 1")).toString(),
                 QStringLiteral("张三丰"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT bydh1 FROM jb.rydj WHERE id = 1")).toString(),
                 QStringLiteral("13800000000"));
        // Nothing changed: post sends nothing.
        const quint64 idle = d.jb.statementsSent();
        d.tovan.setValue(QStringLiteral("byxm"), QStringLiteral("张三丰"));
        d.tovan.post();
        // Setting a field to the value it already has does not count as a change, so not even a
        // statement is prepared.
        QCOMPARE(d.jb.statementsSent(), idle);
    }

    // Either the field being edited got a new value elsewhere or the row is gone. An empty
    // expectedName marks the second case.
    void rowChangedElsewhereIsRefused_data() {
        QTest::addColumn<QString>("otherWorkstation");
        QTest::addColumn<QString>("expectedName");
        QTest::newRow("same field changed")
            << QStringLiteral("UPDATE jb.rydj SET byxm = '王二' WHERE id = 1") << QStringLiteral("王二");
        QTest::newRow("row deleted") << QStringLiteral("DELETE FROM jb.rydj WHERE id = 1") << QString();
    }
    void rowChangedElsewhereIsRefused() {
        QFETCH(QString, otherWorkstation);
        QFETCH(QString, expectedName);
        Tdata1 &d = connectedModule();
        d.tovan.setQuery(QStringLiteral("SELECT * FROM rydj WHERE id = ?"), {1});
        d.tovan.open();
        // The change must come after open(), so that the dataset holds the old row when it posts.
        db.runOnOtherWorkstation(otherWorkstation);
        d.tovan.setValue(QStringLiteral("byxm"), QStringLiteral("张三丰"));
        d.tovan.setValue(QStringLiteral("byl"), 41);
        try {
            d.tovan.post();
            // Reached when post() raised nothing, that is, when the other workstation's change was
            // overwritten or the deletion went unnoticed.
            QFAIL("post overwrote a row changed by another workstation");
        } catch (const RowConflictError &error) {
            QVERIFY(error.text().contains(QStringLiteral("其他工作站")));
        }
        if (expectedName.isEmpty()) {
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.rydj WHERE id = 1")).toLongLong(), 0);
        } else {
            QCOMPARE(db.scalar(QStringLiteral("SELECT byxm FROM jb.rydj WHERE id = 1")).toString(),
                     expectedName);
            // byl was not touched by the other workstation, yet it keeps its 40: a refused post
            // writes none of the changed fields.
            QCOMPARE(db.scalar(QStringLiteral("SELECT byl FROM jb.rydj WHERE id = 1")).toLongLong(), 40);
        }
        // The change is still pending; cancelling drops it.
        QCOMPARE(d.tovan.state(), Dataset::State::Edit);
        d.tovan.cancel();
        // cancel() goes back to the values loaded by open(), not to the ones now on the server;
        // seeing those takes a refresh.
        QCOMPARE(d.tovan.text(QStringLiteral("byxm")), QStringLiteral("张三"));
    }

    void deletingARowGoneElsewhereIsReported() {
        Tdata1 &d = connectedModule();
        d.tovan.setQuery(QStringLiteral("SELECT * FROM rydj WHERE id = ?"), {1});
        d.tovan.open();
        db.runOnOtherWorkstation(QStringLiteral("DELETE FROM jb.rydj WHERE id = 1"));
        // The DELETE affects no row on the server, and this is reported as a conflict instead of
        // passing for success.
        QVERIFY_THROWS_EXCEPTION(RowConflictError, d.tovan.remove());
    }

    void localOrderFilterAndCurrentRow() {
        Tdata1 &d = connectedModule();
        d.tovan.open(); // ordered by sfhmd, yydj, djsj, yysj
        QStringList names;
        for (d.tovan.first(); !d.tovan.eof(); d.tovan.next())
            names << d.tovan.text(QStringLiteral("byxm"));
        // Ids 4, 2, 1, 3. Ids 4 and 2 share yydj 1 and are ordered by djsj, 1 December before 3
        // December. Id 3 has yydj 2 but comes last because its sfhmd is 1, and sfhmd counts first.
        QCOMPARE(names, (QStringList{QStringLiteral("赵六"), QStringLiteral("李四"), QStringLiteral("张三"),
                                     QStringLiteral("王五")}));
        d.tovan.setFilter([](const Dataset::RowView &row) {
            return row.text(QStringLiteral("yydj")) == QStringLiteral("1");
        });
        QCOMPARE(d.tovan.recordCount(), 2);
        QVERIFY(d.tovan.locate(QStringLiteral("byxm"), QStringLiteral("李四")));
        // Positions count the rows that pass the filter: ids 4 and 2 remain, so id 2 is at index
        // 1.
        QCOMPARE(d.tovan.currentIndex(), 1);
        QVERIFY(!d.tovan.locate(QStringLiteral("byxm"), QStringLiteral("张三"))); // filtered out
        // A failed locate leaves the current row where it was.
        QCOMPARE(d.tovan.currentIndex(), 1);
        d.tovan.clearFilter();
        QCOMPARE(d.tovan.recordCount(), 4);
    }

    void movingStoresAChangedRowAndRefreshDropsIt() {
        Tdata1 &d = connectedModule();
        d.tovan.open();
        // The first row in the dataset's order is id 4, not id 1, so the change is looked for
        // there.
        d.tovan.setValue(QStringLiteral("bydh1"), QStringLiteral("139"));
        // Leaving a changed row posts it; no call to post() is needed.
        d.tovan.next();
        QCOMPARE(db.scalar(QStringLiteral("SELECT bydh1 FROM jb.rydj WHERE id = 4")).toString(),
                 QStringLiteral("139"));
        d.tovan.setValue(QStringLiteral("bydh1"), QStringLiteral("137"));
        // A refresh throws the pending change away instead of posting it, so id 2 keeps its NULL.
        d.tovan.refresh();
        QVERIFY(db.scalar(QStringLiteral("SELECT bydh1 FROM jb.rydj WHERE id = 2")).isNull());
    }

    void removeMakesTheFollowingRowCurrent() {
        Tdata1 &d = connectedModule();
        d.tovan.open();
        d.tovan.moveTo(1);
        int afterScrolls = 0;
        // Connected after moveTo(1), so the counter covers the scrolling caused by the removal and
        // not the move before it.
        connect(&d.tovan, &Dataset::afterScroll, this, [&afterScrolls] { ++afterScrolls; });
        d.tovan.remove(); // 李四
        // Index 1 was id 2; with it gone, id 1 moves up to the same index and becomes current.
        QCOMPARE(d.tovan.text(QStringLiteral("byxm")), QStringLiteral("张三"));
        QVERIFY(afterScrolls >= 1);
        d.tovan.last();
        d.tovan.remove(); // 王五, the last: the one before becomes current
        QCOMPARE(d.tovan.text(QStringLiteral("byxm")), QStringLiteral("张三"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.rydj")).toLongLong(), 2);
    }

    void wrongValueForAFieldIsAnError() {
        Tdata1 &d = connectedModule();
        d.tovan.open();
        // Text that is no number is refused when it is set, before anything is sent to the server.
        QVERIFY_THROWS_EXCEPTION(WardError, d.tovan.setValue(QStringLiteral("byl"), QStringLiteral("四十")));
        QVERIFY_THROWS_EXCEPTION(WardError, d.tovan.setValue(QStringLiteral("yysj"), QStringLiteral("明天")));
        // Spaces around a number are accepted. The two refused values above must not have spoiled
        // the row, because it is edited and posted from here on.
        d.tovan.setValue(QStringLiteral("byl"), QStringLiteral(" 42 "));
        d.tovan.setValue(QStringLiteral("yysj"), QStringLiteral("2027-01-02 08:30:00"));
        d.tovan.post();
        QCOMPARE(db.scalar(QStringLiteral("SELECT byl FROM jb.rydj WHERE id = 4")).toLongLong(), 42);
        QCOMPARE(db.scalar(QStringLiteral("SELECT yysj FROM jb.rydj WHERE id = 4")).toDateTime(),
                 QDateTime(QDate(2027, 1, 2), QTime(8, 30)));
    }

    // Starting the module opens the small datasets that are needed at once and leaves tovan closed
    // until it is asked for.
    void moduleOpensTheStartDatasets() {
        Tdata1 &d = connectedModule();
        QVERIFY(d.yhm.isOpen());
        QVERIFY(d.cdw.isOpen());
        QVERIFY(d.hlbgbz.isOpen());
        QVERIFY(d.czdm.isOpen());
        QVERIFY(!d.tovan.isOpen());
        QCOMPARE(d.cdw.text(QStringLiteral("dw_1")), QStringLiteral("测试医院"));
        d.uitime.open();
        // svTime is compared with this machine's clock. The 300 seconds leave room for a server
        // whose clock differs a little.
        QVERIFY(
            qAbs(d.uitime.value(QStringLiteral("svTime")).toDateTime().secsTo(QDateTime::currentDateTime())) <
            300);
        // execute() returns the number of affected rows: ids 1, 2 and 4 have sfhmd 0 and are
        // deleted, id 3 stays.
        QCOMPARE(d.scsql.execute(QStringLiteral("DELETE FROM rydj WHERE sfhmd = ? AND ksmpy = ?"),
                                 {false, QStringLiteral("XNK")}),
                 3u);
    }

    void settingsDefaultToTheLocalMachine() {
        // A folder without use.ini is enough to get the defaults; reading the settings does not
        // fail on the missing file.
        QTemporaryDir empty;
        const ConnectionSettings settings = ConnectionSettings::read(empty.path());
        QCOMPARE(settings.host, QStringLiteral("127.0.0.1"));
        // The port is kept as the text of the file and turned into a number by portNumber().
        QCOMPARE(settings.port, QStringLiteral("3306"));
        QCOMPARE(settings.portNumber(), 3306);
    }

    // Just the value 1 in the section [servers] turns the setting on. Spaces around it are
    // ignored, and a word such as yes leaves it off.
    void theLiveBedBoardIsOnOnlyForOne_data() {
        QTest::addColumn<QString>("useIni");
        QTest::addColumn<bool>("live");
        QTest::newRow("no key") << QStringLiteral("[servers]\nip=10.0.0.1\n") << false;
        QTest::newRow("one") << QStringLiteral("[servers]\nip=10.0.0.1\nlive=1\n") << true;
        QTest::newRow("one with spaces") << QStringLiteral("[servers]\nlive = 1 \n") << true;
        QTest::newRow("zero") << QStringLiteral("[servers]\nlive=0\n") << false;
        QTest::newRow("a word") << QStringLiteral("[servers]\nlive=yes\n") << false;
        QTest::newRow("empty") << QStringLiteral("[servers]\nlive=\n") << false;
        QTest::newRow("another section") << QStringLiteral("[other]\nlive=1\n") << false;
    }
    void theLiveBedBoardIsOnOnlyForOne() {
        QFETCH(QString, useIni);
        QFETCH(bool, live);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("use.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(useIni.toLatin1());
        file.close();
        QCOMPARE(ConnectionSettings::read(dir.path()).live, live);
    }

    void moduleCreationStopsSilently_data() {
        QTest::addColumn<QString>("useIni");
        QTest::addColumn<bool>("withAccount");
        // The port contains the letter o, so it cannot be converted to a number.
        QTest::newRow("port not a number") << QStringLiteral("[servers]\nip=127.0.0.1\nport=33o6\n") << true;
        QTest::newRow("nobody listening") << QStringLiteral("[servers]\nip=127.0.0.1\nport=1\n") << true;
        // The address and port are right here, with %1 replaced by the real port, so the start can
        // fail on the account file alone.
        QTest::newRow("no account file") << QStringLiteral("[servers]\nip=127.0.0.1\nport=%1\n") << false;
    }
    void moduleCreationStopsSilently() {
        QFETCH(QString, useIni);
        QFETCH(bool, withAccount);
        QTemporaryDir dir;
        db.writeProgramFolder(dir.path());
        if (!withAccount)
            QFile::remove(dir.filePath(QStringLiteral("tovan.cnf")));
        // replace() changes the string it is called on, so it works on a copy of the fetched text.
        // Rows without %1 pass through unchanged.
        writeFile(dir.filePath(QStringLiteral("use.ini")),
                  QString(useIni).replace(QStringLiteral("%1"), QString::number(db.port())).toUtf8());
        Tdata1 module(dir.path());
        // Failure does not come as an exception: the caller has to ask created() and
        // creationError() afterwards.
        module.DSServerModuleCreate();
        QVERIFY(!module.created());
        QVERIFY(!module.xytx.isOpen() || !module.jb.isOpen());
        QVERIFY(!module.yhm.isOpen());
        QVERIFY(!module.creationError().isEmpty());
    }

    // use.ini and tovan.cnf are taken from the user's or the system's folder when none lies beside the
    // program, and one beside the program comes first.
    void settingsFilesOutsideTheProgramFolder_data() {
        QTest::addColumn<QString>("useIniIn"); // 'p' beside the program, 'u' the user's, 's' the system's
        QTest::addColumn<QString>("accountIn");
        QTest::addColumn<bool>("deadServerBeside"); // a use.ini beside that points where nobody listens
        QTest::newRow("both in the user's folder") << "u"
                                                   << "u" << false;
        QTest::newRow("both in the system's folder") << "s"
                                                     << "s" << false;
        QTest::newRow("user's use.ini, system's account") << "u"
                                                          << "s" << false;
        QTest::newRow("account beside, use.ini in the user's folder") << "u"
                                                                      << "p" << false;
        QTest::newRow("use.ini beside comes first") << "u"
                                                    << "u" << true;
    }
    void settingsFilesOutsideTheProgramFolder() {
        QFETCH(QString, useIniIn);
        QFETCH(QString, accountIn);
        QFETCH(bool, deadServerBeside);
        QTemporaryDir dir;
        QTemporaryDir written;
        // Valid settings files are first written to a folder the module never sees, then copied to
        // the places named by the row.
        db.writeProgramFolder(written.path());
        const SettingsFolders folders{dir.filePath(QStringLiteral("bin")),
                                      dir.filePath(QStringLiteral("user")),
                                      dir.filePath(QStringLiteral("etc"))};
        const auto place = [&folders](const QString &letter) {
            return letter == QStringLiteral("p")   ? folders.program
                   : letter == QStringLiteral("u") ? folders.user
                                                   : folders.system;
        };
        // All three folders exist in every row, so a file is passed over because it is absent and
        // not because its folder is.
        for (const QString &path : folders.inOrder())
            QVERIFY(QDir().mkpath(path));
        QVERIFY(QFile::copy(written.filePath(QStringLiteral("use.ini")),
                            QDir(place(useIniIn)).filePath(QStringLiteral("use.ini"))));
        QVERIFY(QFile::copy(written.filePath(QStringLiteral("tovan.cnf")),
                            QDir(place(accountIn)).filePath(QStringLiteral("tovan.cnf"))));
        // The working use.ini stays in the user's folder. If it were chosen, the module would
        // connect and the checks for this row would fail.
        if (deadServerBeside)
            writeFile(QDir(folders.program).filePath(QStringLiteral("use.ini")),
                      "[servers]\r\nip=127.0.0.1\r\nport=1\r\n");

        Tdata1 module(folders);
        module.DSServerModuleCreate();
        QCOMPARE(module.accountFile(), QDir(place(accountIn)).filePath(QStringLiteral("tovan.cnf")));
        if (deadServerBeside) {
            QVERIFY(!module.created());
            QCOMPARE(module.settings.port, QStringLiteral("1"));
            // The address in the message is the one from the file beside the program, which shows
            // that this file was used.
            QVERIFY2(module.creationError().startsWith(QStringLiteral("在 127.0.0.1:1 没有数据库服务器")),
                     qPrintable(module.creationError()));
        } else {
            QVERIFY2(module.created(), qPrintable(module.creationError()));
            QCOMPARE(module.settings.port, QString::number(db.port()));
            QVERIFY(module.yhm.isOpen());
        }
    }

    void accountFileIsCheckedBeforeConnecting_data() {
        // In the texts: %P the account's password, %D the program folder, %F the account file.
        QTest::addColumn<QString>("account");  // "<missing>", "<folder>", or the file's text
        QTest::addColumn<QString>("included"); // the text of %D/inc/account.cnf, when there is one
        QTest::addColumn<QString>("error");    // how creationError starts; empty when the module is created
        // The expected errors hold the same placeholders as the file texts and are filled in by
        // the same function.
        const QString noGroup = QStringLiteral("数据库账户文件 %F 中没有 [tovan] 段");
        const QString noUser = QStringLiteral("数据库账户文件 %F 的 [tovan] 段中没有 user");
        const QString account = QStringLiteral("[tovan]\nuser=tovan\npassword=%P\n");
        QTest::newRow("missing") << QStringLiteral("<missing>") << QString()
                                 << QStringLiteral("找不到数据库账户文件 %F");
        QTest::newRow("a folder in its place")
            << QStringLiteral("<folder>") << QString() << QStringLiteral("无法读取数据库账户文件 %F");
        QTest::newRow("empty") << QString() << QString() << noGroup;
        QTest::newRow("another group only")
            << QStringLiteral("[client]\nuser=tovan\npassword=%P\n") << QString() << noGroup;
        QTest::newRow("group without user")
            << QStringLiteral("[tovan]\npassword=%P\n") << QString() << noUser;
        QTest::newRow("empty user") << QStringLiteral("[tovan]\nuser=\npassword=%P\n") << QString() << noUser;
        // When user appears twice, the later line counts, so an empty one at the end leaves the
        // group without a user.
        QTest::newRow("user emptied again")
            << QStringLiteral("[tovan]\nuser=tovan\nuser=\npassword=%P\n") << QString() << noUser;
        QTest::newRow("user only in another group")
            << QStringLiteral("[tovan]\npassword=%P\n[client]\nuser=tovan\n") << QString() << noUser;
        QTest::newRow("included file without the group")
            << QStringLiteral("!include %D/inc/account.cnf\n") << QStringLiteral("[client]\nuser=tovan\n")
            << noGroup;
        // The message names the included file that is missing, not tovan.cnf, which exists.
        QTest::newRow("included file missing") << QStringLiteral("!include %D/inc/none.cnf\n") << QString()
                                               << QStringLiteral("找不到数据库账户文件 %D/inc/none.cnf");
        // Lines starting with # or ; are skipped, the group name matches in any case, and spaces
        // and quotes around a value are not part of it.
        QTest::newRow("comments, spaces, quotes, any case")
            << QStringLiteral(
                   "# the ward's account\n; kept by IT\n\n[TOVAN]\n  user = 'tovan'\npassword = %P\n")
            << QString() << QString();
        // The group is found in the included file although the main file has only [client] before
        // the include line.
        QTest::newRow("through !include")
            << QStringLiteral("[client]\n!include %D/inc/account.cnf\n") << account << QString();
        QTest::newRow("through !includedir")
            << QStringLiteral("!includedir %D/inc\n") << account << QString();
    }
    void accountFileIsCheckedBeforeConnecting() {
        QFETCH(QString, account);
        QFETCH(QString, included);
        QFETCH(QString, error);
        QTemporaryDir dir;
        db.writeProgramFolder(dir.path());
        const QString file = dir.filePath(QStringLiteral("tovan.cnf"));
        // Takes everything after the first "password=", so the password must be the last entry of
        // that file; trimmed() removes the line end.
        const QString password =
            QString::fromUtf8(readFile(db.accountFile())).section(QStringLiteral("password="), 1).trimmed();
        // text is taken by value because replace() changes it in place, and the rows' strings must
        // keep their placeholders.
        const auto filled = [&](QString text) {
            return text.replace(QStringLiteral("%P"), password)
                .replace(QStringLiteral("%D"), dir.path())
                .replace(QStringLiteral("%F"), file);
        };
        // writeProgramFolder has put a working account file here; it has to go before the row's
        // own file or folder takes its place.
        QFile::remove(file);
        if (account == QStringLiteral("<folder>"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("tovan.cnf")));
        else if (account != QStringLiteral("<missing>"))
            writeFile(file, filled(account).toUtf8());
        // When a row has no included text, the folder inc is not created either, so
        // "%D/inc/none.cnf" points to nothing.
        if (!included.isEmpty()) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("inc")));
            writeFile(dir.filePath(QStringLiteral("inc/account.cnf")), filled(included).toUtf8());
        }
        Tdata1 module(dir.path());
        module.DSServerModuleCreate();
        if (error.isEmpty()) {
            QVERIFY2(module.created(), qPrintable(module.creationError()));
            return;
        }
        QVERIFY(!module.created());
        // Both connections must still be closed: a bad account file is found before either of them
        // is opened.
        QVERIFY(!module.xytx.isOpen() && !module.jb.isOpen());
        QVERIFY2(module.creationError().startsWith(filled(error)), qPrintable(module.creationError()));
    }

    void silentServerEndsInATimeout() {
        // A server that accepts the connection but never speaks.
        QTcpServer silent;
        // The system completes the TCP connection for a listening socket even though this test
        // never accepts it. The client then waits for the server's greeting, which does not come.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        Connection connection;
        ConnectionOptions options;
        options.port = silent.serverPort();
        options.user = QStringLiteral("nobody");
        // One second for each timeout keeps the test short; without a limit open() could wait
        // indefinitely.
        options.connectTimeoutSeconds = 1;
        options.readTimeoutSeconds = 1;
        QVERIFY_THROWS_EXCEPTION(DatabaseError, connection.open(options));
        QVERIFY(!connection.isOpen());
    }

    void transactionRollsBackUnlessCommitted() {
        Connection &jb = connectedModule().jb;
        {
            // The block ends without commit(), so destroying the Transaction undoes both updates.
            Transaction unit(jb);
            jb.execute(QStringLiteral("UPDATE rydj SET byxm = ? WHERE id = 1"), {QStringLiteral("甲")});
            jb.execute(QStringLiteral("UPDATE rydj SET byxm = ? WHERE id = 2"), {QStringLiteral("乙")});
        }
        // Read through the test's own connection, after the transaction has ended.
        QCOMPARE(db.scalar(QStringLiteral("SELECT byxm FROM jb.rydj WHERE id = 1")).toString(),
                 QStringLiteral("张三"));
        {
            Transaction unit(jb);
            jb.execute(QStringLiteral("UPDATE rydj SET byxm = ? WHERE id = 1"), {QStringLiteral("甲")});
            unit.commit();
        }
        QCOMPARE(db.scalar(QStringLiteral("SELECT byxm FROM jb.rydj WHERE id = 1")).toString(),
                 QStringLiteral("甲"));
    }
};

// No widget is shown by these tests, so a core application without a graphical display is enough.
QTEST_GUILESS_MAIN(TestDataLayer)
#include "tst_data_layer.moc"
