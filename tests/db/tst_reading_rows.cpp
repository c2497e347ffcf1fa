// Reading rows over the connection against the real server: values longer than the first buffer read
// whole, texts that recur from row to row, and a statement that fails while its rows are read.
#include "common/errors.h"
#include "db/connection.h"
#include "support/test_database.h"

#include <QTest>
#include <memory>

namespace {

const QString createProbe = QStringLiteral(R"sql(
CREATE TEMPORARY TABLE reading_probe (
  id INT NOT NULL PRIMARY KEY,
  note TEXT CHARACTER SET latin1 COLLATE latin1_bin NULL,
  photo MEDIUMBLOB NULL,
  grade VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  name VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL
))sql");

QByteArray bytePattern(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) % 256);
    return bytes;
}

} // namespace

class TestReadingRows : public QObject {
    Q_OBJECT

    std::unique_ptr<Connection> connection;

    void insert(int id, const QVariant &note, const QVariant &photo, const QVariant &grade,
                const QVariant &name) {
        connection->execute(
            QStringLiteral("INSERT INTO reading_probe (id, note, photo, grade, name) VALUES (?, ?, ?, ?, ?)"),
            {id, note, photo, grade, name});
    }

private slots:
    void initTestCase() {
        connection = TestDatabase::instance().connectAdmin(QStringLiteral("jb"));
        connection->executeText(createProbe); // temporary: only this connection sees it
    }
    void init() { connection->executeText(QStringLiteral("DELETE FROM reading_probe")); }

    void longValuesAreReadWhole_data() {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QByteArray>("photo");
        // The first read takes 1,025 bytes of a text or blob.
        QTest::newRow("fits the first read") << QString(1025, QLatin1Char('a')) << bytePattern(1025);
        QTest::newRow("one byte more") << QString(1026, QLatin1Char('a')) << bytePattern(1026);
        // 1,202 GBK bytes: the first read ends inside a character.
        QTest::newRow("Chinese text") << QStringLiteral("ab") + QString(600, QChar(0x5F20)) << bytePattern(1);
        QTest::newRow("photo") << QStringLiteral("张三") << bytePattern(300000);
    }
    void longValuesAreReadWhole() {
        QFETCH(QString, note);
        QFETCH(QByteArray, photo);
        // Long and short values in turn, so a row after a long one must not keep any of it.
        insert(1, note, photo, QStringLiteral("特急"), QStringLiteral("李四"));
        insert(2, QStringLiteral("短"), QByteArray("\x01", 1), QStringLiteral("急"), QStringLiteral("王五"));
        insert(3, note + QLatin1Char('!'), photo + photo, QVariant(), QString());
        const QueryResult read = connection->query(
            QStringLiteral("SELECT id, note, photo, grade, name FROM reading_probe ORDER BY id"));
        QCOMPARE(read.rows.size(), 3);
        QCOMPARE(read.rows[0][1].toString(), note);
        QCOMPARE(read.rows[0][2].toByteArray(), photo);
        QCOMPARE(read.rows[0][3].toString(), QStringLiteral("特急"));
        QCOMPARE(read.rows[0][4].toString(), QStringLiteral("李四"));
        QCOMPARE(read.rows[1][1].toString(), QStringLiteral("短"));
        QCOMPARE(read.rows[1][2].toByteArray(), QByteArray("\x01", 1));
        QCOMPARE(read.rows[2][1].toString(), note + QLatin1Char('!'));
        QCOMPARE(read.rows[2][2].toByteArray(), photo + photo);
        QVERIFY(isNullValue(read.rows[2][3]));
        QCOMPARE(read.rows[2][4], QVariant(QString()));
    }

    void everyRowKeepsItsOwnTexts() {
        // Grades that recur in a cycle longer than a handful, texts of the same length, the empty text
        // and NULL among them, a recurring text too long to be kept; names that never recur.
        const QVariant grades[] = {QStringLiteral("1"),
                                   QStringLiteral("2"),
                                   QStringLiteral("男"),
                                   QStringLiteral("女"),
                                   QString(),
                                   QVariant(),
                                   QStringLiteral("普通"),
                                   QStringLiteral("特急"),
                                   QStringLiteral("3"),
                                   QStringLiteral("心内科心内科心内科心内科")};
        constexpr int rowCount = 400;
        connection->begin();
        for (int id = 0; id < rowCount; ++id)
            insert(id, QVariant(), QVariant(), grades[(id * id + id / 3) % 10],
                   QStringLiteral("患者%1").arg(id));
        connection->commit();
        const QueryResult read =
            connection->query(QStringLiteral("SELECT id, grade, name FROM reading_probe ORDER BY id"));
        QCOMPARE(read.rows.size(), rowCount);
        for (int id = 0; id < rowCount; ++id) {
            const QVariant &grade = grades[(id * id + id / 3) % 10];
            QCOMPARE(isNullValue(read.rows[id][1]), isNullValue(grade));
            QCOMPARE(read.rows[id][1].toString(), grade.toString());
            QCOMPARE(read.rows[id][2].toString(), QStringLiteral("患者%1").arg(id));
        }
    }

    void connectionServesTheNextStatementAfterAFailedRead() {
        for (int id = 1; id <= 4; ++id)
            insert(id, QVariant(), QVariant(), QStringLiteral("急"), QStringLiteral("患者%1").arg(id));
        // Rows 1 and 2 are sent; row 3's subquery finds two rows and the statement fails there.
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 connection->query(QStringLiteral(
                                     "SELECT o.id, (SELECT p.id FROM reading_probe p WHERE p.id >= o.id "
                                     "AND p.id <= o.id + (o.id = 3)) FROM reading_probe o ORDER BY o.id")));
        const QueryResult read =
            connection->query(QStringLiteral("SELECT name FROM reading_probe WHERE id = ?"), {2});
        QCOMPARE(read.rows.size(), 1);
        QCOMPARE(read.rows[0][0].toString(), QStringLiteral("患者2"));
    }

    // The server's error after the first rows has been sent is reported with its number and text (a
    // cluster's deadlock comes this way, and must read as a lock conflict, not as an unknown error).
    void anErrorWhileTheRowsAreReadIsTheServers() {
        for (int id = 1; id <= 4; ++id)
            insert(id, QVariant(), QVariant(), QStringLiteral("急"), QStringLiteral("患者%1").arg(id));
        try {
            connection->query(
                QStringLiteral("SELECT o.id, (SELECT p.id FROM reading_probe p WHERE p.id >= o.id "
                               "AND p.id <= o.id + (o.id = 3)) FROM reading_probe o ORDER BY o.id"));
            QFAIL("the statement did not fail");
        } catch (const DatabaseError &error) {
            QCOMPARE(error.code(), 1242u); // ER_SUBQUERY_NO_1_ROW
            QVERIFY2(error.text().contains(QStringLiteral("Subquery returns more than 1 row")),
                     qPrintable(error.text()));
        }
    }
};

QTEST_GUILESS_MAIN(TestReadingRows)
#include "tst_reading_rows.moc"
