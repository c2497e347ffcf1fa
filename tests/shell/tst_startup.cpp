// The start-up: the single-instance lock, the main window's creation step (update check, formats,
// users, hospital name, login), how it ends when the server cannot be reached (the reason, the exit
// status) and that the users' passwords stay on the server.
#include "common/date_formats.h"
#include "common/ward_context.h"
#include "db/data.h"
#include "shell/gui/hs.h"
#include "shell/gui/ward_program.h"
#include "shell/login.h"
#include "shell/single_instance.h"
#include "shell/startup.h"
#include "support/program_answers.h"
#include "support/scripted_prompter.h"
#include "support/test_database.h"
#include "support/test_files.h"
#include "support/ward_fixtures.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>

using Icon = Prompter::Icon;

namespace {

// Compared as a whole, including the \r line breaks, so any change to the wording or its layout
// fails the tests.
const QString updateQuestion = QStringLiteral("\r发现新版本。\r\r是否退出本系统进行升级！");
const QString connectionFailed = QStringLiteral("连接服务器失败！\r\r请重新设置后运行！！");

// Plays the login: records that it ran and what user list it saw, and logs in or gives up.
class ScriptedLogin : public LoginRunner {
public:
    ScriptedLogin(Tdata1 &data, bool succeed) : data_(data), succeed_(succeed) {}
    bool runLogin(WardContext &ward) override {
        ran = true;
        // Reads the list at the moment of the login, so names shows exactly what a nurse could
        // choose from then, in the list's own order.
        for (data_.yhm.first(); !data_.yhm.eof(); data_.yhm.next())
            names << data_.yhm.text(QStringLiteral("xm"));
        // The name is set on success alone; the main window's title is later built from it.
        if (succeed_)
            ward.userName = QStringLiteral("孔琴");
        return succeed_;
    }
    bool ran = false;
    QStringList names;

private:
    // Kept as a reference, so the data module must outlive the login. The tests declare it first
    // for that reason.
    Tdata1 &data_;
    bool succeed_;
};

// Logs in through the real login rules with a code and password, noting whether the user list the
// login works on holds the users' passwords.
class PasswordLogin : public LoginRunner {
public:
    PasswordLogin(Tdata1 &data, Prompter &prompter, QString code, QString password)
        : data_(data), prompter_(prompter), code_(std::move(code)), password_(std::move(password)) {}
    bool runLogin(WardContext &ward) override {
        // Both notes are taken before Login is built, so they describe the list as it was handed
        // over and not as the login may leave it.
        listHeldPasswords = data_.yhm.hasField(QStringLiteral("mm"));
        listSize = data_.yhm.recordCount();
        Login login(data_.yhm, prompter_, ward, data_.settingsFolders());
        login.open();
        // Any result other than Accepted counts as giving up, so a wrong password ends the start
        // after one try.
        return login.confirm(code_, password_) == Login::Result::Accepted;
    }
    // Starts as true, the failing value, so a login that was never run cannot look like one
    // without passwords.
    bool listHeldPasswords = true;
    int listSize = 0;

private:
    Tdata1 &data_;
    Prompter &prompter_;
    QString code_;
    QString password_;
};

// runWardProgram() is given no window by the tests, so the window has to be looked up among the
// top-level widgets. Hidden ones are passed over; the result is null until the window is on
// screen.
TmainForm *openMainWindow() {
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<TmainForm *>(widget); form != nullptr && form->isVisible())
            return form;
    }
    return nullptr;
}

// Leaves the program through the exit question (answered Yes) once its main window is shown.
void leaveOnceShown(ScriptedPrompter &prompter) {
    // Must be called before runWardProgram(), which returns only when the program has ended; the
    // timer then fires from within its event loop. prompter is held by reference and has to live
    // until the click.
    auto *poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, &prompter] {
        TmainForm *form = openMainWindow();
        if (form == nullptr)
            return;
        // Stopped before the click, so that no further tick can press exit a second time. The
        // timer is inside its own signal here, hence deleteLater() and not delete.
        poll->stop();
        poll->deleteLater();
        // The answer is queued first because exitClicked() asks its question straight away.
        prompter.answer(true);
        form->exitClicked();
    });
    poll->start();
}

} // namespace

// prompter and ward are shared and emptied by init. Tests that need a data module create their own
// on a temporary folder, since use.ini and the account file differ from case to case.
class TestStartup : public QObject {
    Q_OBJECT

    TestDatabase &db = TestDatabase::instance();
    ScriptedPrompter prompter;
    WardContext ward;

    void writeFakeUpdateProgram(const QString &dir) {
        // The script writes its arguments to a file beside itself. It finds the folder from $0, so
        // the result does not depend on the directory it was started in.
        writeFile(Startup::updateProgramPath(dir),
                  "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/update-args\"\n");
        // Without the execute permission the script could not be started as a program.
        QFile::setPermissions(Startup::updateProgramPath(dir),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private slots:
    void init() {
        prompter.clear();
        ward = {};
    }

    // Has to stay the first test. Qt Test runs the slots in the order of their declaration, and
    // the formats, once installed by a FormCreate(), stay for the whole process, so the first
    // check would fail after any other start.
    void formatsFollowTheRegionUntilFixed() {
        // Before the creation step nothing is fixed; afterwards dates and times have one form.
        QVERIFY(!dateformats::installed());
        db.freshWard(loginWardSql());
        QTemporaryDir dir;
        db.writeProgramFolder(dir.path());
        Tdata1 data(dir.path());
        // Comes before FormCreate(), which works on the data module created here.
        data.DSServerModuleCreate();
        ScriptedLogin login(data, true);
        Startup startup(data, prompter, login, ward);
        startup.FormCreate();
        QVERIFY(startup.startupOk());
        QVERIFY(dateformats::installed());
        // Single-digit values show the padding with zeros, as 7:5:9 becomes 07:05:09, and 23:00:00
        // shows the 24-hour form whatever the region of the machine.
        QCOMPARE(dateformats::formatDate(QDate(2026, 3, 7)), QStringLiteral("2026-03-07"));
        QCOMPARE(dateformats::formatTime(QTime(7, 5, 9)), QStringLiteral("07:05:09"));
        QCOMPARE(dateformats::formatTime(QTime(23, 0, 0)), QStringLiteral("23:00:00"));
        QCOMPARE(dateformats::formatDateTime(QDateTime(QDate(2026, 12, 31), QTime(16, 4, 5))),
                 QStringLiteral("2026-12-31 16:04:05"));
        QCOMPARE(dateformats::parseDate(QStringLiteral("2026-02-28")), QDate(2026, 2, 28));
        // Users of every department, by name, for the login; the hospital name for the status bar.
        QCOMPARE(login.names.first(), QStringLiteral("安一"));
        // Seven is the number of users in loginWardSql() over all departments, so a list cut down
        // to one department would fail here.
        QCOMPARE(login.names.size(), 7);
        QCOMPARE(ward.unitName, QStringLiteral("测试医院"));
        QVERIFY(prompter.calls.isEmpty());
    }

    // A server set up before the trail: the program starts and works, and says once, after the login,
    // that its writes leave no record; with the trail it says nothing.
    void serverWithoutTheTrailIsToldOnce_data() {
        QTest::addColumn<bool>("hasTrail");
        QTest::newRow("without the trail") << false;
        QTest::newRow("with the trail") << true;
    }
    void serverWithoutTheTrailIsToldOnce() {
        QFETCH(bool, hasTrail);
        db.freshWard(loginWardSql());
        // Dropped before the data module is created, so the start already finds the table missing.
        if (!hasTrail)
            db.run(QStringLiteral("DROP TABLE jb.czjl"));
        QTemporaryDir dir;
        db.writeProgramFolder(dir.path());
        Tdata1 data(dir.path());
        data.DSServerModuleCreate();
        ScriptedLogin login(data, true);
        TmainForm mainForm(data, prompter, login);
        mainForm.FormCreate();
        mainForm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainForm));
        // Gives the event loop time for what the window still does after it has appeared, the
        // notice among it.
        QTest::qWait(50);
        // Noted now, because the table is restored before the checks are made.
        const bool trailAvailable = data.trail.available();
        prompter.answer(true);
        mainForm.exitClicked();
        // The repair stands before the checks on purpose: a failing QVERIFY returns at once and
        // would leave the following tests a database without the table.
        if (!hasTrail) {
            db.run(QStringLiteral("DROP DATABASE jb")); // the next fresh ward loads the schema again
            db.freshWard();
        }
        QVERIFY(login.ran);
        QVERIFY(mainForm.startup().startupOk());
        QCOMPARE(trailAvailable, hasTrail);
        const ScriptedPrompter::Call told =
            ScriptedPrompter::told(Startup::noTrailMessage(), QStringLiteral("提示"), Icon::Warning);
        // call counts add up as follows: the exit question alone gives 1 with the trail, and the
        // notice makes it 2 without.
        QCOMPARE(prompter.calls.count(told), hasTrail ? 0 : 1);
        QCOMPARE(
            Startup::noTrailMessage(),
            QStringLiteral(
                "服务器上没有操作记录表，本次的操作不会留下记录。\r\r病区程序照常使用，请通知信息科添加。"));
        // Nothing else was asked or told but the exit question.
        QCOMPARE(prompter.calls.size(), hasTrail ? 1 : 2);
    }

    // release is the number announced by the server, and 2200 is this program's own. Equal (2200)
    // and older (2100) announcements pass in silence; 2201 is the smallest one that leads to the
    // question.
    void updateCheck_data() {
        QTest::addColumn<int>("release");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("loginRan");
        QTest::addColumn<bool>("updateStarted");
        QTest::newRow("this release asks nothing") << 2200 << QList<bool>{} << false << true << false;
        QTest::newRow("older announcement asks nothing") << 2100 << QList<bool>{} << false << true << false;
        QTest::newRow("newer release, No continues") << 2201 << QList<bool>{false} << true << true << false;
        QTest::newRow("newer release, Yes leaves for the update")
            << 2201 << QList<bool>{true} << true << false << true;
    }
    void updateCheck() {
        QFETCH(int, release);
        QFETCH(QList<bool>, answers);
        QFETCH(bool, asked);
        QFETCH(bool, loginRan);
        QFETCH(bool, updateStarted);
        db.freshWard(loginWardSql(release));
        QTemporaryDir dir;
        db.writeProgramFolder(dir.path());
        writeFakeUpdateProgram(dir.path());
        Tdata1 data(dir.path());
        data.DSServerModuleCreate();
        ScriptedLogin login(data, true);
        // Queued before FormCreate(), because the update question is asked inside it.
        prompter.answers = answers;
        TmainForm mainForm(data, prompter, login);
        mainForm.FormCreate();
        // Answering Yes skips the login altogether, while the other three cases go on to it.
        QCOMPARE(login.ran, loginRan);
        QCOMPARE(mainForm.startup().updateRequested(), updateStarted);
        QList<ScriptedPrompter::Call> expected;
        if (asked)
            expected << ScriptedPrompter::asked(updateQuestion, QStringLiteral("请选择"), Icon::Question);
        QCOMPARE(prompter.calls, expected);

        // Set up before show(), so that an ending signalled early is not missed.
        QSignalSpy ending(&mainForm, &TmainForm::programEnding);
        mainForm.show();
        if (updateStarted) {
            // The window closes by itself, without the exit question, and the update program runs.
            QTRY_VERIFY(!mainForm.isVisible());
            QCOMPARE(ending.size(), 1);
            QCOMPARE(prompter.calls, expected);
            const QString argsFile = QDir(dir.path()).filePath(QStringLiteral("update-args"));
            // The script is a process of its own and may finish later than the window, so the file
            // is read again until it matches. trimmed() takes off the line end that echo adds.
            QTRY_COMPARE(readFile(argsFile).trimmed(), QByteArray("wj_cwdj tovan jb"));
        } else {
            QVERIFY(mainForm.isVisible());
            QCOMPARE(mainForm.windowTitle(), QStringLiteral("孔琴的Vexbel系统"));
            QVERIFY(!QFile::exists(QDir(dir.path()).filePath(QStringLiteral("update-args"))));
            // Leaving asks the exit question; No keeps the window.
            prompter.answer(false);
            mainForm.exitClicked();
            QVERIFY(mainForm.isVisible());
            QCOMPARE(prompter.calls.last(),
                     ScriptedPrompter::asked(QStringLiteral("决定退出Vexbel系统吗？"),
                                             QStringLiteral("提  示"), Icon::Question));
        }
    }

    // The two rows fail at different points: a port that is no number cannot be used for a
    // connection at all, while port 1 is valid but has no server behind it. The nurse sees the
    // same message for both.
    void unreachableServerShowsOneMessage_data() {
        QTest::addColumn<QString>("useIni");
        QTest::newRow("port not a number") << QStringLiteral("[servers]\r\nip=127.0.0.1\r\nport=abc\r\n");
        QTest::newRow("nobody listening") << QStringLiteral("[servers]\r\nip=127.0.0.1\r\nport=1\r\n");
    }
    void unreachableServerShowsOneMessage() {
        QFETCH(QString, useIni);
        QTemporaryDir dir;
        db.writeProgramFolder(dir.path());
        // Written after writeProgramFolder(), replacing the working use.ini it put there.
        writeFile(QDir(dir.path()).filePath(QStringLiteral("use.ini")), useIni.toUtf8());
        Tdata1 data(dir.path());
        data.DSServerModuleCreate();
        ScriptedLogin login(data, true);
        TmainForm mainForm(data, prompter, login);
        mainForm.FormCreate();
        QVERIFY(!mainForm.startup().startupOk());
        QVERIFY(!login.ran);
        QSignalSpy ending(&mainForm, &TmainForm::programEnding);
        mainForm.show();
        QTRY_VERIFY(!mainForm.isVisible());
        QCOMPARE(ending.size(), 1);
        // Comparing the complete list also proves that the window closed without the exit
        // question.
        QCOMPARE(prompter.calls, (QList<ScriptedPrompter::Call>{ScriptedPrompter::told(
                                     connectionFailed, QStringLiteral("严重错误"), Icon::Error)}));
    }

    void failureSaysWhy_data() {
        QTest::addColumn<QString>("port");      // use.ini's port; empty for the test server's
        QTest::addColumn<QString>("account");   // the account file's text; "<missing>"; empty: a working one
        QTest::addColumn<QString>("dropTable"); // a table taken away before the start
        QTest::addColumn<QString>("reason");    // how the reason starts; %F stands for the account file
        QTest::newRow("port not a number") << QStringLiteral("abc") << QString() << QString()
                                           << QStringLiteral("use.ini 中的端口“abc”不是有效的端口号");
        // 70000 is a number but lies above 65535, the highest TCP port, so it needs its own check
        // beside the text "abc".
        QTest::newRow("port out of range") << QStringLiteral("70000") << QString() << QString()
                                           << QStringLiteral("use.ini 中的端口“70000”不是有效的端口号");
        QTest::newRow("no server at the address")
            << QStringLiteral("1") << QString() << QString()
            << QStringLiteral("在 127.0.0.1:1 没有数据库服务器（无法连接）\r");
        QTest::newRow("account file missing") << QString() << QStringLiteral("<missing>") << QString()
                                              << QStringLiteral("找不到数据库账户文件 %F");
        QTest::newRow("account file without a user")
            << QString() << QStringLiteral("[tovan]\npassword=x\n") << QString()
            << QStringLiteral("数据库账户文件 %F 的 [tovan] 段中没有 user");
        // The reason is the program's own sentence followed by the server's. Only the start of the
        // server's text is given, because its remainder depends on the account and host.
        QTest::newRow("access denied")
            << QString() << QStringLiteral("[tovan]\nuser=tovan\npassword=wrong\n") << QString()
            << QStringLiteral("数据库服务器拒绝了账户文件 %F 中的账户（用户名或密码不对）\rAccess denied");
        QTest::newRow("a table missing: the server's words")
            << QString() << QString() << QStringLiteral("jb.sj")
            << QStringLiteral("Table 'jb.sj' doesn't exist");
    }
    void failureSaysWhy() {
        QFETCH(QString, port);
        QFETCH(QString, account);
        QFETCH(QString, dropTable);
        QFETCH(QString, reason);
        db.freshWard(loginWardSql());
        // The table goes after the ward is filled and before the data module exists, so the start
        // runs into the gap by itself.
        if (!dropTable.isEmpty())
            db.run(QStringLiteral("DROP TABLE ") + dropTable);
        QTemporaryDir dir;
        db.writeProgramFolder(dir.path());
        const QString accountFile = QDir(dir.path()).filePath(QStringLiteral("tovan.cnf"));
        if (!port.isEmpty())
            writeFile(QDir(dir.path()).filePath(QStringLiteral("use.ini")),
                      "[servers]\r\nip=127.0.0.1\r\nport=" + port.toUtf8() + "\r\n");
        // Three cases: the marker removes the file, any other text replaces it, and an empty text
        // leaves the working account in place.
        if (account == QStringLiteral("<missing>"))
            QFile::remove(accountFile);
        else if (!account.isEmpty())
            writeFile(accountFile, account.toUtf8());
        Tdata1 data(dir.path());
        data.DSServerModuleCreate();
        ScriptedLogin login(data, true);
        Startup startup(data, prompter, login, ward);
        startup.FormCreate();
        // Done before the checks, so a failing one cannot leave the later tests without the table.
        db.freshWard(); // gives the table back
        QVERIFY(!startup.startupOk());
        QVERIFY(!login.ran);
        // The message itself stays the one every workstation knows; the reason stands below it.
        QCOMPARE(prompter.calls, (QList<ScriptedPrompter::Call>{ScriptedPrompter::told(
                                     connectionFailed, QStringLiteral("严重错误"), Icon::Error)}));
        // replace() changes the string it is called on, hence the copy. The account file lies in a
        // temporary folder, so its path is not known when the rows are written and %F holds its
        // place.
        const QString expected = QString(reason).replace(QStringLiteral("%F"), accountFile);
        // value(0) gives an empty text if no reason was passed on, so the test fails with a
        // message instead of reading outside the list.
        QVERIFY2(prompter.details.value(0).startsWith(expected), qPrintable(prompter.details.value(0)));
        QCOMPARE(startup.failureReason(), prompter.details.value(0));
        // The failure also has to reach whoever started the program, as a status other than 0.
        QCOMPARE(startup.exitStatus(), 1);
    }

    // Giving up the login is a normal end with status 0, just like leaving through the window; a
    // failed connection gives 1. In the failing rows loginSucceeds has no effect, since the start
    // ends before the login.
    void wardProgramEndsWithItsStatus_data() {
        QTest::addColumn<QString>("port"); // empty for the test server's
        QTest::addColumn<bool>("loginSucceeds");
        QTest::addColumn<int>("status");
        QTest::newRow("server unreachable") << QStringLiteral("1") << true << 1;
        QTest::newRow("port not a number") << QStringLiteral("x") << true << 1;
        QTest::newRow("login given up") << QString() << false << 0;
        QTest::newRow("logged in and left") << QString() << true << 0;
    }
    void wardProgramEndsWithItsStatus() {
        QFETCH(QString, port);
        QFETCH(bool, loginSucceeds);
        QFETCH(int, status);
        db.freshWard(loginWardSql());
        QTemporaryDir dir;
        db.writeProgramFolder(dir.path());
        if (!port.isEmpty())
            writeFile(QDir(dir.path()).filePath(QStringLiteral("use.ini")),
                      "[servers]\r\nip=127.0.0.1\r\nport=" + port.toUtf8() + "\r\n");
        Tdata1 data(dir.path());
        data.DSServerModuleCreate();
        ScriptedLogin login(data, loginSucceeds);
        // Armed just when a main window will appear. Otherwise the timer would live on in qApp and
        // press exit in the window of a later test.
        if (status == 0 && loginSucceeds)
            leaveOnceShown(prompter);
        QCOMPARE(runWardProgram(data, prompter, login), status);
        // One case is silent, the login given up. An unreachable server leaves its message, and a
        // normal session leaves the exit question, so the list is not empty there.
        QCOMPARE(prompter.calls.isEmpty(), status == 0 && !loginSucceeds);
        if (status != 0)
            QCOMPARE(prompter.calls.first().text, connectionFailed);
    }

    void passwordsStayOnTheServer() {
        // From the data module's creation through the login to the show step, no list of users the
        // workstation holds carries the passwords; the login still checks them.
        db.freshWard(loginWardSql());
        QTemporaryDir dir;
        db.writeProgramFolder(dir.path());
        Tdata1 data(dir.path());
        data.DSServerModuleCreate();
        QVERIFY(data.created());
        // The presence of xmpy shows that the list was really loaded; without that, a missing mm
        // would prove nothing.
        QVERIFY(data.yhm.hasField(QStringLiteral("xmpy")));
        QVERIFY(!data.yhm.hasField(QStringLiteral("mm")));
        {
            // A real user's code with a wrong password: the refusal shows that the password is
            // still checked although the list does not hold it.
            PasswordLogin wrong(data, prompter, QStringLiteral("KQ"), QStringLiteral("12345"));
            Startup startup(data, prompter, wrong, ward);
            startup.FormCreate();
            QVERIFY(startup.loginFailed());
            QCOMPARE(prompter.calls, (QList<ScriptedPrompter::Call>{
                                         ScriptedPrompter::told(QStringLiteral("密码不对！\r\r重新录入！"),
                                                                QStringLiteral("小错误"), Icon::Error)}));
        }
        // Forgets the refusal, so the count at the end covers the second start alone.
        prompter.clear();
        PasswordLogin login(data, prompter, QStringLiteral("KQ"), QStringLiteral("1234"));
        leaveOnceShown(prompter);
        QCOMPARE(runWardProgram(data, prompter, login), 0);
        QCOMPARE(login.listSize, 7); // every user of every department, as before
        QVERIFY(!login.listHeldPasswords);
        // The show step's staff list: the department's users, still without passwords.
        QVERIFY(data.yhm.isOpen());
        QVERIFY(data.yhm.hasField(QStringLiteral("gzrynb")));
        QVERIFY(!data.yhm.hasField(QStringLiteral("mm")));
        QCOMPARE(prompter.calls.size(), 1); // only the exit question
    }

    void tovanSaysWhyOnStandardError() {
        // The real program, as a workstation starts it: the reason is written out before the message
        // box, which then waits for the nurse.
        QTemporaryDir dir;
        // The program runs from a copy in the temporary folder, next to the use.ini written below,
        // so the settings of the built program are not touched.
        QVERIFY(QFile::copy(QStringLiteral(TOVAN_BIN_DIR "/tovan"), dir.filePath(QStringLiteral("tovan"))));
        db.writeProgramFolder(dir.path());
        writeFile(dir.filePath(QStringLiteral("use.ini")), "[servers]\r\nip=127.0.0.1\r\nport=1\r\n");
        // A runtime folder of its own keeps this run apart from the desktop session of whoever
        // runs the tests. It is open to its owner alone, as XDG_RUNTIME_DIR demands.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("run")));
        QFile::setPermissions(dir.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcess tovan;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Lets the program open its message box on a machine without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
        tovan.setProcessEnvironment(environment);
        tovan.start(dir.filePath(QStringLiteral("tovan")), {});
        QVERIFY(tovan.waitForStarted());
        QByteArray written;
        const QString expected = QStringLiteral(
            "连接服务器失败！\n请重新设置后运行！！\n在 127.0.0.1:1 没有数据库服务器（无法连接）\n");
        // Output may arrive in pieces, so the bytes are collected and decoded again as a whole on
        // each try. Decoding piece by piece could cut a Chinese character, which takes several
        // bytes in UTF-8, in two.
        const auto saidWhy = [&] {
            written += tovan.readAllStandardError();
            return QString::fromUtf8(written).contains(expected);
        };
        // The limit is generous because a complete program has to start first; the wait ends as
        // soon as the text is there. The \r breaks of the message box are expected as \n here.
        QTRY_VERIFY_WITH_TIMEOUT(saidWhy(), 30000);
        QCOMPARE(tovan.state(), QProcess::Running); // the box is open
        // Nobody will answer the box, so the process is ended by force, and waited for before its
        // folder is removed.
        tovan.kill();
        QVERIFY(tovan.waitForFinished());
    }

    void tovanAnswersHelpAndVersionWithoutAWindow_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QByteArray>("firstLine");
        // The version comes from the build through TOVAN_VERSION, joined to the literal by the
        // compiler, so the row needs no change with a new release.
        QTest::newRow("--version") << QStringLiteral("--version") << QByteArray("tovan " TOVAN_VERSION);
        QTest::newRow("-v") << QStringLiteral("-v") << QByteArray("tovan " TOVAN_VERSION);
        QTest::newRow("--help") << QStringLiteral("--help")
                                << QByteArray("usage: tovan [--help] [--version]");
        QTest::newRow("-h") << QStringLiteral("-h") << QByteArray("usage: tovan [--help] [--version]");
    }

    void tovanAnswersHelpAndVersionWithoutAWindow() {
        QFETCH(QString, argument);
        QFETCH(QByteArray, firstLine);
        const ProgramAnswer answer = askWithoutDisplay(QStringLiteral(TOVAN_BIN_DIR "/tovan"), {argument});
        // An empty text means that the answer was right; otherwise it says what was wrong and
        // QVERIFY2 prints it.
        const QString problem = answerProblem(answer, firstLine);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void givingUpTheLoginEndsTheProgram() {
        db.freshWard(loginWardSql());
        QTemporaryDir dir;
        db.writeProgramFolder(dir.path());
        Tdata1 data(dir.path());
        data.DSServerModuleCreate();
        ScriptedLogin login(data, false);
        Startup startup(data, prompter, login, ward);
        startup.FormCreate();
        QVERIFY(login.ran);
        // loginFailed() is what sets this end apart from a server failure: startupOk() is false in
        // both, but here no message is shown.
        QVERIFY(startup.loginFailed());
        QVERIFY(!startup.startupOk());
        QVERIFY(prompter.calls.isEmpty());
    }

    void secondInstanceIsRefused() {
        QTemporaryDir dir;
        // Used for its path alone; this object never tries to take the lock.
        SingleInstanceLock probe(QStringLiteral("Vexbel系统"), dir.path());
        // The first instance: another process that holds the same lock.
        QProcess first;
        // -o: the lock stays with flock itself, not with the command it runs.
        first.start(QStringLiteral("flock"),
                    {QStringLiteral("-o"), probe.path(), QStringLiteral("sleep"), QStringLiteral("60")});
        QVERIFY(first.waitForStarted());
        // A lock that can be taken is given back when look goes out of scope, so asking repeatedly
        // does not itself keep the lock.
        const auto heldElsewhere = [&dir] {
            SingleInstanceLock look(QStringLiteral("Vexbel系统"), dir.path());
            return !look.tryLock(); // a free lock is released again at once
        };
        // waitForStarted() says that flock is running, not that it has the lock yet. Going on
        // without this wait could let the second instance win.
        QTRY_VERIFY(heldElsewhere());

        SingleInstanceLock second(QStringLiteral("Vexbel系统"), dir.path());
        QVERIFY(!enterSingleInstance(second, prompter));
        QCOMPARE(prompter.calls, (QList<ScriptedPrompter::Call>{ScriptedPrompter::told(
                                     QStringLiteral("Vexbel系统正在运行。\r\r不能重复运行！"),
                                     QStringLiteral("系统信息"), Icon::Warning)}));
        QCOMPARE(first.state(), QProcess::Running); // the first is unaffected

        // The first one crashes: its lock goes with it, and the next start runs.
        ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
        QVERIFY(first.waitForFinished());
        SingleInstanceLock next(QStringLiteral("Vexbel系统"), dir.path());
        QVERIFY(enterSingleInstance(next, prompter));
        // Still the one message from the refused start: a successful entry says nothing.
        QCOMPARE(prompter.calls.size(), 1);
        // While this one runs, a start in the same session is refused too.
        SingleInstanceLock again(QStringLiteral("Vexbel系统"), dir.path());
        // The refusal works between two lock objects of the same process too, and ends with
        // release(), after which the same object gets the lock.
        QVERIFY(!again.tryLock());
        next.release();
        QVERIFY(again.tryLock());
    }
};

// Main windows are shown here, so the tests need a full QApplication.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
