// Lost connections against the real server (killed, idle past the server's time-out, server stopped and
// started again): reads run again on a new connection, writes and transactions fail once and are never
// repeated, failed reads keep the rows; and how the server's and the connector's errors read.
#include "common/error_guard.h"
#include "common/errors.h"
#include "db/connection.h"
#include "db/data.h"
#include "db/dataset.h"
#include "db/sql_script.h"
#include "support/scripted_prompter.h"
#include "support/test_database.h"
#include "support/test_files.h"
#include "support/ward_fixtures.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

// Three bookings belong to XNK and one to GK, so a query for XNK must return ids 1, 2 and 3 and
// leave out 赵六. The admission times do not follow the ids, which is why the tests set the order to
// id before they compare names by position. USE jb makes the insert independent of whichever
// database the rows before it left selected.
const QString fixture = dataModuleRowsSql() + QStringLiteral(R"sql(
USE jb;
INSERT INTO rydj (id, yydj, byxm, byxb, yybynb, sfhmd, ksmpy, djsj, yysj) VALUES
  (1, '3', '张三', '男', '地方', 0, 'XNK', '2026-12-01 08:00:00', '2026-12-02 08:00:00'),
  (2, '1', '李四', '女', '部队', 0, 'XNK', '2026-12-03 09:30:00', '2026-12-04 09:30:00'),
  (3, '2', '王五', '男', '地方', 1, 'XNK', '2026-12-02 10:00:00', '2026-12-03 10:00:00'),
  (4, '1', '赵六', '女', '地方', 0, 'GK', '2026-12-01 07:00:00', '2026-12-02 07:00:00');
)sql");

// Compared with the whole first line of an error's text, so a change of wording in the program has
// to be repeated here.
const QString lostSentence = QStringLiteral("与数据库服务器的连接已断开，请重试。");
const QString cannotConnectSentence =
    QStringLiteral("无法连接数据库服务器，请检查网络，或请信息科检查服务器。");

const QString bookingsOfXnk = QStringLiteral("SELECT * FROM rydj WHERE ksmpy = ?");

// Reads by row index and leaves the current row alone: failedReadKeepsTheRowsOnScreen calls this
// between moveTo(1) and its checks that the index is still 1.
QStringList namesIn(const Dataset &dataset) {
    QStringList names;
    for (int i = 0; i < dataset.recordCount(); ++i)
        names << dataset.valueAt(i, QStringLiteral("byxm")).toString();
    return names;
}

// The error's text in its two lines: the ward's sentence and the server's own text.
QStringList linesOf(const WardError &error) {
    // The separator is a lone carriage return. A text without one gives a list of one entry, so
    // the tests check for size 2 before they look at the second line.
    return error.text().split(QLatin1Char('\r'));
}

// A MariaDB server of this test alone, so that stopping it disturbs no other test.
class PrivateServer {
public:
    // The directory member exists before this body runs and is removed only after the destructor's
    // body, so the server is started in, and stopped from, a directory that is there.
    PrivateServer() { start(); }
    ~PrivateServer() { stop(); }
    void start() { script(QStringLiteral("start")); }
    void stop() { script(QStringLiteral("stop")); }
    QString dir() const { return dir_.path(); }
    // Read from the file the script leaves in the directory, so it has a value only after a start.
    // Text that is not a number would give 0.
    int port() const { return QString::fromLatin1(readFile(dir_.filePath(QStringLiteral("port")))).toInt(); }
    // Each call opens a new connection over the server's socket file, and the caller owns it. A
    // connection made before stop() is of no use after the next start(), so the test asks for
    // another.
    std::unique_ptr<Connection> root() const {
        auto connection = std::make_unique<Connection>();
        ConnectionOptions options;
        options.unixSocket = dir_.filePath(QStringLiteral("sock"));
        options.user = QStringLiteral("root");
        connection->open(options);
        return connection;
    }
    // use.ini and the account file of this server in folder.
    void writeProgramFolder(const QString &folder) const {
        // The port is written down once. The test does not write this folder again after the
        // restart, so the server has to come back on the same port for the module to find it.
        writeFile(QDir(folder).filePath(QStringLiteral("use.ini")),
                  QStringLiteral("[servers]\r\nip=127.0.0.1\r\nport=%1\r\n").arg(port()).toUtf8());
        writeFile(QDir(folder).filePath(QStringLiteral("tovan.cnf")),
                  readFile(dir_.filePath(QStringLiteral("tovan.cnf"))));
    }

private:
    void script(const QString &command) {
        QProcess db;
        db.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        db.start(QStringLiteral(TOVAN_SOURCE_DIR "/scripts/db"), {command, dir_.path()});
        // waitForFinished is also false when the script could not be started at all, so that case,
        // a run of over two minutes and a non-zero exit code all end here. qFatal ends the whole
        // test program, because no later check means anything without the server.
        if (!db.waitForFinished(120000) || db.exitCode() != 0)
            qFatal("scripts/db %s failed", qPrintable(command));
    }
    QTemporaryDir dir_;
};

} // namespace

// Each test gets newly built tables and a newly connected module from init. The usual pattern is
// to open a dataset or run a statement on the module's connection, lose that connection with
// loseConnection, act again, and then check the stored rows through db, whose own connection was
// not touched.
class TestReconnect : public QObject {
    Q_OBJECT

    TestDatabase &db = TestDatabase::instance();
    // Filled once in initTestCase and read by every init, so it has to last as long as the test
    // object.
    QTemporaryDir folder;
    std::unique_ptr<Tdata1> data;

    // This is itself a read, so on a lost connection outside a transaction it reconnects and
    // returns the new id. Take the old id while the connection is still alive.
    qlonglong connectionId(Connection &connection) {
        return connection.query(QStringLiteral("SELECT CONNECTION_ID()")).rows[0][0].toLongLong();
    }
    // The way the server drops a connection: killed by another connection, or idle past wait_timeout.
    void loseConnection(Connection &connection, const QString &how) {
        // Taken first, because both the KILL and the wait below need the id of the connection that
        // is about to go.
        const qlonglong id = connectionId(connection);
        if (how == QStringLiteral("killed")) {
            db.admin().executeText(QStringLiteral("KILL CONNECTION %1").arg(id));
        } else {
            // The limit is set for this session only, and the two seconds of sleep exceed its one
            // second. Nothing may be sent on the connection in between, as a statement would start
            // the idle time again.
            connection.executeText(QStringLiteral("SET SESSION wait_timeout = 1"));
            QThread::sleep(2);
        }
        // Until the server has really let it go.
        for (int i = 0; i < 100; ++i) {
            // KILL returns before the connection's thread has ended, so the process list is polled
            // until the id is gone. With 100 rounds of 50 ms this waits about five seconds at
            // most. Without it, a test's next statement could still reach the old connection.
            if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist WHERE id = ?"),
                          {id})
                    .toLongLong() == 0)
                return;
            QThread::msleep(50);
        }
        QFAIL("the server kept the connection");
    }
    // Counts through the test database and not through the module, so that counting cannot
    // reconnect the connection under test.
    QVariant rowCount() { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.rydj")); }

private slots:
    void initTestCase() { db.writeProgramFolder(folder.path()); }
    // Runs before each test function and again for each data row. The tables are rebuilt before
    // the module connects, so the module never holds a connection into the old ones.
    void init() {
        db.freshWard(fixture);
        data = connectedDataModule(folder.path());
    }
    // Also runs after a failed test, so a module whose connection was lost or left in a
    // transaction does not reach the next one.
    void cleanup() { data.reset(); }

    // Qt Test does not run slots ending in _data as tests, so this serves only as the shared table
    // for the two tests that call it. loseConnection compares the value with "killed" and treats
    // anything else as idle.
    void lossHow_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("killed from another connection") << QStringLiteral("killed");
        QTest::newRow("idle past the server's time-out") << QStringLiteral("idle");
    }

    void readRunsAgainOnANewConnectionWithTheSameSession_data() { lossHow_data(); }
    void readRunsAgainOnANewConnectionWithTheSameSession() {
        QFETCH(QString, how);
        Dataset &bookings = data->tovan;
        bookings.setQuery(bookingsOfXnk, {QStringLiteral("XNK")});
        bookings.setOrder({QStringLiteral("id")});
        bookings.open();
        // Remembered before the loss, as it is the only proof later that the refresh ran on
        // another connection and not on one that had survived.
        const qlonglong before = connectionId(data->jb);
        loseConnection(data->jb, how);

        // The refresh's statement was prepared on the old connection; it is prepared again on the new one.
        bookings.refresh();
        // 赵六 is missing because the booking belongs to GK: the parameter XNK was bound again on
        // the new connection along with the statement.
        QCOMPARE(namesIn(bookings),
                 (QStringList{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")}));
        QVERIFY(connectionId(data->jb) != before);
        // The same session: the account of the account file, the database, latin1 and found-rows counting.
        const QueryResult session =
            data->jb.query(QStringLiteral("SELECT CURRENT_USER(), DATABASE(), @@character_set_client, "
                                          "@@character_set_connection, @@character_set_results"));
        // CURRENT_USER() gives the account as user@host. Only the user part is compared, since the
        // host part depends on how the account was granted.
        QVERIFY(session.rows[0][0].toString().startsWith(QStringLiteral("tovan@")));
        QCOMPARE(session.rows[0][1].toString(), QStringLiteral("jb"));
        for (int i = 2; i < 5; ++i)
            QCOMPARE(session.rows[0][i].toString(), QStringLiteral("latin1"));
        // Setting a column to itself changes nothing, and by default the server would count 0
        // rows. The answer 1 shows that the new connection still counts the rows found.
        QCOMPARE(data->jb.execute(QStringLiteral("UPDATE rydj SET byxm = byxm WHERE id = 1")), quint64(1));
        // An edit goes on to be stored as GBK bytes.
        bookings.setValue(QStringLiteral("byxm"), QStringLiteral("张三丰"));
        bookings.post();
        // Two bytes for each of the three characters: D5C5 for 张, C8FD for 三, B7E1 for 丰. UTF-8
        // would have taken three bytes each, and a lossy conversion would have left question
        // marks.
        QCOMPARE(db.hexOf(QStringLiteral("SELECT byxm FROM jb.rydj WHERE id = 1")),
                 QStringLiteral("D5C5C8FDB7E1"));
        // The other connection of the module reconnects on its own.
        loseConnection(data->xytx, how);
        // jb and xytx are separate connections, so the recovery of jb above did nothing for this
        // one. It is lost and read on its own.
        QCOMPARE(data->xytx.query(QStringLiteral("SELECT xm FROM yhm")).rows[0][0].toString(),
                 QStringLiteral("孔琴"));
    }

    void writeOnALostConnectionFailsOnceAndIsNotRepeated_data() { lossHow_data(); }
    void writeOnALostConnectionFailsOnceAndIsNotRepeated() {
        QFETCH(QString, how);
        const QString insert = QStringLiteral("INSERT INTO rydj (byxm, ksmpy) VALUES (?, 'XNK')");
        // This write on the live connection brings the four rows of the fixture to five, the count
        // that must still stand after the failed one.
        data->jb.execute(insert, {QStringLiteral("甲")});
        QCOMPARE(rowCount().toLongLong(), 5);
        loseConnection(data->jb, how);
        try {
            data->jb.execute(insert, {QStringLiteral("乙")});
            QFAIL("the write on the lost connection did not fail");
        } catch (const DatabaseError &error) {
            QCOMPARE(linesOf(error).size(), 2);
            QCOMPARE(linesOf(error)[0], lostSentence);
            // The wording of the second line belongs to the server or the connector and may differ
            // with the kind of loss, so it only has to be there.
            QVERIFY(!linesOf(error)[1].isEmpty());
        }
        QCOMPARE(rowCount().toLongLong(), 5); // not written, and not written again behind the user's back
        // The same statement given again by the caller succeeds: the failure was reported once and
        // the next call connects anew. That makes six rows, not seven, so the failed insert was
        // not kept back and sent later.
        data->jb.execute(insert, {QStringLiteral("乙")});
        QCOMPARE(rowCount().toLongLong(), 6);
        // A dataset's edit stays in its buffer after the failure and is stored by the next post.
        Dataset &bookings = data->tovan;
        bookings.setQuery(bookingsOfXnk, {QStringLiteral("XNK")});
        bookings.setOrder({QStringLiteral("id")});
        bookings.open();
        // The loss comes after the open and before the edit, so the post is the first statement to
        // meet the dead connection. The row edited is the first in id order, id 1.
        loseConnection(data->jb, how);
        bookings.setValue(QStringLiteral("byxm"), QStringLiteral("张三丰"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, bookings.post());
        QCOMPARE(bookings.text(QStringLiteral("byxm")), QStringLiteral("张三丰"));
        bookings.post();
        QCOMPARE(db.scalar(QStringLiteral("SELECT byxm FROM jb.rydj WHERE id = 1")).toString(),
                 QStringLiteral("张三丰"));
    }

    void transactionOnALostConnectionEndsWithoutAnyOfItsWrites() {
        Connection &jb = data->jb;
        const QString rename = QStringLiteral("UPDATE rydj SET byxm = ? WHERE id = ?");
        {
            // The inner block matters: the unit ends when its object is destroyed, and the checks
            // after the block look at the state from then on.
            Transaction unit(jb);
            // This write succeeds, but only inside the open transaction. The server rolls it back
            // when the connection is killed, which is why 甲 is not among the names read below.
            jb.execute(rename, {QStringLiteral("甲"), 1});
            loseConnection(jb, QStringLiteral("killed"));
            QVERIFY_THROWS_EXCEPTION(DatabaseError, jb.execute(rename, {QStringLiteral("乙"), 2}));
            // Whoever goes on inside the unit gets no new connection outside the transaction.
            QVERIFY_THROWS_EXCEPTION(DatabaseError, jb.execute(rename, {QStringLiteral("丙"), 3}));
            // A read would normally be run again on a new connection. Here it must fail too,
            // because the new connection would show rows without the unit's own earlier writes.
            QVERIFY_THROWS_EXCEPTION(DatabaseError, jb.query(QStringLiteral("SELECT byxm FROM rydj")));
            QVERIFY_THROWS_EXCEPTION(DatabaseError, unit.commit());
            // Neither the loss nor the failed commit ends the unit. The connection stays in its
            // transaction, and so goes on refusing statements, until the Transaction object is
            // gone.
            QVERIFY(jb.inTransaction());
        }
        QVERIFY(!jb.inTransaction());
        QCOMPARE(db.scalar(QStringLiteral("SELECT GROUP_CONCAT(byxm ORDER BY id) FROM jb.rydj")).toString(),
                 QStringLiteral("张三,李四,王五,赵六"));
        // The next action works, outside any transaction: stored at once.
        jb.execute(rename, {QStringLiteral("丁"), 4});
        // Read over another connection, which could not see the name if the write were still
        // waiting in an open transaction.
        QCOMPARE(db.scalar(QStringLiteral("SELECT byxm FROM jb.rydj WHERE id = 4")).toString(),
                 QStringLiteral("丁"));

        // Lost between the last write and the commit: the commit fails and nothing is stored.
        {
            Transaction unit(jb);
            jb.execute(rename, {QStringLiteral("戊"), 1});
            loseConnection(jb, QStringLiteral("killed"));
            // No statement has failed before this point, so the commit is the first to notice the
            // loss. It must not report success, since 戊 was rolled back with the connection.
            QVERIFY_THROWS_EXCEPTION(DatabaseError, unit.commit());
        }
        QVERIFY(!jb.inTransaction());
        QCOMPARE(db.scalar(QStringLiteral("SELECT byxm FROM jb.rydj WHERE id = 1")).toString(),
                 QStringLiteral("张三"));
        // A unit started on a connection lost while idle starts on a new one.
        loseConnection(jb, QStringLiteral("killed"));
        {
            // Nothing has been written in the unit yet, so there is nothing to lose by connecting
            // again at its start. From here on the rule above applies.
            Transaction unit(jb);
            jb.execute(rename, {QStringLiteral("己"), 1});
            unit.commit();
        }
        QCOMPARE(db.scalar(QStringLiteral("SELECT byxm FROM jb.rydj WHERE id = 1")).toString(),
                 QStringLiteral("己"));
    }

    void failedReadKeepsTheRowsOnScreen() {
        Dataset &bookings = data->tovan;
        bookings.setQuery(bookingsOfXnk, {QStringLiteral("XNK")});
        bookings.setOrder({QStringLiteral("id")});
        bookings.open();
        // A row other than the first, so that a dataset which fell back to the start would be
        // noticed. Index 1 is 李四, id 2.
        bookings.moveTo(1);
        const QStringList shown = namesIn(bookings);
        int resets = 0;
        // Connected after the open, so the reset of the first read is not counted and the expected
        // number is 0.
        connect(&bookings, &Dataset::rowsReset, this, [&] { ++resets; });
        // The table is moved away and the connection left alive, so the reads fail with an error
        // from the server and no reconnecting can help them.
        db.run(QStringLiteral("RENAME TABLE jb.rydj TO jb.rydj_away"));

        // A refresh reads first and changes nothing when it cannot.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, bookings.refresh());
        QCOMPARE(resets, 0);
        QCOMPARE(namesIn(bookings), shown);
        QCOMPARE(bookings.currentIndex(), 1);

        // A re-query (close, new query, open) that fails puts the dataset back as it was.
        bookings.close();
        // Query, parameters and filter all differ from the ones in use, so each of them would show
        // if the failed open left it behind.
        bookings.setQuery(QStringLiteral("SELECT * FROM rydj WHERE ksmpy = ? AND sfhmd = ?"),
                          {QStringLiteral("XNK"), true});
        // This filter rejects every row. If it outlived the failed open, the list would read as
        // empty instead of showing the three names.
        bookings.setFilter([](const Dataset::RowView &) { return false; });
        QVERIFY_THROWS_EXCEPTION(DatabaseError, bookings.open());
        // The dataset was closed by the caller a moment ago, yet it is open again: open() goes
        // back to the last state that had rows, with its position and its query text.
        QVERIFY(bookings.isOpen());
        QCOMPARE(bookings.state(), Dataset::State::Browse);
        QCOMPARE(namesIn(bookings), shown);
        QCOMPARE(bookings.currentIndex(), 1);
        QCOMPARE(bookings.sql(), bookingsOfXnk);

        // The next edit works once the server answers again.
        db.run(QStringLiteral("RENAME TABLE jb.rydj_away TO jb.rydj"));
        // Also proves that the restored row can be edited: the current row is still index 1, so
        // the update has to reach id 2.
        bookings.setValue(QStringLiteral("byxm"), QStringLiteral("李四四"));
        bookings.post();
        QCOMPARE(db.scalar(QStringLiteral("SELECT byxm FROM jb.rydj WHERE id = 2")).toString(),
                 QStringLiteral("李四四"));
        bookings.refresh();
        // Three rows after a real read, so the query in use is again the one for XNK, without the
        // condition on sfhmd and without the filter.
        QCOMPARE(bookings.recordCount(), 3);

        // A dataset never opened stays closed when its first read fails.
        Dataset &records = data->grzl;
        records.setQuery(QStringLiteral("SELECT * FROM no_such_table"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, records.open());
        // The counterpart of the case above: there is no earlier state to go back to.
        QVERIFY(!records.isOpen());
    }

    void editMeetingALockedRowIsAConflict() {
        Dataset &bookings = data->tovan;
        bookings.setQuery(bookingsOfXnk, {QStringLiteral("XNK")});
        bookings.setOrder({QStringLiteral("id")});
        bookings.open();
        auto other = db.connectAdmin(QStringLiteral("jb"));
        other->begin();
        // FOR UPDATE keeps row 1 locked until the other connection's transaction ends, just as a
        // second workstation in the middle of a change would.
        other->query(QStringLiteral("SELECT id FROM rydj WHERE id = 1 FOR UPDATE"));
        // A session setting, so it must be made on jb, the connection the dataset posts through.
        // The server's usual wait is 50 seconds; this makes the post give up after one.
        data->jb.executeText(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
        bookings.setValue(QStringLiteral("byxm"), QStringLiteral("张三丰"));
        try {
            bookings.post();
            QFAIL("the locked row was written");
        } catch (const RowConflictError &error) {
            const QStringList lines = linesOf(error);
            QCOMPARE(lines.size(), 2);
            QCOMPARE(lines[0],
                     QStringLiteral("数据正被其他工作站修改，等待超时，本次修改没有保存，请稍后重试。"));
            // The error is caught as a row conflict and must be a lock conflict as well. The cast
            // to a reference throws if it is not. 1205 is the server's number for a lock wait that
            // timed out.
            QCOMPARE(dynamic_cast<const LockConflictError &>(error).code(), 1205u);
        }
        // Nothing written, the edit kept; stored once the other workstation is done.
        QCOMPARE(bookings.state(), Dataset::State::Edit);
        // Releases the lock. The stored name is checked before the second post, so that the two
        // results cannot be confused.
        other->rollback();
        QCOMPARE(db.scalar(QStringLiteral("SELECT byxm FROM jb.rydj WHERE id = 1")).toString(),
                 QStringLiteral("张三"));
        bookings.post();
        QCOMPARE(db.scalar(QStringLiteral("SELECT byxm FROM jb.rydj WHERE id = 1")).toString(),
                 QStringLiteral("张三丰"));
    }

    void serverStoppedAndStartedAgain() {
        PrivateServer server;
        {
            // The block closes this connection before the server is stopped. The schema comes
            // first in the script because the fixture's rows need its tables.
            auto root = server.root();
            root->executeText(QStringLiteral("DROP DATABASE IF EXISTS xytx"));
            root->executeText(QStringLiteral("DROP DATABASE IF EXISTS jb"));
            for (const QString &statement :
                 splitSqlScript(readSourceFile(QStringLiteral("src/db/schema.sql")) + fixture))
                root->executeText(statement);
        }
        QTemporaryDir programFolder;
        server.writeProgramFolder(programFolder.path());
        // A second module beside the one from init, set up from the private server's own folder.
        // The shared server and its module are not affected by the stop.
        std::unique_ptr<Tdata1> module = connectedDataModule(programFolder.path());
        Dataset &bookings = module->tovan;
        bookings.setQuery(bookingsOfXnk, {QStringLiteral("XNK")});
        bookings.setOrder({QStringLiteral("id")});
        bookings.open();
        const QStringList shown = namesIn(bookings);
        QCOMPARE(shown.size(), 3);

        server.stop();
        // The second round starts from the dataset that the first failure restored, so a failed
        // open must be repeatable without wearing the list down.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // The booking list's re-query while the server is away: an error in the ward's words, and
            // the list keeps its rows.
            ScriptedPrompter prompter;
            // guarded catches the error, shows it through the prompter and returns false. A single
            // call means that the user sees one message per attempt, not one for each try at
            // connecting.
            QVERIFY(!guarded(prompter, [&] {
                bookings.close();
                bookings.setQuery(bookingsOfXnk, {QStringLiteral("XNK")});
                bookings.open();
            }));
            QCOMPARE(prompter.calls.size(), 1);
            const QStringList lines = prompter.calls[0].text.split(QLatin1Char('\r'));
            QCOMPARE(lines.size(), 2);
            QCOMPARE(lines[0], cannotConnectSentence);
            // The address comes from the second line, the connector's own text, and tells which
            // server was tried.
            QVERIFY(lines[1].contains(QStringLiteral("127.0.0.1")));
            QCOMPARE(prompter.calls[0].caption, QStringLiteral("Vexbel系统"));
            QCOMPARE(namesIn(bookings), shown);
        }

        server.start();
        auto root = server.root();
        // Changed behind the module's back, so that the refresh can only show 张三丰 by reading from
        // the restarted server and not from the rows it kept.
        root->executeText(QStringLiteral("UPDATE jb.rydj SET byxm = '张三丰' WHERE id = 1"));
        bookings.refresh();
        QCOMPARE(bookings.valueAt(0, QStringLiteral("byxm")).toString(), QStringLiteral("张三丰"));
        bookings.setValue(QStringLiteral("byxm"), QStringLiteral("张三"));
        bookings.post();
        QCOMPARE(root->query(QStringLiteral("SELECT byxm FROM jb.rydj WHERE id = 1")).rows[0][0].toString(),
                 QStringLiteral("张三"));
        // The module's other connection was cut by the same stop and has not been used since, so
        // it has to find its own way back.
        QCOMPARE(module->xytx.query(QStringLiteral("SELECT xm FROM yhm")).rows[0][0].toString(),
                 QStringLiteral("孔琴"));
    }

    void serverErrorsReadInTheWardsWords_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<unsigned int>("code");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("serverSays");
        QTest::newRow("nobody listening")
            << QStringLiteral("no server") << 2002u << cannotConnectSentence << QStringLiteral("127.0.0.1");
        QTest::newRow("wrong password") << QStringLiteral("password") << 1045u
                                        << QStringLiteral("数据库服务器拒绝了本工作站的账户，请联系信息科。")
                                        << QStringLiteral("Access denied");
        QTest::newRow("database not granted")
            << QStringLiteral("database") << 1044u
            << QStringLiteral("本工作站的数据库账户没有这项权限，请联系信息科。")
            << QStringLiteral("Access denied");
        QTest::newRow("table not granted")
            << QStringLiteral("table") << 1142u
            << QStringLiteral("本工作站的数据库账户没有这项权限，请联系信息科。")
            << QStringLiteral("SELECT command denied");
        // Code 0 switches the comparison of the number off in the test, so this row is judged by
        // its sentence alone.
        QTest::newRow("connection lost") << QStringLiteral("lost") << 0u << lostSentence << QString();
    }
    void serverErrorsReadInTheWardsWords() {
        QFETCH(QString, kind);
        QFETCH(unsigned int, code);
        QFETCH(QString, sentence);
        QFETCH(QString, serverSays);
        Connection connection;
        ConnectionOptions options = data->optionsFor(QStringLiteral("jb"));
        // Set explicitly, so that the cases below differ from a working connection only in what
        // they change themselves.
        options.port = db.port();
        // Run twice, once for the error itself and once through guarded. It captures by reference,
        // so its changes to options remain; they are plain assignments and the second run gives
        // the same failure.
        auto action = [&] {
            if (kind == QStringLiteral("no server")) {
                options.port = 1;
                connection.open(options);
            } else if (kind == QStringLiteral("password")) {
                // Without the option file, the account comes from the user and password set here.
                // The user exists, so only the password is refused.
                options.optionFile.clear();
                options.user = QStringLiteral("tovan");
                options.password = QStringLiteral("not the password");
                connection.open(options);
            } else if (kind == QStringLiteral("database")) {
                options.database = QStringLiteral("mysql");
                connection.open(options);
            } else if (kind == QStringLiteral("table")) {
                // Opening succeeds, since jb is granted. Only the query on a table of another
                // database is refused, which gives a different number from the case above.
                connection.open(options);
                connection.query(QStringLiteral("SELECT * FROM mysql.user"));
            } else {
                // A lost connection the server went away from mid-transaction gets no second try.
                Transaction unit(data->jb);
                // The exception from the query destroys the unit on its way out, so the second run
                // can start a new one on a new connection.
                loseConnection(data->jb, QStringLiteral("killed"));
                data->jb.query(QStringLiteral("SELECT 1"));
            }
        };
        try {
            action();
            QFAIL("no error");
        } catch (const DatabaseError &error) {
            if (code != 0)
                QCOMPARE(error.code(), code);
            const QStringList lines = linesOf(error);
            QCOMPARE(lines.size(), 2);
            QCOMPARE(lines[0], sentence);
            QVERIFY2(lines[1].contains(serverSays), qPrintable(lines[1]));
        }
        // Shown through the general error rule: both lines, a full stop at the end.
        ScriptedPrompter prompter;
        // The second run, this time with the error left to the general rule. The text must begin
        // with the whole sentence followed by the separator, so the server's line comes after it
        // and does not replace it.
        QVERIFY(!guarded(prompter, action));
        QCOMPARE(prompter.calls.size(), 1);
        QVERIFY(prompter.calls[0].text.startsWith(sentence + QLatin1Char('\r')));
        QVERIFY(prompter.calls[0].text.endsWith(QLatin1Char('.')));
        QCOMPARE(prompter.calls[0].caption, QStringLiteral("Vexbel系统"));
    }
};

// No window system is needed, as the messages go to ScriptedPrompter instead of a dialog.
QTEST_GUILESS_MAIN(TestReconnect)
#include "tst_reconnect.moc"
