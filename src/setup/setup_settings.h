// The settings program's work without its window: the server address and port in use.ini.
#pragma once

#include <QString>

// use.ini in one folder (the executable's in the program), section "servers", keys "ip" and "port".
class SetupSettings {
public:
    explicit SetupSettings(QString folder);

    QString iniPath() const;

    // The stored server address, or localAddress when use.ini has none.
    QString serverIp(const QString &localAddress) const;
    // The stored server port, or "3306" when use.ini has none.
    QString serverPort() const;

    // Writes both keys as given, creating the file or the section where missing; every other line of
    // the file stays. Throws WardError when the file cannot be written.
    void save(const QString &ip, const QString &port) const;

private:
    QString folder_;
};
