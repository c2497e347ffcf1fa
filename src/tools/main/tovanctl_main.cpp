// tovanctl: the IT staff's command-line tool. It uses the same use.ini and account file (tovan.cnf)
// as the ward program, beside its own executable.
#include "common/error_guard.h"
#include "common/process_setup.h"
#include "db/connection.h"
#include "db/data.h"
#include "statistics/statistics_printout.h"
#include "statistics/work_statistics.h"
#include "tools/account_check.h"
#include "tools/command_options.h"
#include "tools/initials_tools.h"
#include "tools/schema_check.h"
#include "tools/setup_commands.h"
#include "tools/trail_report.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// The single buffered stream on stdout, built on first use and shared by the verbs here. Its text
// stays in the buffer until a flush, so a verb returns its status to main, which flushes, instead
// of ending the process itself.
QTextStream &out() {
    static QTextStream stream(stdout);
    return stream;
}

// Buffered separately from out(), so text written to both appears in the order of the flushes, not
// in the order of the << calls.
QTextStream &err() {
    static QTextStream stream(stderr);
    return stream;
}

// The usage text on stream; the status is 0 when it was asked for (--help), 2 after a wrong call.
int usage(QTextStream &stream, int status) {
    stream
        << "usage: tovanctl check\n"
           "       tovanctl initials [--options N] [--max N]\n"
           "       tovanctl reindex-initials [--dept CODE]\n"
           "       tovanctl stats --dept CODE --from YYYY-MM-DD --to YYYY-MM-DD [--csv] [--pdf FILE]\n"
           "       tovanctl log [--dept CODE] [--bed NAME] [--patient NAME-OR-ID] [--user CODE]\n"
           "                    [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--csv]\n"
        << setupUsageLines()
        << "  check             connect with use.ini and tovan.cnf (beside tovanctl, in ~/.config/tovan\n"
           "                    or /etc/tovan, the first found), report the server\n"
           "                    version and whether xytx and jb hold every table and field the ward\n"
           "                    program uses; warns when tovan.cnf is readable by other users or the\n"
           "                    account may do more than SELECT on xytx, SELECT and INSERT on the\n"
           "                    trail jb.czjl and SELECT, INSERT, UPDATE, DELETE on the other tables of\n"
           "                    jb (warnings leave the exit status 0); a missing trail table is named\n"
           "                    with the command that adds it\n"
           "  initials          read UTF-8 names from standard input, one per line, and write the\n"
           "                    pinyin initials of each as one line; --options 0..7 (default 2: \"?\" for\n"
           "                    a character without a reading; 1: whole syllables; 4: keep every\n"
           "                    symbol), --max the longest result (default 255); needs no database\n"
           "  reindex-initials  recompute the stored initials grzl.xmpy from the names grzl.byxm for\n"
           "                    the records of department CODE (grzl.zwid2), or of all departments\n"
           "  stats             per doctor, the stays of department CODE discharged from --from to --to\n"
           "                    (both days included) with that admitting doctor (收治人数) and that\n"
           "                    managing doctor (经治人数), and the sums; --csv as CSV with a header\n"
           "                    row, --pdf also writes the printout of the statistics window to FILE\n"
           "  log               the trail of the ward's writes, newest first: time, user, workstation,\n"
           "                    department, action, beds, patient and each changed field with its old\n"
           "                    and new value; chosen by department, a bed, a patient's name or record\n"
           "                    key, a user's login code and the days --from to --to (both included);\n"
           "                    --csv as CSV with a header row\n"
        << setupHelpText()
        << "  --help            this text\n"
           "  --version         the program's version\n";
    // Flushed here because main returns straight after usage() when there are no arguments,
    // without reaching its own flushes.
    stream.flush();
    return status;
}

// A wrong call prints to stderr, so a redirected stdout receives none of the help text.
int usage() {
    return usage(err(), 2);
}

// A connection failure in the words the ward program uses, one reason per line.
QString failureText(const Tdata1 &data, const std::exception &error) {
    // The reasons come separated by carriage returns, which a terminal would show as overwritten
    // text. "A\rB" becomes "A", a line break, then "B" indented by two spaces.
    return data.failureReason(error).replace(QLatin1Char('\r'), QStringLiteral("\n  "));
}

// Prints its findings as it goes and returns 0 only when the schema report is ok. A failed
// connection, or any schema problem, gives 1.
int check() {
    Tdata1 data(QCoreApplication::applicationDirPath());
    data.settings = ConnectionSettings::read(data.settingsFolders());
    out() << "服务器: " << data.settings.host << ":" << data.settings.port << "\n";
    out() << "账户文件: " << data.accountFile() << "\n";
    // Collected instead of printed at once, because their destination depends on the connection:
    // stderr together with the failure, or stdout after the server version.
    QStringList warnings;
    if (const QString warning = accountFileWarning(data.accountFile()); !warning.isEmpty())
        warnings << warning;
    Connection connection;
    try {
        connection.open(data.optionsFor(QString()));
    } catch (const std::exception &error) {
        // Pushes the host and account file lines out before anything goes to stderr, so on a
        // terminal they stand above the failure they help to explain.
        out().flush();
        for (const QString &warning : warnings)
            err() << "警告: " << warning << "\n";
        err() << "连接失败: " << failureText(data, error) << "\n";
        return 1;
    }
    out() << "服务器版本: " << connection.serverVersion() << "\n";
    if (const QStringList extra = extraPrivileges(connection); !extra.isEmpty())
        warnings << QStringLiteral(
                        "账户的权限超出程序所需（xytx 只需 SELECT，操作记录表 jb.czjl 只需 "
                        "SELECT、INSERT，jb 的其他表只需 SELECT、INSERT、UPDATE、DELETE），多出: ") +
                        extra.join(QStringLiteral("、"));
    for (const QString &warning : warnings)
        out() << "警告: " << warning << "\n";
    const ExpectedSchema expected = builtInSchema();
    const SchemaReport report = checkSchema(connection, expected);
    out() << "已检查 " << report.tablesChecked << " 张表、" << report.columnsChecked << " 个字段\n";
    if (report.ok()) {
        out() << "结构完整\n";
        return 0;
    }
    out() << "缺少或不符:\n";
    for (const QString &problem : report.problems)
        out() << "  " << problem << "\n";
    // Must match, character for character, the text checkSchema builds for a missing table,
    // because contains() compares whole entries. If either wording changes, the hint with the init
    // command silently disappears.
    const QString missingTrail = QStringLiteral("缺少表 jb.") + AuditTrail::tableName;
    if (report.problems.contains(missingTrail))
        out() << "操作记录表 jb." << AuditTrail::tableName
              << " 可用 tovanctl init --trail（管理员账户）添加，再给程序账户这张表的 SELECT、INSERT 权限；"
                 "没有它时病区程序照常工作，只是不留操作记录\n";
    return 1;
}

// Returns 1 for a failed connection, a missing trail table or a database error. The two try blocks
// keep connection failures, worded by failureText, apart from errors of later queries.
int runLog(const LogArguments &arguments) {
    Tdata1 data(QCoreApplication::applicationDirPath());
    data.settings = ConnectionSettings::read(data.settingsFolders());
    Connection jb;
    try {
        jb.open(data.optionsFor(QStringLiteral("jb")));
    } catch (const std::exception &error) {
        err() << "连接失败: " << failureText(data, error) << "\n";
        return 1;
    }
    try {
        AuditTrail trail;
        // detect() has to run on the open connection before available() is asked, since it is what
        // looks for the trail table.
        trail.detect(jb);
        if (!trail.available()) {
            err() << "服务器上没有操作记录表 jb." << AuditTrail::tableName
                  << "（可用 tovanctl init --trail 添加）\n";
            return 1;
        }
        // The rows are read completely before the first is printed, so a query that throws leaves
        // stdout empty instead of holding half a table.
        const QVector<TrailRow> rows = readTrail(jb, arguments.filter);
        out() << (arguments.csv ? trailLogCsv(rows) : trailLogText(rows));
        return 0;
    } catch (const std::exception &error) {
        err() << "数据库错误: " << exceptionText(error) << "\n";
        return 1;
    }
}

int runInitials(const InitialsArguments &arguments) {
    // Works on the raw descriptors and bypasses the buffer of out(). Nothing may be left in that
    // buffer at this point, or it would come out after the initials; main writes nothing to it
    // before this verb.
    if (const std::optional<QString> failure = writeInitialsOfLines(STDIN_FILENO, STDOUT_FILENO, arguments)) {
        err() << *failure << "\n";
        return 1;
    }
    return 0;
}

int runReindexInitials(const ReindexArguments &arguments) {
    Tdata1 data(QCoreApplication::applicationDirPath());
    data.settings = ConnectionSettings::read(data.settingsFolders());
    Connection connection;
    try {
        connection.open(data.optionsFor(QStringLiteral("jb")));
    } catch (const std::exception &error) {
        err() << "连接失败: " << failureText(data, error) << "\n";
        return 1;
    }
    try {
        // Records per transaction: larger batches hold their row locks longer, smaller ones commit
        // more often. With 500, a run over 1200 records takes three batches (500, 500, 200) and so
        // prints three progress lines.
        constexpr int batchSize = 500;
        const ReindexCount count =
            reindexInitials(connection, arguments.deptCode, batchSize, [](qint64 done, qint64 total) {
                // Progress goes to stderr, which leaves only the final count on stdout.
                err() << "已处理 " << done << "/" << total << "\n";
                // Without this flush the lines would sit in the buffer and appear together at the
                // end of a long run.
                err().flush();
            });
        out() << "共 " << count.records << " 条记录，更新 " << count.updated << " 条\n";
        return 0;
    } catch (const std::exception &error) {
        // Batches finished before the error stay stored. Running the verb again is enough to
        // continue, as records that already match are not rewritten.
        err() << "数据库错误: " << exceptionText(error) << "\n";
        return 1;
    }
}

// tovanctl stats --dept CODE --from YYYY-MM-DD --to YYYY-MM-DD [--csv] [--pdf FILE]
struct StatsArguments {
    // Selects the stays in jb and, for the printout, the department's name in xytx.
    QString deptCode;
    QDate from;
    QDate to;
    // Affects only the text on stdout; the PDF is the same with or without it.
    bool csv = false;
    // Empty means no PDF, and then xytx is not opened at all.
    QString pdfFile;
};

// The arguments after the verb, or what is wrong with them.
std::optional<StatsArguments> parseStatsArguments(const QStringList &arguments, QString &problem) {
    StatsArguments parsed;
    QString from, to;
    // The table holds pointers to the locals above, so readCommandOptions fills them in place. The
    // days arrive as text first and become dates only after the check for missing options.
    const CommandOptions options{{{QStringLiteral("--dept"), &parsed.deptCode},
                                  {QStringLiteral("--from"), &from},
                                  {QStringLiteral("--to"), &to},
                                  {QStringLiteral("--pdf"), &parsed.pdfFile}},
                                 {{QStringLiteral("--csv"), &parsed.csv}}};
    if (!readCommandOptions(arguments, options, problem))
        return std::nullopt;
    // The entries refer to the strings instead of copying them, and sit in the order in which a
    // missing option is reported: with neither --from nor --to given, the message names --from.
    const struct {
        const char *name;
        const QString &value;
    } required[] = {{"--dept", parsed.deptCode}, {"--from", from}, {"--to", to}};
    for (const auto &option : required) {
        // An option given with an empty value counts as missing, just like one left out.
        if (option.value.isEmpty()) {
            problem = QStringLiteral("缺少 %1").arg(QLatin1String(option.name));
            return std::nullopt;
        }
    }
    // Stops at the first day that cannot be read, so problem describes that one and is not
    // overwritten by the second.
    if (!readDay(QStringLiteral("--from"), from, parsed.from, problem) ||
        !readDay(QStringLiteral("--to"), to, parsed.to, problem))
        return std::nullopt;
    return parsed;
}

// The department's name as its users' rows give it, and the hospital's name, for the printout.
QString firstText(Connection &xytx, const QString &sql, const QVariantList &params = {}) {
    // Takes the first column of the first row, or an empty string when no row matches, so a
    // missing name does not stop the printout.
    const QueryResult result = xytx.query(sql, params);
    return result.rows.isEmpty() ? QString() : result.rows.first().value(0).toString();
}

int runStats(const StatsArguments &arguments) {
    Tdata1 data(QCoreApplication::applicationDirPath());
    data.settings = ConnectionSettings::read(data.settingsFolders());
    Connection jb;
    Connection xytx;
    try {
        jb.open(data.optionsFor(QStringLiteral("jb")));
        // Only the names on the printout come from xytx, so the plain text or CSV output works
        // even where that database cannot be reached.
        if (!arguments.pdfFile.isEmpty())
            xytx.open(data.optionsFor(QStringLiteral("xytx")));
    } catch (const std::exception &error) {
        err() << "连接失败: " << failureText(data, error) << "\n";
        return 1;
    }
    try {
        const WorkStatistics statistics =
            computeWorkStatistics(jb, arguments.deptCode, arguments.from, arguments.to);
        // Written before the PDF is begun: when the printout fails, the statistics still reach
        // stdout although the status is 1.
        out() << (arguments.csv ? workStatisticsCsv(statistics) : workStatisticsText(statistics));
        if (arguments.pdfFile.isEmpty())
            return 0;
        // Several users can share a department code; the one with the lowest id and a non-empty
        // department name decides.
        const QString deptName = firstText(
            xytx,
            QStringLiteral("SELECT ksm_1 FROM yhm WHERE ksmpy_1 = ? AND ksm_1 <> '' ORDER BY id LIMIT 1"),
            {arguments.deptCode});
        const QString unitName = firstText(xytx, QStringLiteral("SELECT dw_1 FROM dw ORDER BY id LIMIT 1"));
        QPdfWriter pdf(arguments.pdfFile);
        // Page and resolution are set before printing starts, because a painter takes its
        // coordinate system from the device when it begins.
        setWorkStatisticsPage(pdf);
        pdf.setResolution(300);
        pdf.setTitle(workStatisticsTitle(arguments.from, arguments.to, deptName));
        const int pages = printWorkStatistics(
            pdf, {workStatisticsTitle(arguments.from, arguments.to, deptName), unitName, statistics});
        // QFile::size() is 0 for a missing file as well as for an empty one, so both end here with
        // status 1.
        if (QFile(arguments.pdfFile).size() == 0) {
            err() << "无法写入 " << arguments.pdfFile << "\n";
            return 1;
        }
        // On stderr, so that stdout can be redirected to a CSV file without this line getting into
        // it.
        err() << "已写入 " << arguments.pdfFile << "（" << pages << " 页）\n";
        return 0;
    } catch (const std::exception &error) {
        err() << "数据库错误: " << exceptionText(error) << "\n";
        return 1;
    }
}

// The PDF printout needs fonts, so a QGuiApplication; without a display it draws offscreen.
bool needsGuiApplication(int argc, char *argv[]) {
    // Looks at the raw argv because the answer decides which application object is built, before
    // Qt has parsed anything. "tovanctl stats --dept 01 --pdf a.pdf" matches at i = 4; other verbs
    // stop at this test.
    if (argc < 2 || qstrcmp(argv[1], "stats") != 0)
        return false;
    for (int i = 2; i < argc; ++i)
        if (qstrcmp(argv[i], "--pdf") == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char *argv[]) {
    cacheLocalTimeZone();
    // Holds either kind of application through the base class and keeps it alive until main
    // returns, after the last verb has finished with Qt.
    std::unique_ptr<QCoreApplication> app;
    if (needsGuiApplication(argc, argv)) {
        // All three must be empty, so a platform chosen by the user or a running display is
        // respected. The variable has to be set before the QGuiApplication is constructed, which
        // is when the platform plugin is loaded.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usage();
    int status = 2;
    const QString &verb = args.first();
    if (verb == QStringLiteral("--help") || verb == QStringLiteral("-h")) {
        status = usage(out(), 0);
    } else if (verb == QStringLiteral("--version") || verb == QStringLiteral("-v")) {
        out() << "tovanctl " << TOVAN_VERSION << "\n";
        status = 0;
    } else if (verb == QStringLiteral("check") && args.size() == 1) {
        status = check();
    } else if (verb == QStringLiteral("initials")) {
        const auto arguments = parseInitialsArguments(args.mid(1));
        status = arguments ? runInitials(*arguments) : usage();
    } else if (verb == QStringLiteral("reindex-initials")) {
        const auto arguments = parseReindexArguments(args.mid(1));
        status = arguments ? runReindexInitials(*arguments) : usage();
    } else if (verb == QStringLiteral("stats")) {
        QString problem;
        if (const auto arguments = parseStatsArguments(args.mid(1), problem)) {
            status = runStats(*arguments);
        } else {
            err() << "tovanctl stats: " << problem << "\n";
            status = usage();
        }
    } else if (verb == QStringLiteral("log")) {
        QString problem;
        if (const auto arguments = parseLogArguments(args.mid(1), problem)) {
            status = runLog(*arguments);
        } else {
            err() << "tovanctl log: " << problem << "\n";
            status = usage();
        }
    } else if (const std::optional<int> setupStatus =
                   runSetupCommand(QCoreApplication::applicationDirPath(), args, out(), err())) {
        // Status 2 stands for a wrong call here too, so the usage text follows whatever the setup
        // command has already printed.
        status = *setupStatus == 2 ? usage() : *setupStatus;
    } else if (verb == QStringLiteral("check")) {
        status = usage();
    } else {
        err() << "tovanctl: 未知的命令“" << verb << "”\n";
        status = usage();
    }
    out().flush();
    err().flush();
    return status;
}
