// The work statistics against the real server: the counts per doctor for the period's stays of the
// department as one table of cases, and the printout rendered to PDF and read back with pdftotext.
#include "common/fonts.h"
#include "db/data.h"
#include "statistics/statistics_printout.h"
#include "statistics/work_statistics.h"
#include "support/statistics_ward.h"
#include "support/test_database.h"

#include <QHash>
#include <QPdfWriter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A result row as "name sz jg hj", for readable comparisons.
QStringList rowTexts(const WorkStatistics &statistics) {
    // The sums are not part of the texts; tests compare szTotal and jgTotal on their own.
    QStringList texts;
    for (const WorkStatisticsRow &row : statistics.rows)
        texts << QStringLiteral("%1 %2 %3 %4").arg(row.xm).arg(row.sz).arg(row.jg).arg(row.hj);
    return texts;
}

// The text of pages first..last of a PDF (all pages when last is 0), as pdftotext reads it.
QString pdfText(const QString &file, int first = 1, int last = 0) {
    // The final "-" sends the text to standard output, so no second file is needed. Without -l the
    // tool reads to the last page.
    QProcess tool;
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(first)};
    if (last > 0)
        args << QStringLiteral("-l") << QString::number(last);
    tool.start(QStringLiteral("pdftotext"), args << file << QStringLiteral("-"));
    // waitForFinished() is also false when the tool cannot be started, so a machine without it
    // stops the run here instead of yielding empty text. The exit code is read only after a normal
    // wait.
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        qFatal("pdftotext failed on %s", qPrintable(file));
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The number of pages of a PDF, as pdfinfo reads it.
int pdfPages(const QString &file) {
    QProcess tool;
    tool.start(QStringLiteral("pdfinfo"), {file});
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        qFatal("pdfinfo failed on %s", qPrintable(file));
    // The multiline option lets ^ and $ match at the one line within the tool's whole report, so
    // "Pages:   3" gives 3.
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(tool.readAllStandardOutput()));
    // No real page count equals -1, so an unreadable report fails the comparison.
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

// The CJK fonts draw some ideographs and a radical or sign with one glyph (心 and ⼼, 页 and ⻚, ～ and 〜),
// and the PDF's text names such a glyph by its lowest code point. Reading back, each character is taken
// as the ideograph (or full-width form) that the printout's fonts draw with the same glyph.
QChar drawnCharacter(QChar read) {
    // Built once, at the first call, since it walks 20992 ideographs for each font. That call
    // comes from a running test, when the application object that fonts need exists.
    static const QHash<QChar, QChar> sameGlyph = [] {
        QHash<QChar, QChar> map;
        for (const QString &family : {QStringLiteral("黑体"), QStringLiteral("宋体")}) {
            const QRawFont font = QRawFont::fromFont(substituteFont(family));
            // Glyph numbers mean something only within one font, so each family gets its own
            // table.
            QHash<quint32, QChar> byGlyph;
            // An ideograph the font lacks gets glyph 0, so entry 0 stands for no particular
            // character. Where two ideographs share a glyph, the later one stays.
            for (char16_t c = 0x4E00; c <= 0x9FFF; ++c)
                byGlyph.insert(font.glyphIndexesForString(QString(QChar(c))).value(0), QChar(c));
            // The full-width tilde lies outside the ideographs, so it is added by hand; the sign 〜
            // can then be led back to it.
            byGlyph.insert(font.glyphIndexesForString(QStringLiteral("～")).value(0), QChar(0xFF5E));
            // Covers the radicals and the CJK signs, which are the low code points a shared glyph
            // may be named by.
            for (char16_t c = 0x2E80; c <= 0x303F; ++c) {
                const quint32 glyph = font.glyphIndexesForString(QString(QChar(c))).value(0);
                // Glyph 0 is skipped, or every missing sign would become some missing ideograph.
                // An entry from the first family is kept when the second also has one. Thus ⼼
                // leads to 心.
                if (glyph != 0 && byGlyph.contains(glyph) && !map.contains(QChar(c)))
                    map.insert(QChar(c), byGlyph.value(glyph));
            }
        }
        return map;
    }();
    // Characters without an entry, such as digits and Latin letters, come back unchanged.
    return sameGlyph.value(read, read);
}

// pdftotext -layout spreads a cell's characters with spaces; compare without them.
QString squeezed(QString text) {
    // Line breaks stay, because callers split the text into lines. The form feed that pdftotext
    // puts between pages goes, or it would stick to a line's text.
    text.remove(QRegularExpression(QStringLiteral("[ \\t\\f]")));
    for (QChar &c : text)
        c = drawnCharacter(c);
    return text;
}

} // namespace

// The counting tests go through compute() and the server, while the page tests can do without
// stays by filling a printout directly. Reading back needs pdftotext and pdfinfo on the machine.
class TestWorkStatistics : public QObject {
    Q_OBJECT

    TestDatabase &db = TestDatabase::instance();
    // Written once in initTestCase() and used by each connection of the data module.
    QTemporaryDir folder;

    WorkStatistics compute(const QStringList &stays, const QDate &from, const QDate &to,
                           const QString &dept = QStringLiteral("XNK")) {
        // Replaces all stays of the ward, so cases do not add up. A stay is written
        // "department|discharge day|admitting doctor|managing doctor", which feed sz and jg in
        // that order.
        db.freshWard(staysSql(stays));
        // The connection lives only for this call; the result is returned by value and outlasts
        // it.
        const auto data = connectedDataModule(folder.path());
        return computeWorkStatistics(data->jb, dept, from, to);
    }

    // A printout of count doctors named 医生001, 医生002, ... rendered to a PDF; returns its pages.
    int printDoctors(const QString &file, int count) {
        WorkStatisticsPrintout printout{
            workStatisticsTitle(QDate(2026, 12, 1), QDate(2026, 12, 31), QStringLiteral("心内科")),
            QStringLiteral("测试医院"),
            {}};
        for (int i = 1; i <= count; ++i) {
            // Doctor 7 becomes 医生007 with 7, 1 and 8. Three digits keep the names equally long and
            // in order up to 999.
            printout.statistics.rows.append(
                {QStringLiteral("医生%1").arg(i, 3, 10, QLatin1Char('0')), i, 1, i + 1});
            // The sums are kept by hand, since no computation runs here. For 150 doctors they end
            // at 11325 and 150.
            printout.statistics.szTotal += i;
            printout.statistics.jgTotal += 1;
        }
        QPdfWriter pdf(file);
        // The page has to be set before painting starts, as a writer applies a changed layout only
        // to pages begun later.
        setWorkStatisticsPage(pdf);
        return printWorkStatistics(pdf, printout);
    }

private slots:
    void initTestCase() { db.writeProgramFolder(folder.path()); }

    void countsPerDoctor_data() {
        // The column names and types have to match the QFETCH lines in countsPerDoctor().
        QTest::addColumn<QStringList>("stays");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("szTotal");
        QTest::addColumn<int>("jgTotal");
        const QDate first(2026, 12, 1);
        const QDate last(2026, 12, 31);
        QTest::newRow("a doctor only managing gets sz 0")
            << QStringList{QStringLiteral("XNK|2026-12-10|张海燕|李明")} << first << last
            << QStringList{QStringLiteral("李明 0 1 1"), QStringLiteral("张海燕 1 0 1")} << 1 << 1;
        // The two stays lie one day before and one day after the period, so a bound that is off by
        // one shows up as a row.
        QTest::newRow("a period without discharges is empty")
            << QStringList{QStringLiteral("XNK|2026-11-30|张海燕|李明"),
                           QStringLiteral("XNK|2027-01-01|张海燕|李明")}
            << first << last << QStringList{} << 0 << 0;
        // The stay lies between the two days, so only their reversed order makes the result empty.
        QTest::newRow("a start after the end is empty")
            << QStringList{QStringLiteral("XNK|2026-12-10|张海燕|李明")} << last << first << QStringList{}
            << 0 << 0;
        // An empty name, NULL and a lone blank all count for nobody, but the other doctor of the
        // same stay still counts. Of six stays, two give 李明 a jg and two give 张海燕 an sz.
        QTest::newRow("empty names count for nobody")
            << QStringList{QStringLiteral("XNK|2026-12-10||李明"),
                           QStringLiteral("XNK|2026-12-11|NULL|李明"),
                           QStringLiteral("XNK|2026-12-12|张海燕|"),
                           QStringLiteral("XNK|2026-12-13|张海燕|NULL"),
                           QStringLiteral("XNK|2026-12-14|NULL|NULL"),
                           QStringLiteral("XNK|2026-12-15| | ")}
            << first << last << QStringList{QStringLiteral("李明 0 2 2"), QStringLiteral("张海燕 2 0 2")} << 2
            << 2;
        // Only the stays of 1 and 31 December remain. The two doctors swap roles between them, so
        // both get 1 and 1.
        QTest::newRow("first and end day counted, the days around not")
            << QStringList{QStringLiteral("XNK|2026-11-30|张海燕|张海燕"),
                           QStringLiteral("XNK|2026-12-01|张海燕|李明"),
                           QStringLiteral("XNK|2026-12-31|李明|张海燕"),
                           QStringLiteral("XNK|2027-01-01|李明|李明")}
            << first << last << QStringList{QStringLiteral("李明 1 1 2"), QStringLiteral("张海燕 1 1 2")} << 2
            << 2;
        // Four stays give an sz sum of 3, because the third has no admitting doctor. The jg sum is
        // 3 as well, because the fourth has no managing one.
        QTest::newRow("sz sum is the stays with an admitting doctor")
            << QStringList{QStringLiteral("XNK|2026-12-02|张海燕|李明"),
                           QStringLiteral("XNK|2026-12-03|王五|李明"), QStringLiteral("XNK|2026-12-04||李明"),
                           QStringLiteral("XNK|2026-12-05|张海燕|NULL")}
            << first << last
            << QStringList{QStringLiteral("李明 0 3 3"), QStringLiteral("王五 1 0 1"),
                           QStringLiteral("张海燕 2 0 2")}
            << 3 << 3;
        // hj adds roles, not stays: 张海燕 admits twice and manages once, which makes 3 from two
        // stays.
        QTest::newRow("the same person admitting and managing counts twice in hj")
            << QStringList{QStringLiteral("XNK|2026-12-10|张海燕|张海燕"),
                           QStringLiteral("XNK|2026-12-11|张海燕|李明")}
            << first << last << QStringList{QStringLiteral("李明 0 1 1"), QStringLiteral("张海燕 2 1 3")} << 2
            << 2;
        // One stay of three is left. 王建军, who occurs only in GK, gets no row at all, and a stay
        // with a NULL department belongs to none.
        QTest::newRow("other departments left out")
            << QStringList{QStringLiteral("GK|2026-12-10|张海燕|王建军"),
                           QStringLiteral("XNK|2026-12-10|张海燕|李明"),
                           QStringLiteral("NULL|2026-12-10|张海燕|李明")}
            << first << last << QStringList{QStringLiteral("李明 0 1 1"), QStringLiteral("张海燕 1 0 1")} << 1
            << 1;
        // Ordered as a table of GBK names sorts: Latin letters first, then the characters by pinyin.
        QTest::newRow("ordered by the names' GBK bytes")
            << QStringList{QStringLiteral("XNK|2026-12-10|赵六|王五"),
                           QStringLiteral("XNK|2026-12-11|安一|Smith"),
                           QStringLiteral("XNK|2026-12-12|陈二|白三")}
            << first << last << QStringList{QStringLiteral("Smith 0 1 1"), QStringLiteral("安一 1 0 1"),
                                            QStringLiteral("白三 0 1 1"),  QStringLiteral("陈二 1 0 1"),
                                            QStringLiteral("王五 0 1 1"),  QStringLiteral("赵六 1 0 1")}
            << 3 << 3;
        // Longer than 12 characters: counted in full, as managing doctor too.
        const QString longName = QStringLiteral("欧阳娜娜娜娜娜娜娜娜娜娜娜娜娜");
        // One arg() fills both %1 of the first stay, so the doctor admits once there and manages
        // in both stays: 1 + 2 = 3.
        QTest::newRow("a long name is one doctor")
            << QStringList{QStringLiteral("XNK|2026-12-10|%1|%1").arg(longName),
                           QStringLiteral("XNK|2026-12-11|张海燕|%1").arg(longName)}
            << first << last
            << QStringList{QStringLiteral("%1 1 2 3").arg(longName), QStringLiteral("张海燕 1 0 1")} << 2
            << 2;
        // Names are the same doctor only when they are the same text.
        QTest::newRow("a trailing blank is another name")
            << QStringList{QStringLiteral("XNK|2026-12-10|李明|李明 "),
                           QStringLiteral("XNK|2026-12-11|李明 |王五"),
                           QStringLiteral("XNK|2026-12-12|李明|王五")}
            << first << last
            << QStringList{QStringLiteral("李明 2 0 2"), QStringLiteral("李明  1 1 2"),
                           QStringLiteral("王五 0 2 2")}
            << 3 << 3;
    }
    // Runs once for each row of the table above.
    void countsPerDoctor() {
        QFETCH(QStringList, stays);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, rows);
        QFETCH(int, szTotal);
        QFETCH(int, jgTotal);
        const WorkStatistics statistics = compute(stays, from, to);
        // Compares the list as a whole, so a wrong order fails just like a wrong count.
        QCOMPARE(rowTexts(statistics), rows);
        QCOMPARE(statistics.szTotal, szTotal);
        QCOMPARE(statistics.jgTotal, jgTotal);
    }

    // The widest name, "Li, Ming", takes 8 columns and 姓名 takes 4, so the terminal header has 6
    // blanks after it: 4 to fill the column and 2 between columns.
    void textAndCsv() {
        const WorkStatistics statistics = compute({QStringLiteral("XNK|2026-12-10|张海燕|Li, Ming"),
                                                   QStringLiteral("XNK|2026-12-11|张海燕|张海燕")},
                                                  QDate(2026, 12, 1), QDate(2026, 12, 31));
        // The comma inside the name forces the quotes, or the line would have five fields. The
        // last line sums all three columns, so its hj is 1 + 3 = 4.
        QCOMPARE(workStatisticsCsv(statistics), QStringLiteral("姓名,收治人数,经治人数,合计\n"
                                                               "\"Li, Ming\",0,1,1\n"
                                                               "张海燕,2,1,3\n"
                                                               "合计,2,2,4\n"));
        // Columns line up on a terminal, where a Chinese character takes two columns.
        QCOMPARE(workStatisticsText(statistics), QStringLiteral("姓名      收治人数  经治人数  合计\n"
                                                                "Li, Ming         0         1     1\n"
                                                                "张海燕           2         1     3\n"
                                                                "合计             2         2     4\n"));
    }

    void printoutHoldsHeaderFooterAndRows() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("stats.pdf"));
        db.freshWard(decemberStaysSql());
        const auto data = connectedDataModule(folder.path());
        const QDate from(2026, 12, 1), to(2026, 12, 31);
        // The title and the rows are made from the same two dates, so they cannot disagree.
        const WorkStatisticsPrintout printout{
            workStatisticsTitle(from, to, QStringLiteral("心内科")), QStringLiteral("测试医院"),
            computeWorkStatistics(data->jb, QStringLiteral("XNK"), from, to)};
        QCOMPARE(printout.title, QStringLiteral("2026-12-01～2026-12-31心内科收治、经治人数统计单"));
        int pages = 0;
        {
            // The inner block destroys the writer, so the file is finished before pdftotext opens
            // it.
            QPdfWriter pdf(file);
            setWorkStatisticsPage(pdf);
            pages = printWorkStatistics(pdf, printout);
        }
        QCOMPARE(pages, 1);
        // Vertical gaps on the page come out as blank lines, which are dropped so that first() and
        // last() are the header and the footer.
        const QStringList lines = squeezed(pdfText(file)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Six lines are the least possible: title, column titles, two doctors, sums and page
        // footer.
        QVERIFY2(lines.size() >= 6, qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(lines.first(), QStringLiteral("2026-12-01～2026-12-31心内科收治、经治人数统计单"));
        QVERIFY2(lines.contains(QStringLiteral("姓名收治人数经治人数合计")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        // Without blanks the cells run together, so 李明 with 0, 2 and 2 reads 李明022.
        const int liMing = lines.indexOf(QStringLiteral("李明022"));
        const int zhang = lines.indexOf(QStringLiteral("张海燕213"));
        const int sums = lines.indexOf(QStringLiteral("合计23人"));
        // indexOf() gives -1 for a missing line, which the chain rejects together with a wrong
        // order.
        QVERIFY2(liMing > 0 && zhang > liMing && sums > zhang, qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(lines.last(), QStringLiteral("Nerrow测试医院第1/1页"));
    }

    void longListHasNumberedPages() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("long.pdf"));
        const int count = 150;
        const int pages = printDoctors(file, count);
        // Three pages or more ensure that there is one which is neither first nor last.
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        QStringList seen;
        for (int page = 1; page <= pages; ++page) {
            // Passing the page as first and last reads it alone, so a header missing on one page
            // cannot be hidden by another's.
            const QStringList lines =
                squeezed(pdfText(file, page, page)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // Every page has the header, the column titles and its own number of all pages.
            QCOMPARE(lines.first(), QStringLiteral("2026-12-01～2026-12-31心内科收治、经治人数统计单"));
            QCOMPARE(lines.at(1), QStringLiteral("姓名收治人数经治人数合计"));
            QCOMPARE(lines.last(), QStringLiteral("Nerrow测试医院第%1/%2页").arg(page).arg(pages));
            for (const QString &line : lines)
                if (line.startsWith(QStringLiteral("医生")))
                    seen << line;
            // The sums belong on the last page only. For 150 doctors the line reads 合计11325150人,
            // which is 11325 followed by 150.
            QCOMPARE(lines.contains(QStringLiteral("合计%1%2人").arg(count * (count + 1) / 2).arg(count)),
                     page == pages);
        }
        // Every row once, in order, none cut across pages.
        QCOMPARE(seen.size(), count);
        // The list starts at 0 and the doctors at 1. Doctor 7 reads 医生007718: the name, then 7, 1
        // and 8.
        for (int i = 1; i <= count; ++i)
            QCOMPARE(seen[i - 1],
                     QStringLiteral("医生%1%2%3%4").arg(i, 3, 10, QLatin1Char('0')).arg(i).arg(1).arg(i + 1));
        // The returned number of pages is checked against the file itself, as the page footers
        // alone would repeat a wrong number.
        QCOMPARE(pdfPages(file), pages);
    }

    void rowsGrowToFitTheirText() {
        // A name too long for its column wraps, and the row grows: its whole text is on the page.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("wrap.pdf"));
        // 65 characters, of which the 60 equal ones can be counted wherever the lines break.
        const QString name = QStringLiteral("超长的名字") + QString(60, QChar(0x5A1C));
        WorkStatisticsPrintout printout{QStringLiteral("标题"), QStringLiteral("测试医院"), {}};
        printout.statistics.rows.append({name, 1, 0, 1});
        {
            QPdfWriter pdf(file);
            setWorkStatisticsPage(pdf);
            // The taller row still has to fit on the first page.
            QCOMPARE(printWorkStatistics(pdf, printout), 1);
        }
        // The wrapped name comes back on several lines, perhaps with other cells' text between
        // them. So the line breaks are removed and the characters counted, instead of searching
        // for the whole name.
        const QString text = squeezed(pdfText(file)).remove(QLatin1Char('\n'));
        QVERIFY2(text.count(QChar(0x5A1C)) == 60, qPrintable(text));
    }
};

// Provides the application object that the fonts and the PDF painting need.
QTEST_MAIN(TestWorkStatistics)
#include "tst_work_statistics.moc"
