// Reading use.ini.
#include "db/connection_settings.h"

#include "common/errors.h"
#include "common/ini_file.h"

#include <QDir>

ConnectionSettings ConnectionSettings::read(const QString &folder) {
    const IniFile ini(QDir(folder).filePath(QStringLiteral("use.ini")));
    ConnectionSettings settings;
    // "localhost" would make the connector use a local socket; the local machine over TCP is meant.
    settings.host = ini.value(QStringLiteral("servers"), QStringLiteral("ip"), QStringLiteral("127.0.0.1"));
    if (settings.host.isEmpty())
        settings.host = QStringLiteral("127.0.0.1");
    settings.port = ini.value(QStringLiteral("servers"), QStringLiteral("port"), QStringLiteral("3306"));
    return settings;
}

int ConnectionSettings::portNumber() const {
    bool ok = false;
    const int number = port.trimmed().toInt(&ok);
    if (!ok || number <= 0 || number > 65535)
        throw WardError(QStringLiteral("'%1'不是有效的端口号").arg(port));
    return number;
}
