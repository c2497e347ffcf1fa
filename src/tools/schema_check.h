// Checking a server against the ward schema: every table and field the program uses is there, and
// every text column declares latin1 (the stored-text convention needs it).
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class Connection;

struct ExpectedColumn {
    QString name;
    bool text = false; // a CHAR/VARCHAR/TEXT column that must be latin1
};

// database -> table -> columns in order
using ExpectedSchema = QMap<QString, QMap<QString, QVector<ExpectedColumn>>>;

// The tables and columns of the schema script (the program's own schema.sql, built in).
ExpectedSchema parseSchemaScript(const QString &script);
ExpectedSchema builtInSchema();

struct SchemaReport {
    QStringList problems; // one readable line per missing database, table or column or wrong charset
    int tablesChecked = 0;
    int columnsChecked = 0;
    bool ok() const { return problems.isEmpty(); }
};

// Reads information_schema over connection and compares it with expected.
SchemaReport checkSchema(Connection &connection, const ExpectedSchema &expected);
