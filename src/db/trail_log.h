// Reading the trail of the ward's writes back: its rows chosen by department, bed, patient, user and
// period, newest first, and the readable text of their field changes (for tovanctl log and the bed order
// editor's 历史 list).
#pragma once

#include "db/audit_trail.h"

#include <QDate>
#include <QDateTime>
#include <QVector>

class Connection;

// Which rows to read; an empty field does not restrict.
struct TrailFilter {
    QString deptCode; // czjl.ksmpy
    QString bed;      // a bed named in czjl.cw ("1床", or one side of "1床→2床")
    QString patient;  // the patient's name (byxm) or record key (byid)
    QString userCode; // czjl.yhdm, the login code
    QDate from;       // first day, included
    QDate to;         // last day, included
    int limit = 0;    // the newest rows only; 0: every row
};

// One row of the trail as read.
struct TrailRow {
    qint64 id = 0;
    QDateTime time; // the server's time of the write
    QString userCode;
    QString userName;
    QString address; // the workstation's
    QString deptCode;
    QString action; // the stored code; trailActionName gives its name
    QString beds;
    QString patientName;
    QString patientId;
    QList<FieldChange> changes;
};

// The rows of jb.czjl that the filter chooses, newest first (by time, then by the order written).
QVector<TrailRow> readTrail(Connection &jb, const TrailFilter &filter);

// The name the ward knows a changed field by ("床号" for cwbh.mc), read in the table the action writes;
// a field without one keeps its column name.
QString trailFieldName(const QString &actionCode, const QString &field);
// The changes as one line: "床号 1床→2床；姓名 （空）→张三", an empty value shown as "（空）" and a stored
// code in its words (计划出院 "1" as 今日出院).
QString trailChangesText(const QString &actionCode, const QList<FieldChange> &changes);
// The patient as shown: the name, with the record key in brackets when there is one.
QString trailPatientText(const TrailRow &row);
// The user as shown: the name with the login code in brackets.
QString trailUserText(const TrailRow &row);
