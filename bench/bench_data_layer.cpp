// Data layer figures: one prepared statement's round trip on loopback, opening the booking list of a
// department with 20,000 bookings (query and local order), and posting one changed field.
#include "bench_main.h"
#include "bench_ward.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// Sends a one-parameter SELECT that reads no table, so the time is that of the data layer and the
// connection rather than of a lookup.
void preparedRoundTrip(benchmark::State &state) {
    Connection &jb = BenchWard::instance().data().jb;
    for (auto _ : state) {
        const QueryResult r = jb.query(QStringLiteral("SELECT ?"), {qlonglong(1)});
        benchmark::DoNotOptimize(r.rows.size());
    }
    // Adds items_per_second to the report, here statements per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(preparedRoundTrip)->Unit(benchmark::kMicrosecond);

void openBookingList(benchmark::State &state) {
    Tdata1 &data = BenchWard::instance().data();
    Dataset &tovan = data.tovan;
    quint64 statements = 0;
    for (auto _ : state) {
        // The counter runs on for the life of the connection, so a pass takes the difference of
        // two readings. Close, setQuery and open all lie inside the timed loop: the figure is for
        // a whole reopening.
        const quint64 before = data.jb.statementsSent();
        tovan.close();
        tovan.setQuery(QStringLiteral("SELECT * FROM rydj WHERE ksmpy = ?"), {QStringLiteral("XNK")});
        tovan.open();
        statements += data.jb.statementsSent() - before;
        benchmark::DoNotOptimize(tovan.recordCount());
    }
    state.counters["rows"] = tovan.recordCount();
    // kAvgIterations divides the sum by the number of passes: 6 statements over 3 passes show as
    // 2.
    state.counters["statements"] = benchmark::Counter(double(statements), benchmark::Counter::kAvgIterations);
}
BENCHMARK(openBookingList)->Unit(benchmark::kMillisecond);

void postOneField(benchmark::State &state) {
    Tdata1 &data = BenchWard::instance().data();
    Dataset &tovan = data.tovan;
    tovan.close();
    tovan.setQuery(QStringLiteral("SELECT * FROM rydj WHERE ksmpy = ?"), {QStringLiteral("XNK")});
    tovan.open();
    // Read after the open, so the SELECT that fills the dataset is not charged to the posts.
    const quint64 questionsBefore = BenchWard::serverQuestions();
    int n = 0;
    for (auto _ : state) {
        // Counting n up gives 1391, 1392 and so on, so from the second pass the value differs from
        // the one just posted.
        tovan.setValue(QStringLiteral("bydh1"), QStringLiteral("139%1").arg(++n));
        tovan.post();
    }
    // The admin query itself counts one question.
    state.counters["server_questions"] = benchmark::Counter(
        double(BenchWard::serverQuestions() - questionsBefore - 1), benchmark::Counter::kAvgIterations);
}
BENCHMARK(postOneField)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    return runBenchmarks<QCoreApplication>(argc, argv);
}
