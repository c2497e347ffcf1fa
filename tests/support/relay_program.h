// The relay as tests and benchmarks run it: the real tovan-relay program on the loopback, and a client
// that never reads.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// A client that never reads, with a small receive buffer so the relay's backlog for it grows soon.
class StuckClient {
public:
    StuckClient(quint16 port, const QByteArray &greeting) {
        descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
        const int receiveBuffer = 4096;
        ::setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected =
            ::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 &&
            ::send(descriptor, greeting.constData(), size_t(greeting.size()), 0) == greeting.size();
    }
    ~StuckClient() { ::close(descriptor); }

    // Whether the relay's end closes or resets within milliseconds, reading what is left on the way.
    bool endsWithin(int milliseconds) const {
        char buffer[65536];
        for (;;) {
            pollfd readable{descriptor, POLLIN, 0};
            if (::poll(&readable, 1, milliseconds) != 1)
                return false;
            const ssize_t got = ::recv(descriptor, buffer, sizeof buffer, 0);
            if (got == 0 || (got < 0 && errno == ECONNRESET))
                return true;
            if (got < 0)
                return false;
        }
    }
    StuckClient(const StuckClient &) = delete;
    StuckClient &operator=(const StuckClient &) = delete;

    int descriptor = -1;
    bool connected = false;
};

// The relay program, started with arguments; its standard error gathered as it comes.
class RelayProgram : public QObject {
public:
    explicit RelayProgram(const QStringList &arguments) {
        connect(&process, &QProcess::readyReadStandardError, this,
                [this] { errors += process.readAllStandardError(); });
        process.start(QDir(QStringLiteral(TOVAN_BIN_DIR)).filePath(QStringLiteral("tovan-relay")), arguments);
    }
    ~RelayProgram() override {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(30000);
        }
    }

    // The port from the "listening on ADDR:PORT" line, 0 before it came.
    quint16 port() const {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("listening on (.*):(\\d+)\n")).match(QString::fromUtf8(errors));
        return match.hasMatch() ? quint16(match.captured(2).toUInt()) : 0;
    }
    int logged(const QString &text) const { return int(QString::fromUtf8(errors).count(text)); }

    // The program's peak resident memory so far in KiB (VmHWM), -1 when it cannot be read.
    qint64 peakResidentKiB() const {
        QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+) kB"))
                                                  .match(QString::fromLatin1(status.readAll()));
        return match.hasMatch() ? match.captured(1).toLongLong() : -1;
    }

    QProcess process;
    QByteArray errors;
};
