// Discharged stays for the work statistics tests: stays written as "DEPT|cysj|szys|jgys" (NULL for a
// NULL doctor), and a small ward of December 2026 that the window and tovanctl tests share.
#pragma once

#include "support/ward_fixtures.h"

#include <QString>
#include <QStringList>

// The INSERT of the stays into jb.crygl (after the data module's rows).
inline QString staysSql(const QStringList &stays) {
    QString sql = dataModuleRowsSql() + QStringLiteral("USE jb;\n");
    const auto quoted = [](const QString &value) {
        return value == QStringLiteral("NULL") ? value : QLatin1Char('\'') + value + QLatin1Char('\'');
    };
    int bed = 0;
    for (const QString &stay : stays) {
        const QStringList f = stay.split(QLatin1Char('|'));
        sql += QStringLiteral("INSERT INTO crygl (ksmpy, cysj, rysj, byxm, bych, cwid, szys, jgys) VALUES "
                              "(%1, %2, '2026-11-01 09:00:00', '病人%3', '%3床', %3, %4, %5);\n")
                   .arg(quoted(f[0]), quoted(f[1]), QString::number(++bed), quoted(f[2]), quoted(f[3]));
    }
    return sql;
}

// December 2026 in XNK (心内科 of 测试医院): 李明 managed two stays and admitted none, 张海燕 admitted two
// and managed one; a stay without an admitting doctor, one of January and one of GK are not his or hers.
inline QString decemberStaysSql() {
    return staysSql({QStringLiteral("XNK|2026-12-10|张海燕|李明"),
                     QStringLiteral("XNK|2026-12-31|张海燕|张海燕"), QStringLiteral("XNK|2026-12-01||李明"),
                     QStringLiteral("XNK|2027-01-01|张海燕|李明"),
                     QStringLiteral("GK|2026-12-15|张海燕|王建军")});
}
