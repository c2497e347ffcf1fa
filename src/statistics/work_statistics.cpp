// The work statistics computed on the server.
#include "statistics/work_statistics.h"

#include "common/date_formats.h"
#include "common/text_table.h"
#include "db/connection.h"

#include <QStringList>
#include <algorithm>

namespace {

// One statement reads the period's stays once (through the index (ksmpy, cysj)) and groups them by their
// pair of doctors; the few pairs are then unfolded into one admitting and one managing count each and
// summed per name. Half the row reads of a UNION of the admitting and the managing names, the same result.
// - Names are grouped and ordered by their bytes (CAST AS BINARY): the columns hold GBK bytes, so a name
//   is one doctor exactly when its bytes are equal (latin1_bin alone would pad spaces), and GBK byte order
//   is the order a table of GBK names sorted by name gives (pinyin order for the common characters).
// - A NULL or empty (or only blank) name counts for nobody.
// - The names keep their full length: nothing is cut to a column width.
const QString statisticsSql = QStringLiteral(
    "SELECT MIN(s.xm) AS xm, SUM(s.sz) AS sz, SUM(s.jg) AS jg FROM ("
    " SELECT IF(side.managing, pair.jgys, pair.szys) AS xm, IF(side.managing, 0, pair.n) AS sz,"
    "  IF(side.managing, pair.n, 0) AS jg"
    " FROM (SELECT MIN(szys) AS szys, MIN(jgys) AS jgys, COUNT(*) AS n FROM crygl"
    "  WHERE ksmpy = ? AND cysj BETWEEN ? AND ? GROUP BY CAST(szys AS BINARY), CAST(jgys AS BINARY)) pair"
    " CROSS JOIN (SELECT 0 AS managing UNION ALL SELECT 1) side"
    ") s WHERE s.xm <> '' GROUP BY CAST(s.xm AS BINARY) ORDER BY CAST(s.xm AS BINARY)");

const QStringList &columnTitles() {
    static const QStringList titles{QStringLiteral("姓名"), QStringLiteral("收治人数"),
                                    QStringLiteral("经治人数"), QStringLiteral("合计")};
    return titles;
}

// The table's lines as cells: titles, one line per doctor, the sums.
QVector<QStringList> tableCells(const WorkStatistics &statistics) {
    QVector<QStringList> lines{columnTitles()};
    for (const WorkStatisticsRow &row : statistics.rows)
        lines.append({row.xm, QString::number(row.sz), QString::number(row.jg), QString::number(row.hj)});
    lines.append({QStringLiteral("合计"), QString::number(statistics.szTotal),
                  QString::number(statistics.jgTotal),
                  QString::number(statistics.szTotal + statistics.jgTotal)});
    return lines;
}

} // namespace

WorkStatistics computeWorkStatistics(Connection &jb, const QString &deptCode, const QDate &from,
                                     const QDate &to) {
    const QueryResult result = jb.query(statisticsSql, {deptCode, from, to});
    WorkStatistics statistics;
    statistics.rows.reserve(result.rows.size());
    for (const auto &values : result.rows) {
        WorkStatisticsRow row;
        row.xm = values[0].toString();
        row.sz = values[1].toInt();
        row.jg = values[2].toInt();
        row.hj = row.sz + row.jg;
        statistics.szTotal += row.sz;
        statistics.jgTotal += row.jg;
        statistics.rows.append(row);
    }
    return statistics;
}

QString workStatisticsTitle(const QDate &from, const QDate &to, const QString &deptName) {
    return from.toString(dateformats::dateFormat) + QStringLiteral("～") +
           to.toString(dateformats::dateFormat) + deptName + QStringLiteral("收治、经治人数统计单");
}

QString workStatisticsText(const WorkStatistics &statistics) {
    const QVector<QStringList> lines = tableCells(statistics);
    QVector<int> widths(4, 0);
    for (const QStringList &cells : lines)
        for (int column = 0; column < 4; ++column)
            widths[column] = std::max(widths[column], displayWidth(cells[column]));
    QString text;
    for (const QStringList &cells : lines) {
        QStringList shown{padded(cells[0], widths[0], false)};
        for (int column = 1; column < 4; ++column)
            shown << padded(cells[column], widths[column], true);
        text += shown.join(QStringLiteral("  ")) + QLatin1Char('\n');
    }
    return text;
}

QString workStatisticsCsv(const WorkStatistics &statistics) {
    QString text;
    for (const QStringList &cells : tableCells(statistics)) {
        QStringList fields;
        for (const QString &cell : cells)
            fields << csvField(cell);
        text += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text;
}
