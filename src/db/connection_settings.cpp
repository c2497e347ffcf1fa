// Reading use.ini and checking the account file.
#include "db/connection_settings.h"

#include "common/errors.h"
#include "common/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ConnectionSettings ConnectionSettings::read(const SettingsFolders &folders) {
    return fromFile(folders.readable(QStringLiteral("use.ini")));
}

ConnectionSettings ConnectionSettings::read(const QString &folder) {
    return fromFile(QDir(folder).filePath(QStringLiteral("use.ini")));
}

ConnectionSettings ConnectionSettings::fromFile(const QString &path) {
    const IniFile ini(path);
    ConnectionSettings settings;
    // "localhost" would make the connector use a local socket; the local machine over TCP is meant.
    settings.host = ini.value(QStringLiteral("servers"), QStringLiteral("ip"), QStringLiteral("127.0.0.1"));
    if (settings.host.isEmpty())
        settings.host = QStringLiteral("127.0.0.1");
    settings.port = ini.value(QStringLiteral("servers"), QStringLiteral("port"), QStringLiteral("3306"));
    settings.live = ini.value(QStringLiteral("servers"), QStringLiteral("live")) == QStringLiteral("1");
    return settings;
}

int ConnectionSettings::portNumber() const {
    bool ok = false;
    const int number = port.trimmed().toInt(&ok);
    if (!ok || number <= 0 || number > 65535)
        throw WardError(QStringLiteral("use.ini 中的端口“%1”不是有效的端口号（1–65535）").arg(port));
    return number;
}

namespace {

// What reading one option file (and the files it includes) found for the group.
struct AccountSearch {
    bool groupFound = false;
    bool userFound = false;
};

// The value part of "key = value": without surrounding spaces and quotes. As for the connector, a "#"
// after the value is part of it.
QString optionValue(const QString &text) {
    QString value = text.trimmed();
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

void searchOptionFile(const QString &path, const QString &group, AccountSearch &found, int depth) {
    if (!QFileInfo::exists(path))
        throw WardError(QStringLiteral("找不到数据库账户文件 %1").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw WardError(QStringLiteral("无法读取数据库账户文件 %1").arg(path));
    const QString folder = QFileInfo(path).absolutePath();
    bool inGroup = false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('!'))) {
            // "!include FILE" and "!includedir FOLDER", which the connector follows as well.
            const QString directive = line.section(QLatin1Char(' '), 0, 0);
            const QString target = QDir(folder).absoluteFilePath(line.section(QLatin1Char(' '), 1).trimmed());
            if (depth >= 10)
                continue;
            if (directive == QStringLiteral("!include")) {
                searchOptionFile(target, group, found, depth + 1);
            } else if (directive == QStringLiteral("!includedir")) {
                const QDir included(target);
                for (const QString &name :
                     included.entryList({QStringLiteral("*.cnf")}, QDir::Files, QDir::Name))
                    searchOptionFile(included.filePath(name), group, found, depth + 1);
            }
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype end = line.indexOf(QLatin1Char(']'));
            // The connector compares group names without regard to case.
            inGroup = end > 0 && line.mid(1, end - 1).trimmed().compare(group, Qt::CaseInsensitive) == 0;
            found.groupFound = found.groupFound || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString key = (equals >= 0 ? line.left(equals) : line).trimmed();
        // The last user of the group is the one the connector logs in with.
        if (key == QStringLiteral("user"))
            found.userFound = equals >= 0 && !optionValue(line.mid(equals + 1)).isEmpty();
    }
}

} // namespace

void checkAccountFile(const QString &path, const QString &group) {
    AccountSearch found;
    searchOptionFile(path, group, found, 0);
    if (!found.groupFound)
        throw WardError(QStringLiteral("数据库账户文件 %1 中没有 [%2] 段").arg(path, group));
    if (!found.userFound)
        throw WardError(QStringLiteral("数据库账户文件 %1 的 [%2] 段中没有 user").arg(path, group));
}
