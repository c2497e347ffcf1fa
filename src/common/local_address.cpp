// Choosing the workstation's IPv4 address among its network interfaces.
#include "common/local_address.h"

#include <QNetworkInterface>

// Picks the IPv4 address the workstation goes by. localIpv4Address() copies the system's
// interfaces into plain InterfaceInfo values and leaves the choice to chooseLocalIpv4Address(),
// which asks the system nothing and so gives the same answer for the same list.
QString chooseLocalIpv4Address(const QList<InterfaceInfo> &interfaces) {
    for (const InterfaceInfo &candidate : interfaces) {
        if (!candidate.up || !candidate.running || candidate.loopback)
            continue;
        for (const QHostAddress &address : candidate.addresses) {
            // An interface not flagged as loopback can still carry a 127.x.x.x address, so the
            // address is tested too; IPv6 entries are passed over.
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
                return address.toString();
        }
    }
    return QStringLiteral("127.0.0.1");
}

QString localIpv4Address() {
    QList<InterfaceInfo> interfaces;
    for (const QNetworkInterface &system : QNetworkInterface::allInterfaces()) {
        const auto flags = system.flags();
        InterfaceInfo info;
        info.up = flags.testFlag(QNetworkInterface::IsUp);
        info.running = flags.testFlag(QNetworkInterface::IsRunning);
        info.loopback = flags.testFlag(QNetworkInterface::IsLoopBack);
        for (const QNetworkAddressEntry &entry : system.addressEntries())
            info.addresses.append(entry.ip());
        interfaces.append(std::move(info));
    }
    return chooseLocalIpv4Address(interfaces);
}
