// The bed icon rules as one table of cases, and the free-bed summary against real bed rows.
#include "beds/bed_rules.h"
#include "db/data.h"
#include "support/test_database.h"
#include "support/ward_fixtures.h"

#include <QTemporaryDir>
#include <QTest>

class TestBedRules : public QObject {
    Q_OBJECT

private slots:
    void iconRules_data() {
        QTest::addColumn<QString>("byxm");
        QTest::addColumn<QString>("yybyxm");
        QTest::addColumn<QString>("byxb");
        QTest::addColumn<QString>("ksnb");
        QTest::addColumn<QString>("bcnb");
        QTest::addColumn<QString>("yybyxb");
        QTest::addColumn<QString>("jhcysj");
        QTest::addColumn<int>("oldIcon");
        QTest::addColumn<int>("icon");
        const QString cm = QStringLiteral("地方男床"), cf = QStringLiteral("地方女床"),
                      mm = QStringLiteral("部队男床"), mf = QStringLiteral("部队女床");
        const QString man = QStringLiteral("男"), woman = QStringLiteral("女"), civ = QStringLiteral("地方"),
                      mil = QStringLiteral("部队"), p = QStringLiteral("张三"), b = QStringLiteral("李四");
        const auto row = [&](const char *name, const QString &occupant, const QString &booked,
                             const QString &sex, const QString &kind, const QString &bed,
                             const QString &bookedSex, const QString &discharge, int old, int icon) {
            QTest::newRow(name) << occupant << booked << sex << kind << bed << bookedSex << discharge << old
                                << icon;
        };
        // Free and not booked.
        row("free civilian male", {}, {}, {}, {}, cm, {}, {}, 99, 1);
        row("free civilian female", {}, {}, {}, {}, cf, {}, {}, 99, 2);
        row("free military male", {}, {}, {}, {}, mm, {}, {}, 99, 3);
        row("free military female", {}, {}, {}, {}, mf, {}, {}, 99, 4);
        row("free without category", {}, {}, {}, {}, {}, {}, {}, 99, 0);
        row("free, unknown category keeps its icon", {}, {}, {}, {}, QStringLiteral("病房"), {}, {}, 7, 7);
        // Free and booked, by the booked patient's sex.
        row("booked man, civilian male", {}, b, {}, {}, cm, man, {}, 99, 16);
        row("booked man, civilian female", {}, b, {}, {}, cf, man, {}, 99, 18);
        row("booked man, military male", {}, b, {}, {}, mm, man, {}, 99, 24);
        row("booked man, military female", {}, b, {}, {}, mf, man, {}, 99, 24);
        row("booked woman, civilian male", {}, b, {}, {}, cm, woman, {}, 99, 19);
        row("booked woman, civilian female", {}, b, {}, {}, cf, woman, {}, 99, 17);
        row("booked woman, military male", {}, b, {}, {}, mm, woman, {}, 99, 25);
        row("booked woman, military female", {}, b, {}, {}, mf, woman, {}, 99, 25);
        row("booked, no sex keeps its icon", {}, b, {}, {}, cm, {}, {}, 3, 3);
        row("booked, no category", {}, b, {}, {}, {}, man, {}, 99, 0);
        // Occupied, not booked: patient by bed.
        row("civilian man, civilian male", p, {}, man, civ, cm, {}, {}, 99, 5);
        row("civilian man, civilian female", p, {}, man, civ, cf, {}, {}, 99, 9);
        row("civilian man, military male", p, {}, man, civ, mm, {}, {}, 99, 11);
        row("civilian man, military female", p, {}, man, civ, mf, {}, {}, 99, 15);
        row("civilian woman, civilian male", p, {}, woman, civ, cm, {}, {}, 99, 10);
        row("civilian woman, civilian female", p, {}, woman, civ, cf, {}, {}, 99, 6);
        row("civilian woman, military male", p, {}, woman, civ, mm, {}, {}, 99, 26);
        row("civilian woman, military female", p, {}, woman, civ, mf, {}, {}, 99, 12);
        row("military man, civilian male", p, {}, man, mil, cm, {}, {}, 99, 11);
        row("military man, civilian female", p, {}, man, mil, cf, {}, {}, 99, 15);
        row("military man, military male", p, {}, man, mil, mm, {}, {}, 99, 7);
        row("military man, military female", p, {}, man, mil, mf, {}, {}, 99, 11);
        row("military woman, civilian male", p, {}, woman, mil, cm, {}, {}, 99, 26);
        row("military woman, civilian female", p, {}, woman, mil, cf, {}, {}, 99, 12);
        row("military woman, military male", p, {}, woman, mil, mm, {}, {}, 99, 12);
        row("military woman, military female", p, {}, woman, mil, mf, {}, {}, 99, 8);
        // Planned discharge follows the bed's sex and wins over the match rule.
        row("man in female bed leaves today", p, {}, man, civ, cf, {}, QStringLiteral("1"), 99, 21);
        row("leaves today, male bed", p, {}, man, civ, cm, {}, QStringLiteral("1"), 99, 20);
        row("leaves tomorrow, male bed", p, {}, woman, mil, mm, {}, QStringLiteral("2"), 99, 22);
        row("leaves tomorrow, female bed", p, {}, woman, civ, cf, {}, QStringLiteral("2"), 99, 23);
        row("unknown sex keeps its icon", p, {}, {}, civ, cm, {}, {}, 9, 9);
        row("unknown sex, but leaves today", p, {}, {}, civ, cm, {}, QStringLiteral("1"), 9, 20);
        row("occupied, no category", p, {}, man, civ, {}, {}, QStringLiteral("1"), 9, 0);
        // Occupied and booked.
        row("booked, civilian man", p, b, man, civ, cf, woman, {}, 99, 13);
        row("booked, civilian woman", p, b, woman, civ, cm, man, {}, 99, 14);
        row("booked, military woman", p, b, woman, mil, cf, man, {}, 99, 28);
        row("booked, military man", p, b, man, mil, mm, man, {}, 99, 27);
        row("booked, leaves today, male bed", p, b, woman, civ, mm, man, QStringLiteral("1"), 99, 29);
        row("booked, leaves today, female bed", p, b, man, civ, cf, man, QStringLiteral("1"), 99, 30);
        row("booked, leaves tomorrow, male bed", p, b, man, mil, cm, man, QStringLiteral("2"), 99, 31);
        row("booked, leaves tomorrow, military female bed", p, b, woman, mil, mf, man, QStringLiteral("2"),
            99, 32);
        row("booked, unknown sex keeps its icon", p, b, QStringLiteral("?"), civ, cm, man, {}, 17, 17);
    }
    void iconRules() {
        QFETCH(QString, byxm);
        QFETCH(QString, yybyxm);
        QFETCH(QString, byxb);
        QFETCH(QString, ksnb);
        QFETCH(QString, bcnb);
        QFETCH(QString, yybyxb);
        QFETCH(QString, jhcysj);
        QFETCH(int, oldIcon);
        QFETCH(int, icon);
        QCOMPARE(bedIconIndex({byxm, yybyxm, byxb, ksnb, bcnb, yybyxb, jhcysj}, oldIcon), icon);
    }

    void freeBedSummary() {
        TestDatabase &db = TestDatabase::instance();
        db.freshWard(bedWardSql());
        QTemporaryDir folder;
        db.writeProgramFolder(folder.path());
        Tdata1 data(folder.path());
        data.DSServerModuleCreate();
        QVERIFY(data.created());
        // Free: 2床 and the spare bed (civilian female), 4床 (booked, military male), 5床 (civilian male),
        // 6床 (no category). Not free: the hidden 加1床, 7床 with an empty name, the occupied beds.
        const FreeBedCaptions expected = {QStringLiteral("空地方男床1张"), QStringLiteral("空地方女床2张"),
                                          QStringLiteral("空军人男床1张"), QStringLiteral("空军人女床0张")};
        QCOMPARE(jscw(data.Cd22, QStringLiteral("XNK")), expected);
        QCOMPARE(jscw(data.Cd22, QStringLiteral("XNK")), expected); // twice gives the same
        QCOMPARE(data.Cd22.recordCount(), 5);
        // A change by another workstation shows at the next count.
        db.run(QStringLiteral("UPDATE jb.cwbh SET byxm = NULL WHERE id = 3"));
        QCOMPARE(jscw(data.Cd22, QStringLiteral("XNK"))[3], QStringLiteral("空军人女床1张"));
        QCOMPARE(jscw(data.Cd22, QStringLiteral("GK"))[0], QStringLiteral("空地方男床1张"));
        QCOMPARE(jscw(data.Cd22, QStringLiteral("GK"))[1], QStringLiteral("空地方女床0张"));
    }
};

QTEST_GUILESS_MAIN(TestBedRules)
#include "tst_bed_rules.moc"
