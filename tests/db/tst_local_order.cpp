// A dataset's local order against the real server: every kind of value with NULLs, equal keys,
// negative numbers and Chinese text whose GBK bytes order otherwise, next to a plain stable sort.
#include "db/connection.h"
#include "db/dataset.h"
#include "support/test_database.h"

#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

const QString createProbe = QStringLiteral(R"sql(
CREATE TEMPORARY TABLE order_probe (
  id INT NOT NULL PRIMARY KEY,
  t VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  n BIGINT NULL,
  r DOUBLE NULL,
  d DATE NULL,
  dt DATETIME NULL,
  b TINYINT(1) NULL,
  tm TIME NULL,
  raw VARBINARY(8) NULL
))sql");

// Read back as GBK bytes, 啊 (B0A1) comes before 一 (D2BB), 张 (D5C5) before 中 (D6D0) and 甲 (BCD7)
// before 乙 (D2D2); as text it is the other way round. Rows 1, 4 and 15 hold equal values but for t,
// rows 1 and 14 equal texts. 1988-07-01 is daylight-saving time in this test's zone, the rest is not.
// TIME '25:00:00' reads as an invalid QTime.
const QString fillProbe = QStringLiteral(R"sql(
INSERT INTO order_probe (id, t, n, r, d, dt, b, tm, raw) VALUES
  (1, '张', 5, 2.5, '2026-12-01', '2026-12-01 08:00:00', 1, '08:00:00', X'01'),
  (2, '啊', -3, -1.5, '1969-07-20', '2026-12-01 07:59:59', 0, '23:59:59', X'FF'),
  (3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (4, '一', 5, 2.5, '2026-12-01', '2026-12-01 08:00:00', 1, '08:00:00', X'01'),
  (5, '中', 0, 0, '2000-02-29', '1999-12-31 23:59:59', 0, '00:00:00', X''),
  (6, '', -3, -0.5, '1969-07-20', '1970-01-01 00:00:00', 1, '12:30:00', X'0100'),
  (7, 'Z', 9223372036854775807, 1e300, '9999-12-31', '9999-12-31 23:59:59', NULL, '25:00:00', X'00'),
  (8, '张三', NULL, -1e-300, '0001-01-01', '1988-07-01 12:00:00', 0, NULL, X'0001'),
  (9, '€', -9223372036854775808, NULL, '1988-07-01', '1988-07-01 11:59:59', 1, '00:00:01', NULL),
  (10, '〇', 1, -2.5, NULL, '1970-01-01 00:00:00', NULL, '23:59:59', X'FF'),
  (11, '张三李四甲', -1, 2.5, '2026-11-30', NULL, 0, '08:00:00', X'FE'),
  (12, '张三李四乙', 5, 1e-300, '2026-12-01', '2026-12-01 08:00:01', 1, '07:59:59', X'01'),
  (13, '张三李四', 0, -0.5, '1969-07-21', '2026-12-01 08:00:00', NULL, '12:30:00', X''),
  (14, '张', -3, NULL, '2026-12-01', '1969-12-31 23:59:59', 0, '25:00:00', X'0100'),
  (15, NULL, 5, 2.5, '2026-12-01', '2026-12-01 08:00:00', 1, '08:00:00', X'01')
)sql");

const QString selectProbe = QStringLiteral("SELECT * FROM order_probe ORDER BY id");

// The order the dataset must give, written out plainly: NULL before any value, then by the value's
// type, rows with equal values in the order they were read.
int referenceCompare(const QVariant &a, const QVariant &b) {
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    auto order = [](const auto &x, const auto &y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (a.typeId()) {
    case QMetaType::QString:
        return a.toString().compare(b.toString());
    case QMetaType::Bool:
        return order(a.toBool(), b.toBool());
    case QMetaType::LongLong:
        return order(a.toLongLong(), b.toLongLong());
    case QMetaType::Double:
        return order(a.toDouble(), b.toDouble());
    case QMetaType::QDate:
        return order(a.toDate(), b.toDate());
    case QMetaType::QDateTime:
        return order(a.toDateTime(), b.toDateTime());
    case QMetaType::QTime:
        return order(a.toTime(), b.toTime());
    case QMetaType::QByteArray:
        return a.toByteArray().compare(b.toByteArray());
    default:
        qFatal("no reference order for %s", a.typeName());
    }
}

QVector<QVector<QVariant>> referenceOrder(QVector<QVector<QVariant>> rows, const QVector<int> &columns) {
    std::stable_sort(rows.begin(), rows.end(), [&columns](const auto &x, const auto &y) {
        for (int column : columns)
            if (const int c = referenceCompare(x[column], y[column]); c != 0)
                return c < 0;
        return false;
    });
    return rows;
}

QList<qlonglong> idsOf(const QVector<QVector<QVariant>> &rows) {
    QList<qlonglong> ids;
    for (const auto &row : rows)
        ids << row[0].toLongLong();
    return ids;
}

QList<qlonglong> idsOf(const Dataset &dataset) {
    QList<qlonglong> ids;
    for (int row = 0; row < dataset.recordCount(); ++row)
        ids << dataset.valueAt(row, QStringLiteral("id")).toLongLong();
    return ids;
}

} // namespace

class TestLocalOrder : public QObject {
    Q_OBJECT

    std::unique_ptr<Connection> connection;

private slots:
    void initTestCase() {
        // A zone eight hours from UTC, with daylight-saving time in 1986-1991: date-times that read
        // alike are not the same instant as local time, as UTC and at a fixed offset.
        qputenv("TZ", "Asia/Shanghai");
        ::tzset();
        QCOMPARE(QDateTime(QDate(2026, 12, 1), QTime(8, 0)).offsetFromUtc(), 8 * 3600);
        connection = TestDatabase::instance().connectAdmin(QStringLiteral("jb"));
        connection->executeText(createProbe); // temporary: only this connection sees it
        connection->executeText(fillProbe);
    }

    void orderIsTheStableOrderOfTheValues_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("text") << QStringList{QStringLiteral("t")};
        QTest::newRow("integer") << QStringList{QStringLiteral("n")};
        QTest::newRow("real") << QStringList{QStringLiteral("r")};
        QTest::newRow("date") << QStringList{QStringLiteral("d")};
        QTest::newRow("date-time") << QStringList{QStringLiteral("dt")};
        QTest::newRow("boolean") << QStringList{QStringLiteral("b")};
        QTest::newRow("time") << QStringList{QStringLiteral("tm")};
        QTest::newRow("bytes") << QStringList{QStringLiteral("raw")};
        QTest::newRow("boolean, text, date-time")
            << QStringList{QStringLiteral("b"), QStringLiteral("t"), QStringLiteral("dt")};
        QTest::newRow("date, integer, time")
            << QStringList{QStringLiteral("d"), QStringLiteral("n"), QStringLiteral("tm")};
        QTest::newRow("bytes, real, date-time")
            << QStringList{QStringLiteral("raw"), QStringLiteral("r"), QStringLiteral("dt")};
    }
    void orderIsTheStableOrderOfTheValues() {
        QFETCH(QStringList, fields);
        const QueryResult read = connection->query(selectProbe);
        QVector<int> columns;
        for (const QString &field : fields)
            columns << read.columnIndex(field);
        const QList<qlonglong> expected = idsOf(referenceOrder(read.rows, columns));

        Dataset probe(*connection, QStringLiteral("probe"));
        probe.setQuery(selectProbe);
        probe.setOrder(fields);
        probe.open();
        QCOMPARE(idsOf(probe), expected);
        // Ordered again while open, from another order.
        probe.setOrder({QStringLiteral("id")});
        QCOMPARE(idsOf(probe), idsOf(read.rows));
        probe.setOrder(fields);
        QCOMPARE(idsOf(probe), expected);
    }

    void textFollowsTheCharactersNotTheirGbkBytes() {
        Dataset probe(*connection, QStringLiteral("probe"));
        probe.setQuery(selectProbe);
        probe.setOrder({QStringLiteral("t")});
        probe.open();
        QStringList texts;
        for (int row = 0; row < probe.recordCount(); ++row)
            texts << probe.valueAt(row, QStringLiteral("t")).toString();
        QCOMPARE(texts, (QStringList{{},
                                     {},
                                     QString(),
                                     QStringLiteral("Z"),
                                     QStringLiteral("€"),
                                     QStringLiteral("〇"),
                                     QStringLiteral("一"),
                                     QStringLiteral("中"),
                                     QStringLiteral("啊"),
                                     QStringLiteral("张"),
                                     QStringLiteral("张"),
                                     QStringLiteral("张三"),
                                     QStringLiteral("张三李四"),
                                     QStringLiteral("张三李四乙"),
                                     QStringLiteral("张三李四甲")}));
        QCOMPARE(idsOf(probe), (QList<qlonglong>{3, 15, 6, 7, 9, 10, 4, 5, 2, 1, 14, 8, 13, 12, 11}));
    }

    void equalKeysKeepTheirReadOrder_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("text") << QStringList{QStringLiteral("t")};
        QTest::newRow("date-time") << QStringList{QStringLiteral("dt")};
        QTest::newRow("boolean, text") << QStringList{QStringLiteral("b"), QStringLiteral("t")};
    }
    void equalKeysKeepTheirReadOrder() {
        QFETCH(QStringList, fields);
        // Enough rows, with few distinct values, that a sort which is not stable does move equal rows.
        Transaction unit(*connection); // rolled back: the other tests keep the fixture
        QString insert = QStringLiteral("INSERT INTO order_probe (id, t, dt, b) VALUES ");
        const QString texts[] = {QStringLiteral("'张'"), QStringLiteral("'一'"), QStringLiteral("NULL"),
                                 QStringLiteral("'啊'")};
        const QString moments[] = {QStringLiteral("'2026-12-01 08:00:00'"), QStringLiteral("NULL"),
                                   QStringLiteral("'1988-07-01 12:00:00'")};
        for (int id = 100; id < 400; ++id)
            insert += QStringLiteral("%1(%2, %3, %4, %5)")
                          .arg(id > 100 ? QStringLiteral(",") : QString())
                          .arg(id)
                          .arg(texts[id * 7 % 4], moments[id * 5 % 3],
                               id % 5 ? QStringLiteral("1") : QStringLiteral("0"));
        connection->executeText(insert);
        const QueryResult read = connection->query(selectProbe);
        QVector<int> columns;
        for (const QString &field : fields)
            columns << read.columnIndex(field);

        Dataset probe(*connection, QStringLiteral("probe"));
        probe.setQuery(selectProbe);
        probe.setOrder(fields);
        probe.open();
        QCOMPARE(probe.recordCount(), 315);
        QCOMPARE(idsOf(probe), idsOf(referenceOrder(read.rows, columns)));
    }

    void localUtcAndOffsetDateTimesOrderByTheirInstant() {
        Transaction unit(*connection); // rolled back: the other tests keep the fixture
        Dataset probe(*connection, QStringLiteral("probe"), QStringLiteral("order_probe"),
                      QStringLiteral("id"));
        probe.setQuery(QStringLiteral("SELECT id, dt FROM order_probe WHERE id <= 5 ORDER BY id"));
        probe.open();
        const QDate day(2026, 12, 1);
        // By how they read, ids 4, 2, 1, 5, 3 (01:00 to 13:00); by instant (UTC 02:00 to 06:00) ids 1, 5,
        // 2 and 3 (the same instant, so in their present order), 4.
        const QDateTime values[] = {
            QDateTime(day, QTime(10, 0)),                           // id 1, local
            QDateTime(day, QTime(5, 0), Qt::UTC),                   // id 2
            QDateTime(day, QTime(13, 0)),                           // id 3, local
            QDateTime(day, QTime(1, 0), Qt::OffsetFromUTC, -18000), // id 4
            QDateTime(day, QTime(12, 0)),                           // id 5, local
        };
        for (int row = 0; row < 5; ++row) {
            probe.moveTo(row);
            probe.setValue(QStringLiteral("dt"), values[row]);
            probe.post();
        }
        QVector<QVector<QVariant>> held;
        for (int row = 0; row < probe.recordCount(); ++row)
            held << QVector<QVariant>{probe.valueAt(row, QStringLiteral("id")),
                                      probe.valueAt(row, QStringLiteral("dt"))};
        probe.setOrder({QStringLiteral("dt")});
        QCOMPARE(idsOf(probe), (QList<qlonglong>{1, 5, 2, 3, 4}));
        QCOMPARE(idsOf(probe), idsOf(referenceOrder(held, {1})));
    }
};

QTEST_GUILESS_MAIN(TestLocalOrder)
#include "tst_local_order.moc"
