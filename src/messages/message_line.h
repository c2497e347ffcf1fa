// A message line in its plain form: department, header (time and sender), font text and body, each
// between its two marker characters, and the field cutter GetData that reads them back; and the bed
// notice of the live bed board, a line of the same form.
#pragma once

#include <QList>
#include <QString>
#include <QTime>
#include <optional>

// The marker characters around the fields.
namespace marker {
inline const QString departmentStart = QStringLiteral("ū");
inline const QString departmentEnd = QStringLiteral("ù");
inline const QString headerStart = QStringLiteral("ā");
inline const QString headerEnd = QStringLiteral("à");
inline const QString fontStart = QStringLiteral("ē");
inline const QString fontEnd = QStringLiteral("è");
inline const QString bodyStart = QStringLiteral("ō");
inline const QString bodyEnd = QStringLiteral("ò");
} // namespace marker

// Takes the field between StrBegin and StrEnd out of Data and drops from Data everything up to the end
// marker. A missing start marker starts the field at the beginning of Data; a missing end marker gives an
// empty field and leaves Data as it was; an end marker before the start gives an empty field.
QString GetData(const QString &StrBegin, const QString &StrEnd, QString &Data);

struct MessageFields {
    QString department;
    QString header;   // "hh:mm:ss name: "
    QString fontText; // the sender's font text
    QString body;     // five spaces and the typed text
};

// The plain form of a message sent at time (the server's clock) by userName of department.
QString buildMessageLine(const QString &department, const QTime &time, const QString &userName,
                         const QString &fontText, const QString &typedText);

// The fields of a plain message line, cut in the order department, header, font, body.
MessageFields readMessageLine(QString line);

// A bed notice: which beds (cwbh.id) a live workstation of department has just written. It travels as a
// message line whose department field is noticeDepartment, and carries the department in the header
// field, the sending workstation in the font field and the bed ids, comma-separated, in the body.
struct BedNotice {
    // Longer than any department code (ksmpy holds 20 bytes), so no workstation's department equals it:
    // older workstations drop the line as another department's and show nothing.
    static inline const QString noticeDepartment = QStringLiteral("~tovan~live~bed~notice~");

    QString department;
    QString sender; // the workstation that wrote the beds, so it can pass over its own notices
    QList<qlonglong> bedIds;
};

QString buildBedNotice(const BedNotice &notice);
// The notice a cut line carries; nothing for a message, or for a notice whose ids are not numbers.
std::optional<BedNotice> readBedNotice(const MessageFields &fields);
