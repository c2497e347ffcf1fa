// Loading the booking list and rebuilding the bed view, each beside a bare fetch of the same rows with
// the MariaDB C API on its own connection; the summary prints their ratios from this run's medians.
#include "bench_ward.h"
#include "booking/booking_list.h"
#include "common/process_setup.h"

#include <QApplication>
#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <mysql.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// An odd number, so the median is a measured time: of 9 sorted values, the one at index 4.
constexpr int repetitions = 9;

// A statement on a plain C API connection of the program's account: executed, its rows stored (or
// not) and fetched into bound buffers of the columns' own types, and nothing made of them.
class BareStatement {
public:
    // Connects and prepares once, so that fetchAll can run the statement again and again without
    // either cost. The options must be set before mysql_real_connect, which is what applies them.
    // Any failure ends the program through qFatal, so a constructed object has a usable statement.
    explicit BareStatement(const char *sql) {
        TestDatabase &db = TestDatabase::instance();
        mysql_ = mysql_init(nullptr);
        const QByteArray optionFile = QFile::encodeName(db.accountFile());
        mysql_options(mysql_, MYSQL_READ_DEFAULT_FILE, optionFile.constData());
        mysql_options(mysql_, MYSQL_READ_DEFAULT_GROUP, "tovan");
        mysql_options(mysql_, MYSQL_SET_CHARSET_NAME, "latin1");
        // The user and password are null because they come from the "tovan" group of the option
        // file. The numeric host makes the client use TCP and the given port; with "localhost" it
        // would take the Unix socket.
        if (!mysql_real_connect(mysql_, "127.0.0.1", nullptr, nullptr, "jb",
                                static_cast<unsigned int>(db.port()), nullptr, 0))
            qFatal("bare connection: %s", mysql_error(mysql_));
        stmt_ = mysql_stmt_init(mysql_);
        if (mysql_stmt_prepare(stmt_, sql, static_cast<unsigned long>(std::strlen(sql))) != 0)
            qFatal("bare prepare: %s", mysql_stmt_error(stmt_));
        // Stored rows get buffers of their longest value, which the C API finds while storing them.
        my_bool updateMaxLength = 1;
        // Has to be set before mysql_stmt_store_result. Without it max_length is not worked out,
        // and fetchAll sizes the text buffers of stored rows by it.
        mysql_stmt_attr_set(stmt_, STMT_ATTR_UPDATE_MAX_LENGTH, &updateMaxLength);
    }
    // The statement belongs to the connection, so it is closed first.
    ~BareStatement() {
        mysql_stmt_close(stmt_);
        mysql_close(mysql_);
    }
    // A copy would hold the same two handles and close them a second time.
    BareStatement(const BareStatement &) = delete;
    BareStatement &operator=(const BareStatement &) = delete;

    // Stored takes the whole result into client memory before the first fetch. Streamed leaves it
    // on the connection, which can take no other command until the rows are read or freed.
    enum class Rows { Stored, Streamed };

    // Runs the statement with one text parameter; returns the number of rows fetched. Streamed rows
    // are read one by one off the connection, into buffers of the columns' declared width.
    long long fetchAll(const QByteArray &param, Rows rows = Rows::Stored) {
        MYSQL_BIND paramBind;
        // Zeroed because members left unset are read too: a null is_null pointer means that the
        // parameter is not NULL.
        std::memset(&paramBind, 0, sizeof paramBind);
        unsigned long paramLength = static_cast<unsigned long>(param.size());
        paramBind.buffer_type = MYSQL_TYPE_STRING;
        paramBind.buffer = const_cast<char *>(param.constData());
        paramBind.buffer_length = paramLength;
        // The library reads the length through this pointer at execution, so paramLength has to
        // outlive mysql_stmt_execute.
        paramBind.length = &paramLength;
        // The order is bind, execute, store, and the first failure stops the chain. Streamed rows
        // skip the store step.
        if (mysql_stmt_bind_param(stmt_, &paramBind) != 0 || mysql_stmt_execute(stmt_) != 0 ||
            (rows == Rows::Stored && mysql_stmt_store_result(stmt_) != 0))
            qFatal("bare execute: %s", mysql_stmt_error(stmt_));

        // Taken after the store step, since max_length is known only once the rows have been
        // stored.
        MYSQL_RES *meta = mysql_stmt_result_metadata(stmt_);
        const unsigned int count = mysql_num_fields(meta);
        const MYSQL_FIELD *fields = mysql_fetch_fields(meta);
        // All the vectors get their full size before the loop takes addresses of their elements.
        // Resizing one after that could move its elements and leave the binds pointing at freed
        // memory.
        binds_.assign(count, MYSQL_BIND{});
        integers_.resize(count);
        reals_.resize(count);
        times_.resize(count);
        lengths_.resize(count);
        nulls_.resize(count);
        texts_.resize(count);
        for (unsigned int i = 0; i < count; ++i) {
            MYSQL_BIND &bind = binds_[i];
            bind.is_null = &nulls_[i];
            bind.length = &lengths_[i];
            switch (fields[i].type) {
            case MYSQL_TYPE_TINY:
            case MYSQL_TYPE_SHORT:
            case MYSQL_TYPE_LONG:
            case MYSQL_TYPE_INT24:
            case MYSQL_TYPE_LONGLONG:
            case MYSQL_TYPE_YEAR:
            case MYSQL_TYPE_BIT:
                // Integer columns of whatever width are widened to 64 bits by the library, so one
                // buffer type serves them all.
                bind.buffer_type = MYSQL_TYPE_LONGLONG;
                bind.buffer = &integers_[i];
                break;
            case MYSQL_TYPE_FLOAT:
            case MYSQL_TYPE_DOUBLE:
            case MYSQL_TYPE_DECIMAL:
            case MYSQL_TYPE_NEWDECIMAL:
                bind.buffer_type = MYSQL_TYPE_DOUBLE;
                bind.buffer = &reals_[i];
                break;
            case MYSQL_TYPE_DATE:
            case MYSQL_TYPE_NEWDATE:
            case MYSQL_TYPE_DATETIME:
            case MYSQL_TYPE_TIMESTAMP:
            case MYSQL_TYPE_TIME:
                // TIME and DATE columns keep their own type; the other three cases, TIMESTAMP
                // among them, are fetched as DATETIME. All of them land in a MYSQL_TIME.
                bind.buffer_type = fields[i].type == MYSQL_TYPE_TIME   ? MYSQL_TYPE_TIME
                                   : fields[i].type == MYSQL_TYPE_DATE ? MYSQL_TYPE_DATE
                                                                       : MYSQL_TYPE_DATETIME;
                bind.buffer = &times_[i];
                break;
            default:
                // The extra byte keeps the buffer from being empty when a column holds no text at
                // all. A stored column whose longest value has 12 bytes gets 13; a streamed one
                // declared as 65535 bytes is capped at 1024 and gets 1025.
                texts_[i].resize(
                    (rows == Rows::Stored ? fields[i].max_length : std::min(fields[i].length, 1024UL)) + 1);
                bind.buffer_type = MYSQL_TYPE_BLOB;
                bind.buffer = texts_[i].data();
                bind.buffer_length = static_cast<unsigned long>(texts_[i].size());
                break;
            }
        }
        // The field descriptions go with the metadata, so nothing may use fields after this. The
        // binds point into the member vectors and are unaffected.
        mysql_free_result(meta);
        if (mysql_stmt_bind_result(stmt_, binds_.data()) != 0)
            qFatal("bare bind: %s", mysql_stmt_error(stmt_));
        long long fetched = 0;
        // Both statuses mean that a row arrived. Truncation can happen with streamed text longer
        // than the capped buffer, and such a row still counts.
        for (int status = mysql_stmt_fetch(stmt_); status == 0 || status == MYSQL_DATA_TRUNCATED;
             status = mysql_stmt_fetch(stmt_))
            ++fetched;
        // Releases the result so that the next call can execute the same statement.
        mysql_stmt_free_result(stmt_);
        return fetched;
    }

private:
    MYSQL *mysql_ = nullptr;
    MYSQL_STMT *stmt_ = nullptr;
    // One entry per column, as in the vectors below. The binds hold raw pointers into those
    // vectors, which is why they are all members and keep their memory from one call to the next.
    std::vector<MYSQL_BIND> binds_;
    std::vector<long long> integers_;
    std::vector<double> reals_;
    std::vector<MYSQL_TIME> times_;
    std::vector<unsigned long> lengths_;
    std::vector<my_bool> nulls_;
    std::vector<std::vector<char>> texts_;
};

// The ward is set up first, so its tables are there when the statement is prepared. Connecting and
// preparing stay outside the timed loop, and the rows counter shows the count of the last pass.
void runBare(benchmark::State &state, const char *sql, const char *department,
             BareStatement::Rows rows = BareStatement::Rows::Stored) {
    BenchWard::instance();
    BareStatement statement(sql);
    long long fetched = 0;
    for (auto _ : state)
        fetched = statement.fetchAll(department, rows);
    state.counters["rows"] = double(fetched);
}

// The statement has no ORDER BY, so this peer pays for no sorting.
void bareFetch(benchmark::State &state) {
    runBare(state, "SELECT * FROM rydj WHERE ksmpy = ?", "XNK");
}

// Not a peer the goal is set against: it shows how much of the bare fetch is storing the rows, which
// the data layer does not do.
void bareFetchStreamed(benchmark::State &state) {
    runBare(state, "SELECT * FROM rydj WHERE ksmpy = ?", "XNK", BareStatement::Rows::Streamed);
}

// The server sorts by four columns before sending, so this peer's time contains an ordering that
// bareFetch leaves out.
void bareFetchServerOrdered(benchmark::State &state) {
    runBare(state, "SELECT * FROM rydj WHERE ksmpy = ? ORDER BY sfhmd, yydj, djsj, yysj", "XNK");
}

void loadBookingList(benchmark::State &state) {
    Tdata1 &data = BenchWard::instance().data();
    WardContext ward;
    ward.deptCode = QStringLiteral("XNK");
    MessageBoxPrompter prompter;
    BookingList list(data, prompter, ward);
    // A first load before the loop, so that the timed ones repeat a load already done once. There
    // is no grid here, hence no painting in the figure.
    list.applyFilter(BookingFilter::All);
    for (auto _ : state)
        list.applyFilter(BookingFilter::All);
    state.counters["rows"] = data.tovan.recordCount();
}

void bareFetchBeds(benchmark::State &state) {
    // Called for its effect alone: the beds have to exist before runBare fetches them.
    BenchBeds::instance();
    runBare(state, "SELECT * FROM cwbh WHERE ksmpy = ?", "BED");
}

void rebuildBedView(benchmark::State &state) {
    BenchBeds &beds = BenchBeds::instance();
    for (auto _ : state)
        beds.board().refreshBedView();
    state.counters["beds_listed"] = beds.items().rowCount();
}

void registerAll() {
    // RatioReporter::Finalize looks the times up by these names. A name changed here but not there
    // gives a median of 0, and its ratio line is left out.
    const std::pair<const char *, void (*)(benchmark::State &)> cases[] = {
        {"bareFetch", bareFetch},
        {"bareFetchStreamed", bareFetchStreamed},
        {"bareFetchServerOrdered", bareFetchServerOrdered},
        {"loadBookingList", loadBookingList},
        {"bareFetchBeds", bareFetchBeds},
        {"rebuildBedView", rebuildBedView}};
    for (const auto &[name, function] : cases)
        benchmark::RegisterBenchmark(name, function)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(repetitions);
}

// Shows the runs as the console reporter does and keeps each case's wall times per iteration, for
// the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    // With repetitions the library also passes aggregate runs such as mean and stddev; only the
    // single runs may enter the median. GetAdjustedRealTime gives the time in the unit of the
    // case, so the "ms" printed later relies on kMillisecond in registerAll.
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nMedians of this run (wall time, ms):\n");
        ratio("booking list", "loadBookingList", "bare fetch", "bareFetch");
        ratio("booking list", "loadBookingList", "server-ordered bare fetch", "bareFetchServerOrdered");
        ratio("booking list", "loadBookingList", "streamed bare fetch", "bareFetchStreamed");
        ratio("bed view rebuild", "rebuildBedView", "bare bed fetch", "bareFetchBeds");
    }

private:
    // Sorts the stored times in place, which does no harm when a case is asked for again. Nine
    // times give the one at index 4, while 1, 2, 3, 4 give 2.5. The result 0 stands for a case
    // without times.
    double median(const std::string &name) {
        std::vector<double> &times = times_[name];
        if (times.empty())
            return 0;
        std::sort(times.begin(), times.end());
        const std::size_t half = times.size() / 2;
        return times.size() % 2 ? times[half] : (times[half - 1] + times[half]) / 2;
    }

    // Medians of 30 ms and 12 ms print as 2.50x. The check for 0 also keeps the division from a
    // zero base.
    void ratio(const char *what, const std::string &measured, const char *peer, const std::string &base) {
        const double top = median(measured);
        const double bottom = median(base);
        if (top <= 0 || bottom <= 0)
            return; // one of the two did not run (benchmark filter)
        std::printf("%s / %s = %.2fx (%.2f ms / %.2f ms)\n", what, peer, top / bottom, top, bottom);
    }

    std::map<std::string, std::vector<double>> times_;
};

} // namespace

// Does not go through runBenchmarks, since the cases are registered at run time and the ratios
// need their own reporter. Registration must come before RunSpecifiedBenchmarks, which ends by
// calling the reporter's Finalize.
int main(int argc, char **argv) {
    cacheLocalTimeZone();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerAll();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
