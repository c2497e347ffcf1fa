// The private MariaDB of the test run: an administrative connection, fresh wards for each test, and
// program folders (use.ini and account file) that point the program's data module at it.
#pragma once

#include "db/connection.h"
#include "db/data.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

class TestDatabase {
public:
    // The server started by the ctest fixture (scripts/db start build/testdb), or the one in the
    // folder named by TOVAN_DB_DIR (the benchmarks start their own).
    static TestDatabase &instance();

    int port() const { return port_; }
    QString socket() const;
    QString accountFile() const; // the program account's option file

    // Root connection over the socket, latin1, for preparing and inspecting data.
    Connection &admin();
    // A new root connection (for a "second workstation" that changes rows behind the program's back).
    std::unique_ptr<Connection> connectAdmin(const QString &database = {});

    // Drops and recreates xytx and jb from schema.sql, then runs the fixture script (UTF-8 text, sent as
    // GBK bytes). The first call per process loads the schema; later calls empty the tables instead. A
    // relay port left empty (hlbz.txdk) is set to the test program's silent relay.
    void freshWard(const QString &fixtureSql = {});
    // Runs every statement of a script on the administrative connection.
    void run(const QString &script);

    // One value read back from the server (first column of the first row), NULL as invalid QVariant.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // HEX() of a text read back on the latin1 connection: the bytes the server stores.
    QString hexOf(const QString &sql, const QVariantList &params = {});

    // Writes use.ini ([servers] ip and port) and a copy of the account file into dir.
    void writeProgramFolder(const QString &dir) const;

    // Another workstation of the ward. On a cluster run (TOVAN_DB_OTHER_DIR names the folder of a second
    // node, see scripts/test-cluster) it works on that node, else on the same server.
    bool onCluster() const { return otherDir_ != dir_; }
    void writeOtherWorkstationFolder(const QString &dir) const;
    // A root connection of that other workstation, for changing rows behind the program's back.
    std::unique_ptr<Connection> connectOtherWorkstation(const QString &database = {});
    // Runs every statement of a script as that other workstation.
    void runOnOtherWorkstation(const QString &script);

private:
    TestDatabase();
    void loadSchema();
    static int portIn(const QString &dir);
    static std::unique_ptr<Connection> connectRoot(const QString &dir, const QString &database);
    static void writeFolderFor(const QString &dir, int port, const QString &accountFile);

    QString dir_;
    QString otherDir_;
    int port_ = 0;
    int otherPort_ = 0;
    bool schemaLoaded_ = false;
    int schemaTables_ = 0; // the tables of xytx and jb the schema creates
    std::unique_ptr<Connection> admin_;
    std::unique_ptr<Connection> otherAdmin_;
};

// Waits, up to 10 s, until some transaction on the server waits for a row lock, as watcher (a connection
// of its own) sees it; false when none did. Polls every 0.2 s: the server refreshes its list of
// transactions only when nobody asked for 0.1 s.
bool waitForALockWait(Connection &watcher);

// A data module created over the program folder dir (see writeProgramFolder), connected to the test
// server; a module that cannot be created ends the test program with the reason.
std::unique_ptr<Tdata1> connectedDataModule(const QString &dir);

// The demo ward's SQL, for tests that want a full ward.
QString demoWardSql();
QString readSourceFile(const QString &relativePath);
