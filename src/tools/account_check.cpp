// The account checks of tovanctl check.
#include "tools/account_check.h"

#include "db/audit_trail.h"
#include "db/connection.h"

#include <QFileInfo>
#include <QSet>

// Reports on the account without changing anything: one check reads a file's permission bits, the
// other compares the account's own grants with a fixed allowance per database. Both return text
// for the caller to show, empty when there is nothing to report; a file that does not exist gives
// no warning either. The grants arrive as one row per privilege, and each row is judged on its
// own.
QString accountFileWarning(const QString &path) {
    const QFileInfo file(path);
    if (!file.exists() || !(file.permissions() & QFileDevice::ReadOther))
        return {};
    return QStringLiteral("账户文件 %1 其他用户也能读取（建议 chmod 640，属组为病区用户的组）").arg(path);
}

QStringList extraPrivileges(Connection &connection) {
    static const QSet<QString> readOnly{QStringLiteral("SELECT")};
    static const QSet<QString> appendOnly{QStringLiteral("SELECT"), QStringLiteral("INSERT")};
    static const QSet<QString> readWrite{QStringLiteral("SELECT"), QStringLiteral("INSERT"),
                                         QStringLiteral("UPDATE"), QStringLiteral("DELETE")};
    // CURRENT_USER() is user@host; information_schema names the grantee 'user'@'host'.
    const QString grantee = QStringLiteral("(SELECT CONCAT('''', SUBSTRING_INDEX(CURRENT_USER(), '@', 1), "
                                           "'''@''', SUBSTRING_INDEX(CURRENT_USER(), '@', -1), ''''))");
    // The single arg() fills all four %1. Levels without a database or object select '' there, so
    // every row has the same four columns and an empty database means a global grant.
    const QueryResult granted = connection.query(
        QStringLiteral("SELECT '' AS db, '' AS tbl, PRIVILEGE_TYPE, IS_GRANTABLE "
                       "FROM information_schema.USER_PRIVILEGES WHERE GRANTEE = %1 "
                       "UNION ALL SELECT TABLE_SCHEMA, '', PRIVILEGE_TYPE, IS_GRANTABLE "
                       "FROM information_schema.SCHEMA_PRIVILEGES WHERE GRANTEE = %1 "
                       "UNION ALL SELECT TABLE_SCHEMA, TABLE_NAME, PRIVILEGE_TYPE, IS_GRANTABLE "
                       "FROM information_schema.TABLE_PRIVILEGES WHERE GRANTEE = %1 "
                       "UNION ALL SELECT TABLE_SCHEMA, CONCAT(TABLE_NAME, '.', COLUMN_NAME), PRIVILEGE_TYPE, "
                       "IS_GRANTABLE FROM information_schema.COLUMN_PRIVILEGES WHERE GRANTEE = %1")
            .arg(grantee));
    QStringList extra;
    // IS_GRANTABLE comes with each privilege, so a scope with several grantable ones would repeat
    // its GRANT OPTION line; each line is kept once, in order of first appearance.
    const auto note = [&extra](const QString &line) {
        if (!extra.contains(line))
            extra.append(line);
    };
    for (const auto &row : granted.rows) {
        const QString database = row[0].toString();
        const QString object = row[1].toString();
        const QString privilege = row[2].toString().toUpper();
        const QString scope = database.isEmpty() ? QStringLiteral("*.*")
                              : object.isEmpty() ? database + QStringLiteral(".*")
                                                 : database + QLatin1Char('.') + object;
        // Tested before USAGE is skipped, as a USAGE row can still carry the grant option.
        if (row[3].toString().compare(QStringLiteral("YES"), Qt::CaseInsensitive) == 0)
            note(scope + QStringLiteral(" GRANT OPTION"));
        if (privilege == QStringLiteral("USAGE")) // "no privileges" of an account
            continue;
        // The trail is only added to and read: UPDATE or DELETE on jb.* reach it too, so the ward tables
        // are granted one by one.
        const bool trail =
            object.section(QLatin1Char('.'), 0, 0).compare(AuditTrail::tableName, Qt::CaseInsensitive) == 0;
        // A column grant's object is "table.column", hence the cut at the dot above. UPDATE on
        // jb.* has an empty object and is reported, while UPDATE on another table of jb passes.
        const bool wardTable = database == QStringLiteral("jb") && !object.isEmpty() && !trail;
        // Global rows match no database here, so even SELECT on *.* is reported.
        const bool needed = (database == QStringLiteral("xytx") && readOnly.contains(privilege)) ||
                            (database == QStringLiteral("jb") && appendOnly.contains(privilege)) ||
                            (wardTable && readWrite.contains(privilege));
        if (!needed)
            note(scope + QLatin1Char(' ') + privilege);
    }
    return extra;
}
