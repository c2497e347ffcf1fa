// Returning-patient search figures: a search by initials over the 100,000 records of one department
// (query, rows read into the list), with the statements it sends.
#include "bench_main.h"
#include "bench_ward.h"
#include "common/gui/message_box_prompter.h"
#include "common/ward_context.h"
#include "patients/pinyin.h"
#include "patients/record_entry.h"
#include "patients/returning_search.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// Answers a dialog request at once with a default result, so a search can run with nobody at the
// screen.
class NoDialog : public RecordDialogRunner {
public:
    RecordEntryResult runRecordDialog(const RecordEntryRequest &, const QString &) override { return {}; }
};

// Both benchmarks call this, and the library may enter a benchmark function several times while it
// settles the number of passes. The static flag keeps the rows from being inserted again.
void loadRecords() {
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    TestDatabase &db = TestDatabase::instance();
    BenchWard::instance(); // the ward first: it starts from a fresh schema
    const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹");
    const QString given = QStringLiteral("伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超兰霞平刚桂华建国文辉玲红梅");
    // One INSERT per 1,000 rows. Chunks 0 to 99 are the 100,000 records of XNK; the last adds
    // 1,000 of GK, which a search in XNK has to leave out.
    for (int chunk = 0; chunk < 101; ++chunk) {
        QString sql = QStringLiteral("INSERT INTO jb.grzl (byid, zwid2, xmpy, byxm, byxb, bynl, id) VALUES ");
        for (int i = 0; i < 1000; ++i) {
            const int n = chunk * 1000 + i;
            // The name follows from n alone, so each load gives the same records. Numbers
            // divisible by 3 get two characters, the others three: 33 gives 刘英 and 34 gives 陈英秀.
            const QString name = QString(surnames[n % surnames.size()]) + given[(n / 7) % given.size()] +
                                 (n % 3 ? QString(given[(n / 11) % given.size()]) : QString());
            // The first row of a chunk goes without the leading comma. The initials are computed
            // from the same name that is stored beside them, so the two columns agree.
            sql += QStringLiteral("%1('%2', '%3', '%4', '%5', '男', 40, '%6')")
                       .arg(i ? QStringLiteral(",") : QString())
                       .arg(20000000000000LL + n)
                       .arg(chunk < 100 ? QStringLiteral("XNK") : QStringLiteral("GK"))
                       .arg(pinyinInitialsOfName(name), name)
                       .arg(n);
        }
        db.run(sql + QLatin1Char(';'));
    }
}

void searchByInitials(benchmark::State &state) {
    loadRecords();
    Tdata1 &data = BenchWard::instance().data();
    WardContext ward;
    ward.deptCode = QStringLiteral("XNK");
    MessageBoxPrompter prompter;
    NoDialog dialog;
    ReturningSearch search(data, prompter, ward, dialog, QStringLiteral("jw"));
    quint64 statements = 0;
    // The records are loaded before this loop and through another object than data.jb, so they
    // enter neither the time nor the statement count.
    for (auto _ : state) {
        const quint64 before = data.jb.statementsSent();
        search.search(ReturningSearch::By::Initials, QStringLiteral("ZW"));
        statements += data.jb.statementsSent() - before;
    }
    // Taken from the dataset after the last pass, so it shows what one search found, not a sum.
    state.counters["found"] = data.grzl.recordCount();
    state.counters["statements"] = benchmark::Counter(double(statements), benchmark::Counter::kAvgIterations);
}
BENCHMARK(searchByInitials)->Unit(benchmark::kMillisecond);

// The same records and set-up as searchByInitials, searched by a full name; statements are not
// counted here.
void searchByName(benchmark::State &state) {
    loadRecords();
    Tdata1 &data = BenchWard::instance().data();
    WardContext ward;
    ward.deptCode = QStringLiteral("XNK");
    MessageBoxPrompter prompter;
    NoDialog dialog;
    ReturningSearch search(data, prompter, ward, dialog, QStringLiteral("jw"));
    for (auto _ : state)
        search.search(ReturningSearch::By::Name, QStringLiteral("张伟"));
    state.counters["found"] = data.grzl.recordCount();
}
BENCHMARK(searchByName)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return runBenchmarks<QApplication>(argc, argv);
}
