// Building and cutting message lines.
#include "messages/message_line.h"

QString GetData(const QString &StrBegin, const QString &StrEnd, QString &Data) {
    // Positions are counted from 1 as the line format was defined; 0 means absent.
    const qsizetype beginPosition = Data.indexOf(StrBegin) + 1 + StrBegin.size();
    const qsizetype endPosition = Data.indexOf(StrEnd) + 1;
    if (endPosition == 0)
        return {};
    const QString field =
        endPosition > beginPosition ? Data.mid(beginPosition - 1, endPosition - beginPosition) : QString();
    Data = Data.mid(endPosition - 1 + StrEnd.size());
    return field;
}

QString buildMessageLine(const QString &department, const QTime &time, const QString &userName,
                         const QString &fontText, const QString &typedText) {
    return marker::departmentStart + department + marker::departmentEnd + QStringLiteral(" ") +
           marker::headerStart + time.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" ") + userName +
           QStringLiteral(": ") + marker::headerEnd + QStringLiteral("  ") + marker::fontStart + fontText +
           marker::fontEnd + QStringLiteral("  ") + marker::bodyStart + QStringLiteral("     ") + typedText +
           marker::bodyEnd;
}

MessageFields readMessageLine(QString line) {
    MessageFields fields;
    fields.department = GetData(marker::departmentStart, marker::departmentEnd, line);
    fields.header = GetData(marker::headerStart, marker::headerEnd, line);
    fields.fontText = GetData(marker::fontStart, marker::fontEnd, line);
    fields.body = GetData(marker::bodyStart, marker::bodyEnd, line);
    return fields;
}
