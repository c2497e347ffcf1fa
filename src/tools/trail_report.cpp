// The trail as tovanctl log prints it.
#include "tools/trail_report.h"

#include "common/text_table.h"
#include "tools/command_options.h"

#include <algorithm>

namespace {

// Turns trail rows into printed text, and the log verb's arguments into the filter that selects
// such rows. tableCells builds one grid of strings with the titles as its first line, and both
// trailLogText and trailLogCsv format that same grid, so the two outputs agree in columns and
// wording. The titles' number and order must match the cells that tableCells appends.
const QStringList &columnTitles() {
    static const QStringList titles{QStringLiteral("时间"), QStringLiteral("用户"), QStringLiteral("工作站"),
                                    QStringLiteral("科室"), QStringLiteral("操作"), QStringLiteral("床位"),
                                    QStringLiteral("患者"), QStringLiteral("改动")};
    return titles;
}

QVector<QStringList> tableCells(const QVector<TrailRow> &rows) {
    QVector<QStringList> lines{columnTitles()};
    for (const TrailRow &row : rows)
        lines.append({row.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), trailUserText(row),
                      row.address, row.deptCode, trailActionName(row.action), row.beds, trailPatientText(row),
                      trailChangesText(row.action, row.changes)});
    return lines;
}

} // namespace

std::optional<LogArguments> parseLogArguments(const QStringList &arguments, QString &problem) {
    LogArguments parsed;
    QString from, to;
    // The options hold addresses of parsed, from and to, so readCommandOptions writes straight
    // into them.
    const CommandOptions options{{{QStringLiteral("--dept"), &parsed.filter.deptCode},
                                  {QStringLiteral("--bed"), &parsed.filter.bed},
                                  {QStringLiteral("--patient"), &parsed.filter.patient},
                                  {QStringLiteral("--user"), &parsed.filter.userCode},
                                  {QStringLiteral("--from"), &from},
                                  {QStringLiteral("--to"), &to}},
                                 {{QStringLiteral("--csv"), &parsed.csv}}};
    if (!readCommandOptions(arguments, options, problem))
        return std::nullopt;
    // The days are first read as text, so that an option not given stays empty and leaves its
    // filter day invalid. The first bad day ends the check, with readDay's problem.
    if ((!from.isEmpty() && !readDay(QStringLiteral("--from"), from, parsed.filter.from, problem)) ||
        (!to.isEmpty() && !readDay(QStringLiteral("--to"), to, parsed.filter.to, problem)))
        return std::nullopt;
    // Compared only when both ends are given. The same day for both is accepted and selects a
    // single day.
    if (parsed.filter.from.isValid() && parsed.filter.to.isValid() && parsed.filter.from > parsed.filter.to) {
        problem = QStringLiteral("--from %1 晚于 --to %2").arg(from, to);
        return std::nullopt;
    }
    return parsed;
}

QString trailLogText(const QVector<TrailRow> &rows) {
    const QVector<QStringList> lines = tableCells(rows);
    const int columns = static_cast<int>(columnTitles().size());
    QVector<int> widths(columns, 0);
    // Widths are measured in terminal columns, since a Chinese character takes two: 时间 is 2
    // characters but 4 columns. The last column is left at 0, as nothing follows it.
    for (const QStringList &cells : lines)
        for (int column = 0; column < columns - 1; ++column)
            widths[column] = std::max(widths[column], displayWidth(cells[column]));
    QString text;
    for (const QStringList &cells : lines) {
        QStringList shown;
        for (int column = 0; column < columns - 1; ++column)
            shown << padded(cells[column], widths[column], false);
        shown << cells.last();
        // Trimming drops the padding left at the end of a line whose last cell is empty.
        text += shown.join(QStringLiteral("  ")).trimmed() + QLatin1Char('\n');
    }
    return text;
}

QString trailLogCsv(const QVector<TrailRow> &rows) {
    QString text;
    for (const QStringList &cells : tableCells(rows)) {
        QStringList fields;
        // Titles and cells alike go through csvField, so a comma inside a cell does not split it.
        for (const QString &cell : cells)
            fields << csvField(cell);
        text += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text;
}
