// tovanctl check against the real server: a complete schema passes, and every missing table, missing
// field or text column in another character set is listed and fails the check.
#include "support/test_database.h"
#include "support/test_files.h"
#include "tools/schema_check.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestTovanctl : public QObject {
    Q_OBJECT

    TestDatabase &db = TestDatabase::instance();
    QTemporaryDir install; // tovanctl with its use.ini and tovan.cnf, as IT staff install it

    struct Run {
        int status;
        QString output;
    };
    Run check() {
        QProcess tool;
        tool.start(QDir(install.path()).filePath(QStringLiteral("tovanctl")), {QStringLiteral("check")});
        if (!tool.waitForFinished(60000))
            qFatal("tovanctl did not finish");
        return {tool.exitCode(),
                QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError())};
    }

private slots:
    void initTestCase() {
        QVERIFY(QFile::copy(QStringLiteral(TOVAN_BIN_DIR "/tovanctl"),
                            QDir(install.path()).filePath(QStringLiteral("tovanctl"))));
        db.writeProgramFolder(install.path());
    }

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
        QCOMPARE(schema.value(database).value(table).size(), columns);
        // The parser tells text from other columns: the photo is a blob, the name text.
        const auto grzl = schema.value(QStringLiteral("jb")).value(QStringLiteral("grzl"));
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
        QVERIFY2(run.status == 0, qPrintable(run.output));
        QVERIFY(run.output.contains(QStringLiteral("服务器版本: ")));
        QVERIFY(run.output.contains(QStringLiteral("MariaDB")));
        // The account's password is never shown.
        QFile account(db.accountFile());
        QVERIFY(account.open(QIODevice::ReadOnly));
        const QString password =
            QString::fromUtf8(account.readAll()).section(QStringLiteral("password="), 1).trimmed();
        QVERIFY(!password.isEmpty());
        QVERIFY(!run.output.contains(password));
    }

    void missingPartsAreListed() {
        db.freshWard();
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

    void unreachableServerFails() {
        QTemporaryDir elsewhere;
        QVERIFY(QFile::copy(QStringLiteral(TOVAN_BIN_DIR "/tovanctl"),
                            QDir(elsewhere.path()).filePath(QStringLiteral("tovanctl"))));
        db.writeProgramFolder(elsewhere.path());
        writeFile(QDir(elsewhere.path()).filePath(QStringLiteral("use.ini")),
                  "[servers]\r\nip=127.0.0.1\r\nport=1\r\n");
        QProcess tool;
        tool.start(QDir(elsewhere.path()).filePath(QStringLiteral("tovanctl")), {QStringLiteral("check")});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 1);
        QVERIFY(QString::fromUtf8(tool.readAllStandardError()).contains(QStringLiteral("连接失败")));
    }
};

QTEST_GUILESS_MAIN(TestTovanctl)
#include "tst_tovanctl.moc"
