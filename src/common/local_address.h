// The workstation's own IPv4 address, as shown by the settings program and used as the default server.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

// What the choice of the local address needs to know of one network interface.
struct InterfaceInfo {
    bool up = false;
    bool running = false;
    bool loopback = false;
    QList<QHostAddress> addresses;
};

// The first IPv4 address of the first interface that is up, running and not loopback, in the order
// given; "127.0.0.1" when there is none.
QString chooseLocalIpv4Address(const QList<InterfaceInfo> &interfaces);

// chooseLocalIpv4Address over the machine's interfaces in the order the system lists them.
QString localIpv4Address();
