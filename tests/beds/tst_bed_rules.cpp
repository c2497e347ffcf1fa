// The bed icon rules as one table of cases, the words of each case beside it, the icon legend, and the
// free-bed summary against real bed rows.
#include "beds/bed_icons.h"
#include "beds/bed_rules.h"
#include "beds/bed_words.h"
#include "db/data.h"
#include "support/test_database.h"
#include "support/ward_fixtures.h"

#include <QTemporaryDir>
#include <QTest>

// Checks the icon number chosen for a bed, the tool tip text for the same kind of case, the legend
// text of each icon and the four free-bed captions. Qt Test runs a slot whose name ends in _data
// first and then calls its partner once per row, so the two tables hold the expectations while
// iconRules and wordsOfEachIconCase only fetch and compare. The second table adds the booked
// patient's category and day and ties each wording to its icon. These tests and the legend work on
// plain values; only freeBedSummary needs the test database, which it refills before counting.
class TestBedRules : public QObject {
    Q_OBJECT

private slots:
    // Each row streams its values in the order in which the columns are added here. The first
    // seven are all QString, so a swapped pair would still run and merely test another case. Keep
    // the columns, the row helper and the initializer in iconRules in step.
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
        // A bed category joins a patient category and a sex in one word: 地方男床 is 地方 plus 男. A
        // patient fits the bed when both parts agree.
        const QString cm = QStringLiteral("地方男床"), cf = QStringLiteral("地方女床"),
                      mm = QStringLiteral("部队男床"), mf = QStringLiteral("部队女床");
        const QString man = QStringLiteral("男"), woman = QStringLiteral("女"), civ = QStringLiteral("地方"),
                      mil = QStringLiteral("部队"), p = QStringLiteral("张三"), b = QStringLiteral("李四");
        // An empty {} leaves a field without a value. The last two numbers are the icon the bed
        // had before and the icon expected now. 99 lies outside the 33 icons, so a case that
        // wrongly kept the old icon could not pass by chance.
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
        // A category that is set but is none of the four leaves the icon alone: 7 goes in and 7
        // comes out. An empty category is another case and gives 0, although 99 went in.
        row("free, unknown category keeps its icon", {}, {}, {}, {}, QStringLiteral("病房"), {}, {}, 7, 7);
        // Free and booked, by the booked patient's sex.
        row("booked man, civilian male", {}, b, {}, {}, cm, man, {}, 99, 16);
        row("booked man, civilian female", {}, b, {}, {}, cf, man, {}, 99, 18);
        // For a booked man the two civilian beds have icons of their own, 16 and 18, while both
        // military beds share 24. The booked woman's rows follow the same pattern with 19, 17 and
        // 25.
        row("booked man, military male", {}, b, {}, {}, mm, man, {}, 99, 24);
        row("booked man, military female", {}, b, {}, {}, mf, man, {}, 99, 24);
        row("booked woman, civilian male", {}, b, {}, {}, cm, woman, {}, 99, 19);
        row("booked woman, civilian female", {}, b, {}, {}, cf, woman, {}, 99, 17);
        row("booked woman, military male", {}, b, {}, {}, mm, woman, {}, 99, 25);
        row("booked woman, military female", {}, b, {}, {}, mf, woman, {}, 99, 25);
        // Without the booked patient's sex the result is the old icon, 3, and not the plain free
        // icon 1 that this bed would have without a booking.
        row("booked, no sex keeps its icon", {}, b, {}, {}, cm, {}, {}, 3, 3);
        row("booked, no category", {}, b, {}, {}, {}, man, {}, 99, 0);
        // Occupied, not booked: patient by bed.
        row("civilian man, civilian male", p, {}, man, civ, cm, {}, {}, 99, 5);
        row("civilian man, civilian female", p, {}, man, civ, cf, {}, {}, 99, 9);
        // A civilian man in a military male bed has only the category wrong and gets 11; in a
        // military female bed the sex is wrong as well, which gives 15.
        row("civilian man, military male", p, {}, man, civ, mm, {}, {}, 99, 11);
        row("civilian man, military female", p, {}, man, civ, mf, {}, {}, 99, 15);
        row("civilian woman, civilian male", p, {}, woman, civ, cm, {}, {}, 99, 10);
        row("civilian woman, civilian female", p, {}, woman, civ, cf, {}, {}, 99, 6);
        row("civilian woman, military male", p, {}, woman, civ, mm, {}, {}, 99, 26);
        row("civilian woman, military female", p, {}, woman, civ, mf, {}, {}, 99, 12);
        row("military man, civilian male", p, {}, man, mil, cm, {}, {}, 99, 11);
        row("military man, civilian female", p, {}, man, mil, cf, {}, {}, 99, 15);
        row("military man, military male", p, {}, man, mil, mm, {}, {}, 99, 7);
        // Here only the sex is wrong, yet the number is 11, the same as for a wrong category
        // alone. A civilian man in a civilian female bed differs: that case has its own icon, 9.
        row("military man, military female", p, {}, man, mil, mf, {}, {}, 99, 11);
        row("military woman, civilian male", p, {}, woman, mil, cm, {}, {}, 99, 26);
        row("military woman, civilian female", p, {}, woman, mil, cf, {}, {}, 99, 12);
        row("military woman, military male", p, {}, woman, mil, mm, {}, {}, 99, 12);
        row("military woman, military female", p, {}, woman, mil, mf, {}, {}, 99, 8);
        // Planned discharge follows the bed's sex and wins over the match rule.
        row("man in female bed leaves today", p, {}, man, civ, cf, {}, QStringLiteral("1"), 99, 21);
        // The discharge field holds "1" for today and "2" for tomorrow. Together with the bed's
        // sex this gives 20 and 21 for today, 22 and 23 for tomorrow, male bed first.
        row("leaves today, male bed", p, {}, man, civ, cm, {}, QStringLiteral("1"), 99, 20);
        row("leaves tomorrow, male bed", p, {}, woman, mil, mm, {}, QStringLiteral("2"), 99, 22);
        row("leaves tomorrow, female bed", p, {}, woman, civ, cf, {}, QStringLiteral("2"), 99, 23);
        row("unknown sex keeps its icon", p, {}, {}, civ, cm, {}, {}, 9, 9);
        // The same patient without a sex kept icon 9 in the row above. With a discharge set the
        // bed's sex decides, so the patient's sex is not needed and 20 results.
        row("unknown sex, but leaves today", p, {}, {}, civ, cm, {}, QStringLiteral("1"), 9, 20);
        // A missing bed category outranks the planned discharge as well: the result is 0, neither
        // a discharge icon nor the old 9.
        row("occupied, no category", p, {}, man, civ, {}, {}, QStringLiteral("1"), 9, 0);
        // Occupied and booked.
        row("booked, civilian man", p, b, man, civ, cf, woman, {}, 99, 13);
        // With a booking and no planned discharge, the four kinds of patient in the bed have one
        // number each: 13 and 14 for a civilian man and woman, 27 and 28 for a military man and
        // woman.
        row("booked, civilian woman", p, b, woman, civ, cm, man, {}, 99, 14);
        row("booked, military woman", p, b, woman, mil, cf, man, {}, 99, 28);
        row("booked, military man", p, b, man, mil, mm, man, {}, 99, 27);
        // A planned discharge wins here too. The four icons stand in the same order as 20 to 23,
        // nine higher: male bed today is 20 without a booking and 29 with one.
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
        // The braces fill the fields by position, so their order must be that of BedIconFields.
        QCOMPARE(bedIconIndex({byxm, yybyxm, byxb, ksnb, bcnb, yybyxb, jhcysj}, oldIcon), icon);
    }

    // Each case of the icon rules with the icon it gives and what the tool tip says of it.
    void wordsOfEachIconCase_data() {
        QTest::addColumn<QString>("byxm");
        QTest::addColumn<QString>("yybyxm");
        QTest::addColumn<QString>("byxb");
        QTest::addColumn<QString>("ksnb");
        QTest::addColumn<QString>("bcnb");
        QTest::addColumn<QString>("yybyxb");
        // The booked patient's category and the day of the booking are not part of the icon
        // fields. They reach only the wording, which is why the first table has no columns for
        // them.
        QTest::addColumn<QString>("yybynb");
        QTest::addColumn<QDate>("yysj");
        QTest::addColumn<QString>("jhcysj");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("words");
        const QString cm = QStringLiteral("地方男床"), cf = QStringLiteral("地方女床"),
                      mm = QStringLiteral("部队男床"), mf = QStringLiteral("部队女床");
        const QString man = QStringLiteral("男"), woman = QStringLiteral("女"), civ = QStringLiteral("地方"),
                      mil = QStringLiteral("部队"), p = QStringLiteral("张三"), b = QStringLiteral("李四");
        const QString today = QStringLiteral("1"), tomorrow = QStringLiteral("2");
        // One fixed day for the bookings; it has to appear in the expected text as 2027-01-03,
        // with zeros before the single digits.
        const QDate day(2027, 1, 3);
        const auto row = [](const char *name, const QString &occupant, const QString &booked,
                            const QString &sex, const QString &kind, const QString &bed,
                            const QString &bookedSex, const QString &bookedKind, const QDate &bookedDay,
                            const QString &discharge, int icon, const char *words) {
            // The expected words arrive as plain char literals and are decoded as UTF-8, so the
            // source file has to stay in that encoding.
            QTest::newRow(name) << occupant << booked << sex << kind << bed << bookedSex << bookedKind
                                << bookedDay << discharge << icon << QString::fromUtf8(words);
        };
        // Free and not booked; a free bed's left-over planned discharge says nothing.
        row("free civilian male", {}, {}, {}, {}, cm, {}, {}, {}, {}, 1, "空床，地方男床");
        row("free civilian female", {}, {}, {}, {}, cf, {}, {}, {}, {}, 2, "空床，地方女床");
        row("free military male", {}, {}, {}, {}, mm, {}, {}, {}, {}, 3, "空床，部队男床");
        row("free military female", {}, {}, {}, {}, mf, {}, {}, {}, {}, 4, "空床，部队女床");
        row("free without category", {}, {}, {}, {}, {}, {}, {}, {}, {}, 0, "未设床位类别，空床");
        row("free, stale discharge", {}, {}, {}, {}, cm, {}, {}, {}, today, 1, "空床，地方男床");
        // Free and booked: who comes, on which day, against the bed.
        row("booked man, civilian male", {}, b, {}, {}, cm, man, civ, day, {}, 16,
            "空床，地方男床\n预约李四（地方男病人），2027-01-03入院，与地方男床相符");
        row("booked man, civilian female", {}, b, {}, {}, cf, man, civ, day, {}, 18,
            "空床，地方女床\n预约李四（地方男病人），2027-01-03入院，与地方女床性别不符");
        row("booked man, military male", {}, b, {}, {}, mm, man, mil, day, {}, 24,
            "空床，部队男床\n预约李四（部队男病人），2027-01-03入院，与部队男床相符");
        row("booked man, military female", {}, b, {}, {}, mf, man, civ, day, {}, 24,
            "空床，部队女床\n预约李四（地方男病人），2027-01-03入院，与部队女床性别、类别不符");
        // A missing category and a missing day drop their parts of the sentence: it says 女病人
        // without 地方 or 部队, and no 入院. The wrong sex is still enough to report a mismatch.
        row("booked woman without category or day, civilian male", {}, b, {}, {}, cm, woman, {}, {}, {}, 19,
            "空床，地方男床\n预约李四（女病人），与地方男床性别不符");
        row("booked woman, civilian female", {}, b, {}, {}, cf, woman, civ, day, {}, 17,
            "空床，地方女床\n预约李四（地方女病人），2027-01-03入院，与地方女床相符");
        row("booked woman, military male", {}, b, {}, {}, mm, woman, mil, day, {}, 25,
            "空床，部队男床\n预约李四（部队女病人），2027-01-03入院，与部队男床性别不符");
        // Icon 25 also belongs to the case above, but the words differ: there the sex is wrong,
        // here the category. The tool tip tells apart what the picture does not.
        row("booked woman, military female", {}, b, {}, {}, mf, woman, civ, day, {}, 25,
            "空床，部队女床\n预约李四（地方女病人），2027-01-03入院，与部队女床类别不符");
        // Without a bed category there is nothing to hold the booked patient against, so the
        // second line ends after the day.
        row("booked, no category", {}, b, {}, {}, {}, man, civ, day, {}, 0,
            "未设床位类别，空床\n预约李四（地方男病人），2027-01-03入院");
        // Occupied, not booked: the patient against the bed.
        row("civilian man, civilian male", p, {}, man, civ, cm, {}, {}, {}, {}, 5,
            "住张三（地方男病人），与地方男床相符");
        row("civilian man, civilian female", p, {}, man, civ, cf, {}, {}, {}, {}, 9,
            "住张三（地方男病人），与地方女床性别不符");
        row("civilian man, military male", p, {}, man, civ, mm, {}, {}, {}, {}, 11,
            "住张三（地方男病人），与部队男床类别不符");
        row("civilian man, military female", p, {}, man, civ, mf, {}, {}, {}, {}, 15,
            "住张三（地方男病人），与部队女床性别、类别不符");
        row("civilian woman, civilian male", p, {}, woman, civ, cm, {}, {}, {}, {}, 10,
            "住张三（地方女病人），与地方男床性别不符");
        row("civilian woman, civilian female", p, {}, woman, civ, cf, {}, {}, {}, {}, 6,
            "住张三（地方女病人），与地方女床相符");
        row("civilian woman, military male", p, {}, woman, civ, mm, {}, {}, {}, {}, 26,
            "住张三（地方女病人），与部队男床性别、类别不符");
        row("civilian woman, military female", p, {}, woman, civ, mf, {}, {}, {}, {}, 12,
            "住张三（地方女病人），与部队女床类别不符");
        row("military man, civilian male", p, {}, man, mil, cm, {}, {}, {}, {}, 11,
            "住张三（部队男病人），与地方男床类别不符");
        row("military man, civilian female", p, {}, man, mil, cf, {}, {}, {}, {}, 15,
            "住张三（部队男病人），与地方女床性别、类别不符");
        row("military man, military male", p, {}, man, mil, mm, {}, {}, {}, {}, 7,
            "住张三（部队男病人），与部队男床相符");
        // This is one of three cases with icon 11. The other two, a civilian in a military male
        // bed and a military man in a civilian male bed, are worded as a wrong category, this one
        // as a wrong sex.
        row("military man, military female", p, {}, man, mil, mf, {}, {}, {}, {}, 11,
            "住张三（部队男病人），与部队女床性别不符");
        row("military woman, civilian male", p, {}, woman, mil, cm, {}, {}, {}, {}, 26,
            "住张三（部队女病人），与地方男床性别、类别不符");
        row("military woman, civilian female", p, {}, woman, mil, cf, {}, {}, {}, {}, 12,
            "住张三（部队女病人），与地方女床类别不符");
        row("military woman, military male", p, {}, woman, mil, mm, {}, {}, {}, {}, 12,
            "住张三（部队女病人），与部队男床性别不符");
        row("military woman, military female", p, {}, woman, mil, mf, {}, {}, {}, {}, 8,
            "住张三（部队女病人），与部队女床相符");
        // Planned discharge, after the patient.
        row("man in female bed leaves today", p, {}, man, civ, cf, {}, {}, {}, today, 21,
            "住张三（地方男病人），与地方女床性别不符，今天出院");
        row("leaves today, male bed", p, {}, man, civ, cm, {}, {}, {}, today, 20,
            "住张三（地方男病人），与地方男床相符，今天出院");
        row("leaves tomorrow, male bed", p, {}, woman, mil, mm, {}, {}, {}, tomorrow, 22,
            "住张三（部队女病人），与部队男床性别不符，明天出院");
        row("leaves tomorrow, female bed", p, {}, woman, civ, cf, {}, {}, {}, tomorrow, 23,
            "住张三（地方女病人），与地方女床相符，明天出院");
        // What is not known is not judged: a sex alone or a category alone cannot say the patient fits.
        row("unknown sex keeps its icon", p, {}, {}, civ, cm, {}, {}, {}, {}, 99, "住张三（地方病人）");
        row("unknown category, right sex", p, {}, man, {}, cm, {}, {}, {}, {}, 99, "住张三（男病人）");
        // One known mismatch is enough for a verdict, so the wrong sex is reported although "?" is
        // no category. In the row above the sex is right and the category open, and the sentence
        // ends without a verdict.
        row("unknown category, wrong sex", p, {}, woman, QStringLiteral("?"), mm, {}, {}, {}, {}, 99,
            "住张三（女病人），与部队男床性别不符");
        // The icon falls back to 0, but the words still name the patient and the discharge; only
        // the comparison with the bed is left out.
        row("occupied, no category", p, {}, man, civ, {}, {}, {}, {}, today, 0,
            "未设床位类别，住张三（地方男病人），今天出院");
        // Occupied and booked: the patient in the bed, then the one booked next.
        row("booked, civilian man", p, b, man, civ, cf, woman, civ, day, {}, 13,
            "住张三（地方男病人），与地方女床性别不符\n预约李四（地方女病人），2027-01-"
            "03入院，与地方女床相符");
        // Each line is judged by itself against the same bed. The woman in the bed has the wrong
        // sex; the booked man has the right one but no category, so his line gives no verdict.
        row("booked, civilian woman", p, b, woman, civ, cm, man, {}, day, {}, 14,
            "住张三（地方女病人），与地方男床性别不符\n预约李四（男病人），2027-01-03入院");
        row("booked, military woman", p, b, woman, mil, cf, man, mil, {}, {}, 28,
            "住张三（部队女病人），与地方女床类别不符\n预约李四（部队男病人），与地方女床性别、类别不符");
        row("booked, military man", p, b, man, mil, mm, man, mil, day, {}, 27,
            "住张三（部队男病人），与部队男床相符\n预约李四（部队男病人），2027-01-03入院，与部队男床相符");
        row("booked, leaves today, male bed", p, b, woman, civ, mm, man, mil, day, today, 29,
            "住张三（地方女病人），与部队男床性别、类别不符，今天出院\n"
            "预约李四（部队男病人），2027-01-03入院，与部队男床相符");
        row("booked, leaves today, female bed", p, b, man, civ, cf, woman, civ, day, today, 30,
            "住张三（地方男病人），与地方女床性别不符，今天出院\n"
            "预约李四（地方女病人），2027-01-03入院，与地方女床相符");
        row("booked, leaves tomorrow, male bed", p, b, man, mil, cm, man, civ, day, tomorrow, 31,
            "住张三（部队男病人），与地方男床类别不符，明天出院\n"
            "预约李四（地方男病人），2027-01-03入院，与地方男床相符");
        row("booked, leaves tomorrow, military female bed", p, b, woman, mil, mf, woman, mil, day, tomorrow,
            32,
            "住张三（部队女病人），与部队女床相符，明天出院\n"
            "预约李四（部队女病人），2027-01-03入院，与部队女床相符");
    }
    void wordsOfEachIconCase() {
        QFETCH(QString, byxm);
        QFETCH(QString, yybyxm);
        QFETCH(QString, byxb);
        QFETCH(QString, ksnb);
        QFETCH(QString, bcnb);
        QFETCH(QString, yybyxb);
        QFETCH(QString, yybynb);
        QFETCH(QDate, yysj);
        QFETCH(QString, jhcysj);
        QFETCH(int, icon);
        QFETCH(QString, words);
        // The tool tip needs these seven fields and two more, so the same object serves both
        // checks below. The rows that expect 99 are those in which the old icon is kept.
        const BedIconFields fields{byxm, yybyxm, byxb, ksnb, bcnb, yybyxb, jhcysj};
        QCOMPARE(bedIconIndex(fields, 99), icon); // the case is the one the icon rules name
        QCOMPARE(bedInWords({fields, yybynb, yysj}), words);
    }

    // The legend: words for each of the 33 icons, the same words where the pictures are the same.
    void iconLegend() {
        QStringList legend;
        // The index is passed as the failure message, so an icon without words is named at once.
        for (int index = 0; index < bedIconCount; ++index) {
            legend << bedIconWords(index);
            QVERIFY2(!legend.last().isEmpty(), qPrintable(QString::number(index)));
        }
        QCOMPARE(legend[15], legend[11]);
        QCOMPARE(legend[26], legend[12]);
        QStringList others = legend;
        // The higher index goes first. Removing 15 first would move the entry at 26 down to 25,
        // and the second removal would hit the wrong one.
        others.removeAt(26);
        others.removeAt(15);
        others.removeDuplicates();
        // With one of each equal pair taken out, 33 - 2 = 31 texts must remain after the
        // duplicates are dropped. A third pair with equal words would leave 30 and fail here.
        QCOMPARE(others.size(), bedIconCount - 2);
        QCOMPARE(legend[0], QStringLiteral("未设床位类别"));
        QCOMPARE(legend[9], QStringLiteral("住地方男病人，与地方女床性别不符"));
        QCOMPARE(legend[18], QStringLiteral("空床，已预约男病人，与地方女床性别不符"));
        QCOMPARE(legend[32], QStringLiteral("住女床，明天出院，已预约"));
        // Indexes just outside the range, -1 and 33, give an empty text.
        QVERIFY(bedIconWords(-1).isEmpty());
        QVERIFY(bedIconWords(bedIconCount).isEmpty());
    }

    // Counts on real rows: the ward is filled afresh, the program's data object is opened on it,
    // and the captions are compared before and after a change made directly in the database.
    void freeBedSummary() {
        TestDatabase &db = TestDatabase::instance();
        db.freshWard(bedWardSql());
        QTemporaryDir folder;
        // The folder is written before Tdata1 is created with its path. Being declared earlier, it
        // is also removed only after data is destroyed.
        db.writeProgramFolder(folder.path());
        Tdata1 data(folder.path());
        data.DSServerModuleCreate();
        QVERIFY(data.created());
        // Free: 2床 and the spare bed (civilian female), 4床 (booked, military male), 5床 (civilian male),
        // 6床 (no category). Not free: the hidden 加1床, 7床 with an empty name, the occupied beds.
        const FreeBedCaptions expected = {QStringLiteral("空地方男床1张"), QStringLiteral("空地方女床2张"),
                                          QStringLiteral("空军人男床1张"), QStringLiteral("空军人女床0张")};
        // The captions come in a fixed order, civilian male and female, then military male and
        // female, and say 军人 where the bed category says 部队. A booked bed without a patient still
        // counts as free.
        QCOMPARE(jscw(data.Cd22, QStringLiteral("XNK")), expected);
        QCOMPARE(jscw(data.Cd22, QStringLiteral("XNK")), expected); // twice gives the same
        // One more than the captions add up to, 1 + 2 + 1 + 0 = 4: 6床 is among the free beds but
        // has no category, so no caption counts it.
        QCOMPARE(data.Cd22.recordCount(), 5);
        // A change by another workstation shows at the next count.
        db.run(QStringLiteral("UPDATE jb.cwbh SET byxm = NULL WHERE id = 3"));
        // The emptied bed is a military female one, so that caption goes from 0 to 1. The rows are
        // therefore read again on each call and not kept from the last one.
        QCOMPARE(jscw(data.Cd22, QStringLiteral("XNK"))[3], QStringLiteral("空军人女床1张"));
        // The second argument limits the count to one ward: the same table gives 0 civilian female
        // beds for GK and 2 for XNK.
        QCOMPARE(jscw(data.Cd22, QStringLiteral("GK"))[0], QStringLiteral("空地方男床1张"));
        QCOMPARE(jscw(data.Cd22, QStringLiteral("GK"))[1], QStringLiteral("空地方女床0张"));
    }
};

// A core application without a GUI is enough, since no test here opens a window. The moc file has
// to be included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestBedRules)
#include "tst_bed_rules.moc"
