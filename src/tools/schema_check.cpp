// Schema check against information_schema.
#include "tools/schema_check.h"

#include "db/connection.h"
#include "db/sql_script.h"

#include <QFile>
#include <QRegularExpression>

// Reads the script statement by statement: USE sets the database for the tables after it, CREATE
// TABLE adds a table, and other statements are skipped. Columns are recognised line by line, so
// the script must keep each one on its own line.
ExpectedSchema parseSchemaScript(const QString &script) {
    ExpectedSchema schema;
    static const QRegularExpression useDatabase(QStringLiteral("^USE\\s+`?(\\w+)`?$"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression createTable(
        QStringLiteral("^CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?`?(\\w+)`?\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    // Captures the name and the bare type word: "xm varchar(20)" gives "xm" and "varchar", since
    // \w+ stops at the parenthesis.
    static const QRegularExpression columnLine(QStringLiteral("^`?(\\w+)`?\\s+(\\w+)"));
    static const QRegularExpression keyLine(
        QStringLiteral("^(PRIMARY|KEY|UNIQUE|INDEX|CONSTRAINT|FOREIGN|FULLTEXT)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression textType(
        QStringLiteral("^(CHAR|VARCHAR|TINYTEXT|TEXT|MEDIUMTEXT|LONGTEXT)$"),
        QRegularExpression::CaseInsensitiveOption);
    QString database;
    for (const QString &statement : splitSqlScript(script)) {
        QStringList lines;
        for (const QString &line : statement.split(QLatin1Char('\n'))) {
            // Comment lines are dropped first, so that lines.first() is the statement itself even
            // under a leading comment.
            const QString t = line.trimmed();
            if (!t.isEmpty() && !t.startsWith(QStringLiteral("--")))
                lines.append(t);
        }
        if (lines.isEmpty())
            continue;
        const auto use = useDatabase.match(lines.first());
        if (use.hasMatch()) {
            database = use.captured(1);
            continue;
        }
        const auto create = createTable.match(lines.first());
        if (!create.hasMatch())
            continue;
        QVector<ExpectedColumn> &columns = schema[database][create.captured(1)];
        for (int i = 1; i < lines.size(); ++i) {
            const QString &line = lines[i];
            // Without this test "PRIMARY KEY (id)" would pass as a column PRIMARY of type KEY. The
            // \b in keyLine still lets a column such as keyname through.
            if (line.startsWith(QLatin1Char(')')) || keyLine.match(line).hasMatch())
                continue;
            const auto column = columnLine.match(line);
            if (column.hasMatch())
                columns.append({column.captured(1), textType.match(column.captured(2)).hasMatch()});
        }
    }
    return schema;
}

// Q_INIT_RESOURCE must be expanded outside any namespace, hence a static function at file scope.
static void initSchemaResource() {
    Q_INIT_RESOURCE(db);
}

ExpectedSchema builtInSchema() {
    // The schema is a resource of the core library, which a static link does not register by itself.
    initSchemaResource();
    QFile file(QStringLiteral(":/db/schema.sql"));
    // An empty schema is not taken for a match: checkSchema turns it into a problem.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseSchemaScript(QString::fromUtf8(file.readAll()));
}

SchemaReport checkSchema(Connection &connection, const ExpectedSchema &expected) {
    SchemaReport report;
    if (expected.isEmpty())
        report.problems.append(QStringLiteral("程序内置的数据库结构为空"));
    for (auto db = expected.cbegin(); db != expected.cend(); ++db) {
        const QueryResult rows =
            connection.query(QStringLiteral("SELECT table_name, column_name, data_type, character_set_name "
                                            "FROM information_schema.columns WHERE table_schema = ?"),
                             {db.key()});
        // table -> column -> (data type, character set)
        QMap<QString, QMap<QString, QPair<QString, QString>>> present;
        // Names are lower-cased here and at each lookup, so differences in case between script and
        // server do not count. A NULL character set becomes an empty string.
        for (const auto &row : rows.rows)
            present[row[0].toString().toLower()][row[1].toString().toLower()] = {row[2].toString().toLower(),
                                                                                 row[3].toString().toLower()};
        // information_schema lists only what the account may see, so no rows can mean either
        // cause. The tables are then not reported one by one.
        if (present.isEmpty()) {
            report.problems.append(QStringLiteral("缺少数据库 %1（或没有访问权限）").arg(db.key()));
            continue;
        }
        for (auto table = db->cbegin(); table != db->cend(); ++table) {
            ++report.tablesChecked;
            const auto found = present.constFind(table.key().toLower());
            if (found == present.cend()) {
                // The check command of tovanctl looks for this exact text to add its hint about
                // the trail table.
                report.problems.append(QStringLiteral("缺少表 %1.%2").arg(db.key(), table.key()));
                continue;
            }
            for (const ExpectedColumn &column : *table) {
                ++report.columnsChecked;
                const auto have = found->constFind(column.name.toLower());
                if (have == found->cend()) {
                    report.problems.append(
                        QStringLiteral("缺少字段 %1.%2.%3").arg(db.key(), table.key(), column.name));
                    continue;
                }
                // Only character columns have a character set. For an expected text column,
                // utf8mb4 is reported by that name, while an int column, having none, is reported
                // by its type.
                const bool isText = !have->second.isEmpty();
                if (column.text && (!isText || have->second != QStringLiteral("latin1")))
                    report.problems.append(
                        QStringLiteral("字段 %1.%2.%3 的字符集是 %4，应为 latin1")
                            .arg(db.key(), table.key(), column.name, isText ? have->second : have->first));
            }
        }
    }
    return report;
}
