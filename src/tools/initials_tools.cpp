// tovanctl's pinyin verbs: argument parsing, names from a stream, and the batched rebuild of grzl.xmpy.
#include "tools/initials_tools.h"

#include "db/connection.h"
#include "common/gbk.h"
#include "patients/pinyin.h"

#include <QIODevice>
#include <algorithm>
#include <limits>

namespace {

std::optional<int> integerArgument(const QString &text, int lowest, int highest) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<InitialsArguments> parseInitialsArguments(const QStringList &arguments) {
    InitialsArguments parsed;
    for (qsizetype i = 0; i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size())
            return std::nullopt;
        const QString &name = arguments[i];
        const QString &value = arguments[i + 1];
        std::optional<int> number;
        if (name == QStringLiteral("--options")) {
            number = integerArgument(value, 0, 7);
            if (number)
                parsed.options = *number;
        } else if (name == QStringLiteral("--max")) {
            number = integerArgument(value, 0, std::numeric_limits<int>::max());
            if (number)
                parsed.maxLength = *number;
        }
        if (!number)
            return std::nullopt;
    }
    return parsed;
}

void writeInitialsOfLines(QIODevice &input, QIODevice &output, const InitialsArguments &arguments) {
    for (;;) {
        QByteArray line = input.readLine();
        if (line.isEmpty())
            break; // end of input; an empty line still holds its line feed
        if (line.endsWith('\n'))
            line.chop(line.endsWith("\r\n") ? 2 : 1);
        const QString name = QString::fromUtf8(line);
        QByteArray initials =
            pinyinInitials(gbk::encode(name), arguments.options, arguments.maxLength).toUtf8();
        initials.append('\n');
        output.write(initials);
    }
}

std::optional<ReindexArguments> parseReindexArguments(const QStringList &arguments) {
    ReindexArguments parsed;
    if (arguments.isEmpty())
        return parsed;
    if (arguments.size() == 2 && arguments[0] == QStringLiteral("--dept") && !arguments[1].isEmpty()) {
        parsed.deptCode = arguments[1];
        return parsed;
    }
    return std::nullopt;
}

ReindexCount reindexInitials(Connection &jb, const std::optional<QString> &deptCode, int batchSize,
                             const std::function<void(qint64 done, qint64 total)> &progress) {
    batchSize = std::max(batchSize, 1);
    const QueryResult keys =
        deptCode
            ? jb.query(QStringLiteral("SELECT byid FROM grzl WHERE zwid2 = ? ORDER BY byid"), {*deptCode})
            : jb.query(QStringLiteral("SELECT byid FROM grzl ORDER BY byid"));
    const qint64 total = keys.rows.size();
    ReindexCount count;
    for (qint64 start = 0; start < total; start += batchSize) {
        const qint64 size = std::min<qint64>(batchSize, total - start);
        QVariantList batchKeys;
        batchKeys.reserve(size);
        for (qint64 k = start; k < start + size; ++k)
            batchKeys.append(keys.rows[k][0]);
        QString placeholders = QStringLiteral("?");
        placeholders += QStringLiteral(",?").repeated(size - 1);

        Transaction transaction(jb);
        const QueryResult records =
            jb.query(QStringLiteral("SELECT byid, byxm, xmpy FROM grzl WHERE byid IN (%1) FOR UPDATE")
                         .arg(placeholders),
                     batchKeys);
        for (const QVector<QVariant> &record : records.rows) {
            const QString initials = pinyinInitialsOfName(record[1].toString());
            if (!isNullValue(record[2]) && record[2].toString() == initials)
                continue;
            jb.execute(QStringLiteral("UPDATE grzl SET xmpy = ? WHERE byid = ?"), {initials, record[0]});
            ++count.updated;
        }
        transaction.commit();
        count.records += records.rows.size();
        if (progress)
            progress(start + size, total);
    }
    return count;
}
