// The message relay over real sockets on the loopback: who receives which lines, the lines it refuses,
// the bounds on line length and on a client's backlog, vanished clients, and the tovan-relay program's
// arguments, signals and start failures.
#include "common/wire_form.h"
#include "relay/relay_server.h"
#include "support/relay_program.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <vector>

namespace {

// Exercises RelayServer inside the test process with Peer sockets as its clients, and the finished
// program as a child process through RelayProgram. startRelay opens a relay on a free port and
// gathers its messages in log; greetedPeers connects clients and returns once their greetings are
// counted. A test then sends from one peer, waits for lines to arrive and checks counters and log.
// Peers receive while the event loop runs, which the QTRY macros and qWaitFor see to. The bound
// here is in milliseconds and is an upper limit: a wait ends as soon as its condition holds.
constexpr int timeout = 30000;

// A workstation's end of the relay: every line it receives, each with its line end.
class Peer : public QObject {
public:
    // Returns before the connection stands. Qt keeps what is written in the meantime and sends it
    // once connected, so send and greet may follow at once.
    explicit Peer(quint16 port, const QHostAddress &address = QHostAddress::LocalHost) {
        connect(&socket, &QTcpSocket::readyRead, this, [this] {
            buffer += socket.readAll();
            // One read may bring several lines or end in the middle of one. Each complete line is
            // cut off with its line feed and the rest waits for the next read: "a\r\nb" adds
            // "a\r\n" to lines and keeps "b".
            for (qsizetype lineFeed; (lineFeed = buffer.indexOf('\n')) >= 0;) {
                lines.append(buffer.left(lineFeed + 1));
                buffer.remove(0, lineFeed + 1);
            }
        });
        socket.connectToHost(address, port);
    }

    // Only queues the bytes; they leave when the event loop runs or a wait on the socket pushes
    // them out.
    void send(const QByteArray &bytes) { socket.write(bytes); }
    void greet(const QString &name) { send(ToUTF8Encode(name) + "\r\n"); }

    QTcpSocket socket;
    QByteArray buffer; // a line not yet ended
    QList<QByteArray> lines;
};

// A message line in the wire form with its line end, of roughly size bytes, telling which one it is.
QByteArray messageLine(const QString &tag, qsizetype size = 0) {
    QString text = tag;
    if (size > 0)
        text += QString(size / 3 - tag.size(), QLatin1Char('x'));
    return ToUTF8Encode(text) + "\r\n";
}

} // namespace

class TestRelay : public QObject {
    Q_OBJECT

    QStringList log;

    // Tests pass smaller bounds to reach them with little traffic. The callback writes into this
    // object's log, which therefore has to outlive the relay; the relays are locals of the test
    // functions.
    std::unique_ptr<RelayServer> startRelay(qint64 maxBacklog = RelayServer::defaultMaxBacklog,
                                            qsizetype maxLineLength = RelayServer::defaultMaxLineLength) {
        auto relay = std::make_unique<RelayServer>(maxBacklog, maxLineLength,
                                                   [this](const QString &line) { log.append(line); });
        // Port 0 lets the system choose a free port, which serverPort then tells. The helper ends
        // the program with qFatal because QVERIFY returns without a value and cannot be used in a
        // function that returns one.
        if (!relay->listen(QHostAddress::LocalHost, 0))
            qFatal("the relay cannot listen on the loopback");
        return relay;
    }

    // Peers connected to relay and greeted, once the relay has their greetings.
    std::vector<std::unique_ptr<Peer>> greetedPeers(const RelayServer &relay, int count) {
        // Held by pointer because a QObject can be neither copied nor moved, which a vector of
        // values would need when it grows.
        std::vector<std::unique_ptr<Peer>> peers;
        for (int i = 0; i < count; ++i) {
            peers.push_back(std::make_unique<Peer>(relay.serverPort()));
            peers.back()->greet(QStringLiteral("护士%1").arg(i));
        }
        // Taken before the event loop runs again, so the new greetings are not in it yet. Adding
        // count to it lets the helper work on a relay that already has greeted clients.
        const int before = relay.greetedClients();
        if (!QTest::qWaitFor([&] { return relay.greetedClients() == before + count; }, timeout))
            qFatal("the relay did not take %d greetings", count);
        return peers;
    }

    // Counts the log lines that contain the text, not its occurrences, so a line that holds it
    // twice counts once.
    int logLines(const QString &text) const {
        return int(std::count_if(log.cbegin(), log.cend(),
                                 [&](const QString &line) { return line.contains(text); }));
    }

private slots:
    // All tests and data rows share the log, and their counts are exact, so each has to start with
    // an empty one.
    void init() { log.clear(); }

    void everyLineReachesEveryGreetedClientInOneOrder() {
        const auto relay = startRelay();
        auto peers = greetedPeers(*relay, 3);
        Peer &first = *peers[0];
        Peer &second = *peers[1];
        // Two senders interleave; the lines keep their bytes (lower-case digits, one without its CR).
        QList<QByteArray> firstSent, secondSent;
        for (int i = 0; i < 100; ++i) {
            firstSent << messageLine(QStringLiteral("ū甲%1ù").arg(i));
            // Lower-case hex digits, such as %e4 for %E4, are equally valid. They must come back
            // unchanged, which a relay that decoded and encoded the line again would not manage.
            secondSent << ToUTF8Encode(QStringLiteral("乙%1").arg(i)).toLower() + "\r\n";
            first.send(firstSent.last());
            second.send(i == 50 ? secondSent.last().chopped(2) + "\n" : secondSent.last());
        }
        // 200 is the 100 lines of both senders together, so a sender gets its own lines back too.
        for (const auto &peer : peers)
            QTRY_COMPARE_WITH_TIMEOUT(peer->lines.size(), 200, timeout);
        // Each client sees the same order, and in it each sender's lines in the order they were sent.
        const QList<QByteArray> order = first.lines;
        QCOMPARE(second.lines, order);
        QCOMPARE(peers[2]->lines, order);
        QList<QByteArray> fromFirst, fromSecond;
        // The two senders' texts differ, so a line belongs to exactly one of them. Anything not
        // sent by the first lands in fromSecond, where a stray or altered line breaks the
        // comparison.
        for (const QByteArray &line : order)
            (firstSent.contains(line) ? fromFirst : fromSecond).append(line);
        QCOMPARE(fromFirst, firstSent);
        QCOMPARE(fromSecond, secondSent);
        // A line counts once however many clients receive it, and the three greetings are not in
        // the count.
        QCOMPARE(relay->counters().linesPassed, 200u);
        QCOMPARE(relay->counters().linesDropped, 0u);
    }

    void greetingIsNotPassedOnAndOnlyGreetedClientsReceive() {
        const auto relay = startRelay();
        auto peers = greetedPeers(*relay, 2);
        Peer silent(relay->serverPort()); // connected, not yet greeted
        // Without this wait the message could pass before the silent client is connected at all,
        // and its empty list would prove nothing.
        QTRY_COMPARE_WITH_TIMEOUT(relay->connectedClients(), 3, timeout);
        const QByteArray before = messageLine(QStringLiteral("before the greeting"));
        peers[0]->send(before);
        QTRY_COMPARE_WITH_TIMEOUT(peers[1]->lines.size(), 1, timeout);
        // The greetings reached nobody: the first line every greeted client got is the message.
        QCOMPARE(peers[0]->lines, QList<QByteArray>{before});
        QCOMPARE(peers[1]->lines, QList<QByteArray>{before});

        // A greeting that is not in the wire form is still the greeting, and not passed on either.
        silent.send("hello world\r\n");
        // The next message may be sent only once the third greeting is counted; sent earlier, it
        // could overtake the greeting, which travels on another connection.
        QTRY_COMPARE_WITH_TIMEOUT(relay->greetedClients(), 3, timeout);
        const QByteArray after = messageLine(QStringLiteral("after the greeting"));
        peers[1]->send(after);
        QTRY_COMPARE_WITH_TIMEOUT(silent.lines.size(), 1, timeout);
        // The line sent before it greeted never came: a TCP stream keeps its order.
        QCOMPARE(silent.lines, QList<QByteArray>{after});
        QTRY_COMPARE_WITH_TIMEOUT(peers[0]->lines, (QList<QByteArray>{before, after}), timeout);
        // The malformed greeting appears in the log but does not count as a dropped line.
        QCOMPARE(relay->counters().linesDropped, 0u);
        QCOMPARE(logLines(QStringLiteral("greeted with a line not in the wire form: \"hello world\"")), 1);
    }

    void greetingIsLoggedSafely_data() {
        QTest::addColumn<QByteArray>("greeting");
        QTest::addColumn<QString>("logged");
        QTest::newRow("name") << ToUTF8Encode(QStringLiteral("孔琴"))
                              << QStringLiteral("greeted as \"孔琴\"");
        // ESC [2J would clear a terminal that shows the log, and the CR LF would begin a line that
        // looks like a log entry. Control characters are therefore written as \x and two hex
        // digits.
        QTest::newRow("terminal escape in the name")
            << ToUTF8Encode(QStringLiteral("孔琴\x1b[2J\r\nfake line"))
            << QStringLiteral("greeted as \"孔琴\\x1b[2J\\x0d\\x0afake line\"");
        QTest::newRow("right-to-left override in the name")
            << ToUTF8Encode(QStringLiteral("ab\u202Ecd")) << QStringLiteral("greeted as \"ab\\u202ecd\"");
        // The backslash itself becomes \x5c, so a name that spells out \x1b can be told from one
        // that holds a real escape character.
        QTest::newRow("backslash in the name")
            << ToUTF8Encode(QStringLiteral("a\\x1b")) << QStringLiteral("greeted as \"a\\x5cx1b\"");
        // Text outside the wire form is escaped byte by byte, so c4 and e3 appear as two separate
        // escapes and are not read as a character.
        QTest::newRow("raw bytes") << QByteArray("\x1b]0;x\x07\xc4\xe3")
                                   << QStringLiteral("not in the wire form: \"\\x1b]0;x\\x07\\xc4\\xe3\"");
        // An empty first line still makes the client a greeted one, whereas an empty line after
        // the greeting is dropped.
        QTest::newRow("empty") << QByteArray() << QStringLiteral("not in the wire form: \"\"");
    }
    void greetingIsLoggedSafely() {
        QFETCH(QByteArray, greeting);
        QFETCH(QString, logged);
        const auto relay = startRelay();
        Peer peer(relay->serverPort());
        peer.send(greeting + "\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(relay->greetedClients(), 1, timeout);
        QCOMPARE(logLines(logged), 1);
        // Looks at every line the relay logged, not just the greeting, since any of them could
        // carry client text.
        for (const QString &line : std::as_const(log))
            for (const QChar c : line)
                QVERIFY2(c.category() != QChar::Other_Control && c.category() != QChar::Other_Format,
                         qPrintable(line));
    }

    void lineNotInTheWireFormReachesNobody_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("plain text") << QByteArray("hello world");
        QTest::newRow("a piece that is no number") << QByteArray("%41%zz%42");
        QTest::newRow("a piece of three digits") << QByteArray("%41%414");
        // The pieces are well formed, but C3 opens a two-byte UTF-8 sequence and 28 cannot
        // continue it.
        QTest::newRow("not UTF-8") << QByteArray("%C3%28");
        // Well-formed pieces again, but E3 is no continuation byte after C4, so GBK text is
        // refused even in percent form.
        QTest::newRow("GBK bytes") << QByteArray("%C4%E3%BA%C3");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("only percent signs") << QByteArray("%%%");
        // The length is given because the constructor would otherwise stop at the NUL and test
        // just %41. The seven bytes are two pieces of three and the NUL between them.
        QTest::newRow("a NUL among the digits") << QByteArray("%41\0%42", 7);
    }
    void lineNotInTheWireFormReachesNobody() {
        QFETCH(QByteArray, line);
        const auto relay = startRelay();
        auto peers = greetedPeers(*relay, 2);
        const QByteArray later = messageLine(QStringLiteral("later"));
        // The refused line and a good one go out in a single write. Lines are handled in the order
        // they arrive, so once the good one is back the relay has already judged the other, and no
        // waiting for silence is needed.
        peers[0]->send(line + "\r\n" + later);
        for (const auto &peer : peers)
            QTRY_COMPARE_WITH_TIMEOUT(peer->lines, QList<QByteArray>{later}, timeout);
        QCOMPARE(relay->counters().linesDropped, 1u);
        QCOMPARE(relay->counters().linesPassed, 1u);
        // The peer's local port is the port the relay sees as remote, so this finds the entry only
        // if it names the client that sent the line.
        const QString peer = addressForLog(QHostAddress::LocalHost, peers[0]->socket.localPort());
        QCOMPARE(logLines(peer + QStringLiteral(" line dropped, not in the wire form")), 1);
    }

    void droppedLinesAreCountedWithoutFloodingTheLog() {
        const auto relay = startRelay();
        auto peers = greetedPeers(*relay, 1);
        QSignalSpy gone(relay.get(), &RelayServer::clientGone);
        // Of the 25 refused lines the first 10 are logged singly, one notice says that the rest
        // are just counted, and the total of 25 appears when the client leaves.
        for (int i = 0; i < 25; ++i)
            peers[0]->send("hello world\r\n");
        const QByteArray later = messageLine(QStringLiteral("later"));
        peers[0]->send(later);
        QTRY_COMPARE_WITH_TIMEOUT(peers[0]->lines, QList<QByteArray>{later}, timeout);
        QCOMPARE(relay->counters().linesDropped, 25u);
        QCOMPARE(logLines(QStringLiteral("line dropped")), 10);
        QCOMPARE(logLines(QStringLiteral("further ones are only counted")), 1);
        peers[0]->socket.disconnectFromHost();
        QTRY_COMPARE_WITH_TIMEOUT(gone.size(), 1, timeout);
        QCOMPARE(logLines(QStringLiteral("left, 25 lines dropped")), 1);
    }

    void overLongLineIsDroppedAndTheClientStays_data() {
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::addColumn<bool>("passed");
        // The limit set below is 999 bytes, which is 333 pieces of three, and the next possible
        // length is 1002. The line end does not count: 999 bytes followed by CR LF still pass.
        QTest::newRow("at the limit, CR LF") << qsizetype(999) << QByteArray("\r\n") << true;
        QTest::newRow("at the limit, LF") << qsizetype(999) << QByteArray("\n") << true;
        QTest::newRow("one piece over, CR LF") << qsizetype(1002) << QByteArray("\r\n") << false;
        QTest::newRow("one piece over, LF") << qsizetype(1002) << QByteArray("\n") << false;
        // Longer than a read, so the relay sees it in several parts.
        QTest::newRow("over many reads") << qsizetype(300000) << QByteArray("\r\n") << false;
    }
    void overLongLineIsDroppedAndTheClientStays() {
        QFETCH(qsizetype, length);
        QFETCH(QByteArray, lineEnd);
        QFETCH(bool, passed);
        const auto relay = startRelay(RelayServer::defaultMaxBacklog, 999);
        auto peers = greetedPeers(*relay, 2);
        // Every part of the long line is in the wire form: none of it may come through on its own.
        QByteArray longLine;
        for (qsizetype i = 0; i < length / 3; ++i)
            longLine += "%4" + QByteArray(1, "0123456789"[i % 10]);
        const QByteArray later = messageLine(QStringLiteral("later"));
        peers[0]->send(longLine + lineEnd + later);
        // A line that passes comes back with CR LF even in the row where it was sent with LF
        // alone. After a dropped line the good one must still arrive, which shows that the relay
        // found the end of the long one.
        const QList<QByteArray> expected =
            passed ? QList<QByteArray>{longLine + "\r\n", later} : QList<QByteArray>{later};
        for (const auto &peer : peers)
            QTRY_COMPARE_WITH_TIMEOUT(peer->lines, expected, timeout);
        QCOMPARE(relay->counters().linesDropped, passed ? 0u : 1u);
        QCOMPARE(relay->connectedClients(), 2);
        QCOMPARE(logLines(QStringLiteral("line dropped, longer than 999 bytes")), passed ? 0 : 1);
    }

    void clientThatStopsReadingIsDisconnected() {
        constexpr qint64 maxBacklog = 256 * 1024;
        const auto relay = startRelay(maxBacklog);
        auto peers = greetedPeers(*relay, 2);
        StuckClient stuck(relay->serverPort(), ToUTF8Encode(QStringLiteral("stuck")) + "\r\n");
        QVERIFY(stuck.connected);
        QTRY_COMPARE_WITH_TIMEOUT(relay->greetedClients(), 3, timeout);
        QSignalSpy gone(relay.get(), &RelayServer::clientGone);

        // Lines are sent until the relay gives up on the stuck client; the ones who read keep up.
        QList<QByteArray> sent;
        constexpr qsizetype lineSize = 3000;
        // How much the system's socket buffers take before bytes pile up in the relay is not known
        // beforehand, so the test sends until the disconnect is counted instead of sending a fixed
        // number of lines.
        while (relay->counters().backlogDisconnects == 0) {
            // Ends the test after 40000 lines of about 3000 bytes, some 120 MB, if the relay never
            // lets go of the client.
            QVERIFY2(sent.size() < 40000, "the relay kept a client that reads nothing");
            for (int i = 0; i < 100; ++i) {
                sent << messageLine(QStringLiteral("line %1 ").arg(sent.size()), lineSize);
                peers[0]->send(sent.last());
            }
            // Waiting after each 100 lines lets the reading peers catch up, so that what they have
            // not yet taken does not add up from round to round as it does for the stuck client.
            for (const auto &peer : peers)
                QTRY_COMPARE_WITH_TIMEOUT(peer->lines.size(), sent.size(), timeout);
        }
        QTRY_COMPARE_WITH_TIMEOUT(gone.size(), 1, timeout);
        QCOMPARE(relay->connectedClients(), 2);
        sent << messageLine(QStringLiteral("after"));
        // Sent by the other peer this time, to show that both remaining clients can still send and
        // receive after the disconnect.
        peers[1]->send(sent.last());
        for (const auto &peer : peers)
            QTRY_COMPARE_WITH_TIMEOUT(peer->lines, sent, timeout);

        // It was let go as soon as its unsent bytes passed the bound: by less than one line.
        QCOMPARE(logLines(QStringLiteral("disconnected:")), 1);
        const QString line = log.filter(QStringLiteral("disconnected:")).first();
        const qint64 unsent =
            QRegularExpression(QStringLiteral("(\\d+) bytes unsent")).match(line).captured(1).toLongLong();
        // The bound is 262144 bytes and a full line has 3002, so the logged figure must lie
        // between 262145 and 265146. A higher one would mean the relay went on queueing after the
        // bound was passed.
        QVERIFY2(unsent > maxBacklog && unsent <= maxBacklog + sent.first().size(), qPrintable(line));
        // The stuck client finds its connection ended.
        QVERIFY(stuck.endsWithin(timeout));
    }

    void clientsThatReadKeepUpWithABurst() {
        // A burst far beyond a small bound: the relay takes it in parts and lets the system send each
        // part, so no reading client ever counts as holding a backlog.
        const auto relay = startRelay(16 * 1024);
        auto peers = greetedPeers(*relay, 3);
        QByteArray burst;
        QList<QByteArray> sent;
        // Adds whole lines until 4 MiB is reached, which takes 1398 lines of 3002 bytes and is
        // about 256 times the bound of 16 KiB.
        while (burst.size() < 4 * 1024 * 1024) {
            sent << messageLine(QStringLiteral("burst %1 ").arg(sent.size()), 3000);
            burst += sent.last();
        }
        peers[0]->send(burst);
        // Waits on the number of lines, which is cheap to check again and again; the contents are
        // compared once afterwards.
        for (const auto &peer : peers)
            QTRY_COMPARE_WITH_TIMEOUT(peer->lines.size(), sent.size(), timeout);
        for (const auto &peer : peers)
            QCOMPARE(peer->lines, sent);
        QCOMPARE(relay->counters().backlogDisconnects, 0u);
    }

    void partialLineOfVanishedClientReachesNobody_data() {
        QTest::addColumn<bool>("reset");
        QTest::newRow("closed") << false;
        QTest::newRow("reset") << true;
    }
    void partialLineOfVanishedClientReachesNobody() {
        QFETCH(bool, reset);
        const auto relay = startRelay();
        auto peers = greetedPeers(*relay, 2);
        const QByteArray whole = messageLine(QStringLiteral("whole"));
        const QByteArray partial = ToUTF8Encode(QStringLiteral("partial")); // in the wire form, no line end
        QSignalSpy gone(relay.get(), &RelayServer::clientGone);
        if (reset) {
            // A reset straight after the bytes: the relay may or may not get them, never as a line.
            const int descriptor = int(peers[0]->socket.socketDescriptor());
            // Lingering switched on with a time of zero makes closing the socket send a reset in
            // place of the orderly end of the stream.
            const linger abortive{1, 0};
            ::setsockopt(descriptor, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
            peers[0]->send(partial);
            // abort discards what Qt still holds for writing, so the bytes have to be handed to
            // the system first.
            QVERIFY(peers[0]->socket.waitForBytesWritten(timeout));
            peers[0]->socket.abort();
        } else {
            peers[0]->send(whole + partial);
            // Unlike abort, this sends the pending bytes before it closes, so the relay is sure to
            // get the whole line and the partial one.
            peers[0]->socket.disconnectFromHost();
        }
        QTRY_COMPARE_WITH_TIMEOUT(gone.size(), 1, timeout);
        const QByteArray later = messageLine(QStringLiteral("later"));
        peers[1]->send(later);
        // A line sent before an orderly close still reaches the other client, which makes two with
        // the later one. In the reset case no whole line was sent, so there is one.
        QTRY_COMPARE_WITH_TIMEOUT(peers[1]->lines.size(), reset ? 1 : 2, timeout);
        QCOMPARE(peers[1]->lines, (reset ? QList<QByteArray>{later} : QList<QByteArray>{whole, later}));
        // Bytes left without a line end are not a line and so do not count as dropped. They are
        // mentioned when the client leaves, which is checked for the orderly close alone because a
        // reset may destroy them on the way.
        QCOMPARE(relay->counters().linesDropped, 0u);
        if (!reset)
            QCOMPARE(
                logLines(QStringLiteral("left, a partial line of %1 bytes discarded").arg(partial.size())),
                1);
    }

    void twoHundredClientsAllReceive() {
        const auto relay = startRelay();
        // Both ends of every connection are in this process, so the test needs some 400 sockets at
        // once and a limit on open files above that.
        auto peers = greetedPeers(*relay, 200);
        const QByteArray message =
            messageLine(QStringLiteral("ū XNKù ā08:00:00 孔琴: à  ē字体è  ō     查房ò"));
        // The sender is one of the 200 that must receive the message.
        peers[123]->send(message);
        for (const auto &peer : peers)
            QTRY_COMPARE_WITH_TIMEOUT(peer->lines, QList<QByteArray>{message}, timeout);
        QCOMPARE(relay->counters().clients, 200u);
    }

    void programHelpAndVersion() {
        RelayProgram help({QStringLiteral("--help")});
        QVERIFY(help.process.waitForFinished(timeout));
        QCOMPARE(help.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(help.process.exitCode(), 0);
        const QString usage = QString::fromUtf8(help.process.readAllStandardOutput());
        QVERIFY2(usage.contains(QStringLiteral("--listen")) && usage.contains(QStringLiteral("--port")) &&
                     usage.contains(QStringLiteral("7111")),
                 qPrintable(usage));

        RelayProgram version({QStringLiteral("--version")});
        QVERIFY(version.process.waitForFinished(timeout));
        QCOMPARE(version.process.exitCode(), 0);
        // TOVAN_VERSION is joined to its neighbours at compile time, so the build has to define it
        // as a string literal.
        QCOMPARE(version.process.readAllStandardOutput(), QByteArray("tovan-relay " TOVAN_VERSION "\n"));
    }

    void programRefusesBadArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("port not a number") << QStringList{QStringLiteral("--port"), QStringLiteral("x")}
                                           << QStringLiteral("--port x is not a port number");
        // Port numbers have 16 bits and end at 65535. Cut down to 16 bits, 70000 would become
        // 4464, so it must be refused and not shortened.
        QTest::newRow("port too big") << QStringList{QStringLiteral("--port"), QStringLiteral("70000")}
                                      << QStringLiteral("--port 70000 is not a port number");
        QTest::newRow("port negative")
            << QStringList{QStringLiteral("--port=-1")} << QStringLiteral("--port -1 is not a port number");
        // A host name is refused as it stands and not looked up.
        QTest::newRow("not an address")
            << QStringList{QStringLiteral("--listen"), QStringLiteral("ward-host")}
            << QStringLiteral("--listen ward-host is not an IPv4 or IPv6 address");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--ports"), QStringLiteral("1")}
                                        << QStringLiteral("Unknown option 'ports'");
        QTest::newRow("stray argument")
            << QStringList{QStringLiteral("7111")} << QStringLiteral("unexpected argument \"7111\"");
    }
    void programRefusesBadArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        RelayProgram relay(arguments);
        // With bad arguments the program must end by itself. One that went on to serve would run
        // into the time limit here.
        QVERIFY(relay.process.waitForFinished(timeout));
        QCOMPARE(relay.process.exitStatus(), QProcess::NormalExit);
        // Any code but zero will do, since the test fixes the message and not the number.
        QVERIFY(relay.process.exitCode() != 0);
        QVERIFY2(relay.logged(message) == 1, relay.errors.constData());
        // The port stays 0 until the program reports that it is listening, so this shows it
        // stopped before that.
        QCOMPARE(relay.port(), quint16(0));
    }

    void programFailsOnAPortInUse() {
        // Stays open to the end of the test, so the port the system gave it is still taken when
        // the program asks for it.
        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
        RelayProgram relay({QStringLiteral("--listen"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                            QString::number(taken.serverPort())});
        QVERIFY(relay.process.waitForFinished(timeout));
        QCOMPARE(relay.process.exitStatus(), QProcess::NormalExit);
        QVERIFY(relay.process.exitCode() != 0);
        QVERIFY2(relay.logged(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(taken.serverPort())) == 1,
                 relay.errors.constData());
    }

    void programRelaysOnEveryAddressAndEndsOnSignal_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<QString>("logged");
        QTest::newRow("SIGTERM") << SIGTERM << QStringLiteral("SIGTERM received");
        QTest::newRow("SIGINT") << SIGINT << QStringLiteral("SIGINT received");
    }
    void programRelaysOnEveryAddressAndEndsOnSignal() {
        QFETCH(int, signalNumber);
        QFETCH(QString, logged);
        // The program picks a free port and its log tells which one; the wait below also makes
        // sure it is listening before a peer connects.
        RelayProgram relay({QStringLiteral("--port"), QStringLiteral("0")});
        QTRY_VERIFY_WITH_TIMEOUT(relay.port() != 0, timeout);
        QCOMPARE(relay.logged(QStringLiteral("listening on *:%1").arg(relay.port())), 1);
        // Without --listen it takes IPv4 and IPv6 clients alike.
        Peer overIpv4(relay.port(), QHostAddress::LocalHost);
        // A machine without IPv6 on its loopback tests the IPv4 side twice.
        const QHostAddress ipv6 = QTcpServer().listen(QHostAddress::LocalHostIPv6, 0)
                                      ? QHostAddress::LocalHostIPv6
                                      : QHostAddress::LocalHost;
        Peer overIpv6(relay.port(), ipv6);
        overIpv4.greet(QStringLiteral("孔琴"));
        overIpv6.greet(QStringLiteral("张海燕"));
        // Both greetings must be in before the message goes out, because a client not yet greeted
        // would miss it.
        QTRY_COMPARE_WITH_TIMEOUT(relay.logged(QStringLiteral("greeted as")), 2, timeout);
        QCOMPARE(relay.logged(addressForLog(ipv6, overIpv6.socket.localPort()) +
                              QStringLiteral(" greeted as \"张海燕\"")),
                 1);
        QCOMPARE(
            relay.logged(QStringLiteral("127.0.0.1:%1 greeted as \"孔琴\"").arg(overIpv4.socket.localPort())),
            1);
        const QByteArray message = messageLine(QStringLiteral("交班"));
        overIpv6.send(message);
        QTRY_COMPARE_WITH_TIMEOUT(overIpv4.lines, QList<QByteArray>{message}, timeout);
        QTRY_COMPARE_WITH_TIMEOUT(overIpv6.lines, QList<QByteArray>{message}, timeout);

        ::kill(pid_t(relay.process.processId()), signalNumber);
        QVERIFY(relay.process.waitForFinished(timeout));
        // A process ended by a signal it does not handle is reported as crashed. A normal exit
        // with code 0 shows that the program caught the signal and shut down in order.
        QCOMPARE(relay.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(relay.process.exitCode(), 0);
        // The last messages are written just before the end, so what is still in the pipe is added
        // to errors before the closing lines are looked for.
        relay.errors += relay.process.readAllStandardError();
        QCOMPARE(relay.logged(logged), 1);
        // One message that went to two clients counts as 1 line passed, and the greetings count
        // neither as passed nor as dropped.
        QVERIFY2(relay.logged(QStringLiteral("stopped: 2 clients, 1 lines passed, 0 lines dropped, 0 clients "
                                             "disconnected for backlog")) == 1,
                 relay.errors.constData());
        // The clients were closed, not left hanging.
        QTRY_COMPARE_WITH_TIMEOUT(overIpv4.socket.state(), QAbstractSocket::UnconnectedState, timeout);
        QTRY_COMPARE_WITH_TIMEOUT(overIpv6.socket.state(), QAbstractSocket::UnconnectedState, timeout);
    }
};

// Sockets and child processes need an event loop but no windows, so a QCoreApplication is enough
// and the test runs without a display.
QTEST_GUILESS_MAIN(TestRelay)
#include "tst_relay.moc"
