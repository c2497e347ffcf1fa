// The test's stand-in relay.
#include "support/relay_stand_in.h"

#include <QTest>

// Collects connections in arrival order through a handler that runs only while events are
// processed. That is why client and lineFrom wait with qWaitFor, which keeps the event loop
// turning, instead of blocking.
RelayStandIn::RelayStandIn() {
    if (!server_.listen(QHostAddress::LocalHost))
        qFatal("the stand-in relay cannot listen: %s", qPrintable(server_.errorString()));
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        // One signal may cover several pending connections, so the queue is drained until it gives
        // nullptr.
        while (QTcpSocket *socket = server_.nextPendingConnection())
            clients_.append(socket);
    });
}

QTcpSocket *RelayStandIn::client(int index) {
    if (!QTest::qWaitFor([&] { return clients_.size() > index; }, 5000))
        return nullptr;
    return clients_[index];
}

QByteArray RelayStandIn::lineFrom(QTcpSocket *socket) {
    if (socket == nullptr || !QTest::qWaitFor([socket] { return socket->canReadLine(); }, 5000))
        return "(no line)";
    const QByteArray line = socket->readLine();
    return line.endsWith("\r\n") ? line.chopped(2) : "(line without CR LF) " + line;
}

RelayStandIn &silentRelay() {
    static RelayStandIn relay;
    return relay;
}
