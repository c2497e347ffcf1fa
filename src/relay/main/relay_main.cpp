// tovan-relay: the message relay service on the database host. The workstations connect to it and it
// passes each message line to all of them; it logs to standard error and ends on SIGTERM or SIGINT.
#include "relay/relay_server.h"
#include "relay/stop_signals.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <csignal>
#include <cstdio>

namespace {

constexpr quint16 defaultPort = 7111;

[[noreturn]] void fail(const QString &message) {
    logToStandardError(QStringLiteral("tovan-relay: ") + message);
    std::exit(2);
}

QHostAddress listenAddress(const QCommandLineParser &parser, const QCommandLineOption &option) {
    if (!parser.isSet(option))
        return QHostAddress(QHostAddress::Any); // every IPv4 and IPv6 address
    const QString text = parser.value(option);
    QHostAddress address;
    if (!address.setAddress(text))
        fail(QStringLiteral("--listen %1 is not an IPv4 or IPv6 address").arg(text));
    return address;
}

quint16 listenPort(const QCommandLineParser &parser, const QCommandLineOption &option) {
    if (!parser.isSet(option))
        return defaultPort;
    const QString text = parser.value(option);
    bool ok = false;
    const uint port = text.toUInt(&ok);
    if (!ok || port > 65535)
        fail(QStringLiteral("--port %1 is not a port number (0 to 65535)").arg(text));
    return quint16(port);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tovan-relay"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TOVAN_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The ward's message relay: passes every message line a workstation sends to every "
                       "connected workstation, the sender included. Logs to standard error; ends on "
                       "SIGTERM or SIGINT."));
    const QCommandLineOption listenOption(
        QStringLiteral("listen"),
        QStringLiteral("The address to listen on (default: every IPv4 and IPv6 address)."),
        QStringLiteral("ADDR"));
    const QCommandLineOption portOption(
        QStringLiteral("port"),
        QStringLiteral("The TCP port (default: %1; 0: any free port).").arg(defaultPort),
        QStringLiteral("N"));
    parser.addOption(listenOption);
    parser.addOption(portOption);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app); // --help and --version print and exit 0; an unknown option exits 1
    if (!parser.positionalArguments().isEmpty())
        fail(QStringLiteral("unexpected argument \"%1\"; see --help")
                 .arg(parser.positionalArguments().first()));
    const QHostAddress address = listenAddress(parser, listenOption);
    const quint16 port = listenPort(parser, portOption);

    // A client gone while the relay writes to it is an error of that socket, not the end of the relay.
    std::signal(SIGPIPE, SIG_IGN);
    StopSignals stopSignals;
    RelayServer relay;
    if (!relay.listen(address, port)) {
        logToStandardError(QStringLiteral("tovan-relay: cannot listen on %1: %2")
                               .arg(addressForLog(address, port), relay.errorString()));
        return 1;
    }
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &app, [&](int signalNumber) {
        logToStandardError(signalNumber == SIGINT ? QStringLiteral("SIGINT received, stopping")
                                                  : QStringLiteral("SIGTERM received, stopping"));
        relay.stop();
        QCoreApplication::quit();
    });
    logToStandardError(
        QStringLiteral("listening on %1").arg(addressForLog(relay.serverAddress(), relay.serverPort())));
    return QCoreApplication::exec();
}
