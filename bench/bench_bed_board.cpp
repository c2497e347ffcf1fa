// Bed board figures: rebuilding the bed view of a 500-bed ward (query, hidden-bed filter, all items in
// one model reset) and one bed move (statements sent, time).
#include "bench_main.h"
#include "bench_ward.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

void rebuildBedView(benchmark::State &state) {
    BenchBeds &beds = BenchBeds::instance();
    int resets = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&beds.items(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    for (auto _ : state)
        beds.board().refreshBedView();
    QObject::disconnect(counting);
    state.counters["beds_listed"] = beds.items().rowCount();
    state.counters["resets"] = benchmark::Counter(double(resets), benchmark::Counter::kAvgIterations);
}
BENCHMARK(rebuildBedView)->Unit(benchmark::kMillisecond);

void moveOnePatient(benchmark::State &state) {
    BenchBeds &beds = BenchBeds::instance();
    Tdata1 &data = BenchWard::instance().data();
    quint64 statements = 0;
    const quint64 questions = BenchWard::serverQuestions();
    int n = 0;
    for (auto _ : state) {
        // Back and forth between two beds, so every move is a real exchange.
        const int source = n % 2 == 0 ? 0 : 1;
        ++n;
        const quint64 before = data.jb.statementsSent();
        beds.board().ListView1DragDrop(source, 1 - source);
        statements += data.jb.statementsSent() - before;
    }
    state.counters["statements"] = benchmark::Counter(double(statements), benchmark::Counter::kAvgIterations);
    state.counters["server_questions"] = benchmark::Counter(
        double(BenchWard::serverQuestions() - questions - 1), benchmark::Counter::kAvgIterations);
}
BENCHMARK(moveOnePatient)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return runBenchmarks<QApplication>(argc, argv);
}
