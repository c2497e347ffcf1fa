// The ward session: who is logged in, the department worked in and the department's pick lists. One
// object for the run, filled by the login and the main window's show step, and handed by reference to
// every class that restricts queries to the department or stamps new rows with it.
#pragma once

#include <QString>
#include <QStringList>

struct WardContext {
    QString userName;     // yhm.xm of the logged-in user
    QString deptCode;     // yhm.ksmpy_1: the department worked in
    QString deptName;     // yhm.ksm_1
    QString homeDeptCode; // yhm.ksmpy: stamped into new personal records
    QString unitName;     // dw.dw_1: the hospital
    // Pick lists, every entry followed by a carriage return.
    QString staffNames;
    QString diagnoses;

    // The entries of a pick list, one per line.
    static QStringList entries(const QString &pickList) {
        return pickList.split(QLatin1Char('\r'), Qt::SkipEmptyParts);
    }
};
