// The message relay's server: greeting, passing lines on, the line and backlog bounds and its log.
#include "relay/relay_server.h"

#include "common/wire_form.h"

#include <QTcpSocket>
#include <cstdio>
#include <sys/socket.h>
#include <utility>
#include <vector>

namespace {

// What one read takes from a client's socket; Qt holds no more than this per client either, so a fast
// sender is slowed by TCP rather than by the relay's memory, and the event loop gets to send between
// reads.
constexpr qint64 readChunk = 64 * 1024;

// Dropped lines of one client that are logged one by one; after that they are only counted.
constexpr quint64 droppedLinesLogged = 10;

QString peerOf(const QTcpSocket &socket) {
    return addressForLog(socket.peerAddress(), socket.peerPort());
}

QString hexEscape(uint value, int digits) {
    return (digits == 2 ? QStringLiteral("\\x") : QStringLiteral("\\u")) +
           QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0'));
}

} // namespace

QString addressForLog(QHostAddress address, quint16 port) {
    // A dual-stack listener sees IPv4 clients as ::ffff:a.b.c.d; the log shows them as a.b.c.d.
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    if (isIpv4 && address.protocol() == QAbstractSocket::IPv6Protocol)
        address = QHostAddress(ipv4);
    QString host;
    if (address.protocol() == QAbstractSocket::AnyIPProtocol)
        host = QStringLiteral("*"); // every IPv4 and IPv6 address
    else if (address.protocol() == QAbstractSocket::IPv4Protocol)
        host = address.toString();
    else
        host = QLatin1Char('[') + address.toString() + QLatin1Char(']');
    return host + QLatin1Char(':') + QString::number(port);
}

void logToStandardError(const QString &line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

QString printableForLog(const QString &text, qsizetype maxChars) {
    QString printable;
    qsizetype shown = 0;
    for (const QChar c : text) {
        if (shown++ == maxChars)
            return printable + QStringLiteral("...");
        // A backslash is escaped too, so an escape in the log always stands for a character of the text.
        if (c == QLatin1Char('\\')) {
            printable += hexEscape(c.unicode(), 2);
            continue;
        }
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            printable += hexEscape(c.unicode(), c.unicode() < 0x100 ? 2 : 4);
            break;
        default:
            printable += c;
        }
    }
    return printable;
}

QString printableBytesForLog(QByteArrayView bytes, qsizetype maxBytes) {
    QString printable;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i == maxBytes)
            return printable + QStringLiteral("...");
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\')
            printable += QLatin1Char(char(byte));
        else
            printable += hexEscape(byte, 2);
    }
    return printable;
}

RelayServer::RelayServer(qint64 maxBacklog_, qsizetype maxLineLength_, RelayLog log_, QObject *parent)
    : QObject(parent), maxBacklog(maxBacklog_), maxLineLength(maxLineLength_), log(std::move(log_)) {
    // A ward's workstations connect at once after a restart of the relay.
    server.setListenBacklogSize(511);
    connect(&server, &QTcpServer::newConnection, this, &RelayServer::acceptClients);
}

RelayServer::~RelayServer() {
    stop();
}

bool RelayServer::listen(const QHostAddress &address, quint16 port) {
    return server.listen(address, port);
}

int RelayServer::greetedClients() const {
    int greeted = 0;
    for (const auto &entry : clients)
        greeted += entry.second->greeted ? 1 : 0;
    return greeted;
}

void RelayServer::stop() {
    if (stopped)
        return;
    stopped = true;
    server.close();
    std::vector<QTcpSocket *> open;
    for (const auto &entry : clients)
        open.push_back(entry.first);
    for (QTcpSocket *socket : open)
        closeClient(socket);
    log(QStringLiteral("stopped: %1 clients, %2 lines passed, %3 lines dropped, %4 clients disconnected "
                       "for backlog")
            .arg(totals.clients)
            .arg(totals.linesPassed)
            .arg(totals.linesDropped)
            .arg(totals.backlogDisconnects));
}

void RelayServer::acceptClients() {
    while (QTcpSocket *socket = server.nextPendingConnection()) {
        if (stopped) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setReadBufferSize(readChunk);
        auto client = std::make_unique<Client>();
        client->peer = peerOf(*socket);
        log(QStringLiteral("%1 connected").arg(client->peer));
        clients.emplace(socket, std::move(client));
        ++totals.clients;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readClient(socket); });
        // Queued: a socket may report its disconnection in the middle of a write to it, while the
        // relay is going through its clients; the record is removed only after that.
        connect(
            socket, &QTcpSocket::disconnected, socket, [this, socket] { clientDisconnected(socket); },
            Qt::QueuedConnection);
        // A client may have sent and gone before it was accepted.
        if (socket->state() != QAbstractSocket::ConnectedState)
            clientDisconnected(socket);
        else if (socket->bytesAvailable() > 0)
            readClient(socket);
    }
}

bool RelayServer::reading(QTcpSocket *socket) const {
    const auto found = clients.find(socket);
    return found != clients.end() && !found->second->closing;
}

void RelayServer::readClient(QTcpSocket *socket) {
    // Qt holds at most one chunk per client and reads more from the system once there is room.
    while (reading(socket) && socket->bytesAvailable() > 0)
        readChunkOf(socket);
}

void RelayServer::readChunkOf(QTcpSocket *socket) {
    readBuffer.resize(readChunk);
    const qint64 size = socket->read(readBuffer.data(), readChunk);
    if (size <= 0)
        return;
    QByteArrayView data(readBuffer.constData(), size);
    // Each line may end the client (its own backlog, as it receives what it sends), so the client is
    // looked up anew for each.
    while (!data.isEmpty() && reading(socket)) {
        Client &client = *clients.at(socket);
        const qsizetype lineFeed = data.indexOf('\n');
        const QByteArrayView piece = lineFeed < 0 ? data : data.first(lineFeed);
        data = lineFeed < 0 ? QByteArrayView() : data.sliced(lineFeed + 1);
        if (client.discarding) {
            client.discarding = lineFeed < 0;
            continue;
        }
        // A line may be one byte longer than the limit while that byte is the CR before its LF.
        if (client.pending.size() + piece.size() > maxLineLength + 1) {
            client.pending.clear();
            client.discarding = lineFeed < 0;
            lineReceived(client, {}, true);
            continue;
        }
        client.pending.append(piece);
        if (lineFeed < 0)
            continue;
        QByteArray line = std::exchange(client.pending, {});
        if (line.endsWith('\r'))
            line.chop(1);
        lineReceived(client, line, line.size() > maxLineLength);
    }
}

void RelayServer::lineReceived(Client &client, QByteArrayView line, bool tooLong) {
    if (!client.greeted)
        greeting(client, line, tooLong);
    else if (tooLong)
        drop(client, QStringLiteral("longer than %1 bytes").arg(maxLineLength));
    else if (!isWireLine(line))
        drop(client, QStringLiteral("not in the wire form: \"%1\"").arg(printableBytesForLog(line, 60)));
    else
        broadcast(line);
}

void RelayServer::greeting(Client &client, QByteArrayView line, bool tooLong) {
    // The greeting names the workstation's user; it stays in the log and is never passed on.
    client.greeted = true;
    if (tooLong)
        log(QStringLiteral("%1 greeted with a line longer than %2 bytes")
                .arg(client.peer)
                .arg(maxLineLength));
    else if (isWireLine(line))
        log(QStringLiteral("%1 greeted as \"%2\"").arg(client.peer, printableForLog(ToUTF8Decode(line))));
    else
        log(QStringLiteral("%1 greeted with a line not in the wire form: \"%2\"")
                .arg(client.peer, printableBytesForLog(line)));
    emit clientGreeted();
}

void RelayServer::drop(Client &client, const QString &reason) {
    ++totals.linesDropped;
    ++client.dropped;
    if (client.dropped <= droppedLinesLogged)
        log(QStringLiteral("%1 line dropped, %2").arg(client.peer, reason));
    if (client.dropped == droppedLinesLogged)
        log(QStringLiteral("%1 has had %2 lines dropped; further ones are only counted")
                .arg(client.peer)
                .arg(droppedLinesLogged));
}

void RelayServer::broadcast(QByteArrayView line) {
    ++totals.linesPassed;
    const QByteArray sent = line.toByteArray() + "\r\n";
    // Only greeted clients receive: a connection that has not said who it is (a port probe, a half-open
    // connection) is not a workstation yet and must not collect a backlog. A workstation greets as soon
    // as it is connected, so what it misses is at most the lines of that moment.
    std::vector<QTcpSocket *> overflowing;
    for (const auto &[socket, client] : clients) {
        if (!client->greeted || client->closing)
            continue;
        socket->write(sent);
        if (socket->bytesToWrite() > maxBacklog) {
            // What the system takes at once is not backlog: only what stays unsent counts.
            socket->flush();
            if (socket->bytesToWrite() > maxBacklog)
                overflowing.push_back(socket);
        }
    }
    for (QTcpSocket *socket : overflowing) {
        ++totals.backlogDisconnects;
        log(QStringLiteral("%1 disconnected: %2 bytes unsent, over the limit of %3")
                .arg(clients.at(socket)->peer)
                .arg(socket->bytesToWrite())
                .arg(maxBacklog));
        // A reset rather than a close: the system would otherwise go on holding what the client did not
        // read, long after the relay let it go.
        const linger reset{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        closeClient(socket);
    }
}

void RelayServer::closeClient(QTcpSocket *socket) {
    clients.at(socket)->closing = true;
    socket->abort();
    clientDisconnected(socket);
}

void RelayServer::clientDisconnected(QTcpSocket *socket) {
    // Whole lines that came in with the close are passed on; a partial line is not.
    readClient(socket);
    const auto remaining = clients.find(socket);
    if (remaining == clients.end())
        return;
    const Client &client = *remaining->second;
    QString note;
    if (!client.pending.isEmpty())
        note += QStringLiteral(", a partial line of %1 bytes discarded").arg(client.pending.size());
    if (client.dropped > 0)
        note += QStringLiteral(", %1 lines dropped").arg(client.dropped);
    log(QStringLiteral("%1 left%2").arg(client.peer, note));
    clients.erase(remaining);
    socket->deleteLater();
    emit clientGone();
}
