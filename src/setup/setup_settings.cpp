// Reading and writing the server address and port of use.ini.
#include "setup/setup_settings.h"

#include "common/ini_file.h"

#include <QDir>

namespace {

const QString section = QStringLiteral("servers");
const QString ipKey = QStringLiteral("ip");
const QString portKey = QStringLiteral("port");

} // namespace

SetupSettings::SetupSettings(QString folder) : folder_(std::move(folder)) {}

QString SetupSettings::iniPath() const {
    return QDir(folder_).filePath(QStringLiteral("use.ini"));
}

QString SetupSettings::serverIp(const QString &localAddress) const {
    return IniFile(iniPath()).value(section, ipKey, localAddress);
}

QString SetupSettings::serverPort() const {
    return IniFile(iniPath()).value(section, portKey, QStringLiteral("3306"));
}

void SetupSettings::save(const QString &ip, const QString &port) const {
    IniFile ini(iniPath());
    ini.setValue(section, ipKey, ip);
    ini.setValue(section, portKey, port);
    ini.save();
}
