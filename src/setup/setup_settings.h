// The settings program's work without its window: the server address and port in use.ini.
#pragma once

#include "common/settings_location.h"

#include <QString>

class Prompter;

// use.ini, section "servers", keys "ip" and "port": read and written where tovan reads it
// (SettingsFolders::readable and writable over the executable's folders in the program).
class SetupSettings {
public:
    explicit SetupSettings(SettingsFolders folders);

    // The file save() writes, which tovan reads afterwards.
    QString iniPath() const;

    // The stored server address, or localAddress when use.ini has none.
    QString serverIp(const QString &localAddress) const;
    // The stored server port, or "3306" when use.ini has none.
    QString serverPort() const;

    // Writes both keys, without the spaces around them, creating the file or the section where missing;
    // every other line of the file stays. An address that is neither an IPv4 address nor a host name, or
    // a port that is no number from 1 to 65535, is refused with a message and nothing is written: false
    // then. Throws WardError when the file cannot be written.
    bool save(const QString &ip, const QString &port, Prompter &prompter) const;

    // Four numbers 0 to 255 without leading zeros, joined by dots; or a host name: labels of letters,
    // digits and hyphens (not at either end), joined by dots, that are not all digits and dots.
    static bool isServerAddress(const QString &address);
    // A number from 1 to 65535 in digits.
    static bool isServerPort(const QString &port);

private:
    SettingsFolders folders_;
};
