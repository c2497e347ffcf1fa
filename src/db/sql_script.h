// Splitting a SQL script (schema, demo data, fixtures) into single statements.
#pragma once

#include <QString>
#include <QStringList>

// The statements of script, without their closing ";". Semicolons inside quoted text, quoted names and
// comments do not end a statement; comments are kept with the statement that follows them.
QStringList splitSqlScript(const QString &script);
