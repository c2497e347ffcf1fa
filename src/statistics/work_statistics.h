// The work statistics: per doctor, how many of the department's stays discharged in a period the doctor
// admitted (收治人数) and managed (经治人数). One computation for the statistics window and tovanctl.
#pragma once

#include <QDate>
#include <QString>
#include <QVector>

class Connection;

struct WorkStatisticsRow {
    QString xm; // the doctor's name
    int sz = 0; // stays with this admitting doctor (szys)
    int jg = 0; // stays with this managing doctor (jgys)
    int hj = 0; // sz + jg
};

struct WorkStatistics {
    QVector<WorkStatisticsRow> rows; // ordered by name as the GBK bytes order
    int szTotal = 0;
    int jgTotal = 0;
};

// Counts the stays of crygl whose ksmpy is deptCode and whose cysj lies from `from` to `to`, both days
// included, per doctor name; a stay without an admitting (managing) doctor adds to no admitted (managed)
// count. One grouped query on jb. Throws DatabaseError.
WorkStatistics computeWorkStatistics(Connection &jb, const QString &deptCode, const QDate &from,
                                     const QDate &to);

// The printout's title: "start～end" + department name + "收治、经治人数统计单".
QString workStatisticsTitle(const QDate &from, const QDate &to, const QString &deptName);

// The table as text for a terminal (columns 姓名, 收治人数, 经治人数, 合计 and the sums) and as CSV with a
// header row; both end with a line break.
QString workStatisticsText(const WorkStatistics &statistics);
QString workStatisticsCsv(const WorkStatistics &statistics);
