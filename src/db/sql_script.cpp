// SQL script splitter.
#include "db/sql_script.h"

// Splits a script in one pass, collecting characters in current and cutting at semicolons outside
// quotes and comments. The open quote character is the only state carried between characters,
// while a comment is copied whole in one step. Statements are trimmed, and blank ones are dropped.
QStringList splitSqlScript(const QString &script) {
    QStringList statements;
    QString current;
    QChar quote; // the open quote character, or null outside quotes
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script[i];
        const QChar next = i + 1 < n ? script[i + 1] : QChar();
        if (!quote.isNull()) {
            current += c;
            // A backslash takes the next character with it, so the quote in 'it\'s' does not close
            // the text. Backtick names have no such escape.
            if (c == QLatin1Char('\\') && quote != QLatin1Char('`') && i + 1 < n) {
                current += next;
                ++i;
            } else if (c == quote) {
                if (next == quote) { // a doubled quote stays inside the text
                    current += next;
                    ++i;
                } else {
                    quote = QChar();
                }
            }
            continue;
        }
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            const qsizetype end = script.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? n : end;
            current += script.mid(i, stop - i);
            // One short of the stop, since the loop's ++i then lands on the line break, which is
            // copied as ordinary text.
            i = stop - 1;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            current += script.mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
            current += c;
            continue;
        }
        if (c == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty())
                statements.append(current.trimmed());
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty()) {
        // A trailing comment alone is no statement.
        bool onlyComments = true;
        // Blank lines and lines starting with "--" do not count; a line of any other kind makes
        // the remainder a statement, even without a closing semicolon.
        for (const QString &line : current.split(QLatin1Char('\n'))) {
            const QString t = line.trimmed();
            if (!t.isEmpty() && !t.startsWith(QStringLiteral("--")))
                onlyComments = false;
        }
        if (!onlyComments)
            statements.append(current.trimmed());
    }
    return statements;
}
