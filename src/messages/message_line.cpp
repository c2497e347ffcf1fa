// Building and cutting message lines and bed notices.
#include "messages/message_line.h"

#include <QStringList>

// Builds and cuts the one line form that messages and bed notices share. Both builders write the
// four marked fields in the same order, and readMessageLine gets them back by letting GetData
// shorten one string step by step. readBedNotice works on fields already cut, so a line is cut
// once whichever kind it turns out to be.
QString GetData(const QString &StrBegin, const QString &StrEnd, QString &Data) {
    // Positions are counted from 1 as the line format was defined; 0 means absent.
    const qsizetype beginPosition = Data.indexOf(StrBegin) + 1 + StrBegin.size();
    const qsizetype endPosition = Data.indexOf(StrEnd) + 1;
    if (endPosition == 0)
        return {};
    // For "ūAù x" the positions are 2 and 3, so one character, "A", is taken and " x" stays in
    // Data.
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
    // The cuts must follow the order of the fields: each drops everything up to its end marker, so
    // a field passed over could not be read afterwards.
    fields.department = GetData(marker::departmentStart, marker::departmentEnd, line);
    fields.header = GetData(marker::headerStart, marker::headerEnd, line);
    fields.fontText = GetData(marker::fontStart, marker::fontEnd, line);
    fields.body = GetData(marker::bodyStart, marker::bodyEnd, line);
    return fields;
}

QString buildBedNotice(const BedNotice &notice) {
    QStringList ids;
    for (const qlonglong id : notice.bedIds)
        ids << QString::number(id);
    return marker::departmentStart + BedNotice::noticeDepartment + marker::departmentEnd +
           QStringLiteral(" ") + marker::headerStart + notice.department + marker::headerEnd +
           QStringLiteral("  ") + marker::fontStart + notice.sender + marker::fontEnd + QStringLiteral("  ") +
           marker::bodyStart + ids.join(QLatin1Char(',')) + marker::bodyEnd;
}

std::optional<BedNotice> readBedNotice(const MessageFields &fields) {
    if (fields.department != BedNotice::noticeDepartment)
        return std::nullopt;
    BedNotice notice;
    notice.department = fields.header;
    notice.sender = fields.fontText;
    // Empty parts are skipped: "12,,15" gives 12 and 15, and an empty body gives a notice without
    // beds. One part that is no number rejects the whole notice.
    for (const QString &text : fields.body.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qlonglong id = text.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        notice.bedIds.append(id);
    }
    return notice;
}
