// The relay connection over a non-blocking socket on the main thread.
#include "messages/relay_client.h"

#include "common/errors.h"

// Runs one relay connection on socket signals and a single-shot timer. connectTo starts both, and
// the running timer marks an attempt as undecided until a connection, an error or the timeout
// settles it. closing_ silences the handlers while the class closes the socket itself, so broken_
// records only losses it did not cause. Once connected, lines pass through sendLine and takeLine.
RelayClient::RelayClient(QObject *parent) : QObject(parent) {
    connectTimer_.setSingleShot(true);
    connect(&connectTimer_, &QTimer::timeout, this, [this] {
        if (socket_.state() == QAbstractSocket::ConnectedState)
            return;
        closing_ = true;
        socket_.abort();
        closing_ = false;
        emit connectFailed(socketErrorText(QAbstractSocket::SocketTimeoutError, {}));
    });
    connect(&socket_, &QTcpSocket::connected, this, [this] {
        connectTimer_.stop();
        broken_ = false;
        emit connected();
    });
    connect(&socket_, &QTcpSocket::disconnected, this, [this] {
        if (!closing_)
            broken_ = true;
    });
    connect(&socket_, &QTcpSocket::errorOccurred, this, &RelayClient::onError);
}

void RelayClient::onError(QAbstractSocket::SocketError error) {
    if (closing_)
        return;
    if (connectTimer_.isActive()) {
        // The attempt failed before it was made.
        connectTimer_.stop();
        emit connectFailed(socketErrorText(error, socket_.errorString()));
        socket_.abort();
        return;
    }
    // A made connection failed; the disconnected signal marks the break.
}

void RelayClient::connectTo(const QString &host, quint16 port, int timeoutMs) {
    host_ = host;
    port_ = port;
    // A running attempt or connection stays as it is, though host_ and port_ already name the new
    // target.
    if (socket_.state() != QAbstractSocket::UnconnectedState)
        return;
    broken_ = false;
    // Started before the socket, so that an error raised within connectToHost already counts as a
    // failed attempt in onError.
    connectTimer_.start(timeoutMs);
    socket_.connectToHost(host, port);
}

bool RelayClient::isConnected() const {
    return socket_.state() == QAbstractSocket::ConnectedState;
}

bool RelayClient::isConnecting() const {
    return socket_.state() == QAbstractSocket::HostLookupState ||
           socket_.state() == QAbstractSocket::ConnectingState;
}

std::optional<QByteArray> RelayClient::takeLine(int waitMs) {
    if (!socket_.canReadLine() && waitMs > 0 && isConnected())
        socket_.waitForReadyRead(waitMs);
    if (!socket_.canReadLine()) {
        if (socket_.bytesAvailable() > maxLineBytes)
            throw WardError(QStringLiteral("留言服务器发来的一行过长"));
        return std::nullopt;
    }
    // The two bytes above the limit leave room for CR LF; a longer line comes back without its LF
    // and is refused below.
    QByteArray line = socket_.readLine(maxLineBytes + 2);
    if (line.endsWith('\n'))
        line.chop(1);
    else
        throw WardError(QStringLiteral("留言服务器发来的一行过长"));
    // The line "\r\n" ends up as an empty array, which is not the same as the nullopt for no line.
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

void RelayClient::sendLine(const QByteArray &line) {
    if (!isConnected())
        throw WardError(QStringLiteral("未连接留言服务器"));
    if (socket_.write(line + "\r\n") < 0)
        throw WardError(QStringLiteral("留言发送失败：") + socket_.errorString());
}

bool RelayClient::takeBroken() {
    // Reading resets the flag, so one break is reported once.
    return std::exchange(broken_, false);
}

void RelayClient::disconnectFromRelay() {
    // Stopped first, so a pending attempt cannot report a timeout during or after the close.
    connectTimer_.stop();
    closing_ = true;
    if (socket_.state() == QAbstractSocket::ConnectedState) {
        socket_.disconnectFromHost(); // sends what is queued, then closes
        if (socket_.state() != QAbstractSocket::UnconnectedState)
            socket_.waitForDisconnected(1000);
    }
    // Drops an attempt still pending, or a connection that did not finish closing within the
    // second.
    socket_.abort();
    closing_ = false;
    broken_ = false;
}

QString socketErrorText(QAbstractSocket::SocketError error, const QString &systemText) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("对方拒绝连接，留言服务没有运行");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("找不到服务器");
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("连接超时");
    case QAbstractSocket::RemoteHostClosedError:
        return QStringLiteral("服务器关闭了连接");
    case QAbstractSocket::NetworkError:
        return QStringLiteral("网络故障");
    default:
        return systemText.isEmpty() ? QStringLiteral("网络错误") : systemText;
    }
}
