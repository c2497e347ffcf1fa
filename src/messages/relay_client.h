// The workstation's connection to the message relay: connecting with a time limit, sending lines and
// taking received lines one at a time, all without blocking the window.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <optional>

class RelayClient : public QObject {
    Q_OBJECT

public:
    explicit RelayClient(QObject *parent = nullptr);

    // Starts connecting to host:port unless connected or already connecting. The outcome arrives as
    // connected() or connectFailed(); an attempt that takes longer than timeoutMs fails.
    void connectTo(const QString &host, quint16 port, int timeoutMs = 3000);
    bool isConnected() const;
    bool isConnecting() const;
    const QString &host() const { return host_; }
    quint16 port() const { return port_; }

    // One complete received line without its line end (LF, and a CR before it). When none has arrived,
    // waits up to waitMs for more bytes; a partial line stays buffered. Throws WardError when the relay
    // sent more than a line may hold without ending it.
    std::optional<QByteArray> takeLine(int waitMs);
    // Queues one line (CR LF is added); the event loop sends it. Throws WardError when not connected.
    void sendLine(const QByteArray &line);
    // Whether the connection broke (closed by the relay, or failed) since it was made; clears the flag.
    bool takeBroken();
    // Ends the connection; this is not a break.
    void disconnectFromRelay();

    // The longest line taken from the relay; a message is far shorter.
    static constexpr qsizetype maxLineBytes = 1024 * 1024;

signals:
    void connected();
    void connectFailed(const QString &reason);

private:
    void onError(QAbstractSocket::SocketError error);

    QTcpSocket socket_;
    QTimer connectTimer_;
    QString host_;
    quint16 port_ = 0;
    bool broken_ = false;
    bool closing_ = false;
};

// A socket error in words for the ward.
QString socketErrorText(QAbstractSocket::SocketError error, const QString &systemText);
