// tovanctl's setup verbs run as the real program against the real server: init on an empty server and
// its refusal, departments, users with their passwords (the login accepts them), beds added one by one
// and imported from CSV; every refused command leaves the tables as they were.
#include "common/gbk.h"
#include "common/ward_context.h"
#include "db/dataset.h"
#include "shell/login.h"
#include "support/scripted_prompter.h"
#include "support/test_database.h"
#include "support/test_files.h"
#include "tools/schema_check.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// HEX() of the text's GBK bytes, as the server shows stored text.
QByteArray gbkHex(const QString &text) {
    // toHex() yields lowercase digits while the server's HEX() yields uppercase, so the digits are
    // raised before the two are compared as text.
    return gbk::encode(text).toHex().toUpper();
}
// Reads the terminal's output from master into seen until it holds wanted or 10 s have passed.
bool readUntil(int master, const QByteArray &wanted, QByteArray &seen) {
    // seen is kept between calls, so a later prompt that arrived in the same chunk as an earlier
    // one is still found. For the same reason, text that is already in seen satisfies the call at
    // once, without reading.
    QElapsedTimer timer;
    timer.start();
    while (!seen.contains(wanted) && timer.elapsed() < 10000) {
        // Polling in slices of 100 ms lets the loop look at the clock again. A plain read() on a
        // silent terminal would block and the 10 s limit would not hold.
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char buffer[256];
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        // Once the program has exited and its side of the terminal is closed, read() on the master
        // reports an error or end of file. Waiting longer could bring nothing, so the loop ends
        // early.
        if (got <= 0)
            break;
        seen.append(buffer, got);
    }
    // The loop also ends on the time limit and on a closed terminal, so the answer comes from the
    // collected text and not from the way the loop ended.
    return seen.contains(wanted);
}
} // namespace

// The test functions share one server and one install folder, and Qt Test runs them in the order
// they are declared. Each begins by putting the databases into the state it needs, by dropping
// them or through smallWard(), so none relies on rows left by the one before. Rows of a _data()
// function each get a fresh ward too.
class TestTovanctlSetup : public QObject {
    Q_OBJECT

    TestDatabase &db = TestDatabase::instance();
    QTemporaryDir install; // tovanctl with use.ini, tovan.cnf and the administrative tovan-admin.cnf

    // What one run of the program left behind. The tests expect status 0 for success, 1 for a
    // well-formed command that is refused, and 2 for a call whose arguments do not fit the usage.
    struct Output {
        int status;
        QString out;
        QString err;
    };
    // Runs the installed copy to its end with input as its whole standard input, and returns both
    // output streams decoded as UTF-8. Standard input is a pipe here, so the prompts shown on a
    // terminal need the pseudo-terminal of passwordOnTheTerminalIsNotEchoed().
    Output tool(const QStringList &args, const QByteArray &input = {}) {
        QProcess process;
        process.start(QDir(install.path()).filePath(QStringLiteral("tovanctl")), args);
        process.write(input);
        // Closing the channel gives the program end of file. Without it a command that reads
        // standard input could wait until the time limit; it is also what ends a password sent
        // without a newline, such as "pw2".
        process.closeWriteChannel();
        // QVERIFY can't be used here because it returns no value from the function, so a program
        // that doesn't start or hangs for 60 s aborts the whole test run.
        if (!process.waitForFinished(60000))
            qFatal("tovanctl did not finish");
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    QString installFile(const QString &name) const { return QDir(install.path()).filePath(name); }
    // For statements that give a single number; a result that can't be converted to a number reads
    // as 0.
    qlonglong count(const QString &sql) { return db.scalar(sql).toLongLong(); }

    // Two departments: cardiology with a user and two beds, orthopaedics with a user only.
    void smallWard() {
        // Later tests lean on these exact rows: KQ is in XNK and marked 'y', WANG is in GK with
        // gzrynb NULL, and the beds of XNK end at number 2. Changing them shifts the expected
        // listings, the next bed number and the names the refusal tests collide with.
        db.freshWard(QStringLiteral(
            "INSERT INTO xytx.yhm (xm, xmpy, mm, ksm, ksmpy, ksm_1, ksmpy_1, gzrynb) VALUES "
            "('孔琴', 'KQ', '1234', '心内科', 'XNK', '心内科', 'XNK', 'y'),"
            "('王建军', 'WANG', '1234', '骨科', 'GK', '骨科', 'GK', NULL);"
            "INSERT INTO jb.cwbh (ksmpy, mc, mmyid, bcnb, myidid, img) VALUES "
            "('XNK', '1床', 1, '地方男床', '双人间', 1), ('XNK', '2床', 2, '地方女床', '双人间', 2);"));
    }
    // One text for all beds of a department, fields joined by '|' and beds by ';', so a single
    // comparison covers content, order and count. CONCAT_WS skips NULL but keeps empty strings:
    // "加1|40|||0" therefore shows that both category and room are stored as '', since NULLs would
    // give "加1|40|0". A department without beds gives an empty string.
    QString bedRows(const QString &dept) {
        return db
            .scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', mc, mmyid, bcnb, myidid, img) "
                                   "ORDER BY mmyid SEPARATOR ';') FROM jb.cwbh WHERE ksmpy = ?"),
                    {dept})
            .toString();
    }
    // The users in the order they were added. The password column mm is part of the text, so a
    // changed password shows up as well as a new row. gzrynb is replaced by '-' when NULL because
    // CONCAT_WS would otherwise leave the field out.
    QString userRows() {
        return db
            .scalar(
                QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', xmpy, xm, mm, ksm, ksmpy, ksm_1, ksmpy_1, "
                               "COALESCE(gzrynb, '-')) ORDER BY id SEPARATOR ';') FROM xytx.yhm"))
            .toString();
    }
    // Whether the ward program's login accepts code and password.
    bool loginAccepts(const QString &code, const QString &password) {
        // Each call builds its own program folder and connects from it, so the answer reflects
        // what the server holds now, after tovanctl has written from another process.
        QTemporaryDir folder;
        db.writeProgramFolder(folder.path());
        auto data = connectedDataModule(folder.path());
        // The data set is closed, given its query and opened again before Login receives it, so
        // the login works on rows read during this call.
        data->yhm.close();
        data->yhm.setQuery(QStringLiteral("SELECT * FROM yhm  ORDER  BY xm"));
        data->yhm.open();
        ScriptedPrompter prompter;
        WardContext ward;
        Login login(data->yhm, prompter, ward, besideProgram(folder.path()));
        login.open();
        // Any result other than Accepted counts as false; the helper does not tell a wrong
        // password from another reason.
        return login.confirm(code, password) == Login::Result::Accepted;
    }

private slots:
    // Runs once before the tests. The program is copied into a folder of its own, so the
    // configuration files written beside the copy are the ones meant for these runs and the build
    // directory stays untouched.
    void initTestCase() {
        QVERIFY(
            QFile::copy(QStringLiteral(TOVAN_BIN_DIR "/tovanctl"), installFile(QStringLiteral("tovanctl"))));
        db.writeProgramFolder(install.path());
        QFile admin(installFile(QStringLiteral("tovan-admin.cnf")));
        QVERIFY(admin.open(QIODevice::WriteOnly));
        // The group name in brackets is the one that initNeedsTheAdministrativeAccount() expects
        // in the error message. The file is flushed and closed when admin goes out of scope,
        // before a test starts the program.
        admin.write("[tovan-admin]\nuser=root\n");
    }

    void initCreatesEveryTableOnAnEmptyServer() {
        // Both databases have to go: init refuses a server that already has tables, as the second
        // half of this test shows.
        db.run(QStringLiteral("DROP DATABASE IF EXISTS xytx; DROP DATABASE IF EXISTS jb;"));
        const Output run = tool({QStringLiteral("init")});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        // The expected number is summed from the built-in schema, database by database, so adding
        // a table there needs no change here.
        qsizetype tables = 0;
        for (const auto &database : builtInSchema())
            tables += database.size();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                      "WHERE table_schema IN ('xytx', 'jb')")),
                 tables);
        // Without --demo the tables are created empty.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM xytx.yhm")), 0);
        // The ward's own account finds everything the program uses.
        const Output check = tool({QStringLiteral("check")});
        QVERIFY2(check.status == 0, qPrintable(check.out + check.err));

        // A second init refuses, names the tables and keeps the rows.
        db.run(QStringLiteral("INSERT INTO xytx.dw (dw_1) VALUES ('kept')"));
        // The repeat asks for --demo on purpose. Had it gone ahead, demo users would have appeared
        // in yhm and the row in dw might have been lost; the two counts below rule out both.
        const Output again = tool({QStringLiteral("init"), QStringLiteral("--demo")});
        QCOMPARE(again.status, 1);
        QVERIFY2(again.err.contains(QStringLiteral("服务器上已有表")) &&
                     again.err.contains(QStringLiteral("jb.cwbh")),
                 qPrintable(again.err));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM xytx.dw")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM xytx.yhm")), 0);
    }

    void initWithDemoLoadsTheDemoWardAsGbk() {
        db.run(QStringLiteral("DROP DATABASE IF EXISTS xytx; DROP DATABASE IF EXISTS jb;"));
        const Output run = tool({QStringLiteral("init"), QStringLiteral("--demo")});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        // Comparing the stored bytes shows the encoding, which reading the text back through a
        // converting connection could hide. The two characters take two bytes each in GBK, four in
        // all; in UTF-8 they would take six.
        QCOMPARE(db.hexOf(QStringLiteral("SELECT xm FROM xytx.yhm WHERE xmpy = 'KQ'")),
                 QStringLiteral("BFD7C7D9"));
        // A lower bound rather than an exact count, so the demo ward can change in size without
        // touching this test.
        QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM jb.cwbh WHERE ksmpy = 'XNK'")) > 10);
        QVERIFY(loginAccepts(QStringLiteral("KQ"), QStringLiteral("1234")));
    }

    void initNeedsTheAdministrativeAccount() {
        db.run(QStringLiteral("DROP DATABASE IF EXISTS xytx; DROP DATABASE IF EXISTS jb;"));
        // The ward's account may not create databases.
        const Output ward = tool({QStringLiteral("init"), QStringLiteral("--admin-cnf"),
                                  installFile(QStringLiteral("tovan.cnf"))});
        QCOMPARE(ward.status, 1);
        // The refusal has to name the configuration group it needs, so the operator can tell which
        // account to supply.
        QVERIFY2(ward.err.contains(QStringLiteral("[tovan-admin]")), qPrintable(ward.err));
        // A file that does not exist is refused as well, and the message has to carry its full
        // path.
        const Output missing = tool(
            {QStringLiteral("init"), QStringLiteral("--admin-cnf"), installFile(QStringLiteral("none.cnf"))});
        QCOMPARE(missing.status, 1);
        QVERIFY2(missing.err.contains(installFile(QStringLiteral("none.cnf"))), qPrintable(missing.err));
        // Checked after both refusals: neither may leave even an empty database behind.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata "
                                      "WHERE schema_name IN ('xytx', 'jb')")),
                 0);
        db.freshWard(); // the schema back for the tests that follow
    }

    // A ward set up before the trail gets only the trail table, its rows kept; the ward's account finds
    // the table complete and may add to it.
    void initAddsOnlyTheTrailToAnOlderWard() {
        smallWard();
        // Dropping this one table turns the current schema into that of a ward without the trail,
        // while users and beds stay.
        db.run(QStringLiteral("DROP TABLE jb.czjl"));
        // Taken after the drop, so the list lacks jb.czjl and can serve as the base for the
        // expected list below.
        const QString schemaBefore =
            db.scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(table_schema, '.', table_name) ORDER BY 1) "
                                     "FROM information_schema.tables WHERE table_schema IN ('xytx', 'jb')"))
                .toString();
        const Output run = tool({QStringLiteral("init"), QStringLiteral("--trail")});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QVERIFY2(run.out.startsWith(QStringLiteral("已在 jb 中建立操作记录表 czjl。")), qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral("GRANT SELECT, INSERT ON jb.czjl")), qPrintable(run.out));
        // Only the trail is added.
        QStringList expected = schemaBefore.split(QLatin1Char(','));
        expected << QStringLiteral("jb.czjl");
        expected.sort();
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(table_schema, '.', table_name) ORDER BY 1) "
                                     "FROM information_schema.tables WHERE table_schema IN ('xytx', 'jb')"))
                .toString(),
            expected.join(QLatin1Char(',')));
        // userRows() puts ';' between users, so one separator means two users.
        QCOMPARE(userRows().count(QLatin1Char(';')), 1); // both users kept
        QCOMPARE(bedRows(QStringLiteral("XNK")),
                 QStringLiteral("1床|1|地方男床|双人间|1;2床|2|地方女床|双人间|2"));
        // The check has to pass with the new table in place, and the count after it shows that the
        // table is still empty.
        const Output check = tool({QStringLiteral("check")});
        QVERIFY2(check.status == 0, qPrintable(check.out + check.err));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM jb.czjl")), 0);

        // Once there, it is left as it is.
        db.run(QStringLiteral("INSERT INTO jb.czjl (sj, dz) VALUES (NOW(), 'move')"));
        // Unlike a plain init on a server with tables, repeating --trail succeeds: it reports that
        // the table exists and ends with status 0. The row inserted just before has to survive,
        // which would fail if the table were created anew.
        const Output again = tool({QStringLiteral("init"), QStringLiteral("--trail")});
        QCOMPARE(again.status, 0);
        QCOMPARE(again.out, QStringLiteral("jb 中已有操作记录表 czjl\n"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM jb.czjl")), 1);
    }

    void initTrailRefusals() {
        db.run(QStringLiteral("DROP DATABASE IF EXISTS xytx; DROP DATABASE IF EXISTS jb;"));
        // The trail can only be added to a ward that exists. On an empty server the command points
        // to plain init and creates no database.
        const Output empty = tool({QStringLiteral("init"), QStringLiteral("--trail")});
        QCOMPARE(empty.status, 1);
        QVERIFY2(empty.err.contains(QStringLiteral("新服务器请用 tovanctl init")), qPrintable(empty.err));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata "
                                      "WHERE schema_name IN ('xytx', 'jb')")),
                 0);
        // The two options exclude each other. Status 2 instead of 1 shows that the call itself is
        // rejected as wrong usage.
        const Output both =
            tool({QStringLiteral("init"), QStringLiteral("--trail"), QStringLiteral("--demo")});
        QCOMPARE(both.status, 2);
        // A new server gets the trail with every other table.
        const Output init = tool({QStringLiteral("init")});
        QVERIFY2(init.status == 0, qPrintable(init.err));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                      "WHERE table_schema = 'jb' AND table_name = 'czjl'")),
                 1);
        // Puts the usual test schema back after the databases were dropped and rebuilt by init.
        db.freshWard();
    }

    void departmentsAreTheCodesInUse() {
        smallWard();
        // A department that has a bed but no user. It must still be listed, and as the name comes
        // from the users, its name stays empty.
        db.run(QStringLiteral("INSERT INTO jb.cwbh (ksmpy, mc, mmyid) VALUES ('ICU', '1床', 1)"));
        const Output run = tool({QStringLiteral("dept"), QStringLiteral("list")});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        // The codes come from users and beds together, sorted by code: GK has one user and no bed,
        // ICU no user and one bed, XNK one user and two beds.
        QCOMPARE(run.out, QStringLiteral("科室代码\t科室名称\t用户\t床位\n"
                                         "GK\t骨科\t1\t0\n"
                                         "ICU\t\t0\t1\n"
                                         "XNK\t心内科\t1\t2\n"));
    }

    void addedUserLogsInWithThePasswordFromStandardInput() {
        smallWard();
        // No --dept-name is given because XNK already has a user whose department name can be
        // taken over. --staff becomes 'y' in gzrynb. The password has a character outside ASCII,
        // so its way from UTF-8 input to the stored text and back through the login is covered
        // too; the newline is not part of it.
        const Output first = tool({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("ZHY"),
                                   QStringLiteral("张海燕"), QStringLiteral("--dept"), QStringLiteral("XNK"),
                                   QStringLiteral("--staff")},
                                  "s3cret-密\n");
        QVERIFY2(first.status == 0, qPrintable(first.err));
        // A new department gets its name from its first user.
        const Output second = tool({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("LIU"),
                                    QStringLiteral("刘芳"), QStringLiteral("--dept"), QStringLiteral("ICU"),
                                    QStringLiteral("--dept-name"), QStringLiteral("重症医学科")},
                                   "pw2");
        QVERIFY2(second.status == 0, qPrintable(second.err));
        // The new users follow the two of smallWard() in the order they were added. LIU was added
        // without --staff and so ends in '-', and the given department name fills both name
        // columns.
        QCOMPARE(userRows(),
                 QStringLiteral("KQ|孔琴|1234|心内科|XNK|心内科|XNK|y;WANG|王建军|1234|骨科|GK|骨科|GK|-;"
                                "ZHY|张海燕|s3cret-密|心内科|XNK|心内科|XNK|y;"
                                "LIU|刘芳|pw2|重症医学科|ICU|重症医学科|ICU|-"));
        QCOMPARE(db.hexOf(QStringLiteral("SELECT ksm_1 FROM xytx.yhm WHERE xmpy = 'LIU'")),
                 QString::fromLatin1(gbkHex(QStringLiteral("重症医学科"))));
        QVERIFY(loginAccepts(QStringLiteral("ZHY"), QStringLiteral("s3cret-密")));
        // The beginning of the password is not enough; the login has to compare it in full.
        QVERIFY(!loginAccepts(QStringLiteral("ZHY"), QStringLiteral("s3cret")));

        // Only the first line counts, and the carriage return goes with the line end:
        // "neu-9\r\nignored\n" sets "neu-9".
        const Output changed = tool({QStringLiteral("user"), QStringLiteral("passwd"), QStringLiteral("ZHY")},
                                    "neu-9\r\nignored\n");
        QVERIFY2(changed.status == 0, qPrintable(changed.err));
        QVERIFY(loginAccepts(QStringLiteral("ZHY"), QStringLiteral("neu-9")));
        // The former password must stop working, which also shows that the row was updated and not
        // joined by a second one the login might find.
        QVERIFY(!loginAccepts(QStringLiteral("ZHY"), QStringLiteral("s3cret-密")));
    }

    void passwordOnTheTerminalIsNotEchoed() {
        smallWard();
        int master = -1;
        // Prepared before the fork, so the child has nothing left to do but start the program.
        const QByteArray program = QFile::encodeName(installFile(QStringLiteral("tovanctl")));
        // forkpty() gives the child a new terminal as standard input, output and error, so
        // tovanctl takes its interactive path. All it prints, and anything the terminal echoes,
        // can be read from master.
        const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
        QVERIFY(child >= 0);
        if (child == 0) {
            execl(program.constData(), "tovanctl", "user", "passwd", "KQ", static_cast<char *>(nullptr));
            // Reached only if execl() fails. _exit() leaves without running the exit handlers or
            // flushing the buffers copied from the test program, and status 127 makes the check on
            // the exit status fail in the parent.
            _exit(127);
        }
        QByteArray seen;
        // The password is sent only once the prompt has been seen. Typed earlier, it could be
        // echoed by a terminal whose echo is still on, and the check at the end would fail.
        QVERIFY2(readUntil(master, QByteArrayLiteral("新密码: "), seen), seen.constData());
        // Eight bytes: the seven characters of the password and the newline that ends the line.
        QCOMPARE(::write(master, "Tty-pw8\n", 8), 8);
        QVERIFY2(readUntil(master, QByteArrayLiteral("再输入一次: "), seen), seen.constData());
        QCOMPARE(::write(master, "Tty-pw8\n", 8), 8);
        // Collects the closing message so that the echo check covers it too. The result is not
        // tested, as the exit status decides whether the command succeeded.
        readUntil(master, QByteArrayLiteral("的密码"), seen);
        int status = 0;
        // Waits for the child to end, which makes its exit status available and leaves no zombie
        // process.
        QCOMPARE(waitpid(child, &status, 0), child);
        ::close(master);
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, seen.constData());
        // seen holds the whole session, so this covers the echo after both prompts as well as the
        // program's own messages.
        QVERIFY2(!seen.contains("Tty-pw8"), seen.constData());
        QVERIFY(loginAccepts(QStringLiteral("KQ"), QStringLiteral("Tty-pw8")));
    }

    void refusedUserWritesNothing_data() {
        // Each row is run on a fresh smallWard(): args is the full command, input its standard
        // input, and message a part of the error text that identifies the reason for the refusal.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("message");
        const QString add = QStringLiteral("add"), user = QStringLiteral("user"),
                      dept = QStringLiteral("--dept");
        QTest::newRow("no department")
            << QStringList{user, add, QStringLiteral("NEW"), QStringLiteral("新人")} << QByteArray("pw")
            << QStringLiteral("用户必须属于一个科室");
        // ICU has no user in smallWard(), so there is no name to take over and the command can't
        // fill the name columns.
        QTest::newRow("new department without its name")
            << QStringList{user,
                           add,
                           QStringLiteral("NEW"),
                           QStringLiteral("新人"),
                           dept,
                           QStringLiteral("ICU")}
            << QByteArray("pw") << QStringLiteral("科室 ICU 还没有用户");
        // The users of a department share one name. Accepting a second one for XNK would leave its
        // rows disagreeing.
        QTest::newRow("another name for a known department")
            << QStringList{user,
                           add,
                           QStringLiteral("NEW"),
                           QStringLiteral("新人"),
                           dept,
                           QStringLiteral("XNK"),
                           QStringLiteral("--dept-name"),
                           QStringLiteral("内科")}
            << QByteArray("pw") << QStringLiteral("科室 XNK 的名称是“心内科”");
        QTest::newRow("login code taken") << QStringList{user,
                                                         add,
                                                         QStringLiteral("KQ"),
                                                         QStringLiteral("新人"),
                                                         dept,
                                                         QStringLiteral("XNK")}
                                          << QByteArray("pw") << QStringLiteral("登录代码“KQ”已有用户");
        // No input at all is told apart from an empty line, the next row: end of file means that
        // no password was sent, a lone newline that an empty one was.
        QTest::newRow("no password on standard input")
            << QStringList{user,
                           add,
                           QStringLiteral("NEW"),
                           QStringLiteral("新人"),
                           dept,
                           QStringLiteral("XNK")}
            << QByteArray() << QStringLiteral("标准输入中没有密码");
        QTest::newRow("empty password") << QStringList{user,
                                                       add,
                                                       QStringLiteral("NEW"),
                                                       QStringLiteral("新人"),
                                                       dept,
                                                       QStringLiteral("XNK")}
                                        << QByteArray("\n") << QStringLiteral("密码不能为空");
        // The login trims what is typed, so a password stored with outer spaces could not be
        // matched any more. It is refused rather than shortened silently.
        QTest::newRow("password the login would trim")
            << QStringList{user, QStringLiteral("passwd"), QStringLiteral("KQ")} << QByteArray(" pw \n")
            << QStringLiteral("密码的首尾不能是空格");
        QTest::newRow("password of an unknown user")
            << QStringList{user, QStringLiteral("passwd"), QStringLiteral("NOBODY")} << QByteArray("pw\n")
            << QStringLiteral("没有登录代码为“NOBODY”的用户");
        // The emoji has no code in GBK, the encoding in which names are stored; the command must
        // refuse it instead of storing a substitute.
        QTest::newRow("name GBK cannot store") << QStringList{user,
                                                              add,
                                                              QStringLiteral("NEW"),
                                                              QStringLiteral("新人😀"),
                                                              dept,
                                                              QStringLiteral("XNK")}
                                               << QByteArray("pw") << QStringLiteral("GBK 无法保存");
    }
    void refusedUserWritesNothing() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(QString, message);
        smallWard();
        const QString before = userRows();
        const Output run = tool(args, input);
        // Status 1, not 2: the arguments have a valid form and are refused for what they contain.
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // The snapshot includes passwords, so this holds for the passwd rows as well as for the
        // add rows.
        QCOMPARE(userRows(), before);
    }

    void userListNeverShowsPasswords() {
        smallWard();
        // One user gets a password that is easy to search for and the other none, so that both
        // values of the last column occur.
        db.run(QStringLiteral("UPDATE xytx.yhm SET mm = 'Geheim-77' WHERE xmpy = 'KQ';"
                              "UPDATE xytx.yhm SET mm = NULL WHERE xmpy = 'WANG';"));
        const Output all = tool({QStringLiteral("user"), QStringLiteral("list")});
        QVERIFY2(all.status == 0, qPrintable(all.err));
        // The last column says only whether a password is set. The rows are ordered by department
        // code, which puts WANG of GK before KQ of XNK although KQ was added first.
        QCOMPARE(all.out, QStringLiteral("登录代码\t姓名\t科室代码\t科室名称\t人员名单\t已设密码\n"
                                         "WANG\t王建军\tGK\t骨科\t否\t否\n"
                                         "KQ\t孔琴\tXNK\t心内科\t是\t是\n"));
        QVERIFY(!(all.out + all.err).contains(QStringLiteral("Geheim")));
        const Output one = tool(
            {QStringLiteral("user"), QStringLiteral("list"), QStringLiteral("--dept"), QStringLiteral("GK")});
        // Two line ends: the heading and the one user of GK.
        QCOMPARE(one.out.count(QLatin1Char('\n')), 2);
        QVERIFY(one.out.contains(QStringLiteral("WANG\t")));
    }

    void bedsAreAddedFreeWithTheIconOfTheirCategory() {
        smallWard();
        const QString bed = QStringLiteral("bed"), add = QStringLiteral("add"),
                      dept = QStringLiteral("--dept");
        // No --order is given, so the bed goes after the last one: the highest number in XNK is 2,
        // and the new bed gets 3.
        Output run =
            tool({bed, add, QStringLiteral("3床"), dept, QStringLiteral("XNK"), QStringLiteral("--category"),
                  QStringLiteral("部队女床"), QStringLiteral("--room"), QStringLiteral("单人间")});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        // The opposite case: an explicit number that leaves a gap, and neither category nor room.
        run = tool({bed, add, QStringLiteral("加1"), dept, QStringLiteral("XNK"), QStringLiteral("--order"),
                    QStringLiteral("40")});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        // The last field is the icon, derived from the category: 1 for 地方男床, 2 for 地方女床, 4 for
        // 部队女床, and 0 for a bed without a category.
        QCOMPARE(bedRows(QStringLiteral("XNK")),
                 QStringLiteral(
                     "1床|1|地方男床|双人间|1;2床|2|地方女床|双人间|2;3床|3|部队女床|单人间|4;加1|40|||0"));
        QCOMPARE(db.hexOf(QStringLiteral("SELECT mc FROM jb.cwbh WHERE mmyid = 3")),
                 QString::fromLatin1(gbkHex(QStringLiteral("3床"))));
        const Output list = tool({bed, QStringLiteral("list"), dept, QStringLiteral("XNK")});
        QVERIFY2(list.status == 0, qPrintable(list.err));
        // Each line ends in a tab with nothing after it: the patient column is empty because the
        // beds are free.
        QCOMPARE(list.out, QStringLiteral("床位\t序号\t床位属性\t病房属性\t病人\n"
                                          "1床\t1\t地方男床\t双人间\t\n2床\t2\t地方女床\t双人间\t\n"
                                          "3床\t3\t部队女床\t单人间\t\n加1\t40\t\t\t\n"));
    }

    void refusedBedWritesNothing_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        const QString bed = QStringLiteral("bed"), add = QStringLiteral("add"),
                      dept = QStringLiteral("--dept");
        // Bed names may not repeat within a department. smallWard() already has a 2床 in XNK.
        QTest::newRow("name the department has")
            << QStringList{bed, add, QStringLiteral("2床"), dept, QStringLiteral("XNK")}
            << QStringLiteral("科室 XNK 已有床位“2床”");
        // XYZ occurs with neither a user nor a bed, so it is not a department; a mistyped code
        // must not create one.
        QTest::newRow("unknown department")
            << QStringList{bed, add, QStringLiteral("1床"), dept, QStringLiteral("XYZ")}
            << QStringLiteral("没有科室 XYZ");
        // The value is the tail of the valid category 地方男床, which shows that a category has to
        // match in full.
        QTest::newRow("unknown category") << QStringList{bed,
                                                         add,
                                                         QStringLiteral("5床"),
                                                         dept,
                                                         QStringLiteral("XNK"),
                                                         QStringLiteral("--category"),
                                                         QStringLiteral("男床")}
                                          << QStringLiteral("床位属性“男床”不是");
        // Eleven characters, 22 bytes in GBK. The command has to refuse the name rather than let
        // it be cut to fit.
        QTest::newRow("name too long for the column")
            << QStringList{bed, add, QStringLiteral("一二三四五六七八九十一"), dept, QStringLiteral("XNK")}
            << QStringLiteral("太长");
    }
    void refusedBedWritesNothing() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        smallWard();
        const QString before = bedRows(QStringLiteral("XNK"));
        const Output run = tool(args);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(bedRows(QStringLiteral("XNK")), before);
        // bedRows() sees XNK alone. The count over the whole table also catches a bed written
        // under another code, as in the row with XYZ.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM jb.cwbh")), 2);
    }

    void csvImportStoresEveryLineAsGbk() {
        smallWard();
        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("beds.csv"));
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // The file mixes what spreadsheet programs and people produce: a byte order mark, a
        // heading, a comment, a blank line, a quoted comma, both kinds of line end and a last line
        // without one. Four lines are beds. The second has no number and gets the one after 1床,
        // which is 2. The name "  床" keeps its leading spaces and may occur twice, unlike an
        // ordinary name.
        csv.write("\xEF\xBB\xBF"
                  "名称,序号,床位属性,病房属性\r\n"
                  "# the corridor beds come later\r\n"
                  "1床,1,地方男床,三人间\r\n"
                  "\r\n"
                  "\"2床, 窗边\",,地方女床,三人间\r\n"
                  "\"  床\",9999,,\n"
                  "\"  床\",9999,,");
        csv.close();
        const Output run = tool({QStringLiteral("bed"), QStringLiteral("import"), QStringLiteral("--dept"),
                                 QStringLiteral("GK"), file});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QVERIFY(run.out.contains(QStringLiteral("4 张床位")));
        // 1床 is accepted although XNK has a bed of that name, since names are compared within one
        // department. The two beds numbered 9999 are equal in every field shown, so their order
        // among themselves does not matter.
        QCOMPARE(bedRows(QStringLiteral("GK")),
                 QStringLiteral(
                     "1床|1|地方男床|三人间|1;2床, 窗边|2|地方女床|三人间|2;  床|9999|||0;  床|9999|||0"));
        QCOMPARE(db.hexOf(QStringLiteral("SELECT bcnb FROM jb.cwbh WHERE ksmpy = 'GK' AND mmyid = 2")),
                 QString::fromLatin1(gbkHex(QStringLiteral("地方女床"))));
    }

    void badCsvLinesAreNamedAndNothingIsWritten_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("bad lines among good ones")
            << QByteArray("3床,3,地方男床,三人间\n"
                          "4床,four,地方男床,三人间\n"
                          "5床,5,地方男床\n"
                          "6床,6,男床,三人间\n"
                          "\"7床,7,地方男床,三人间\n"
                          "8\xB4\xB2,8,地方男床,三人间\n"
                          "9床,9,地方男床,三人间\n")
            << QStringList{QStringLiteral("第 2 行: 序号“four”不是整数"),
                           QStringLiteral("第 3 行: 应有 4 个字段"),
                           QStringLiteral("第 4 行: 床位属性“男床”不是"),
                           QStringLiteral("第 5 行: 引号不成对"), QStringLiteral("第 6 行: 不是 UTF-8 文本")};
        // The clash is with a bed on the server, not in the file, and is found by name: the number
        // 4 is free.
        QTest::newRow("a bed the department has")
            << QByteArray("3床,3,地方男床,三人间\n2床,4,地方男床,三人间\n")
            << QStringList{QStringLiteral("第 2 行: 科室 XNK 已有床位“2床”")};
        QTest::newRow("the same name twice in the file")
            << QByteArray("# beds\n3床,3,地方男床,三人间\n4床,,,\n3床,5,地方女床,三人间\n")
            << QStringList{QStringLiteral("第 4 行: 科室 XNK 已有床位“3床”")};
        // A heading alone is a fault of the file as a whole, so its message has no line number.
        QTest::newRow("no beds at all")
            << QByteArray("名称,序号,床位属性,病房属性\n\n") << QStringList{QStringLiteral("中没有床位")};
    }
    void badCsvLinesAreNamedAndNothingIsWritten() {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, errors);
        smallWard();
        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("beds.csv"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(csv);
        out.close();
        const QString before = bedRows(QStringLiteral("XNK"));
        const Output run = tool({QStringLiteral("bed"), QStringLiteral("import"), QStringLiteral("--dept"),
                                 QStringLiteral("XNK"), file});
        QCOMPARE(run.status, 1);
        for (const QString &error : errors)
            QVERIFY2(run.err.contains(error), qPrintable(error + QStringLiteral(" in ") + run.err));
        // Counts the line reports, so an unexpected extra one fails too: the first row must give
        // exactly five. When the expected message does not begin with a line number, no line may
        // be reported at all.
        QCOMPARE(run.err.count(QStringLiteral("第 ")),
                 errors.first().startsWith(QStringLiteral("第 ")) ? errors.size() : 0);
        QCOMPARE(bedRows(QStringLiteral("XNK")), before);
    }

    void serverRefusingOneBedRollsBackTheImport() {
        smallWard();
        // A trigger stands in for whatever the server may refuse half-way (a full disk, a lost link).
        db.admin().executeText(QStringLiteral(
            "CREATE TRIGGER jb.refuse_bed BEFORE INSERT ON jb.cwbh FOR EACH ROW "
            "IF NEW.mc = 'refused' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no'; END IF"));
        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("beds.csv"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // All three lines pass the program's own checks, so the refusal comes from the server. The
        // refused bed is last, when the two before it have already been inserted.
        out.write("3床,3,地方男床,三人间\n4床,4,地方男床,三人间\nrefused,5,,\n");
        out.close();
        const Output run = tool({QStringLiteral("bed"), QStringLiteral("import"), QStringLiteral("--dept"),
                                 QStringLiteral("XNK"), file});
        // Removed before the comparisons, because a failing QCOMPARE leaves the function at once
        // and the trigger would stay on the table.
        db.run(QStringLiteral("DROP TRIGGER jb.refuse_bed"));
        QCOMPARE(run.status, 1);
        // Only the two beds of smallWard() are left. Without the rollback, 3床 and 4床 would remain
        // and the count would be 4.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM jb.cwbh")), 2);
    }

    void wrongCallsShowTheUsage_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("bed list without department")
            << QStringList{QStringLiteral("bed"), QStringLiteral("list")};
        // passwd takes the login code alone; the password comes from standard input or the
        // terminal, not from the command line.
        QTest::newRow("password as an argument") << QStringList{
            QStringLiteral("user"), QStringLiteral("passwd"), QStringLiteral("KQ"), QStringLiteral("pw")};
        QTest::newRow("unknown option") << QStringList{QStringLiteral("init"), QStringLiteral("--force")};
        // Departments exist only as codes carried by users and beds, so there is no command to add
        // one by itself.
        QTest::newRow("dept add") << QStringList{QStringLiteral("dept"), QStringLiteral("add"),
                                                 QStringLiteral("ICU")};
    }
    void wrongCallsShowTheUsage() {
        QFETCH(QStringList, args);
        smallWard();
        const QString before = userRows() + bedRows(QStringLiteral("XNK"));
        const Output run = tool(args);
        // Status 2 together with the usage text sets these calls apart from refusals, which end
        // with 1.
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(QStringLiteral("usage: tovanctl check")), qPrintable(run.err));
        QCOMPARE(userRows() + bedRows(QStringLiteral("XNK")), before);
    }
};

// Supplies a main() with a QCoreApplication, so the tests run without a display. The moc file
// included after it is needed because the Q_OBJECT class is defined in this source file, and it
// has to come after the class.
QTEST_GUILESS_MAIN(TestTovanctlSetup)
#include "tst_tovanctl_setup.moc"
