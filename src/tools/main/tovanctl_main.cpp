// tovanctl: the IT staff's command-line tool. It uses the same use.ini and account file (tovan.cnf)
// as the ward program, beside its own executable.
#include "common/error_guard.h"
#include "common/process_setup.h"
#include "db/connection.h"
#include "db/data.h"
#include "tools/schema_check.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

QTextStream &out() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err() {
    static QTextStream stream(stderr);
    return stream;
}

int usage() {
    err() << "usage: tovanctl check\n"
             "  check   connect with use.ini and tovan.cnf beside tovanctl, report the server version and\n"
             "          whether xytx and jb hold every table and field the ward program uses\n";
    err().flush();
    return 2;
}

int check() {
    Tdata1 data(QCoreApplication::applicationDirPath());
    data.settings = ConnectionSettings::read(data.programFolder());
    out() << "服务器: " << data.settings.host << ":" << data.settings.port << "\n";
    out() << "账户文件: " << data.accountFile() << "\n";
    Connection connection;
    try {
        connection.open(data.optionsFor(QString()));
    } catch (const std::exception &error) {
        out().flush();
        err() << "连接失败: " << exceptionText(error) << "\n";
        return 1;
    }
    out() << "服务器版本: " << connection.serverVersion() << "\n";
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

} // namespace

int main(int argc, char *argv[]) {
    cacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usage();
    int status = 2;
    if (args.first() == QStringLiteral("check") && args.size() == 1)
        status = check();
    else
        status = usage();
    out().flush();
    err().flush();
    return status;
}
