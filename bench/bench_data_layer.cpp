// Data layer figures: one prepared statement's round trip on loopback, opening the booking list of a
// department with 20,000 bookings (query and local order), and posting one changed field.
#include "common/process_setup.h"
#include "db/data.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Ward {
    QTemporaryDir folder;
    std::unique_ptr<Tdata1> data;

    static Ward &instance() {
        static Ward ward;
        return ward;
    }

    Ward() {
        TestDatabase &db = TestDatabase::instance();
        db.freshWard(QStringLiteral("INSERT INTO xytx.dw (dw_1) VALUES ('测试医院');"));
        // 20,000 bookings of one department and 2,000 of another, in a few large statements.
        for (int chunk = 0; chunk < 22; ++chunk) {
            QString sql = QStringLiteral(
                "INSERT INTO jb.rydj (yydj, byxm, byxb, byl, yybynb, sfhmd, ksmpy, djsj, yysj, "
                "bydh1, djryxm) VALUES ");
            for (int i = 0; i < 1000; ++i) {
                const int n = chunk * 1000 + i;
                sql += QStringLiteral("%1('%2', '患者%3', '%4', %5, '%6', %7, '%8', '2026-12-01 08:00:00' + "
                                      "INTERVAL %3 MINUTE, "
                                      "'2026-12-02 08:00:00' + INTERVAL %3 MINUTE, '1380000%3', '孔琴')")
                           .arg(i ? QStringLiteral(",") : QString())
                           .arg(n % 3 + 1)
                           .arg(n)
                           .arg(n % 2 ? QStringLiteral("男") : QStringLiteral("女"))
                           .arg(20 + n % 70)
                           .arg(n % 5 ? QStringLiteral("地方") : QStringLiteral("部队"))
                           .arg(n % 7 == 0 ? 1 : 0)
                           .arg(chunk < 20 ? QStringLiteral("XNK") : QStringLiteral("GK"));
            }
            db.run(sql + QLatin1Char(';'));
        }
        db.writeProgramFolder(folder.path());
        data = std::make_unique<Tdata1>(folder.path());
        data->DSServerModuleCreate();
        if (!data->created())
            qFatal("%s", qPrintable(data->creationError()));
    }
};

quint64 serverQuestions() {
    return TestDatabase::instance()
        .admin()
        .query(QStringLiteral(
            "SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'QUESTIONS'"))
        .rows[0][0]
        .toString()
        .toULongLong();
}

void preparedRoundTrip(benchmark::State &state) {
    Connection &jb = Ward::instance().data->jb;
    for (auto _ : state) {
        const QueryResult r = jb.query(QStringLiteral("SELECT ?"), {qlonglong(1)});
        benchmark::DoNotOptimize(r.rows.size());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(preparedRoundTrip)->Unit(benchmark::kMicrosecond);

void openBookingList(benchmark::State &state) {
    Tdata1 &data = *Ward::instance().data;
    Dataset &tovan = data.tovan;
    quint64 statements = 0;
    for (auto _ : state) {
        const quint64 before = data.jb.statementsSent();
        tovan.close();
        tovan.setQuery(QStringLiteral("SELECT * FROM rydj WHERE ksmpy = ?"), {QStringLiteral("XNK")});
        tovan.open();
        statements += data.jb.statementsSent() - before;
        benchmark::DoNotOptimize(tovan.recordCount());
    }
    state.counters["rows"] = tovan.recordCount();
    state.counters["statements"] = benchmark::Counter(double(statements), benchmark::Counter::kAvgIterations);
}
BENCHMARK(openBookingList)->Unit(benchmark::kMillisecond);

void postOneField(benchmark::State &state) {
    Tdata1 &data = *Ward::instance().data;
    Dataset &tovan = data.tovan;
    tovan.close();
    tovan.setQuery(QStringLiteral("SELECT * FROM rydj WHERE ksmpy = ?"), {QStringLiteral("XNK")});
    tovan.open();
    const quint64 questionsBefore = serverQuestions();
    int n = 0;
    for (auto _ : state) {
        tovan.setValue(QStringLiteral("bydh1"), QStringLiteral("139%1").arg(++n));
        tovan.post();
    }
    // The admin query itself counts one question.
    state.counters["server_questions"] = benchmark::Counter(double(serverQuestions() - questionsBefore - 1),
                                                            benchmark::Counter::kAvgIterations);
}
BENCHMARK(postOneField)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    cacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
