// tovanctl log: its arguments and the trail's rows as a text table or as CSV, in the ward's words.
#pragma once

#include "db/trail_log.h"

#include <QStringList>
#include <optional>

// The arguments after the verb (--dept, --bed, --patient, --user, --from, --to, --csv), or what is
// wrong with them in problem.
struct LogArguments {
    TrailFilter filter;
    bool csv = false;
};
std::optional<LogArguments> parseLogArguments(const QStringList &arguments, QString &problem);

// The rows as a table with the columns 时间, 用户, 工作站, 科室, 操作, 床位, 患者, 改动 (the last one not
// padded), one line each, the titles first.
QString trailLogText(const QVector<TrailRow> &rows);
// The same columns as CSV with a header row.
QString trailLogCsv(const QVector<TrailRow> &rows);
