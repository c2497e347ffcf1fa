// A message line in its plain form: department, header (time and sender), font text and body, each
// between its two marker characters, and the field cutter GetData that reads them back.
#pragma once

#include <QString>
#include <QTime>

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
