// Loading the booking grid: 20,000 bookings of one department read, put in local order and shown in
// DBGridEh2 through one model reset, and the one repaint that follows.
#include "bench_main.h"
#include "bench_ward.h"
#include "booking/booking_list.h"
#include "booking/gui/booking_grid.h"
#include "common/gui/message_box_prompter.h"
#include "common/ward_context.h"

#include <QApplication>
#include <QTableView>
#include <benchmark/benchmark.h>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void loadBookingGrid(benchmark::State &state) {
    Tdata1 &data = BenchWard::instance().data();
    WardContext ward;
    ward.deptCode = QStringLiteral("XNK");
    MessageBoxPrompter prompter;
    BookingList list(data, prompter, ward);
    BookingGrid grid(data.tovan, prompter);
    grid.resize(297, 500);
    grid.show();
    list.applyFilter(BookingFilter::Normal);
    QApplication::processEvents();
    PaintCounter counter;
    grid.table()->viewport()->installEventFilter(&counter);
    quint64 statements = 0;
    for (auto _ : state) {
        const quint64 before = data.jb.statementsSent();
        list.applyFilter(BookingFilter::All);
        // The repaint the reset asked for.
        QApplication::processEvents();
        statements += data.jb.statementsSent() - before;
    }
    state.counters["rows"] = data.tovan.recordCount();
    state.counters["statements"] = benchmark::Counter(double(statements), benchmark::Counter::kAvgIterations);
    state.counters["repaints"] =
        benchmark::Counter(double(counter.paints), benchmark::Counter::kAvgIterations);
}
BENCHMARK(loadBookingGrid)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return runBenchmarks<QApplication>(argc, argv);
}
