// tovanctl against the real server: a complete schema passes, and every missing table, missing field or
// text column in another character set is listed and fails the check; the account file's mode and the
// account's privileges are warned about; help and unknown commands; the work statistics; the trail read
// back by tovanctl log, a server without the trail, and the account's rights on it.
#include "common/errors.h"
#include "db/data.h"
#include "support/statistics_ward.h"
#include "support/test_database.h"
#include "support/test_files.h"
#include "tools/schema_check.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the built tovanctl as a child process from a temporary install folder and judges it by exit
// code and printed text. initTestCase fills that folder once, before the other slots. A typical
// slot then calls db.freshWard, perhaps changes tables, grants or rows with db.run, starts the
// tool through check() or tool(), and compares. The server and the install folder are shared by
// the slots, so one that changes the schema, the grants or a file mode has to put it back. The
// exit codes expected are 0 for success, warnings included, 1 for a failed check or connection,
// and 2 for a bad command line.
class TestTovanctl : public QObject {
    Q_OBJECT

    TestDatabase &db = TestDatabase::instance();
    // Lives as long as the test object and is deleted with it. Slots that need broken settings
    // fill a QTemporaryDir of their own instead of changing this one.
    QTemporaryDir install; // tovanctl with its use.ini and tovan.cnf, as IT staff install it

    // Result with both streams joined, for checks that do not care where a line was printed.
    struct Run {
        int status;
        QString output;
    };
    Run check() {
        QProcess tool;
        tool.start(QDir(install.path()).filePath(QStringLiteral("tovanctl")), {QStringLiteral("check")});
        // waitForFinished is also false when the program could not be started, so a missing binary
        // ends here as well as a run over 60 seconds. QVERIFY cannot be used in a function that
        // returns a value, because it leaves with a plain return; qFatal ends the whole test
        // program instead.
        if (!tool.waitForFinished(60000))
            qFatal("tovanctl did not finish");
        // Standard output comes first and standard error after it, so the joined text does not
        // show the order in which lines of the two streams were printed.
        return {tool.exitCode(),
                QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError())};
    }

    // Result with the streams kept apart, for tests in which it matters that data goes to standard
    // output and complaints to standard error.
    struct Output {
        int status;
        QString out;
        QString err;
    };
    // Runs the tovanctl installed in folder (the test's own install when empty) with args.
    Output tool(const QStringList &args, const QString &folder = {}) {
        QProcess process;
        process.start(QDir(folder.isEmpty() ? install.path() : folder).filePath(QStringLiteral("tovanctl")),
                      args);
        if (!process.waitForFinished(60000))
            qFatal("tovanctl did not finish");
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    // The warning about the file's mode quotes this path, so the test that expects it builds its
    // text from here.
    QString installAccount() const { return QDir(install.path()).filePath(QStringLiteral("tovan.cnf")); }

private slots:
    void initTestCase() {
        // TOVAN_BIN_DIR has to be a string literal, since it is joined with the file name at
        // compile time. The binary is copied because tovanctl takes its settings from the folder
        // it stands in: a copy elsewhere sees that folder's use.ini and tovan.cnf.
        QVERIFY(QFile::copy(QStringLiteral(TOVAN_BIN_DIR "/tovanctl"),
                            QDir(install.path()).filePath(QStringLiteral("tovanctl"))));
        db.writeProgramFolder(install.path());
    }

    // The numbers are the column counts of the schema built into the tool, so adding a column to
    // one of these tables means raising its number here.
    void schemaScriptListsEveryField_data() {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("columns");
        QTest::newRow("users") << QStringLiteral("xytx") << QStringLiteral("yhm") << 9;
        QTest::newRow("beds") << QStringLiteral("jb") << QStringLiteral("cwbh") << 70;
        QTest::newRow("records") << QStringLiteral("jb") << QStringLiteral("grzl") << 44;
        QTest::newRow("bookings") << QStringLiteral("jb") << QStringLiteral("rydj") << 21;
        QTest::newRow("discharges") << QStringLiteral("jb") << QStringLiteral("crygl") << 16;
        QTest::newRow("messages") << QStringLiteral("jb") << QStringLiteral("djly") << 6;
    }
    void schemaScriptListsEveryField() {
        QFETCH(QString, database);
        QFETCH(QString, table);
        QFETCH(int, columns);
        const ExpectedSchema schema = builtInSchema();
        // value() returns an empty container for an unknown name, so a missing database or table
        // shows up as 0 columns against, say, the expected 9, not as a crash.
        QCOMPARE(schema.value(database).value(table).size(), columns);
        // The parser tells text from other columns: the photo is a blob, the name text.
        const auto grzl = schema.value(QStringLiteral("jb")).value(QStringLiteral("grzl"));
        // Looks at jb.grzl whichever table the data row names. bynl holds a number and stands
        // beside the blob as a second kind of column that is not text.
        for (const ExpectedColumn &column : grzl) {
            if (column.name == QStringLiteral("gzz_2") || column.name == QStringLiteral("bynl"))
                QVERIFY(!column.text);
            if (column.name == QStringLiteral("byxm"))
                QVERIFY(column.text);
        }
    }

    void completeSchemaPasses() {
        db.freshWard();
        const Run run = check();
        // QVERIFY2 rather than QCOMPARE, so that a failure prints what the tool said and not just
        // its exit code.
        QVERIFY2(run.status == 0, qPrintable(run.output));
        QVERIFY(run.output.contains(QStringLiteral("服务器版本: ")));
        QVERIFY(run.output.contains(QStringLiteral("MariaDB")));
        // The account's password is never shown.
        QFile account(db.accountFile());
        QVERIFY(account.open(QIODevice::ReadOnly));
        // section(..., 1) takes everything after the first "password=" up to the end of the file,
        // so the password has to be the last entry. From "user=tovan\npassword=abc\n" it gives
        // "abc", the line end being trimmed.
        const QString password =
            QString::fromUtf8(account.readAll()).section(QStringLiteral("password="), 1).trimmed();
        // Every string contains the empty string, so without this line an account file with no
        // password would fail the next check and look like a leaked password.
        QVERIFY(!password.isEmpty());
        QVERIFY(!run.output.contains(password));
    }

    void missingPartsAreListed() {
        db.freshWard();
        // Three kinds of damage in one run: a dropped column, a text column in another character
        // set and a dropped table. The checks below expect all three in one output, so check must
        // go on after the first finding.
        db.run(QStringLiteral("ALTER TABLE jb.cwbh DROP COLUMN phxm;"
                              "ALTER TABLE jb.grzl MODIFY xmpy VARCHAR(40) CHARACTER SET utf8mb4;"
                              "DROP TABLE jb.djly;"));
        const Run run = check();
        QCOMPARE(run.status, 1);
        QVERIFY2(run.output.contains(QStringLiteral("缺少字段 jb.cwbh.phxm")), qPrintable(run.output));
        QVERIFY2(run.output.contains(QStringLiteral("jb.grzl.xmpy 的字符集是 utf8mb4")),
                 qPrintable(run.output));
        QVERIFY2(run.output.contains(QStringLiteral("缺少表 jb.djly")), qPrintable(run.output));
        QVERIFY(!run.output.contains(QStringLiteral("结构完整")));
        db.run(QStringLiteral("DROP DATABASE jb")); // the next fresh ward loads the schema again
        db.freshWard();
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("outStart");
        QTest::addColumn<QString>("errStart");
        // Only the first line of the usage text; the test compares it as a beginning.
        const QString usage = QStringLiteral("usage: tovanctl check\n");
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0 << usage << QString();
        // An unknown command prints its complaint first and the usage after it, both on standard
        // error, whereas --help sends the usage to standard output.
        QTest::newRow("unknown command") << QStringList{QStringLiteral("chek")} << 2 << QString()
                                         << QStringLiteral("tovanctl: 未知的命令“chek”\n") + usage;
        QTest::newRow("no command") << QStringList{} << 2 << QString() << usage;
    }
    void commandLine() {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, outStart);
        QFETCH(QString, errStart);
        const Output run = tool(args);
        QCOMPARE(run.status, status);
        // startsWith is true for an empty beginning, so the second condition does the work there:
        // a stream expected to be empty must be empty, and one expected to have text must have
        // some. For --help that means usage on standard output and nothing on standard error.
        QVERIFY2(run.out.startsWith(outStart) && (outStart.isEmpty() == run.out.isEmpty()),
                 qPrintable(run.out));
        QVERIFY2(run.err.startsWith(errStart) && (errStart.isEmpty() == run.err.isEmpty()),
                 qPrintable(run.err));
        // Help and usage are the same text, wherever it goes.
        QVERIFY((run.out + run.err).contains(QStringLiteral("reindex-initials  recompute")));
    }

    void versionIsAnswered_data() {
        QTest::addColumn<QString>("argument");
        QTest::newRow("--version") << QStringLiteral("--version");
        QTest::newRow("-v") << QStringLiteral("-v");
    }
    void versionIsAnswered() {
        QFETCH(QString, argument);
        const Output run = tool({argument});
        QCOMPARE(run.status, 0);
        // The whole output is compared, line end included, so one extra line fails. TOVAN_VERSION
        // must be a string literal for the joining to compile.
        QCOMPARE(run.out, QStringLiteral("tovanctl " TOVAN_VERSION "\n"));
        QCOMPARE(run.err, QString());
    }

    void exactPrivilegesWarnNothing() {
        // The account scripts/db creates has what the programs need and nothing more.
        db.freshWard();
        const Output run = tool({QStringLiteral("check")});
        QVERIFY2(run.status == 0, qPrintable(run.out + run.err));
        // The counterpart of the tests that grant extra rights: since no warning appears here, the
        // ones expected there come from their extra grants. Both streams are searched.
        QVERIFY2(!(run.out + run.err).contains(QStringLiteral("警告")), qPrintable(run.out + run.err));
    }

    void accountFileReadableByOthersIsWarned_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("warned");
        // Modes are octal: 0640 adds reading by the group to 0600, and 0644 adds reading by
        // everybody else.
        QTest::newRow("owner only") << 0600 << false;
        QTest::newRow("owner and group, as recommended") << 0640 << false;
        QTest::newRow("everybody") << 0644 << true;
    }
    void accountFileReadableByOthersIsWarned() {
        QFETCH(int, mode);
        QFETCH(bool, warned);
        db.freshWard();
        // Translates the octal mode into Qt's flags, the owner's rights being there in each case.
        // 0600 has neither of the bits tested below, 0640 has 040, and 0644 has both 040 and 04.
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (mode & 040)
            permissions |= QFile::ReadGroup;
        if (mode & 04)
            permissions |= QFile::ReadOther;
        QVERIFY(QFile::setPermissions(installAccount(), permissions));
        const Output run = tool({QStringLiteral("check")});
        // Put back before the first comparison on the tool's result: a failing QCOMPARE leaves the
        // slot at once, and the shared install would then keep the open mode for the slots that
        // follow.
        QVERIFY(QFile::setPermissions(installAccount(), QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(run.status, 0); // a warning, not a failure
        const QString warning = QStringLiteral("警告: 账户文件 %1 其他用户也能读取").arg(installAccount());
        // Comparing with warned tests both directions: the warning must appear for 0644 and must
        // be absent for 0600 and 0640.
        QVERIFY2(run.out.contains(warning) == warned, qPrintable(run.out));
    }

    void privilegesBeyondTheNeededAreNamed() {
        db.freshWard();
        // Extra rights on three levels: on a whole database, on a single table and on the whole
        // server (*.*), since check has to look at each.
        db.run(QStringLiteral("GRANT INSERT, UPDATE ON xytx.* TO 'tovan'@'127.0.0.1';"
                              "GRANT DROP ON jb.* TO 'tovan'@'127.0.0.1';"
                              "GRANT DELETE ON xytx.yhm TO 'tovan'@'127.0.0.1';"
                              "GRANT PROCESS ON *.* TO 'tovan'@'127.0.0.1';"));
        const Output run = tool({QStringLiteral("check")});
        // Mirrors the GRANT list above and must be changed together with it. It stands before the
        // comparisons so that a failing one cannot leave the rights in place for later slots.
        db.run(QStringLiteral("REVOKE INSERT, UPDATE ON xytx.* FROM 'tovan'@'127.0.0.1';"
                              "REVOKE DROP ON jb.* FROM 'tovan'@'127.0.0.1';"
                              "REVOKE DELETE ON xytx.yhm FROM 'tovan'@'127.0.0.1';"
                              "REVOKE PROCESS ON *.* FROM 'tovan'@'127.0.0.1';"));
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.contains(QStringLiteral("警告: 账户的权限超出程序所需")), qPrintable(run.out));
        // Each right is named on its own with its scope in front, even when several were granted
        // together: INSERT, UPDATE ON xytx.* gives "xytx.* INSERT" and "xytx.* UPDATE".
        for (const QString &extra :
             {QStringLiteral("xytx.* INSERT"), QStringLiteral("xytx.* UPDATE"), QStringLiteral("jb.* DROP"),
              QStringLiteral("xytx.yhm DELETE"), QStringLiteral("*.* PROCESS")})
            QVERIFY2(run.out.contains(extra), qPrintable(extra + QStringLiteral(" in ") + run.out));
        // What the programs need is not named.
        for (const QString &needed :
             {QStringLiteral("xytx.* SELECT"), QStringLiteral("jb.* SELECT"), QStringLiteral("jb.* INSERT"),
              QStringLiteral("jb.* UPDATE"), QStringLiteral("jb.* DELETE")})
            QVERIFY2(!run.out.contains(needed), qPrintable(needed + QStringLiteral(" in ") + run.out));
    }

    void brokenAccountFileIsNamed_data() {
        QTest::addColumn<QByteArray>("account");
        QTest::addColumn<QString>("missing");
        // The second column is the end of the message, the part that follows the file's path.
        QTest::newRow("no [tovan] group")
            << QByteArray("[client]\nuser=tovan\n") << QStringLiteral("中没有 [tovan] 段");
        QTest::newRow("no user") << QByteArray("[tovan]\npassword=x\n")
                                 << QStringLiteral("的 [tovan] 段中没有 user");
    }
    void brokenAccountFileIsNamed() {
        QFETCH(QByteArray, account);
        QFETCH(QString, missing);
        QTemporaryDir elsewhere;
        QVERIFY(QFile::copy(QStringLiteral(TOVAN_BIN_DIR "/tovanctl"),
                            QDir(elsewhere.path()).filePath(QStringLiteral("tovanctl"))));
        db.writeProgramFolder(elsewhere.path());
        const QString file = QDir(elsewhere.path()).filePath(QStringLiteral("tovan.cnf"));
        // Must come after writeProgramFolder: opening the file for writing empties it, so the
        // broken account replaces the one just written while the rest of that folder stays usable.
        writeFile(file, account);
        const Output run = tool({QStringLiteral("check")}, elsewhere.path());
        QCOMPARE(run.status, 1);
        // The message is expected to name the full path, so that the reader knows which tovan.cnf
        // to mend.
        QVERIFY2(
            run.err.contains(QStringLiteral("连接失败: 数据库账户文件 ") + file + QLatin1Char(' ') + missing),
            qPrintable(run.err));
    }

    void unreachableServerFails() {
        QTemporaryDir elsewhere;
        QVERIFY(QFile::copy(QStringLiteral(TOVAN_BIN_DIR "/tovanctl"),
                            QDir(elsewhere.path()).filePath(QStringLiteral("tovanctl"))));
        db.writeProgramFolder(elsewhere.path());
        // Overwrites the server settings just written with port 1 on the local machine, where no
        // database server is expected to listen, so the connection fails. The account file stays
        // as writeProgramFolder left it.
        writeFile(QDir(elsewhere.path()).filePath(QStringLiteral("use.ini")),
                  "[servers]\r\nip=127.0.0.1\r\nport=1\r\n");
        // This variable hides the helper tool() inside the slot.
        QProcess tool;
        tool.start(QDir(elsewhere.path()).filePath(QStringLiteral("tovanctl")), {QStringLiteral("check")});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 1);
        QVERIFY(QString::fromUtf8(tool.readAllStandardError()).contains(QStringLiteral("连接失败")));
    }

    // tovanctl stats: the window's counts for a month-end report.
    void statsAsTextAndCsv_data() {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("output");
        // Chinese characters count as two columns. The name column is as wide as 张海燕 (6) plus a
        // gap of 2, and the numbers end under the right edge of their headings: 李明 takes 4
        // columns, 11 spaces follow, and the 0 stands in column 16, where 收治人数 ends.
        QTest::newRow("text") << QStringList{}
                              << QStringLiteral("姓名    收治人数  经治人数  合计\n"
                                                "李明           0         2     2\n"
                                                "张海燕         2         1     3\n"
                                                "合计           2         3     5\n");
        QTest::newRow("csv") << QStringList{QStringLiteral("--csv")}
                             << QStringLiteral(
                                    "姓名,收治人数,经治人数,合计\n李明,0,2,2\n张海燕,2,1,3\n合计,2,3,5\n");
    }
    void statsAsTextAndCsv() {
        QFETCH(QStringList, extra);
        QFETCH(QString, output);
        db.freshWard(decemberStaysSql());
        const Output run =
            tool(QStringList{QStringLiteral("stats"), QStringLiteral("--dept"), QStringLiteral("XNK"),
                             QStringLiteral("--from"), QStringLiteral("2026-12-01"), QStringLiteral("--to"),
                             QStringLiteral("2026-12-31")} +
                 extra);
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QCOMPARE(run.out, output);
        QCOMPARE(run.err, QString());
    }

    void statsWritesThePrintout() {
        db.freshWard(decemberStaysSql());
        QTemporaryDir out;
        const QString pdf = QDir(out.path()).filePath(QStringLiteral("十二月.pdf"));
        // Run from a script without a display: the printout is drawn offscreen.
        QProcess process;
        // The test itself may have been started with a platform or display set, and a child
        // process inherits that. Removing the three variables makes tovanctl find a way to draw
        // without them.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &name : {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY"),
                                    QStringLiteral("WAYLAND_DISPLAY")})
            environment.remove(name);
        process.setProcessEnvironment(environment);
        process.start(QDir(install.path()).filePath(QStringLiteral("tovanctl")),
                      {QStringLiteral("stats"), QStringLiteral("--dept"), QStringLiteral("XNK"),
                       QStringLiteral("--from"), QStringLiteral("2026-12-01"), QStringLiteral("--to"),
                       QStringLiteral("2026-12-31"), QStringLiteral("--pdf"), pdf});
        QVERIFY(process.waitForFinished(60000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(process.exitCode() == 0, qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("已写入 ") + pdf + QStringLiteral("（1 页）")), qPrintable(err));
        // The table is still printed when a PDF is written, and the note about the file goes to
        // standard error, so standard output holds just the table.
        QVERIFY(QString::fromUtf8(process.readAllStandardOutput()).startsWith(QStringLiteral("姓名")));
        QProcess text;
        // Needs the pdftotext program on the machine; without it the wait fails and so does the
        // test. -layout keeps a table row on one line, and "-" sends the text to standard output.
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        QCOMPARE(text.exitCode(), 0);
        // Column gaps in the extracted text depend on the layout, so the spaces are removed and a
        // row closes up: 李明 with 0, 2 and 2 becomes 李明022, and 张海燕 with 2, 1 and 3 becomes 张海燕213.
        const QString printed = QString::fromUtf8(text.readAllStandardOutput()).remove(QLatin1Char(' '));
        // The department's name and the hospital come from the users and the hospital row.
        for (const QString &part :
             {QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31"), QStringLiteral("内科"),
              QStringLiteral("统计单"), QStringLiteral("李明022"), QStringLiteral("张海燕213"),
              QStringLiteral("Nerrow测试医院第1/1")})
            QVERIFY2(printed.contains(part), qPrintable(part + QStringLiteral(" not in:\n") + printed));
    }

    void statsRefusesBadArguments_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("problem");
        const QString from = QStringLiteral("--from"), to = QStringLiteral("--to"),
                      dept = QStringLiteral("--dept");
        const QString day = QStringLiteral("2026-12-01");
        QTest::newRow("no department") << QStringList{from, day, to, day} << QStringLiteral("缺少 --dept");
        QTest::newRow("no end") << QStringList{dept, QStringLiteral("XNK"), from, day}
                                << QStringLiteral("缺少 --to");
        // Month 13 has the right shape but is no date, so checking the pattern of digits and
        // dashes would not be enough.
        QTest::newRow("bad date") << QStringList{dept, QStringLiteral("XNK"),
                                                 from, QStringLiteral("2026-13-01"),
                                                 to,   day}
                                  << QStringLiteral("--from 的日期“2026-13-01”不是 YYYY-MM-DD");
        QTest::newRow("date in another form")
            << QStringList{dept, QStringLiteral("XNK"), from, day, to, QStringLiteral("31.12.2026")}
            << QStringLiteral("--to 的日期“31.12.2026”不是 YYYY-MM-DD");
        // The option stands last, with nothing after it to take as its value.
        QTest::newRow("value missing")
            << QStringList{dept, QStringLiteral("XNK"), from, day, to} << QStringLiteral("--to 缺少值");
        // --from and --to are absent here too, yet the unknown option is the problem expected:
        // arguments are read in full before missing ones are reported.
        QTest::newRow("unknown option")
            << QStringList{dept, QStringLiteral("XNK"), QStringLiteral("--month"), day}
            << QStringLiteral("未知的参数“--month”");
    }
    void statsRefusesBadArguments() {
        QFETCH(QStringList, args);
        QFETCH(QString, problem);
        const Output run = tool(QStringList{QStringLiteral("stats")} + args);
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QString());
        // The problem comes first and the usage after it, both on standard error; standard output
        // stays empty, so a script that redirects it gets no half table.
        QVERIFY2(
            run.err.startsWith(QStringLiteral("tovanctl stats: ") + problem + QStringLiteral("\nusage: ")),
            qPrintable(run.err));
    }

    // tovanctl log: trail rows of two departments, written as workstations write them (GBK text, the
    // changes one field a line), each at its own time so that a row is named by its time.
    static QString twoDepartmentsTrailSql() {
        // A bg cell holds one change a line as field, tab, old value, tab, new value, with real
        // tabs and line feeds: the ZHY row says jhcysj went from empty to 1 and szys from 李明 to
        // 张海燕. The GK row is inserted fifth although its time is third, so ordering by insertion
        // differs from ordering by time. The booking row has neither bed nor record key.
        return QStringLiteral(
            "INSERT INTO jb.czjl (sj, yhdm, yhxm, gzz, ksmpy, dz, cw, byxm, byid, bg) VALUES "
            "('2026-12-01 08:00:00', 'KQ', '孔琴', '192.168.1.21', 'XNK', 'move', '1床→2床', '张三', "
            "'20261130100000', 'mc\t1床\t2床'),"
            "('2026-12-02 09:30:00', 'ZHY', '张海燕', '192.168.1.22', 'XNK', 'editor-saved', '2床', '张三', "
            "'20261130100000', 'jhcysj\t\t1\nszys\t李明\t张海燕'),"
            "('2026-12-03 10:00:00', 'KQ', '孔琴', '192.168.1.21', 'XNK', 'discharge', '2床', '张三', "
            "'20261130100000', 'byxm\t张三\t'),"
            "('2026-12-03 11:00:00', 'KQ', '孔琴', '192.168.1.21', 'XNK', 'booking-added', '', '李四', '', "
            "'byxm\t\t李四\nsm\t\t住院, \"复查\"'),"
            "('2026-12-02 12:00:00', 'WANG', '王建军', '192.168.1.40', 'GK', 'admission-new', '1床', '王五', "
            "'20261202120000', 'byxm\t\t王五'),"
            "('2026-12-04 07:15:00', 'KQ', '孔琴', '192.168.1.21', 'XNK', 'editor-saved', '11床', '赵六', "
            "'20261101090000', 'yybyxm\t\t钱七');");
    }
    // The times of the rows tovanctl log --csv prints, in its order.
    QStringList loggedTimes(const QStringList &filter) {
        const Output run = tool(QStringList{QStringLiteral("log"), QStringLiteral("--csv")} + filter);
        // A failed run becomes a list of one text with the exit code and the message, so the
        // caller's comparison fails and shows the reason.
        if (run.status != 0)
            return {QStringLiteral("exit %1: %2").arg(run.status).arg(run.err)};
        QStringList times;
        // mid(1) drops the heading line, and the text before the first comma is the time. This
        // relies on each row staying on one line, which holds because the changes of a row are
        // joined with ； and not with line feeds.
        for (const QString &line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1))
            times << line.section(QLatin1Char(','), 0, 0);
        return times;
    }

    void logFiltersTheTrail_data() {
        QTest::addColumn<QStringList>("filter");
        QTest::addColumn<QStringList>("times");
        const QString d1 = QStringLiteral("2026-12-01 08:00:00"), d2 = QStringLiteral("2026-12-02 09:30:00"),
                      d3 = QStringLiteral("2026-12-03 10:00:00"), d3b = QStringLiteral("2026-12-03 11:00:00"),
                      gk = QStringLiteral("2026-12-02 12:00:00"), d4 = QStringLiteral("2026-12-04 07:15:00");
        const QString dept = QStringLiteral("--dept"), bed = QStringLiteral("--bed"),
                      patient = QStringLiteral("--patient"), user = QStringLiteral("--user"),
                      from = QStringLiteral("--from"), to = QStringLiteral("--to");
        // gk stands between d3 and d2, which shows that the order follows the time and not the
        // order of insertion.
        QTest::newRow("everything, newest first") << QStringList{} << QStringList{d4, d3b, d3, gk, d2, d1};
        QTest::newRow("one department")
            << QStringList{dept, QStringLiteral("XNK")} << QStringList{d4, d3b, d3, d2, d1};
        QTest::newRow("the other department") << QStringList{dept, QStringLiteral("GK")} << QStringList{gk};
        QTest::newRow("a department without rows")
            << QStringList{dept, QStringLiteral("EK")} << QStringList{};
        // A bed is one of the beds a row names: the move from it counts, 11床 does not.
        QTest::newRow("a bed in both departments")
            << QStringList{bed, QStringLiteral("1床")} << QStringList{gk, d1};
        QTest::newRow("a bed in one department")
            << QStringList{bed, QStringLiteral("1床"), dept, QStringLiteral("XNK")} << QStringList{d1};
        QTest::newRow("the bed moved to")
            << QStringList{bed, QStringLiteral("2床")} << QStringList{d3, d2, d1};
        QTest::newRow("a patient by name")
            << QStringList{patient, QStringLiteral("张三")} << QStringList{d3, d2, d1};
        // The same option takes a name or a record key; this key belongs to 王五 in GK.
        QTest::newRow("a patient by record key")
            << QStringList{patient, QStringLiteral("20261202120000")} << QStringList{gk};
        QTest::newRow("a user") << QStringList{user, QStringLiteral("KQ")} << QStringList{d4, d3b, d3, d1};
        // K is the beginning of KQ, so a search by prefix would wrongly find four rows.
        QTest::newRow("a user's code is matched exactly")
            << QStringList{user, QStringLiteral("K")} << QStringList{};
        // --to covers its whole day: d3b, at 11:00 on 3 December, is included, so the limit cannot
        // be midnight at the start of that day.
        QTest::newRow("a period, both days included")
            << QStringList{from, QStringLiteral("2026-12-02"), to, QStringLiteral("2026-12-03")}
            << QStringList{d3b, d3, gk, d2};
        QTest::newRow("up to a day") << QStringList{to, QStringLiteral("2026-12-01")} << QStringList{d1};
        QTest::newRow("from a day") << QStringList{from, QStringLiteral("2026-12-04")} << QStringList{d4};
        // The conditions narrow each other: XNK, KQ and the start date leave d4, d3b and d3, and
        // of these only d3 concerns 张三.
        QTest::newRow("everything together")
            << QStringList{dept, QStringLiteral("XNK"),        user,    QStringLiteral("KQ"),
                           from, QStringLiteral("2026-12-03"), patient, QStringLiteral("张三")}
            << QStringList{d3};
    }
    void logFiltersTheTrail() {
        QFETCH(QStringList, filter);
        QFETCH(QStringList, times);
        db.freshWard(twoDepartmentsTrailSql());
        QCOMPARE(loggedTimes(filter), times);
    }

    // The table in the ward's words: who, from where, what, on which beds, and each change old → new.
    void logPrintsTheTrailInChinese() {
        db.freshWard(twoDepartmentsTrailSql());
        const Output run = tool({QStringLiteral("log"), QStringLiteral("--patient"), QStringLiteral("张三")});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QCOMPARE(run.err, QString());
        // Compares the complete table, so widths matter as much as words. Chinese characters count
        // as two columns and the arrow as one: 1床→2床 is 3 + 1 + 3 = 7 wide, the widest in its
        // column, and 2床 is padded to match. Field names and the value 1 of jhcysj are translated,
        // and an empty side is shown as （空）.
        QCOMPARE(run.out,
                 QStringLiteral("时间                 用户         工作站        科室  操作          床位    "
                                " 患者                  改动\n"
                                "2026-12-03 10:00:00  孔琴(KQ)     192.168.1.21  XNK   出院          2床     "
                                " 张三(20261130100000)  姓名 张三→（空）\n"
                                "2026-12-02 09:30:00  张海燕(ZHY)  192.168.1.22  XNK   床位编辑保存  2床     "
                                " 张三(20261130100000)  计划出院 （空）→今日出院；收治医生 李明→张海燕\n"
                                "2026-12-01 08:00:00  孔琴(KQ)     192.168.1.21  XNK   换床          1床→2床 "
                                " 张三(20261130100000)  床号 1床→2床\n"));
    }

    void logAsCsv() {
        db.freshWard(twoDepartmentsTrailSql());
        // Three rows pass this filter. The booking of 李四 has an empty bed, which leaves two commas
        // together, and no record key, so the name stands without brackets.
        const Output run =
            tool({QStringLiteral("log"), QStringLiteral("--dept"), QStringLiteral("XNK"),
                  QStringLiteral("--from"), QStringLiteral("2026-12-03"), QStringLiteral("--csv")});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        // A field with a comma or a quote is quoted, the quote doubled.
        QCOMPARE(run.out,
                 QStringLiteral(
                     "时间,用户,工作站,科室,操作,床位,患者,改动\n"
                     "2026-12-04 07:15:00,孔琴(KQ),192.168.1.21,XNK,床位编辑保存,11床,赵六(20261101090000),"
                     "预约姓名 （空）→钱七\n"
                     "2026-12-03 11:00:00,孔琴(KQ),192.168.1.21,XNK,添加预约,,李四,"
                     "\"姓名 （空）→李四；备注 （空）→住院, \"\"复查\"\"\"\n"
                     "2026-12-03 10:00:00,孔琴(KQ),192.168.1.21,XNK,出院,2床,张三(20261130100000),"
                     "姓名 张三→（空）\n"));
    }

    void logRefusesBadArguments_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("problem");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--ward"), QStringLiteral("XNK")}
                                        << QStringLiteral("未知的参数“--ward”");
        // --csv takes no value and must not swallow --bed, which is then the last argument and has
        // nothing after it.
        QTest::newRow("value missing") << QStringList{QStringLiteral("--csv"), QStringLiteral("--bed")}
                                       << QStringLiteral("--bed 缺少值");
        // An empty argument, as an unset shell variable in quotes would give, counts as missing
        // and does not mean "no filter".
        QTest::newRow("empty value") << QStringList{QStringLiteral("--user"), QString()}
                                     << QStringLiteral("--user 缺少值");
        QTest::newRow("bad date") << QStringList{QStringLiteral("--from"), QStringLiteral("2026-02-30")}
                                  << QStringLiteral("--from 的日期“2026-02-30”不是 YYYY-MM-DD");
        QTest::newRow("date in another form")
            << QStringList{QStringLiteral("--to"), QStringLiteral("3.12.2026")}
            << QStringLiteral("--to 的日期“3.12.2026”不是 YYYY-MM-DD");
        // Both dates are valid on their own; just their order is refused, and the message repeats
        // both.
        QTest::newRow("period backwards")
            << QStringList{QStringLiteral("--from"), QStringLiteral("2026-12-05"), QStringLiteral("--to"),
                           QStringLiteral("2026-12-01")}
            << QStringLiteral("--from 2026-12-05 晚于 --to 2026-12-01");
    }
    void logRefusesBadArguments() {
        QFETCH(QStringList, args);
        QFETCH(QString, problem);
        const Output run = tool(QStringList{QStringLiteral("log")} + args);
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.startsWith(QStringLiteral("tovanctl log: ") + problem + QStringLiteral("\nusage: ")),
                 qPrintable(run.err));
    }

    // A server set up before the trail: check names the table and how to add it, log says it is missing.
    void serverWithoutTheTrail() {
        db.freshWard();
        db.run(QStringLiteral("DROP TABLE jb.czjl"));
        const Output check = tool({QStringLiteral("check")});
        const Output log = tool({QStringLiteral("log")});
        // Both runs are done and the table is back before the first comparison, because a failing
        // one would leave the slot and later slots would find no trail. Dropping the whole
        // database is what makes the schema load again.
        db.run(QStringLiteral("DROP DATABASE jb")); // the next fresh ward loads the schema again
        db.freshWard();
        QCOMPARE(check.status, 1);
        QVERIFY2(check.out.contains(QStringLiteral("缺少表 jb.czjl\n")), qPrintable(check.out));
        QVERIFY2(check.out.contains(
                     QStringLiteral("操作记录表 jb.czjl 可用 tovanctl init --trail（管理员账户）添加")),
                 qPrintable(check.out));
        QCOMPARE(log.status, 1);
        QCOMPARE(log.err,
                 QStringLiteral("服务器上没有操作记录表 jb.czjl（可用 tovanctl init --trail 添加）\n"));
        // With the table, check has nothing to say about it.
        const Output complete = tool({QStringLiteral("check")});
        // Looks for the bare table name, so a leftover hint about the trail would fail as well as
        // a missing-table line.
        QVERIFY2(complete.status == 0 && !complete.out.contains(QStringLiteral("czjl")),
                 qPrintable(complete.out));
    }

    // The program's account may add to the trail and read it, never change or remove a row.
    void trailRowsAreOnlyAddedAndRead() {
        db.freshWard(twoDepartmentsTrailSql());
        // Connects with the account installed for the program, whereas db works with rights that
        // can also change the schema. The refusals below depend on this being the program's
        // account.
        const auto data = connectedDataModule(install.path());
        QVERIFY(data->trail.available());
        data->jb.execute(QStringLiteral("INSERT INTO czjl (sj, yhdm, ksmpy, dz) VALUES (NOW(), ?, ?, ?)"),
                         {QStringLiteral("KQ"), QStringLiteral("XNK"), QStringLiteral("move")});
        // The six rows of the fixture and the one just inserted make 7.
        QCOMPARE(data->jb.query(QStringLiteral("SELECT COUNT(*) FROM czjl")).rows[0][0].toInt(), 7);
        // The condition matches existing rows, and the refusal comes from the server as a
        // DatabaseError. TRUNCATE is tried apart from DELETE because MariaDB asks for another
        // privilege, DROP, for it.
        QVERIFY_THROWS_EXCEPTION(
            DatabaseError, data->jb.execute(QStringLiteral("UPDATE czjl SET yhdm = 'X' WHERE yhdm = 'KQ'")));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, data->jb.execute(QStringLiteral("DELETE FROM czjl")));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, data->jb.execute(QStringLiteral("TRUNCATE TABLE czjl")));
        // Four fixture rows of KQ and the inserted one make 5, counted over the other connection,
        // so the refused statements left them as they were.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.czjl WHERE yhdm = 'KQ'")).toInt(), 5);
        // The ward's own tables stay writable.
        QCOMPARE(data->jb.execute(QStringLiteral("UPDATE cwbh SET img = img")), 0u);
        QCOMPARE(data->jb.execute(QStringLiteral("DELETE FROM rydj WHERE id < 0")), 0u);
    }

    // An account granted UPDATE and DELETE on jb.* (as before the trail) may change the trail: named.
    void rightsThatReachTheTrailAreNamed() {
        db.freshWard();
        // A right on jb.* applies to each table in it, so it reaches czjl even without a grant on
        // that table. The second grant gives the same right on the table itself, and check must
        // name both.
        db.run(QStringLiteral("GRANT UPDATE, DELETE ON jb.* TO 'tovan'@'127.0.0.1';"
                              "GRANT UPDATE ON jb.czjl TO 'tovan'@'127.0.0.1';"));
        const Output run = tool({QStringLiteral("check")});
        db.run(QStringLiteral("REVOKE UPDATE, DELETE ON jb.* FROM 'tovan'@'127.0.0.1';"
                              "REVOKE UPDATE ON jb.czjl FROM 'tovan'@'127.0.0.1';"));
        QCOMPARE(run.status, 0);
        for (const QString &extra :
             {QStringLiteral("jb.* UPDATE"), QStringLiteral("jb.* DELETE"), QStringLiteral("jb.czjl UPDATE")})
            QVERIFY2(run.out.contains(extra), qPrintable(extra + QStringLiteral(" not in ") + run.out));
        // Rights the programs need on single tables: adding to and reading the trail, and changing
        // the ward's own tables. They stay unnamed although the same words are reported for jb.*.
        for (const QString &needed : {QStringLiteral("jb.czjl SELECT"), QStringLiteral("jb.czjl INSERT"),
                                      QStringLiteral("jb.cwbh UPDATE"), QStringLiteral("jb.rydj DELETE")})
            QVERIFY2(!run.out.contains(needed), qPrintable(needed + QStringLiteral(" in ") + run.out));
    }
};

// Needs no display, since the one test that draws leaves the drawing to the child process.
QTEST_GUILESS_MAIN(TestTovanctl)
#include "tst_tovanctl.moc"
