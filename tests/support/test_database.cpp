// Test database fixture over the private server of the test run.
#include "support/test_database.h"

#include "support/relay_stand_in.h"

#include "db/sql_script.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>

// Reaches the test run's MariaDB through one process-wide object that learns each server's port
// from a file in the server's folder. Root connections go over the socket in that folder; the two
// used for running scripts open on first need and are kept. A fresh ward is made by creating or
// emptying the two databases, running the fixture and pointing the ward at the silent relay.
// Program folders give the data module the port and account file of the same server. Files that
// cannot be read or written end the whole test program through qFatal.
QString readSourceFile(const QString &relativePath) {
    QFile file(QDir(QStringLiteral(TOVAN_SOURCE_DIR)).filePath(relativePath));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return QString::fromUtf8(file.readAll());
}

QString demoWardSql() {
    return readSourceFile(QStringLiteral("src/db/demo.sql"));
}

TestDatabase &TestDatabase::instance() {
    static TestDatabase database;
    return database;
}

// Without TOVAN_DB_OTHER_DIR the second workstation shares the first one's folder, so both ports
// are equal and onCluster is false. The fallback reads dir_, which therefore has to stay declared
// before otherDir_.
TestDatabase::TestDatabase()
    : dir_(qEnvironmentVariableIsEmpty("TOVAN_DB_DIR") ? QStringLiteral(TOVAN_TEST_DB_DIR)
                                                       : qEnvironmentVariable("TOVAN_DB_DIR")),
      otherDir_(qEnvironmentVariableIsEmpty("TOVAN_DB_OTHER_DIR")
                    ? dir_
                    : qEnvironmentVariable("TOVAN_DB_OTHER_DIR")) {
    port_ = portIn(dir_);
    otherPort_ = portIn(otherDir_);
}

int TestDatabase::portIn(const QString &dir) {
    QFile portFile(QDir(dir).filePath(QStringLiteral("port")));
    if (!portFile.open(QIODevice::ReadOnly))
        qFatal("the test database is not running (no %s); run the tests through ctest or scripts/test",
               qPrintable(portFile.fileName()));
    return QString::fromLatin1(portFile.readAll()).trimmed().toInt();
}

QString TestDatabase::socket() const {
    return QDir(dir_).filePath(QStringLiteral("sock"));
}

QString TestDatabase::accountFile() const {
    return QDir(dir_).filePath(QStringLiteral("tovan.cnf"));
}

std::unique_ptr<Connection> TestDatabase::connectRoot(const QString &dir, const QString &database) {
    auto connection = std::make_unique<Connection>();
    ConnectionOptions options;
    options.unixSocket = QDir(dir).filePath(QStringLiteral("sock"));
    options.user = QStringLiteral("root");
    options.database = database;
    connection->open(options);
    return connection;
}

std::unique_ptr<Connection> TestDatabase::connectAdmin(const QString &database) {
    return connectRoot(dir_, database);
}

std::unique_ptr<Connection> TestDatabase::connectOtherWorkstation(const QString &database) {
    return connectRoot(otherDir_, database);
}

Connection &TestDatabase::admin() {
    if (!admin_)
        admin_ = connectAdmin();
    return *admin_;
}

// Statements run one by one on the kept connection, so a USE in one script still holds for the
// next.
void TestDatabase::run(const QString &script) {
    for (const QString &statement : splitSqlScript(script))
        admin().executeText(statement);
}

// This is a session of its own even when both workstations share one server, so its transactions
// and locks are separate from those of admin().
void TestDatabase::runOnOtherWorkstation(const QString &script) {
    if (!otherAdmin_)
        otherAdmin_ = connectOtherWorkstation();
    for (const QString &statement : splitSqlScript(script))
        otherAdmin_->executeText(statement);
}

void TestDatabase::loadSchema() {
    // IF EXISTS lets the first load work on a server that has neither database yet.
    run(QStringLiteral("DROP DATABASE IF EXISTS xytx; DROP DATABASE IF EXISTS jb;"));
    run(readSourceFile(QStringLiteral("src/db/schema.sql")));
    schemaLoaded_ = true;
}

void TestDatabase::freshWard(const QString &fixtureSql) {
    if (!schemaLoaded_) {
        loadSchema();
    } else {
        // Emptying the tables is much faster than recreating them and gives the same fresh ward.
        const QueryResult tables =
            admin().query(QStringLiteral("SELECT table_schema, table_name FROM information_schema.tables "
                                         "WHERE table_schema IN ('xytx', 'jb')"));
        for (const auto &row : tables.rows)
            admin().executeText(
                QStringLiteral("TRUNCATE TABLE `%1`.`%2`").arg(row[0].toString(), row[1].toString()));
        // A test that dropped a database or table gets the schema back.
        static const qsizetype schemaTables =
            readSourceFile(QStringLiteral("src/db/schema.sql")).count(QStringLiteral("CREATE TABLE"));
        // The number of CREATE TABLE in the schema text is the expected count. If the text had 30
        // and only 29 tables were found, the schema would be loaded anew; with 30 found, the
        // emptied tables are kept.
        if (tables.rows.size() < schemaTables)
            loadSchema();
    }
    // The fixture has to come before the relay update below, which changes only rows that already
    // exist. A fixture that sets its own txdk keeps it.
    if (!fixtureSql.isEmpty())
        run(fixtureSql);
    // The ward's relay is the test program's own, never one that happens to run on the machine.
    admin().execute(QStringLiteral("UPDATE jb.hlbz SET txdk = ? WHERE txdk IS NULL OR txdk = ''"),
                    {QString::number(silentRelay().port())});
}

QVariant TestDatabase::scalar(const QString &sql, const QVariantList &params) {
    const QueryResult result = admin().query(sql, params);
    // A query without rows gives an invalid QVariant, which reads as 0 through toLongLong and as
    // empty through toString.
    if (result.rows.isEmpty() || result.rows[0].isEmpty())
        return {};
    return result.rows[0][0];
}

QString TestDatabase::hexOf(const QString &sql, const QVariantList &params) {
    // The query becomes a subquery inside HEX, hence the double parentheses, so it must give one
    // column and at most one row. For example, SELECT byxm FROM grzl becomes SELECT HEX((SELECT
    // byxm FROM grzl)).
    return scalar(QStringLiteral("SELECT HEX((%1))").arg(sql), params).toString();
}

void TestDatabase::writeFolderFor(const QString &dir, int port, const QString &accountFile) {
    QFile ini(QDir(dir).filePath(QStringLiteral("use.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(ini.fileName()));
    ini.write(QStringLiteral("[servers]\r\nip=127.0.0.1\r\nport=%1\r\n").arg(port).toUtf8());
    ini.close();
    const QString account = QDir(dir).filePath(QStringLiteral("tovan.cnf"));
    // QFile::copy does not overwrite, so a copy left from an earlier call must go first. When
    // there is none, remove just returns false, which is ignored.
    QFile::remove(account);
    if (!QFile::copy(accountFile, account))
        qFatal("cannot copy the account file into %s", qPrintable(dir));
}

void TestDatabase::writeProgramFolder(const QString &dir) const {
    writeFolderFor(dir, port_, accountFile());
}

void TestDatabase::writeOtherWorkstationFolder(const QString &dir) const {
    writeFolderFor(dir, otherPort_, QDir(otherDir_).filePath(QStringLiteral("tovan.cnf")));
}

std::unique_ptr<Tdata1> connectedDataModule(const QString &dir) {
    auto module = std::make_unique<Tdata1>(dir);
    module->DSServerModuleCreate();
    // Creation reports its outcome through created(), so it is checked here before a test gets the
    // module.
    if (!module->created())
        qFatal("the data module was not created: %s", qPrintable(module->creationError()));
    return module;
}

bool waitForALockWait(Connection &watcher) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        const QueryResult waiting = watcher.query(QStringLiteral(
            "SELECT COUNT(*) FROM information_schema.innodb_trx WHERE trx_state = 'LOCK WAIT'"));
        // COUNT(*) without grouping gives one row even when nothing waits, so the first row can be
        // read directly.
        if (waiting.rows[0][0].toLongLong() > 0)
            return true;
        // This blocks the calling thread without processing events, so the transaction expected to
        // wait must run in another thread or process.
        QThread::msleep(200);
    }
    return false;
}
