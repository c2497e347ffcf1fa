// Work statistics figures: the counts per doctor over 50,000 discharged stays of one department in a
// year (and 10,000 of another department beside them), with the statements it sends and the server
// receives.
#include "bench_main.h"
#include "bench_ward.h"
#include "statistics/work_statistics.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

void loadStays() {
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    TestDatabase &db = TestDatabase::instance();
    BenchWard::instance(); // the ward first: it starts from a fresh schema
    const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗");
    const QString given = QStringLiteral("伟芳娜秀英敏静丽强磊");
    // 60 chunks of 1,000 stays: 50 of XNK spread over 2026, 10 of GK. 200 doctors; one stay in 50 has no
    // admitting doctor.
    for (int chunk = 0; chunk < 60; ++chunk) {
        QString sql =
            QStringLiteral("INSERT INTO jb.crygl (ksmpy, cysj, rysj, byxm, byxb, bynl, bych, cwid, szys, "
                           "jgys) VALUES ");
        for (int i = 0; i < 1000; ++i) {
            const int n = chunk * 1000 + i;
            const auto doctor = [&](int k) {
                return QString(surnames[k % surnames.size()]) + given[(k / surnames.size()) % given.size()];
            };
            sql += QStringLiteral(
                       "%1('%2', '2026-01-01' + INTERVAL %3 DAY, '2025-12-20 09:00:00' + INTERVAL %3 DAY, "
                       "'病人%4', '男', '50', '%5床', %5, '%6', '%7')")
                       .arg(i ? QStringLiteral(",") : QString())
                       .arg(chunk < 50 ? QStringLiteral("XNK") : QStringLiteral("GK"))
                       .arg(n % 365)
                       .arg(n)
                       .arg(n % 60 + 1)
                       .arg(n % 50 == 0 ? QString() : doctor(n * 7 % 200))
                       .arg(doctor(n * 13 % 200));
        }
        db.run(sql + QLatin1Char(';'));
    }
}

void statisticsOfAYear(benchmark::State &state) {
    loadStays();
    Tdata1 &data = BenchWard::instance().data();
    quint64 statements = 0;
    quint64 received = 0;
    WorkStatistics statistics;
    for (auto _ : state) {
        state.PauseTiming();
        const quint64 before = data.jb.statementsSent();
        const quint64 questions = BenchWard::serverQuestions();
        state.ResumeTiming();
        statistics = computeWorkStatistics(data.jb, QStringLiteral("XNK"), QDate(2026, 1, 1), QDate(2026, 12, 31));
        state.PauseTiming();
        statements += data.jb.statementsSent() - before;
        // Less the question that read the count.
        received += BenchWard::serverQuestions() - questions - 1;
        state.ResumeTiming();
    }
    state.counters["doctors"] = double(statistics.rows.size());
    state.counters["stays"] = double(statistics.jgTotal);
    state.counters["statements"] = benchmark::Counter(double(statements), benchmark::Counter::kAvgIterations);
    state.counters["received"] = benchmark::Counter(double(received), benchmark::Counter::kAvgIterations);
}
BENCHMARK(statisticsOfAYear)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return runBenchmarks<QApplication>(argc, argv);
}
