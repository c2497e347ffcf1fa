// tovanctl initials and reindex-initials, run as IT staff run them: names on standard input give the
// same initials as the record save, whatever the input comes from and wherever its blocks end, and the
// rebuild fixes exactly the stored initials that are wrong.
#include "common/gbk.h"
#include "patients/pinyin.h"
#include "support/test_database.h"
#include "support/test_files.h"
#include "tools/initials_tools.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <fcntl.h>
#include <pty.h>
#include <random>
#include <unistd.h>

class TestTovanctlInitials : public QObject {
    Q_OBJECT

    QTemporaryDir bare;    // tovanctl alone: no use.ini, no account file
    QTemporaryDir install; // tovanctl with use.ini and tovan.cnf

    struct Run {
        int status = -1;
        QByteArray output;
        QString errors;
    };
    static Run tovanctl(const QString &folder, const QStringList &arguments, const QByteArray &input = {}) {
        QProcess tool;
        tool.start(QDir(folder).filePath(QStringLiteral("tovanctl")), arguments);
        if (!tool.waitForStarted(30000))
            qFatal("tovanctl did not start");
        tool.write(input);
        tool.closeWriteChannel();
        if (!tool.waitForFinished(120000))
            qFatal("tovanctl did not finish");
        return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
                tool.readAllStandardOutput(), QString::fromUtf8(tool.readAllStandardError())};
    }

    static QString summaryOf(const Run &run) { return QString::fromUtf8(run.output).trimmed(); }

    // What tovanctl initials is to write for input: each line (ended by LF or CR LF, the last one
    // perhaps by the end of the input) converted on its own, as the record save keys a name.
    static QByteArray expectedInitials(const QByteArray &input, int options = pinyin::recordOptions,
                                       int maxLength = pinyin::recordMaxLength) {
        QByteArray expected;
        for (qsizetype start = 0; start < input.size();) {
            qsizetype end = input.indexOf('\n', start);
            const bool lineFeed = end >= 0;
            if (!lineFeed)
                end = input.size();
            QByteArray line = input.mid(start, end - start);
            if (lineFeed && line.endsWith('\r'))
                line.chop(1);
            expected += pinyinInitials(gbk::encode(QString::fromUtf8(line)), options, maxLength).toUtf8();
            expected += '\n';
            start = end + 1;
        }
        return expected;
    }

    // writeInitialsOfLines reading input from a pipe in blocks of blockSize bytes.
    static QByteArray initialsInBlocks(const QByteArray &input, const InitialsArguments &arguments,
                                       qsizetype blockSize) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            qFatal("no pipe");
        // Small enough for the pipe to take at once, so nothing waits for a reader.
        if (input.size() > 4096 || ::write(pipeEnds[1], input.constData(), input.size()) != input.size())
            qFatal("input not written");
        ::close(pipeEnds[1]);
        QTemporaryFile output;
        if (!output.open())
            qFatal("no output file");
        const std::optional<QString> failure =
            writeInitialsOfLines(pipeEnds[0], output.handle(), arguments, blockSize);
        ::close(pipeEnds[0]);
        if (failure)
            return "<failed: " + failure->toUtf8() + ">";
        return readFile(output.fileName());
    }

    // About 3 MB of names, more than one block of the real reader: CR LF and LF line ends, a line of
    // 1.8 MB (past the length cut), and names after it up to a last line without LF.
    static QByteArray manyNames() {
        const QStringList names = {QStringLiteral("王小明"),      QStringLiteral("张三2"),
                                   QStringLiteral("阿依·买买提"), QStringLiteral("欧阳长乐"),
                                   QStringLiteral("Li Na"),       QStringLiteral("单给")};
        std::mt19937 random(7);
        std::uniform_int_distribution<qsizetype> anyName(0, names.size() - 1);
        std::bernoulli_distribution crLf(0.3);
        QByteArray input;
        for (int i = 0; i < 150000; ++i) {
            input += names[anyName(random)].toUtf8();
            input += crLf(random) ? "\r\n" : "\n";
            if (i == 80000)
                input += QStringLiteral("长").repeated(600000).toUtf8() + '\n';
        }
        return input + "给a\xe4\xb8";
    }

    TestDatabase &db() { return TestDatabase::instance(); }
    QVariant xmpyOf(const char *byid) {
        return db().scalar(QStringLiteral("SELECT xmpy FROM jb.grzl WHERE byid = ?"),
                           {QString::fromLatin1(byid)});
    }

    // UPDATE statements the server has run, over all sessions.
    qlonglong updateStatements() {
        const QueryResult status = db().admin().query(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Com_update'"));
        return status.rows.value(0).value(1).toLongLong();
    }

private slots:
    void initTestCase() {
        for (const QTemporaryDir *dir : {&bare, &install})
            QVERIFY(QFile::copy(QStringLiteral(TOVAN_BIN_DIR "/tovanctl"),
                                QDir(dir->path()).filePath(QStringLiteral("tovanctl"))));
        db().writeProgramFolder(install.path());
    }

    // One name per line in, one line of initials out, without any database.
    void initialsOfNames() {
        const QStringList names = {
            QStringLiteral("王小明"),      QStringLiteral("张三2"),
            QStringLiteral("李 四"),       QStringLiteral("王Ⅲ"),
            QStringLiteral("ａ"),          QStringLiteral("α"),
            QStringLiteral("Α"),           QStringLiteral("Θ"),
            QStringLiteral("阿依·买买提"), QString(),
            QStringLiteral("Li Na"),       QStringLiteral("给长乐"),
        };
        const Run run =
            tovanctl(bare.path(), {QStringLiteral("initials")}, names.join(u'\n').toUtf8() + '\n');
        QVERIFY2(run.status == 0, qPrintable(run.errors));
        const QStringList lines = QString::fromUtf8(run.output).split(u'\n');
        QCOMPARE(lines.size(), names.size() + 1); // the last line ends with a line feed too
        QCOMPARE(lines.last(), QString());
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(lines[i], pinyinInitialsOfName(names[i]));
        QCOMPARE(lines.mid(0, 3),
                 (QStringList{QStringLiteral("WXM"), QStringLiteral("ZS2"), QStringLiteral("LS")}));
        QCOMPARE(lines[8], QStringLiteral("AY?MMT"));
    }

    void initialsWithArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");

        QTest::newRow("whole syllables")
            << QStringList{QStringLiteral("--options"), QStringLiteral("1")}
            << QByteArray("长\n女\n吕\n王小明\n") << QByteArray("ZHANG\nNV\nLV\nWANGXIAOMING\n");
        QTest::newRow("cut") << QStringList{QStringLiteral("--max"), QStringLiteral("2")}
                             << QByteArray("王小明\n张三\n") << QByteArray("WX\nZS\n");
        QTest::newRow("both, in any order") << QStringList{QStringLiteral("--max"), QStringLiteral("7"),
                                                           QStringLiteral("--options"), QStringLiteral("3")}
                                            << QByteArray("庄给\n") << QByteArray("ZHUANG?\n");
        QTest::newRow("without option 2 no ?")
            << QStringList{QStringLiteral("--options"), QStringLiteral("0")} << QByteArray("阿依·买买提\n")
            << QByteArray("AYMMT\n");
        // CR LF line ends are line ends, not a kept control character; the last line needs no line feed.
        QTest::newRow("CR LF, last line open")
            << QStringList{QStringLiteral("--options"), QStringLiteral("4")} << QByteArray("a-b\r\nc d")
            << QByteArray("A-B\nC D\n");
        QTest::newRow("no input") << QStringList{} << QByteArray() << QByteArray();
    }
    void initialsWithArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        const Run run = tovanctl(bare.path(), QStringList{QStringLiteral("initials")} + arguments, input);
        QVERIFY2(run.status == 0, qPrintable(run.errors));
        QCOMPARE(run.output, output);
    }

    // A block may end anywhere: inside a line, inside a UTF-8 character, between CR and LF, inside a
    // line longer than the block. Every block size from the smallest on cuts each row everywhere.
    void acrossBlockBoundaries_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("maxLength");

        QTest::newRow("names") << QStringLiteral("王小明\n张三丰\n阿依·买买提\nLi Na\n").toUtf8() << 2 << 255;
        QTest::newRow("CR LF, CR alone, CR at the end")
            << QStringLiteral("王小\r\n\r\nab\rcd\r\n\r\r\n\r").toUtf8() << 4 << 255;
        QTest::newRow("no final line feed") << QStringLiteral("王小明\n张三").toUtf8() << 2 << 255;
        QTest::newRow("empty lines") << QByteArray("\n\r\n\n") << 2 << 255;
        QTest::newRow("empty input") << QByteArray() << 2 << 255;
        // A lead byte cut short, an emoji, a surrogate, an overlong form, a sequence ended by LF, Korean,
        // half a byte order mark at the start of a line, a lead byte at the very end.
        QTest::newRow("malformed UTF-8 and characters GBK lacks")
            << QByteArray("\xff\xe7\x8e\x8b\xe4\xb8\n\xf0\x9f\x98\x80\xe6\x9d\x8e\xed\xa0\x80\xc0\x80\n"
                          "\xf0\x9f\x98\n\xed\x95\x9c\n\xef\xbb"
                          "A\n\xe4")
            << 6 << 255;
        // Only a byte order mark that starts a line is dropped; any other is a character.
        QTest::newRow("byte order marks") << QByteArray("\xef\xbb\xbf\xe7\x8e\x8b\n\xef\xbb\xbf\xef\xbb\xbf"
                                                        "A\r\nA\xef\xbb\xbf\n\xef\xbb\xbf")
                                          << 4 << 255;
        QTest::newRow("long line cut")
            << QString(QStringLiteral("王").repeated(40) + QStringLiteral("\n张三\n")).toUtf8() << 2 << 25;
        QTest::newRow("whole syllables cut inside a syllable")
            << QStringLiteral("庄庄庄\n长乐\n").toUtf8() << 1 << 8;
        QTest::newRow("euro signs cut by characters") << QStringLiteral("€€€a\n€\n").toUtf8() << 4 << 2;
        QTest::newRow("no length") << QStringLiteral("王小明\n\nabc").toUtf8() << 2 << 0;
    }
    void acrossBlockBoundaries() {
        QFETCH(QByteArray, input);
        QFETCH(int, options);
        QFETCH(int, maxLength);
        const QByteArray expected = expectedInitials(input, options, maxLength);
        for (qsizetype blockSize = 4; blockSize <= 24; ++blockSize)
            QVERIFY2(initialsInBlocks(input, {options, maxLength}, blockSize) == expected,
                     qPrintable(QStringLiteral("block size %1").arg(blockSize)));
    }

    // More than a block from a regular file and from a pipe, through the program.
    void standardInputKinds_data() {
        QTest::addColumn<bool>("fromFile");
        QTest::newRow("regular file") << true;
        QTest::newRow("pipe") << false;
    }
    void standardInputKinds() {
        QFETCH(bool, fromFile);
        const QByteArray input = manyNames();
        QVERIFY(input.size() > 2 * initialsBlockSize);
        Run run;
        if (fromFile) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("names.txt"));
            writeFile(path, input);
            QProcess tool;
            tool.setStandardInputFile(path);
            tool.start(QDir(bare.path()).filePath(QStringLiteral("tovanctl")), {QStringLiteral("initials")});
            QVERIFY(tool.waitForFinished(120000));
            run = {tool.exitCode(), tool.readAllStandardOutput(),
                   QString::fromUtf8(tool.readAllStandardError())};
        } else {
            run = tovanctl(bare.path(), {QStringLiteral("initials")}, input);
        }
        QVERIFY2(run.status == 0, qPrintable(run.errors));
        QVERIFY(run.output == expectedInitials(input)); // QCOMPARE would print megabytes
    }

    // A terminal hands over each line as it is typed: its initials show before the input ends, and
    // reading goes on to the end (Ctrl-D), here after a last line without LF.
    void terminalInput() {
        int terminal = -1;
        int device = -1;
        QVERIFY(::openpty(&terminal, &device, nullptr, nullptr, nullptr) == 0);
        QProcess tool;
        tool.setStandardInputFile(QString::fromLocal8Bit(::ttyname(device)));
        tool.start(QDir(bare.path()).filePath(QStringLiteral("tovanctl")), {QStringLiteral("initials")});
        QVERIFY(tool.waitForStarted(30000));
        const auto type = [terminal](const QByteArray &keys) {
            return ::write(terminal, keys.constData(), keys.size()) == keys.size();
        };

        QVERIFY(type(QStringLiteral("王小明\n").toUtf8()));
        QByteArray output;
        while (!output.endsWith('\n') && tool.waitForReadyRead(30000))
            output += tool.readAllStandardOutput();
        QCOMPARE(output, QByteArray("WXM\n"));

        const char endOfInput = '\x04';
        QVERIFY(type(QStringLiteral("张三").toUtf8() + endOfInput));
        QVERIFY(type(QByteArray(1, endOfInput)));
        QVERIFY(tool.waitForFinished(30000));
        output += tool.readAllStandardOutput();
        ::close(terminal);
        ::close(device);
        QCOMPARE(tool.exitCode(), 0);
        QCOMPARE(output, expectedInitials(QStringLiteral("王小明\n张三").toUtf8()));
    }

    // A failed read or write ends the conversion with the reason.
    void streamFailures() {
        QTemporaryFile output;
        QVERIFY(output.open());
        std::optional<QString> failure = writeInitialsOfLines(-1, output.handle(), {});
        QVERIFY(failure);
        QVERIFY2(failure->startsWith(QStringLiteral("读取输入失败: ")), qPrintable(*failure));

        QTemporaryFile input;
        QVERIFY(input.open());
        QCOMPARE(input.write("王小明\n"), qint64(10));
        QVERIFY(input.flush() && input.seek(0));
        const int readOnly = ::open(qPrintable(input.fileName()), O_RDONLY);
        QVERIFY(readOnly >= 0);
        failure = writeInitialsOfLines(input.handle(), readOnly, {});
        ::close(readOnly);
        QVERIFY(failure);
        QVERIFY2(failure->startsWith(QStringLiteral("写入输出失败: ")), qPrintable(*failure));
    }

    void badArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no verb") << QStringList{};
        QTest::newRow("unknown verb") << QStringList{QStringLiteral("pinyin")};
        QTest::newRow("options without value")
            << QStringList{QStringLiteral("initials"), QStringLiteral("--options")};
        QTest::newRow("options not a number")
            << QStringList{QStringLiteral("initials"), QStringLiteral("--options"), QStringLiteral("two")};
        QTest::newRow("options out of range")
            << QStringList{QStringLiteral("initials"), QStringLiteral("--options"), QStringLiteral("8")};
        QTest::newRow("negative max")
            << QStringList{QStringLiteral("initials"), QStringLiteral("--max"), QStringLiteral("-1")};
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("initials"), QStringLiteral("--all"), QStringLiteral("1")};
        QTest::newRow("dept without code")
            << QStringList{QStringLiteral("reindex-initials"), QStringLiteral("--dept")};
        QTest::newRow("dept empty") << QStringList{QStringLiteral("reindex-initials"),
                                                   QStringLiteral("--dept"), QString()};
        QTest::newRow("reindex stray argument")
            << QStringList{QStringLiteral("reindex-initials"), QStringLiteral("D1")};
        QTest::newRow("check with argument")
            << QStringList{QStringLiteral("check"), QStringLiteral("--dept")};
    }
    void badArguments() {
        QFETCH(QStringList, arguments);
        // In the installed folder: a bad argument must stop before anything touches the database.
        db().freshWard(QStringLiteral("INSERT INTO jb.grzl (byid, zwid2, byxm, xmpy) "
                                      "VALUES ('20240101000001', 'D1', '王小明', NULL);"));
        const Run run = tovanctl(install.path(), arguments, QByteArray("王小明\n"));
        QCOMPARE(run.status, 2);
        QCOMPARE(run.output, QByteArray());
        for (const char *verb : {"tovanctl check", "tovanctl initials", "tovanctl reindex-initials"})
            QVERIFY2(run.errors.contains(QLatin1String(verb)), qPrintable(run.errors));
        QVERIFY(!xmpyOf("20240101000001").isValid());
    }

    // Records of two departments with wrong, missing and right initials: only the chosen department is
    // fixed, in batches, and a second run finds nothing to do.
    void reindexOneDepartmentThenAll() {
        db().freshWard(QStringLiteral(
            "INSERT INTO jb.grzl (byid, zwid2, byxm, xmpy) VALUES "
            "('20240101000001', 'D1', '王小明', NULL),"
            "('20240101000002', 'D1', '张三2', 'zs2'),"
            "('20240101000003', 'D1', '阿依·买买提', 'AY?MMT'),"
            "('20240101000004', 'D1', '李 四', ''),"
            "('20240101000005', 'D1', '单给', 'SG'),"
            "('20240101000011', 'D2', '王小明', NULL),"
            "('20240101000012', 'D2', '张三2', 'X');"
            // 1200 more of D1, every other one without initials: three batches of 500 keys.
            "INSERT INTO jb.grzl (byid, zwid2, byxm, xmpy) "
            "SELECT CONCAT('2023', LPAD(seq, 10, '0')), 'D1', '长乐', IF(seq % 2 = 0, 'ZL', NULL) "
            "FROM jb.seq_1_to_1200;"));
        const QString nameHex =
            db().hexOf(QStringLiteral("SELECT byxm FROM jb.grzl WHERE byid = '20240101000001'"));

        const qlonglong updatesBefore = updateStatements();
        Run run = tovanctl(install.path(), {QStringLiteral("reindex-initials"), QStringLiteral("--dept"),
                                            QStringLiteral("D1")});
        QVERIFY2(run.status == 0, qPrintable(run.errors));
        QCOMPARE(summaryOf(run), QStringLiteral("共 1205 条记录，更新 604 条"));
        QCOMPARE(run.errors.split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{QStringLiteral("已处理 500/1205"), QStringLiteral("已处理 1000/1205"),
                              QStringLiteral("已处理 1205/1205")}));
        QCOMPARE(updateStatements() - updatesBefore, 604); // only the records that differ are written

        QCOMPARE(xmpyOf("20240101000001").toString(), QStringLiteral("WXM"));
        QCOMPARE(xmpyOf("20240101000002").toString(), QStringLiteral("ZS2"));
        QCOMPARE(xmpyOf("20240101000003").toString(), QStringLiteral("AY?MMT"));
        QCOMPARE(xmpyOf("20240101000004").toString(), QStringLiteral("LS"));
        QCOMPARE(xmpyOf("20240101000005").toString(), QStringLiteral("D?"));
        QCOMPARE(db().scalar(QStringLiteral(
                                 "SELECT COUNT(*) FROM jb.grzl WHERE byid LIKE '2023%' AND xmpy = 'ZL'"))
                     .toLongLong(),
                 1200);
        QCOMPARE(db().hexOf(QStringLiteral("SELECT byxm FROM jb.grzl WHERE byid = '20240101000001'")),
                 nameHex);
        // The other department is untouched.
        QVERIFY(!xmpyOf("20240101000011").isValid());
        QCOMPARE(xmpyOf("20240101000012").toString(), QStringLiteral("X"));

        run = tovanctl(install.path(),
                       {QStringLiteral("reindex-initials"), QStringLiteral("--dept"), QStringLiteral("D1")});
        QVERIFY2(run.status == 0, qPrintable(run.errors));
        QCOMPARE(summaryOf(run), QStringLiteral("共 1205 条记录，更新 0 条"));
        QCOMPARE(updateStatements() - updatesBefore, 604);

        run = tovanctl(install.path(), {QStringLiteral("reindex-initials")});
        QVERIFY2(run.status == 0, qPrintable(run.errors));
        QCOMPARE(summaryOf(run), QStringLiteral("共 1207 条记录，更新 2 条"));
        QCOMPARE(xmpyOf("20240101000011").toString(), QStringLiteral("WXM"));
        QCOMPARE(xmpyOf("20240101000012").toString(), QStringLiteral("ZS2"));
    }

    void reindexEmptyDepartment() {
        db().freshWard(QStringLiteral("INSERT INTO jb.grzl (byid, zwid2, byxm, xmpy) "
                                      "VALUES ('20240101000001', 'D1', '王小明', NULL);"));
        const Run run = tovanctl(install.path(), {QStringLiteral("reindex-initials"),
                                                  QStringLiteral("--dept"), QStringLiteral("D9")});
        QCOMPARE(run.status, 0);
        QCOMPARE(summaryOf(run), QStringLiteral("共 0 条记录，更新 0 条"));
        QVERIFY(!xmpyOf("20240101000001").isValid());
    }

    void reindexFailures() {
        // No server behind the configured port.
        QTemporaryDir elsewhere;
        QVERIFY(QFile::copy(QStringLiteral(TOVAN_BIN_DIR "/tovanctl"),
                            QDir(elsewhere.path()).filePath(QStringLiteral("tovanctl"))));
        db().writeProgramFolder(elsewhere.path());
        writeFile(QDir(elsewhere.path()).filePath(QStringLiteral("use.ini")),
                  "[servers]\r\nip=127.0.0.1\r\nport=1\r\n");
        Run run = tovanctl(elsewhere.path(), {QStringLiteral("reindex-initials")});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.errors.startsWith(QStringLiteral("连接失败: ")), qPrintable(run.errors));

        // The server refuses the statements: the table is gone.
        db().freshWard();
        db().run(QStringLiteral("DROP TABLE jb.grzl"));
        run = tovanctl(install.path(), {QStringLiteral("reindex-initials")});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.errors.startsWith(QStringLiteral("数据库错误: ")), qPrintable(run.errors));
        QVERIFY2(run.errors.contains(QStringLiteral("grzl")), qPrintable(run.errors));
        db().freshWard(); // gets the table back
    }
};

QTEST_GUILESS_MAIN(TestTovanctlInitials)
#include "tst_tovanctl_initials.moc"
