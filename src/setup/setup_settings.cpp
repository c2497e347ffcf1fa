// Reading and writing the server address and port of use.ini.
#include "setup/setup_settings.h"

#include "common/ini_file.h"
#include "common/prompter.h"

#include <QStringList>
#include <algorithm>

namespace {

// Reads and writes two values of one use.ini section, and decides which texts may be written. The
// getters and save each call settingsIni anew, so no file contents are kept in the object between
// calls. The checks guard save alone: a stored value is returned by the getters as it stands, even
// one that save would refuse.
const QString section = QStringLiteral("servers");
const QString ipKey = QStringLiteral("ip");
const QString portKey = QStringLiteral("port");

// ASCII digits only, and false for an empty text, so callers may pass the text to toInt once they
// have bounded its length.
bool allDigits(const QString &text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool isIpv4Address(const QString &address) {
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    // An empty part, as in "10.0..5", fails allDigits. The three-digit limit comes before toInt,
    // so the number cannot overflow: "256" gets that far and fails the range, "010" fails on its
    // zero.
    for (const QString &part : parts) {
        // A leading zero would be read as an octal number by the resolver.
        if (!allDigits(part) || part.size() > 3 || (part.size() > 1 && part.startsWith(QLatin1Char('0'))) ||
            part.toInt() > 255)
            return false;
    }
    return true;
}

bool isHostLabel(const QString &label) {
    if (label.isEmpty() || label.size() > 63 || label.startsWith(QLatin1Char('-')) ||
        label.endsWith(QLatin1Char('-')))
        return false;
    return std::all_of(label.begin(), label.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-';
    });
}

} // namespace

namespace {
const QString useIni = QStringLiteral("use.ini");
}

SetupSettings::SetupSettings(SettingsFolders folders) : folders_(std::move(folders)) {}

QString SetupSettings::iniPath() const {
    return folders_.writable(useIni);
}

QString SetupSettings::serverIp(const QString &localAddress) const {
    return settingsIni(folders_, useIni).value(section, ipKey, localAddress);
}

QString SetupSettings::serverPort() const {
    return settingsIni(folders_, useIni).value(section, portKey, QStringLiteral("3306"));
}

bool SetupSettings::isServerAddress(const QString &address) {
    const bool digitsAndDots = std::all_of(address.begin(), address.end(),
                                           [](QChar c) { return c == u'.' || (c >= u'0' && c <= u'9'); });
    // A text of digits and dots must be a full IPv4 address: "10.0.0" is refused here, although
    // its three parts would pass as host labels. An empty text also takes this branch and is
    // refused.
    if (digitsAndDots)
        return isIpv4Address(address);
    if (address.size() > 253)
        return false;
    const QStringList labels = address.split(QLatin1Char('.'));
    // A dot at the start or end leaves an empty label, so "ward." is refused.
    return std::all_of(labels.begin(), labels.end(), isHostLabel);
}

bool SetupSettings::isServerPort(const QString &port) {
    // Five digits at most keep toInt within range; "65536" passes the length test and fails the
    // upper bound.
    return allDigits(port) && port.size() <= 5 && port.toInt() >= 1 && port.toInt() <= 65535;
}

bool SetupSettings::save(const QString &ip, const QString &port, Prompter &prompter) const {
    const QString address = ip.trimmed();
    const QString portText = port.trimmed();
    QString refusal;
    if (address.isEmpty())
        refusal = QStringLiteral("服务器IP地址记录不全\r\r不能保存!");
    else if (!isServerAddress(address))
        refusal = QStringLiteral("服务器IP地址不正确\r\r不能保存!");
    else if (portText.isEmpty())
        refusal = QStringLiteral("服务器端口记录不全\r\r不能保存!");
    else if (!isServerPort(portText))
        refusal = QStringLiteral("服务器端口应为1到65535之间的数字\r\r不能保存!");
    // Only the first failure is reported, the address before the port. Returning here, before the
    // file is opened for change, keeps a good address from being stored beside a bad port.
    if (!refusal.isEmpty()) {
        prompter.tell(refusal, QStringLiteral("小错误"), Prompter::Icon::Error);
        return false;
    }
    IniFile ini = settingsIni(folders_, useIni);
    ini.setValue(section, ipKey, address);
    ini.setValue(section, portKey, portText);
    ini.save();
    return true;
}
