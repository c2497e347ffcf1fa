// Message relay figures against the real tovan-relay on the loopback: the fan-out of one sender's lines
// to 50 clients (lines delivered per second, time until every client has every line), and the relay's
// peak memory at rest and while a client that never reads collects a backlog until it is let go.
#include "bench_main.h"
#include "common/wire_form.h"
#include "support/relay_program.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>
#include <QTime>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// In milliseconds, as QTest::qWaitFor takes it: two minutes for a single wait, not for a whole
// benchmark.
constexpr int waitLimit = 120000;

// A client that only counts the lines it receives.
class CountingClient : public QObject {
public:
    // Connecting goes on in the background, and lines are counted only while events are processed,
    // which the qWaitFor calls of the benchmarks see to. A line that arrives in pieces counts
    // once, with its '\n'.
    explicit CountingClient(quint16 port) {
        connect(&socket, &QTcpSocket::readyRead, this, [this] { lines += socket.readAll().count('\n'); });
        socket.connectToHost(QHostAddress::LocalHost, port);
    }
    QTcpSocket socket;
    qint64 lines = 0;
};

// tovan-relay on the loopback, with clients connected and greeted; nullptr (and the reason on the state)
// when it does not come up.
std::unique_ptr<RelayProgram> startRelay(benchmark::State &state) {
    // Port 0 lets the system choose a free port. The wait below learns the number from the relay,
    // whose port() stays 0 until then.
    auto relay =
        std::make_unique<RelayProgram>(QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1"),
                                                   QStringLiteral("--port"), QStringLiteral("0")});
    if (!QTest::qWaitFor([&] { return relay->port() != 0; }, waitLimit)) {
        state.SkipWithError("tovan-relay did not start listening");
        return nullptr;
    }
    return relay;
}

// Sends one greeting line per client and waits until the relay has logged that many more than
// before. The benchmarks send their messages only after this, so all the clients are known to the
// relay by then.
bool greet(RelayProgram &relay, const std::vector<std::unique_ptr<CountingClient>> &clients) {
    const int before = relay.logged(QStringLiteral(" greeted as "));
    for (std::size_t i = 0; i < clients.size(); ++i)
        clients[i]->socket.write(ToUTF8Encode(QStringLiteral("护士%1").arg(i)) + "\r\n");
    return QTest::qWaitFor(
        [&] { return relay.logged(QStringLiteral(" greeted as ")) == before + int(clients.size()); },
        waitLimit);
}

// count message lines of about 300 bytes each in the wire form, in the shape the workstations send.
QByteArray messageLines(int count) {
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += ToUTF8Encode(QStringLiteral(
                                  "ū XNKù ā%1 孔琴: à  ēFF000008FFFFFFF2000B00000002宋体è  ō     第%2条留言ò")
                                  .arg(QTime(8, 0).addSecs(i).toString(QStringLiteral("hh:mm:ss")))
                                  .arg(i, 5, 10, QLatin1Char('0'))) +
                 "\r\n";
    return lines;
}

void relayFanOut(benchmark::State &state) {
    constexpr int receivers = 50;
    constexpr int lineCount = 20000;
    const auto relay = startRelay(state);
    if (!relay)
        return;
    std::vector<std::unique_ptr<CountingClient>> clients;
    // One client more than there are receivers: the last one sends, and the loops up to receivers
    // leave it out.
    for (int i = 0; i < receivers + 1; ++i)
        clients.push_back(std::make_unique<CountingClient>(relay->port()));
    if (!greet(*relay, clients)) {
        state.SkipWithError("the relay did not take the greetings");
        return;
    }
    CountingClient &sender = *clients.back();
    const QByteArray lines = messageLines(lineCount);
    qint64 expected = 0;
    double seconds = 0;
    for (auto _ : state) {
        // The clients' counts are not reset between passes, so the target grows with them: 20,000,
        // then 40,000, then 60,000.
        expected += lineCount;
        QElapsedTimer timer;
        timer.start();
        sender.socket.write(lines);
        const bool everyone = QTest::qWaitFor(
            [&] {
                for (int i = 0; i < receivers; ++i)
                    if (clients[std::size_t(i)]->lines < expected)
                        return false;
                return true;
            },
            waitLimit);
        const double elapsed = double(timer.nsecsElapsed()) / 1e9;
        if (!everyone) {
            state.SkipWithError("not every client received every line");
            return;
        }
        // UseManualTime makes this the reported time: from the write until the last receiver has
        // its last line.
        state.SetIterationTime(elapsed);
        seconds += elapsed;
    }
    // Three passes of 20,000 lines to 50 receivers make 3,000,000 deliveries.
    const double delivered = double(expected) * receivers;
    state.counters["clients"] = receivers;
    state.counters["lines"] = lineCount;
    state.counters["line_bytes"] = double(lines.size()) / lineCount;
    state.counters["total_ms"] = seconds * 1000 / double(state.iterations());
    state.counters["lines_sent_per_s"] = double(expected) / seconds;
    state.counters["lines_delivered_per_s"] = delivered / seconds;
    state.counters["peak_rss_kib"] = double(relay->peakResidentKiB());
    // Read while the clients are still connected, so their closing at the end of the function is
    // not counted as a drop.
    state.counters["backlog_drops"] = relay->logged(QStringLiteral("disconnected:"));
}
// A fixed count of passes; otherwise the library would choose one by the time they take.
BENCHMARK(relayFanOut)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void relayBacklogMemory(benchmark::State &state) {
    for (auto _ : state) {
        // A new relay for each pass, because a process's peak memory does not go down again.
        const auto relay = startRelay(state);
        if (!relay)
            return;
        std::vector<std::unique_ptr<CountingClient>> clients;
        clients.push_back(std::make_unique<CountingClient>(relay->port()));
        if (!greet(*relay, clients)) {
            state.SkipWithError("the relay did not take the greeting");
            return;
        }
        // Taken before the stuck client joins, so it covers start-up and one greeting.
        const qint64 atRest = relay->peakResidentKiB();
        StuckClient stuck(relay->port(), ToUTF8Encode(QStringLiteral("stuck")) + "\r\n");
        // The relay is new, so two greetings mean the sender and the stuck client.
        if (!stuck.connected ||
            !QTest::qWaitFor([&] { return relay->logged(QStringLiteral(" greeted as ")) == 2; }, waitLimit)) {
            state.SkipWithError("the stuck client did not get in");
            return;
        }
        // The sender reads its own lines back, so only the stuck client falls behind.
        CountingClient &sender = *clients.front();
        const QByteArray batch = messageLines(1000);
        qint64 pushed = 0;
        // Pushes batches until the relay logs a disconnection, and gives up after 1 GiB so that
        // the loop has an end.
        while (relay->logged(QStringLiteral("disconnected:")) == 0) {
            if (pushed > 1024LL * 1024 * 1024) {
                state.SkipWithError("the relay kept a client that reads nothing");
                return;
            }
            sender.socket.write(batch);
            pushed += batch.size();
            // The count cannot change between the write and this line, as no events are processed
            // there. Waiting for the batch to come back keeps the sender at most 1,000 lines
            // behind.
            const qint64 lines = sender.lines + 1000;
            if (!QTest::qWaitFor([&] { return sender.lines >= lines; }, waitLimit)) {
                state.SkipWithError("the sender did not get its lines back");
                return;
            }
        }
        state.counters["rest_peak_rss_kib"] = double(atRest);
        state.counters["backlog_peak_rss_kib"] = double(relay->peakResidentKiB());
        // A figure written here for comparison with the peak, 8 MiB in KiB; it is not asked of the
        // relay.
        state.counters["backlog_limit_kib"] = 8 * 1024;
        state.counters["pushed_kib"] = double(pushed) / 1024;
    }
}
BENCHMARK(relayBacklogMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return runBenchmarks<QCoreApplication>(argc, argv);
}
