// A message relay played by the test on 127.0.0.1: it accepts workstations, keeps their sockets so a
// test can read what they sent and send them lines, and otherwise says nothing.
#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

class RelayStandIn {
public:
    RelayStandIn();
    quint16 port() const { return server_.serverPort(); }
    // The index-th workstation that connected, waiting up to 5 s for it; nullptr when none came.
    QTcpSocket *client(int index);
    int clientCount() const { return static_cast<int>(clients_.size()); }
    // The next complete line the socket sent, without its CR LF (waits up to 5 s).
    static QByteArray lineFrom(QTcpSocket *socket);

private:
    QTcpServer server_;
    QList<QTcpSocket *> clients_;
};

// The stand-in of this test program that fresh wards point at (see TestDatabase::freshWard), so a main
// window's show step finds a relay whatever runs on the machine.
RelayStandIn &silentRelay();
