// Bed board figures: rebuilding the bed view of a 500-bed ward (query, hidden-bed filter, all items in
// one model reset) and one bed move (statements sent, time).
#include "beds/bed_board.h"
#include "beds/bed_view_model.h"
#include "bench_main.h"
#include "bench_ward.h"
#include "common/gui/message_box_prompter.h"
#include "common/ward_context.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

class NoView : public BedBoardView {
public:
    void setFreeBedCaptions(const FreeBedCaptions &) override {}
    int selectedBedRow() const override { return -1; }
    void selectBedRow(int) override {}
};

struct BedWard {
    BedWard() : board(BenchWard::instance().data(), prompter, context, items, view) {
        TestDatabase &db = TestDatabase::instance();
        db.run(QStringLiteral("DELETE FROM jb.cwbh"));
        QString sql = QStringLiteral(
            "INSERT INTO jb.cwbh (ksmpy, mc, mmyid, bcnb, myidid, img, byxm, byxb, ksnb) VALUES ");
        const QString categories[] = {QStringLiteral("地方男床"), QStringLiteral("地方女床"),
                                      QStringLiteral("部队男床"), QStringLiteral("部队女床")};
        for (int n = 1; n <= 500; ++n) {
            const bool occupied = n % 3 != 0;
            sql += QStringLiteral("%1('BED', '%2床', %3, '%4', '双人间', 1, %5, '男', '地方')")
                       .arg(n > 1 ? QStringLiteral(",") : QString())
                       .arg(n)
                       .arg(n == 500 ? 9999 : n)
                       .arg(categories[n % 4])
                       .arg(occupied ? QStringLiteral("'患者%1'").arg(n) : QStringLiteral("NULL"));
        }
        db.run(sql + QLatin1Char(';'));
        context.deptCode = QStringLiteral("BED");
        board.refreshBedView();
    }
    MessageBoxPrompter prompter;
    WardContext context;
    BedViewModel items;
    NoView view;
    BedBoard board;
};

BedWard &bedWard() {
    static BedWard ward;
    return ward;
}

void rebuildBedView(benchmark::State &state) {
    BedWard &ward = bedWard();
    int resets = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&ward.items, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    for (auto _ : state)
        ward.board.refreshBedView();
    QObject::disconnect(counting);
    state.counters["beds_listed"] = ward.items.rowCount();
    state.counters["resets"] = benchmark::Counter(double(resets), benchmark::Counter::kAvgIterations);
}
BENCHMARK(rebuildBedView)->Unit(benchmark::kMillisecond);

void moveOnePatient(benchmark::State &state) {
    BedWard &ward = bedWard();
    Tdata1 &data = BenchWard::instance().data();
    quint64 statements = 0;
    const quint64 questions = BenchWard::serverQuestions();
    int n = 0;
    for (auto _ : state) {
        // Back and forth between two beds, so every move is a real exchange.
        const int source = n % 2 == 0 ? 0 : 1;
        ++n;
        const quint64 before = data.jb.statementsSent();
        ward.board.ListView1DragDrop(source, 1 - source);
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
