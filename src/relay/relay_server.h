// The message relay: a TCP server on the main thread that passes every message line of the wire form to
// every greeted client, the sender included, and keeps each client's unsent backlog bounded.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <functional>
#include <memory>
#include <unordered_map>

class QTcpSocket;

// What the relay has done since it started; logged when it stops.
struct RelayCounters {
    quint64 clients = 0;            // connections accepted
    quint64 linesPassed = 0;        // message lines passed on (each counted once, whatever the recipients)
    quint64 linesDropped = 0;       // lines not in the wire form or over the length limit
    quint64 backlogDisconnects = 0; // clients disconnected because they did not read
};

// One log line, without its line end.
using RelayLog = std::function<void(const QString &line)>;

// address:port as the log shows it: IPv6 addresses in brackets, IPv4 clients of a dual-stack listener
// as IPv4, "*" for every address.
QString addressForLog(QHostAddress address, quint16 port);

// Writes one log line to standard error (the journal takes it under systemd).
void logToStandardError(const QString &line);

// Text safe to put into one log line: control, format and line-separator characters and the backslash
// become \xHH or \uHHHH, and a text longer than maxChars is cut with "...".
QString printableForLog(const QString &text, qsizetype maxChars = 120);
// The same for bytes of unknown encoding: printable ASCII stays, every other byte becomes \xHH.
QString printableBytesForLog(QByteArrayView bytes, qsizetype maxBytes = 120);

class RelayServer : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype defaultMaxLineLength = 64 * 1024;
    static constexpr qint64 defaultMaxBacklog = 8 * 1024 * 1024;

    // maxBacklog: the unsent bytes a client may hold before it is disconnected; maxLineLength: the
    // longest line (without its line end) that is passed on.
    explicit RelayServer(qint64 maxBacklog = defaultMaxBacklog,
                         qsizetype maxLineLength = defaultMaxLineLength, RelayLog log = logToStandardError,
                         QObject *parent = nullptr);
    ~RelayServer() override;

    // Starts listening; false with errorString() when the address or port cannot be taken.
    bool listen(const QHostAddress &address, quint16 port);
    QString errorString() const { return server.errorString(); }
    QHostAddress serverAddress() const { return server.serverAddress(); }
    quint16 serverPort() const { return server.serverPort(); }

    // Stops listening, closes every client and logs the counters. Later calls do nothing.
    void stop();

    const RelayCounters &counters() const { return totals; }
    int connectedClients() const { return int(clients.size()); }
    int greetedClients() const;

signals:
    void clientGreeted();
    void clientGone();

private:
    struct Client {
        QString peer;       // address:port, for the log
        QByteArray pending; // the line received so far, without its LF
        bool greeted = false;
        bool discarding = false; // the rest of an over-long line is skipped up to its LF
        bool closing = false;    // the relay is closing it; what it still sent is not read
        quint64 dropped = 0;
    };

    void acceptClients();
    bool reading(QTcpSocket *socket) const;
    void readClient(QTcpSocket *socket);
    void readChunkOf(QTcpSocket *socket);
    void lineReceived(Client &client, QByteArrayView line, bool tooLong);
    void greeting(Client &client, QByteArrayView line, bool tooLong);
    void drop(Client &client, const QString &reason);
    void broadcast(QByteArrayView line);
    void closeClient(QTcpSocket *socket);
    void clientDisconnected(QTcpSocket *socket);

    QTcpServer server;
    // Each client in a node of its own, so a client removed while another is being read leaves the
    // other's record in place.
    std::unordered_map<QTcpSocket *, std::unique_ptr<Client>> clients;
    const qint64 maxBacklog;
    const qsizetype maxLineLength;
    RelayLog log;
    RelayCounters totals;
    QByteArray readBuffer;
    bool stopped = false;
};
