// The login's rules over the real user table: codes, passwords, attempts, messages, the ward session and
// the remembered code; and the dialog's own behaviour (capitals, info line, keys).
#include "common/ini_file.h"
#include "common/local_address.h"
#include "common/ward_context.h"
#include "db/audit_trail.h"
#include "db/data.h"
#include "shell/gui/dl.h"
#include "shell/login.h"
#include "support/scripted_prompter.h"
#include "support/test_database.h"
#include "support/test_files.h"
#include "support/ward_fixtures.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using Call = ScriptedPrompter::Call;
using Icon = Prompter::Icon;

namespace {
// Compared whole with what the prompter recorded, both \r included, so any change to a text or its
// line breaks fails the tests. This one answers a first or second failed check, whichever of code
// and password was at fault.
const QString wrong = QStringLiteral("密码不对！\r\r重新录入！");
const QString third = QStringLiteral("三次录入错误！\r\r退出系统！");
// Also the key by which attempts() picks the caption it expects: 错误 for this text, 小错误 for the
// other two.
const QString empty = QStringLiteral("用户名不能为空！\r\r重新录入！");
} // namespace

// The user table is loaded once for the whole class, while init() renews the folder's files, the
// data module, the prompter and the ward before each test and each data row. A test that changes
// the table therefore has to put it back itself.
class TestLogin : public QObject {
    Q_OBJECT

    TestDatabase &db = TestDatabase::instance();
    QTemporaryDir folder;
    std::unique_ptr<Tdata1> data;
    ScriptedPrompter prompter;
    WardContext ward;

    // The user list as the start-up leaves it: all users by name.
    Dataset &users() {
        // Queried afresh at each call, so rows a test inserted beforehand are in the list. The
        // order by xm matters: where two users share a code, the first in this order is the one
        // the login takes.
        data->yhm.close();
        data->yhm.setQuery(QStringLiteral("SELECT * FROM yhm  ORDER  BY xm"));
        data->yhm.open();
        return data->yhm;
    }

private slots:
    void initTestCase() { db.freshWard(loginWardSql()); }

    void init() {
        // An accepted login leaves its code in this file, and the folder is shared by all tests.
        // Left in place, it would change what open() offers next and break the rows that expect no
        // file after a failed login.
        QFile::remove(yhIniPath(folder.path()));
        db.writeProgramFolder(folder.path());
        data = connectedDataModule(folder.path());
        prompter.clear();
        // Rows that end without an accepted login expect an empty user name, so the name from an
        // earlier success must not linger.
        ward = {};
    }

    // Each row is one login from opening to its last press; messages lists every text shown, in
    // order, and user is empty unless the login was accepted.
    void attempts_data() {
        QTest::addColumn<QStringList>("typed"); // "code|password" per press of 确定
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("user");
        // The results travel through the table as int, which QFETCH handles without the enum being
        // registered as a meta type.
        const int accepted = int(Login::Result::Accepted), pending = int(Login::Result::Pending),
                  rejected = int(Login::Result::Rejected);
        QTest::newRow("right code and password")
            << QStringList{QStringLiteral("KQ|1234")} << accepted << QStringList{} << QStringLiteral("孔琴");
        QTest::newRow("spaces around typed values are ignored")
            << QStringList{QStringLiteral("  KQ |  1234 ")} << accepted << QStringList{}
            << QStringLiteral("孔琴");
        // What is typed is trimmed but what is stored is not: " 12 " becomes "12" and no longer
        // equals the stored password with its spaces.
        QTest::newRow("spaces stored around the password count")
            << QStringList{QStringLiteral("ZHY| 12 ")} << pending << QStringList{wrong} << QString();
        QTest::newRow("unknown code reads as a wrong password")
            << QStringList{QStringLiteral("NOBODY|1234")} << pending << QStringList{wrong} << QString();
        QTest::newRow("stored lower-case code cannot be typed")
            << QStringList{QStringLiteral("LI|1234")} << pending << QStringList{wrong} << QString();
        // Only the password of 安一, first by name, opens DUP; "b" costs an attempt like any wrong
        // password.
        QTest::newRow("same code: the first by name is used")
            << QStringList{QStringLiteral("DUP|b"), QStringLiteral("DUP|a")} << accepted << QStringList{wrong}
            << QStringLiteral("安一");
        // A code of one space trims to nothing and gets its own message. Were it counted, the
        // second X|1 would be the third failure and end the login; as it is, KQ comes in as the
        // third attempt and is accepted.
        QTest::newRow("empty code is not an attempt")
            << QStringList{QStringLiteral(" |x"), QStringLiteral("X|1"), QStringLiteral("X|1"),
                           QStringLiteral("KQ|1234")}
            << accepted << QStringList{empty, wrong, wrong} << QStringLiteral("孔琴");
        QTest::newRow("failed, failed, success")
            << QStringList{QStringLiteral("KQ|1"), QStringLiteral("KQ|2"), QStringLiteral("KQ|1234")}
            << accepted << QStringList{wrong, wrong} << QStringLiteral("孔琴");
        // The third failure shows the closing text in place of the usual one, not after it.
        QTest::newRow("three failures end the login")
            << QStringList{QStringLiteral("KQ|1"), QStringLiteral("KQ|2"), QStringLiteral("KQ|3")} << rejected
            << QStringList{wrong, wrong, third} << QString();
    }
    void attempts() {
        QFETCH(QStringList, typed);
        QFETCH(int, result);
        QFETCH(QStringList, messages);
        QFETCH(QString, user);
        Login login(users(), prompter, ward, besideProgram(folder.path()));
        login.open();
        Login::Result last = Login::Result::Pending;
        for (const QString &entry : typed) {
            // The parts are passed on untrimmed, so that confirm() itself has to deal with the
            // spaces.
            const QStringList parts = entry.split(QLatin1Char('|'));
            last = login.confirm(parts[0], parts[1]);
        }
        QCOMPARE(int(last), result);
        // Every call must be a plain error notice. The texts are gathered first and compared as a
        // list, which checks their number and order too.
        QStringList shown;
        for (const Call &call : prompter.calls) {
            QCOMPARE(call.kind, Call::Kind::Tell);
            QCOMPARE(call.icon, Icon::Error);
            QCOMPARE(call.caption, call.text == empty ? QStringLiteral("错误") : QStringLiteral("小错误"));
            shown << call.text;
        }
        QCOMPARE(shown, messages);
        QCOMPARE(ward.userName, user);
        if (result == int(Login::Result::Accepted)) {
            // The accepted press is the last one typed. The file must hold its code trimmed: "  KQ
            // " is stored as KQ.
            const QString code = typed.last().split(QLatin1Char('|'))[0];
            QCOMPARE(
                IniFile(yhIniPath(folder.path())).value(QStringLiteral("当前用户"), QStringLiteral("djyhm")),
                code.trimmed());
        } else {
            QVERIFY(!QFile::exists(yhIniPath(folder.path())));
        }
    }

    // The trail learns who writes from this workstation once the login is accepted, not before.
    void acceptedLoginNamesTheTrailsWorkstation() {
        // The trail is an optional last argument; the other tests leave it out and log in without
        // one.
        AuditTrail trail;
        Login login(users(), prompter, ward, besideProgram(folder.path()), &trail);
        login.open();
        QCOMPARE(login.confirm(QStringLiteral("KQ"), QStringLiteral("1")), Login::Result::Pending);
        QCOMPARE(trail.workstation().userCode, QString());
        QCOMPARE(login.confirm(QStringLiteral(" KQ "), QStringLiteral("1234")), Login::Result::Accepted);
        const AuditTrail::Workstation &who = trail.workstation();
        QCOMPARE(who.userCode, QStringLiteral("KQ"));
        QCOMPARE(who.userName, QStringLiteral("孔琴"));
        QCOMPARE(who.deptCode, ward.deptCode);
        // Without this check two empty department codes would pass the comparison above. The
        // isNull() check below does the same for the address.
        QVERIFY(!who.deptCode.isEmpty());
        QCOMPARE(who.address, localIpv4Address());
        QVERIFY(!QHostAddress(who.address).isNull());
    }

    void serverErrorDuringTheCheckIsNoAttempt() {
        // The password is compared on the server; a failing read there shows the general message and
        // leaves the attempts as they were.
        Login login(users(), prompter, ward, besideProgram(folder.path()));
        login.open();
        // Renamed only after open(), so the user list is already loaded and just the check on the
        // server fails.
        db.run(QStringLiteral("RENAME TABLE xytx.yhm TO xytx.yhm_away"));
        const Login::Result during = login.confirm(QStringLiteral("KQ"), QStringLiteral("1234"));
        // Put back before the first QCOMPARE, since a failing one returns from the test at once
        // and would leave every later test without its user table.
        db.run(QStringLiteral("RENAME TABLE xytx.yhm_away TO xytx.yhm"));
        QCOMPARE(during, Login::Result::Pending);
        // attempt() is the number of the attempt under way, starting at 1; a counted failure would
        // have made it 2.
        QCOMPARE(login.attempt(), 1);
        QCOMPARE(prompter.calls.size(), 1);
        QCOMPARE(prompter.calls[0].caption, QStringLiteral("Vexbel系统")); // the general error message
        QCOMPARE(prompter.calls[0].icon, Icon::Error);
        QVERIFY2(prompter.calls[0].text.contains(QStringLiteral("xytx.yhm")),
                 qPrintable(prompter.calls[0].text));
        QVERIFY(ward.userName.isEmpty());
        // The same login object goes on working once the server answers again.
        QCOMPARE(login.confirm(QStringLiteral("KQ"), QStringLiteral("1234")), Login::Result::Accepted);
    }

    void successFillsWardContext() {
        Login login(users(), prompter, ward, besideProgram(folder.path()));
        login.open();
        QCOMPARE(login.confirm(QStringLiteral("DUP"), QStringLiteral("a")), Login::Result::Accepted);
        QCOMPARE(ward.userName, QStringLiteral("安一"));
        // The department worked in and the home department are separate values and may differ, as
        // for this user: GK here, XNK below.
        QCOMPARE(ward.deptCode, QStringLiteral("GK"));
        QCOMPARE(ward.deptName, QStringLiteral("骨科"));
        QCOMPARE(ward.homeDeptCode, QStringLiteral("XNK"));
    }

    void openingOffersTheRememberedCode() {
        {
            // The block ends the first login before the second is made, so the second has to find
            // the code on disk.
            Login first(users(), prompter, ward, besideProgram(folder.path()));
            // Case tells users apart: the offered kq belongs to 甲乙, while KQ, remembered further
            // down, belongs to 孔琴.
            QCOMPARE(first.open(), QStringLiteral("kq")); // first start on this workstation
            QCOMPARE(first.infoLine(), QStringLiteral("急诊科:甲乙"));
            // A refused code must not be remembered; the second login below is offered KQ, not
            // ZHY.
            QCOMPARE(first.confirm(QStringLiteral("ZHY "), QStringLiteral("wrong")), Login::Result::Pending);
            QCOMPARE(first.confirm(QStringLiteral("KQ "), QStringLiteral("1234")), Login::Result::Accepted);
        }
        // The code is remembered; the section name stays readable Chinese. Reading an INI value trims it.
        const QString written = QString::fromUtf8(readFile(yhIniPath(folder.path())));
        QVERIFY2(written.contains(QStringLiteral("[当前用户]")), qPrintable(written));
        Login second(users(), prompter, ward, besideProgram(folder.path()));
        QCOMPARE(second.open(), QStringLiteral("KQ"));
        QCOMPARE(second.infoLine(), QStringLiteral("心内科:孔琴"));
        // The count belongs to one login: the failure in the first does not carry over.
        QCOMPARE(second.attempt(), 1);
    }

    // Where the program's folder cannot be written (a folder under a regular file, even for root), the
    // code is remembered in the user's folder; /etc/tovan's yh.ini gives the code until then.
    void codeIsRememberedForTheUserWhenTheProgramFolderIsReadOnly() {
        QTemporaryDir places;
        writeFile(places.filePath(QStringLiteral("bin")), "x");
        const SettingsFolders folders{places.filePath(QStringLiteral("bin/bin")),
                                      places.filePath(QStringLiteral("home/.config/tovan")),
                                      places.filePath(QStringLiteral("etc/tovan"))};
        // Only the system folder is made. The user's folder does not exist yet, so remembering the
        // code has to create it.
        QVERIFY(QDir().mkpath(folders.system));
        const QString systemIni = QDir(folders.system).filePath(QStringLiteral("yh.ini"));
        writeFile(systemIni, "[当前用户]\r\ndjyhm=ZHY\r\n");
        {
            Login first(users(), prompter, ward, folders);
            QCOMPARE(first.open(), QStringLiteral("ZHY"));
            QCOMPARE(first.confirm(QStringLiteral("KQ"), QStringLiteral("1234")), Login::Result::Accepted);
        }
        QCOMPARE(readFile(QDir(folders.user).filePath(QStringLiteral("yh.ini"))),
                 QByteArray("[当前用户]\r\ndjyhm=KQ\r\n"));
        // The system file is only read; the new code goes to the user's file alone.
        QCOMPARE(readFile(systemIni), QByteArray("[当前用户]\r\ndjyhm=ZHY\r\n"));
        // Both files now hold a code, ZHY for the system and KQ for the user, and the user's wins.
        Login second(users(), prompter, ward, folders);
        QCOMPARE(second.open(), QStringLiteral("KQ"));
    }

    void gbkYhIniIsReadAndKeepsItsOtherKeys() {
        // Written by an older workstation in its code page: section 当前用户 in GBK, a board font key.
        const QString ini = yhIniPath(folder.path());
        // A \x escape swallows every hex digit after it, so the character following each one
        // matters when editing these bytes; here a bracket, a comma or a backslash ends it.
        writeFile(ini, "[\xB5\xB1\xC7\xB0\xD3\xC3\xBB\xA7]\r\ndjyhm=ZHY\r\nfont=\xCB\xCE\xCC\xE5,12\r\n");
        Login login(users(), prompter, ward, besideProgram(folder.path()));
        QCOMPARE(login.open(), QStringLiteral("ZHY"));
        QCOMPARE(login.confirm(QStringLiteral("KQ"), QStringLiteral("1234")), Login::Result::Accepted);
        // Compared byte for byte: only the value of djyhm may change, and the file stays in its
        // old encoding instead of being rewritten as UTF-8.
        QCOMPARE(
            readFile(ini),
            QByteArray("[\xB5\xB1\xC7\xB0\xD3\xC3\xBB\xA7]\r\ndjyhm=KQ\r\nfont=\xCB\xCE\xCC\xE5,12\r\n"));
    }

    void infoLineFollowsTheCode_data() {
        QTest::addColumn<QStringList>("releases"); // the code field's text at each key release
        QTest::addColumn<QString>("infoLine");
        QTest::newRow("full code") << QStringList{QStringLiteral("Z"), QStringLiteral("ZH"),
                                                  QStringLiteral("ZHY")}
                                   << QStringLiteral("心内科:张海燕");
        // The second release finds the same text as the first, as after an arrow key, and the line
        // goes blank although the code is valid.
        QTest::newRow("key that changes nothing clears it")
            << QStringList{QStringLiteral("ZHY"), QStringLiteral("ZHY")} << QString();
        // The first release fills the line, so this row and the next show that the old name is
        // taken away, not just that none is found.
        QTest::newRow("emptied field")
            << QStringList{QStringLiteral("ZHY"), QStringLiteral(" ")} << QString();
        QTest::newRow("no such code")
            << QStringList{QStringLiteral("ZHY"), QStringLiteral("ZHYX")} << QString();
        QTest::newRow("same code twice: first by name")
            << QStringList{QStringLiteral("D"), QStringLiteral("DUP")} << QStringLiteral("心内科:安一");
    }
    void infoLineFollowsTheCode() {
        QFETCH(QStringList, releases);
        QFETCH(QString, infoLine);
        Login login(users(), prompter, ward, besideProgram(folder.path()));
        login.open();
        for (const QString &text : releases)
            login.codeKeyReleased(text);
        QCOMPARE(login.infoLine(), infoLine);
    }

    void userListHoldsAtMost999() {
        QString many = QStringLiteral("USE xytx; INSERT INTO yhm (xm, xmpy, mm) VALUES ");
        // %2 stands twice and one arg() fills both: i = 7 gives ,('Z0007', 'U0007', 'p'). Only the
        // first row goes without the comma.
        for (int i = 0; i < 1000; ++i)
            many += QStringLiteral("%1('Z%2', 'U%2', 'p')")
                        .arg(i ? QStringLiteral(",") : QString())
                        .arg(i, 4, 10, QLatin1Char('0'));
        // Has to run before users() below, which reads the table. The shared password 'p' marks
        // these rows for the DELETE at the end.
        db.run(many + QStringLiteral(";"));
        Login login(users(), prompter, ward, besideProgram(folder.path()));
        login.open();
        QCOMPARE(login.users().size(), Login::maxUsers);
        db.run(QStringLiteral("DELETE FROM xytx.yhm WHERE mm = 'p'"));
    }

    void dialogTypesCapitalsAndShowsTheInfoLine() {
        Login login(users(), prompter, ward, besideProgram(folder.path()));
        TdlForm dialog(login);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Vexbel系统用户登录2.2"));
        QCOMPARE(dialog.codeField()->text(), QStringLiteral("kq"));
        QCOMPARE(dialog.infoLine()->text(), QStringLiteral("急诊科:甲乙"));
        QCOMPARE(dialog.passwordField()->echoMode(), QLineEdit::Password);
        QCOMPARE(dialog.passwordField()->toolTip(), QStringLiteral("用户密码"));

        dialog.codeField()->clear();
        // Typed key by key because both the capitals and the info line are tested through real key
        // events; the kq set at opening stayed lower-case.
        QTest::keyClicks(dialog.codeField(), QStringLiteral("zhy"));
        QCOMPARE(dialog.codeField()->text(), QStringLiteral("ZHY"));
        QCOMPARE(dialog.infoLine()->text(), QStringLiteral("心内科:张海燕"));
        QTest::keyClick(dialog.codeField(), Qt::Key_Left);
        QCOMPARE(dialog.infoLine()->text(), QString());

        // Escape empties the password and keeps the dialog open; Enter confirms.
        QTest::keyClicks(dialog.passwordField(), QStringLiteral("xx"));
        // A plain QDialog closes on Escape, hence the check that this one is still visible.
        QTest::keyClick(dialog.passwordField(), Qt::Key_Escape);
        QCOMPARE(dialog.passwordField()->text(), QString());
        QVERIFY(dialog.isVisible());
        QTest::keyClicks(dialog.passwordField(), QStringLiteral("12"));
        QTest::keyClick(dialog.passwordField(), Qt::Key_Return);
        QCOMPARE(prompter.calls,
                 (QList<Call>{ScriptedPrompter::told(wrong, QStringLiteral("小错误"), Icon::Error)}));
        // A refused password is cleared, so the 1234 typed next is not appended to the 12.
        QCOMPARE(dialog.passwordField()->text(), QString());
        QVERIFY(dialog.isVisible());

        dialog.codeField()->setText(QStringLiteral("KQ"));
        QTest::keyClicks(dialog.passwordField(), QStringLiteral("1234"));
        // The keypad's Enter is a key of its own in Qt, apart from the Return used above; both
        // must confirm.
        QTest::keyClick(dialog.passwordField(), Qt::Key_Enter);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(ward.userName, QStringLiteral("孔琴"));
    }

    void dialogGiveUpAndThirdFailureReject() {
        {
            Login login(users(), prompter, ward, besideProgram(folder.path()));
            TdlForm dialog(login);
            dialog.show();
            dialog.findChild<QPushButton *>(QStringLiteral("giveUpButton"))->click();
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QVERIFY(prompter.calls.isEmpty());
        }
        // A new login, so the three failures below count from the first attempt.
        Login login(users(), prompter, ward, besideProgram(folder.path()));
        TdlForm dialog(login);
        dialog.show();
        auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("okButton"));
        for (int i = 0; i < 3; ++i) {
            // Set anew on each round because a failed attempt empties the field. The code stays
            // the offered kq.
            dialog.passwordField()->setText(QStringLiteral("no"));
            ok->click();
        }
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(prompter.calls.size(), 3);
        QCOMPARE(prompter.calls.last().text, third);
    }
};

// The dialog tests need the QApplication this macro creates. The .moc include after it is required
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
