// The program-wide date and time formats. Until the start-up fixes them they follow the workstation's
// regional settings; afterwards every conversion without an explicit format uses "yyyy-MM-dd" and
// "hh:mm:ss" (24-hour), whatever the regional settings say.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace dateformats {

inline const QString dateFormat = QStringLiteral("yyyy-MM-dd");
inline const QString timeFormat = QStringLiteral("HH:mm:ss");

// Fixes the program's formats for the rest of the run.
void install();
bool installed();

QString shortDateFormat(); // the format in force for dates
QString longTimeFormat();  // the format in force for times

QString formatDate(const QDate &date);
QString formatTime(const QTime &time);
// Date and time joined by a space; a time of exactly midnight is left out, as the platform's
// conversion of a date-time to text does.
QString formatDateTime(const QDateTime &dateTime);

// Parses text in the formats in force; an invalid value when the text is not a date (or date-time).
QDate parseDate(const QString &text);
QDateTime parseDateTime(const QString &text);
QTime parseTime(const QString &text);

} // namespace dateformats
