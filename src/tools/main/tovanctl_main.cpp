// tovanctl: the IT staff's command-line tool. It uses the same use.ini and account file (tovan.cnf)
// as the ward program, beside its own executable.
#include "common/error_guard.h"
#include "common/process_setup.h"
#include "db/connection.h"
#include "db/data.h"
#include "tools/account_check.h"
#include "tools/initials_tools.h"
#include "tools/schema_check.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

namespace {

QTextStream &out() {
    static QTextStream stream(stdout);
    return stream;
}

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
           "  check             connect with use.ini and tovan.cnf beside tovanctl, report the server\n"
           "                    version and whether xytx and jb hold every table and field the ward\n"
           "                    program uses; warns when tovan.cnf is readable by other users or the\n"
           "                    account may do more than SELECT on xytx and SELECT, INSERT, UPDATE,\n"
           "                    DELETE on jb (warnings leave the exit status 0)\n"
           "  initials          read UTF-8 names from standard input, one per line, and write the\n"
           "                    pinyin initials of each as one line; --options 0..7 (default 2: \"?\" for\n"
           "                    a character without a reading; 1: whole syllables; 4: keep every\n"
           "                    symbol), --max the longest result (default 255); needs no database\n"
           "  reindex-initials  recompute the stored initials grzl.xmpy from the names grzl.byxm for\n"
           "                    the records of department CODE (grzl.zwid2), or of all departments\n"
           "  --help            this text\n";
    stream.flush();
    return status;
}

int usage() {
    return usage(err(), 2);
}

// A connection failure in the words the ward program uses, one reason per line.
QString failureText(const Tdata1 &data, const std::exception &error) {
    return data.failureReason(error).replace(QLatin1Char('\r'), QStringLiteral("\n  "));
}

int check() {
    Tdata1 data(QCoreApplication::applicationDirPath());
    data.settings = ConnectionSettings::read(data.programFolder());
    out() << "服务器: " << data.settings.host << ":" << data.settings.port << "\n";
    out() << "账户文件: " << data.accountFile() << "\n";
    QStringList warnings;
    if (const QString warning = accountFileWarning(data.accountFile()); !warning.isEmpty())
        warnings << warning;
    Connection connection;
    try {
        connection.open(data.optionsFor(QString()));
    } catch (const std::exception &error) {
        out().flush();
        for (const QString &warning : warnings)
            err() << "警告: " << warning << "\n";
        err() << "连接失败: " << failureText(data, error) << "\n";
        return 1;
    }
    out() << "服务器版本: " << connection.serverVersion() << "\n";
    if (const QStringList extra = extraPrivileges(connection); !extra.isEmpty())
        warnings << QStringLiteral("账户的权限超出程序所需（xytx 只需 SELECT，jb 只需 SELECT、INSERT、"
                                   "UPDATE、DELETE），多出: ") +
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
    return 1;
}

int runInitials(const InitialsArguments &arguments) {
    if (const std::optional<QString> failure = writeInitialsOfLines(STDIN_FILENO, STDOUT_FILENO, arguments)) {
        err() << *failure << "\n";
        return 1;
    }
    return 0;
}

int runReindexInitials(const ReindexArguments &arguments) {
    Tdata1 data(QCoreApplication::applicationDirPath());
    data.settings = ConnectionSettings::read(data.programFolder());
    Connection connection;
    try {
        connection.open(data.optionsFor(QStringLiteral("jb")));
    } catch (const std::exception &error) {
        err() << "连接失败: " << failureText(data, error) << "\n";
        return 1;
    }
    try {
        constexpr int batchSize = 500;
        const ReindexCount count =
            reindexInitials(connection, arguments.deptCode, batchSize, [](qint64 done, qint64 total) {
                err() << "已处理 " << done << "/" << total << "\n";
                err().flush();
            });
        out() << "共 " << count.records << " 条记录，更新 " << count.updated << " 条\n";
        return 0;
    } catch (const std::exception &error) {
        err() << "数据库错误: " << exceptionText(error) << "\n";
        return 1;
    }
}

} // namespace

int main(int argc, char *argv[]) {
    cacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usage();
    int status = 2;
    const QString &verb = args.first();
    if (verb == QStringLiteral("--help") || verb == QStringLiteral("-h")) {
        status = usage(out(), 0);
    } else if (verb == QStringLiteral("check") && args.size() == 1) {
        status = check();
    } else if (verb == QStringLiteral("initials")) {
        const auto arguments = parseInitialsArguments(args.mid(1));
        status = arguments ? runInitials(*arguments) : usage();
    } else if (verb == QStringLiteral("reindex-initials")) {
        const auto arguments = parseReindexArguments(args.mid(1));
        status = arguments ? runReindexInitials(*arguments) : usage();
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
