// Program-wide date and time formats.
#include "common/date_formats.h"

#include <QLocale>
#include <atomic>

namespace dateformats {
namespace {
// Turns dates and times into text and back, with the formats looked up at each call. One flag,
// raised by install(), switches both directions from the system locale to the fixed patterns.
// Invalid values become empty text, and unreadable text becomes an invalid value.
std::atomic<bool> fixed{false};
}

void install() {
    fixed = true;
}
bool installed() {
    return fixed;
}

QString shortDateFormat() {
    return fixed ? dateFormat : QLocale::system().dateFormat(QLocale::ShortFormat);
}
QString longTimeFormat() {
    return fixed ? timeFormat : QLocale::system().timeFormat(QLocale::LongFormat);
}

QString formatDate(const QDate &date) {
    return date.isValid() ? date.toString(shortDateFormat()) : QString();
}

QString formatTime(const QTime &time) {
    return time.isValid() ? time.toString(longTimeFormat()) : QString();
}

QString formatDateTime(const QDateTime &dateTime) {
    if (!dateTime.isValid())
        return {};
    if (dateTime.time() == QTime(0, 0))
        return formatDate(dateTime.date());
    return formatDate(dateTime.date()) + QLatin1Char(' ') + formatTime(dateTime.time());
}

QDate parseDate(const QString &text) {
    const QString trimmed = text.trimmed();
    QDate date = QDate::fromString(trimmed, shortDateFormat());
    // The second pattern also takes single digits, such as 2024-3-5, which "yyyy-MM-dd" refuses.
    if (!date.isValid())
        date = QDate::fromString(trimmed, QStringLiteral("yyyy-M-d"));
    return date;
}

QTime parseTime(const QString &text) {
    const QString trimmed = text.trimmed();
    QTime time = QTime::fromString(trimmed, longTimeFormat());
    if (!time.isValid())
        time = QTime::fromString(trimmed, QStringLiteral("H:m:s"));
    // Text without seconds is the last attempt: "8:5" fails both patterns before it and is read
    // here as 08:05.
    if (!time.isValid())
        time = QTime::fromString(trimmed, QStringLiteral("H:m"));
    return time;
}

QDateTime parseDateTime(const QString &text) {
    const QString trimmed = text.trimmed();
    const qsizetype space = trimmed.indexOf(QLatin1Char(' '));
    // A date alone means midnight, which matches formatDateTime leaving midnight out.
    if (space < 0) {
        const QDate date = parseDate(trimmed);
        return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    }
    const QDate date = parseDate(trimmed.left(space));
    const QTime time = parseTime(trimmed.mid(space + 1));
    // One unreadable half makes the whole value invalid.
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

} // namespace dateformats
