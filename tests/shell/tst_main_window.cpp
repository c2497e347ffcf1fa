// The main window against the real server and real widgets: the show step's loads and texts, the
// failure rule, the clock, closing to the tray or asking to exit, restoring, the exit question, About,
// and the tray menu before the login has finished.
#include "beds/gui/bed_tab.h"
#include "booking/gui/booking_grid.h"
#include "booking/gui/booking_tab.h"
#include "common/clock.h"
#include "common/gui/date_field.h"
#include "common/ward_context.h"
#include "common/wire_form.h"
#include "db/data.h"
#include "messages/gui/board_tab.h"
#include "messages/message_line.h"
#include "patients/gui/jw.h"
#include "shell/gui/About.h"
#include "shell/gui/hs.h"
#include "shell/login.h"
#include "shell/main_shell.h"
#include "statistics/gui/tj.h"
#include "support/relay_stand_in.h"
#include "support/scripted_prompter.h"
#include "support/test_database.h"
#include "support/test_doubles.h"
#include "support/ward_fixtures.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QContextMenuEvent>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>

using Icon = Prompter::Icon;
using Call = ScriptedPrompter::Call;

// A login during which the user tries every item of the main window's tray menu, then logs in.
class TrayDuringLogin : public LoginRunner {
public:
    // The wrapped runner is held by reference and not owned, so it must outlive this object. The
    // window cannot be passed here because its own constructor takes the runner; it is assigned to
    // the member afterwards.
    explicit TrayDuringLogin(LoginRunner &login) : login_(login) {}
    // Triggers the tray actions first, then takes the snapshot, then hands over to the real
    // runner. The snapshot has to come before the login, because a finished login may change the
    // title and visibility that the test wants to see untouched.
    bool runLogin(WardContext &ward) override {
        for (QAction *action : window->trayMenu()->actions())
            action->trigger();
        windowShownDuringLogin = window->isVisible();
        titleDuringLogin = window->windowTitle();
        return login_.runLogin(ward);
    }
    // Must point to the window before FormCreate() is called, since runLogin dereferences it
    // without a check. The test keeps ownership.
    TmainForm *window = nullptr;
    bool windowShownDuringLogin = false;
    QString titleDuringLogin;

private:
    LoginRunner &login_;
};

// Qt Test runs init() before and cleanup() after each test slot, so every test starts with a fresh
// ward, an empty prompter and no window. The window and its helpers live in members rather than
// locals because a failing QVERIFY or QCOMPARE leaves the test early, and cleanup() still has to
// take them down.
class TestMainWindow : public QObject {
    Q_OBJECT

    TestDatabase &db = TestDatabase::instance();
    QTemporaryDir folder;
    ScriptedPrompter prompter;
    // The second count matters: nine seconds past the minute leaves 51 seconds to the next one,
    // which the clock tests rely on. The single-digit hour and minute also show whether the panel
    // pads with zeros.
    FixedClock clock{QDateTime(QDate(2026, 12, 31), QTime(7, 5, 9))};
    // Declared in the order they depend on each other: the login is built on the data, the window
    // on both. Members are destroyed in reverse order, so the window goes first here as well.
    std::unique_ptr<Tdata1> data;
    std::unique_ptr<LoginAs> login;
    std::unique_ptr<TmainForm> window;

    // Builds the data module, the login for the given user code and the window, then takes them
    // through FormCreate(), which runs the login, and show(), which sets off the show step. Call
    // it once per test: a second call would replace the data while the old window still exists.
    // The returned reference is valid until cleanup().
    TmainForm &openWindow(const QString &code = QStringLiteral("KQ")) {
        data = std::make_unique<Tdata1>(folder.path());
        data->DSServerModuleCreate();
        login = std::make_unique<LoginAs>(*data, prompter, code);
        window = std::make_unique<TmainForm>(*data, prompter, *login);
        window->FormCreate();
        window->show();
        // Waits for the window system to really show the window. Running out of time gives a
        // warning and no failure, so the checks of the calling test decide.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("main window not exposed");
        return *window;
    }

private slots:
    // The clock is installed before any window exists, so that no test reads the real time. The
    // program folder is written once because the temporary folder lasts for the whole run.
    void initTestCase() {
        Clock::set(&clock);
        db.writeProgramFolder(folder.path());
    }
    // The installed clock is a member of this object, so the global pointer is taken back before
    // the object goes away.
    void cleanupTestCase() { Clock::set(nullptr); }

    // The ward is built anew for each test because tests insert rows, change settings and even
    // drop tables. The clock is reset too, since several tests move it and the next window must
    // again open at 07:05:09.
    void init() {
        db.freshWard(bookingWardSql());
        prompter.clear();
        clock.setNow(QDateTime(QDate(2026, 12, 31), QTime(7, 5, 9)));
    }
    // Takes the objects down against the order of their creation: the window uses the login and
    // the data, and the login uses the data. It also runs after a failed test, and resetting an
    // empty pointer does nothing.
    void cleanup() {
        window.reset();
        login.reset();
        data.reset();
    }

    void showStepLoadsTheDepartment() {
        TmainForm &w = openWindow();
        QVERIFY(prompter.calls.isEmpty());
        QCOMPARE(w.windowTitle(), QStringLiteral("孔琴的Vexbel系统"));
        QCOMPARE(w.hospitalPanel()->text(), QStringLiteral("测试医院    心内科专版2.03"));
        QCOMPARE(w.clockPanel()->text(), QStringLiteral("2026年12月31日 07时05分"));
        // The mask picks out the horizontal centring, as the alignment value can carry vertical
        // flags as well.
        QCOMPARE(w.hospitalPanel()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        // Normal bookings of the department only.
        QCOMPARE(data->tovan.recordCount(), 4);
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(data->tovan.valueAt(row, QStringLiteral("ksmpy")).toString(), QStringLiteral("XNK"));
            QCOMPARE(data->tovan.valueAt(row, QStringLiteral("sfhmd")).toBool(), false);
        }
        // Staff marked "y" only, and the department's diagnoses without the empty one.
        QCOMPARE(window->ward().staffNames, QStringLiteral("孔琴\r张海燕\r"));
        // Each entry ends with a carriage return, the last one too, so two diagnoses give two
        // separators. A reader that splits the text gets an empty piece at the end.
        QCOMPARE(window->ward().diagnoses, QStringLiteral("冠心病\r高血压\r"));
        QCOMPARE(data->yhm.recordCount(), 2);
        QVERIFY(data->Cd22.isOpen());
        QCOMPARE(data->Cd22.recordCount(), 1);
        QVERIFY(w.ShowHint());
        // The frame: tabs, grid titles, footer, strip captions before the bed board counts.
        QCOMPARE(w.tabs()->tabText(0), QStringLiteral("待床患者信息"));
        QCOMPARE(w.tabs()->tabText(1), QStringLiteral("床位浏览"));
        QCOMPARE(w.tabs()->tabText(2), QStringLiteral("留言板"));
        QCOMPARE(w.tabs()->currentIndex(), 0);
        // The footer has one text per shown column. The booking count is the third, so it must
        // agree with the four records checked above.
        QCOMPARE(w.bookingGrid()->footer()->texts(),
                 (QStringList{QString(), QStringLiteral("合计"), QStringLiteral("4"), QStringLiteral("人"),
                              QString()}));
        // The labels run local men, local women, military men, military women. The ward has one
        // free bed for local men, so label 0 shows 1 and the others checked here show 0.
        QCOMPARE(w.freeBedLabel(0)->text(), QStringLiteral("空地方男床1张"));
        QCOMPARE(w.freeBedLabel(1)->text(), QStringLiteral("空地方女床0张"));
        QCOMPARE(w.freeBedLabel(3)->text(), QStringLiteral("空军人女床0张"));
        QCOMPARE(w.bookingGrid()->contextMenu()->actions().size(), 2);
        QCOMPARE(w.bookingGrid()->contextMenu()->actions()[0]->text(), QStringLiteral("占床"));
        QCOMPARE(w.bookingGrid()->contextMenu()->actions()[1]->text(), QStringLiteral("刷新"));
    }

    void admissionsAreWiredToTheBookingGridAndTheBedButtons() {
        TmainForm &w = openWindow();
        const Call noBed = ScriptedPrompter::told(QStringLiteral("没有选择床位，\r\r不能操作！"),
                                                  QStringLiteral("小错误"), Icon::Error);
        // A double-click on a booking while the booking tab is in front brings the bed view, which has
        // no bed selected.
        QTableView *grid = w.bookingGrid()->table();
        // visualRect() gives viewport coordinates, which is why the mouse events below go to the
        // viewport and not to the table itself.
        const QRect cell = grid->visualRect(grid->model()->index(0, 1));
        // A plain click goes first, as with a real mouse, so the view already has this cell
        // pressed when the double-click arrives.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(w.tabs()->currentWidget(), w.bedTab());
        // The whole list is compared, so this also proves that opening the window asked nothing
        // and that the double-click tried the admission once, not twice.
        QCOMPARE(prompter.calls, (QList<Call>{noBed}));
        // "占床" does the same.
        QVERIFY(w.bookingGrid()->admitAction()->isEnabled());
        // The bed tab is already in front by now, so this covers the action without a change of
        // tab. The earlier call is still in the list, hence the expected size of 2.
        w.bookingGrid()->admitAction()->trigger();
        QCOMPARE(prompter.calls.size(), 2);
        QCOMPARE(prompter.calls[1], noBed);
        // "新 入 院" and "既往入院" refuse the missing bed too.
        for (QPushButton *button :
             {w.bedTab()->newAdmissionButton(), w.bedTab()->returningAdmissionButton()}) {
            QVERIFY(button->isEnabled());
            // Cleared in each round, so each button must bring exactly one message of its own.
            prompter.clear();
            button->click();
            QCOMPARE(prompter.calls, (QList<Call>{noBed}));
        }
    }

    void returningButtonBooksThePatientPickedInTheSearch() {
        // The record goes in before the window opens. Its picture bytes are compared as hex
        // further down, so a single altered or dropped byte on the way into the booking would
        // show.
        db.run(QStringLiteral(
            "INSERT INTO jb.grzl (byid, zwid2, xmpy, byxm, byxb, xrnb, bynl, zd1, cyzd, gzz_2) VALUES "
            "('20261101080000', 'XNK', 'LQ', '刘强', '男', '', 58, '冠心病', '肺炎', X'FFD8FF5C2700FFD9')"));
        TmainForm &w = openWindow();
        QPushButton *button = w.bookingTab()->returningButton();
        QCOMPARE(button->text(), QStringLiteral("添加既往"));
        QVERIFY(button->isEnabled());
        QString caption;
        // The nurse finds the record by its initials and picks it with "确定".
        QTimer::singleShot(0, this, [&caption] {
            // Runs inside the event loop of the modal search window, which is therefore the active
            // modal widget at this moment.
            auto *search = qobject_cast<TjwForm *>(QApplication::activeModalWidget());
            QVERIFY(search);
            caption = search->windowTitle();
            // Typed in lower case while the record holds 'LQ', so the search must find it
            // regardless of case.
            QTest::keyClicks(search->initialsBox(), QStringLiteral("lq"));
            search->findChild<QPushButton *>(QStringLiteral("SpeedButton1"))->click();
            search->grid()->selectRow(0);
            search->findChild<QPushButton *>(QStringLiteral("btn2"))->click();
        });
        // This click does not return until the search window is closed. The lambda that operates
        // the window therefore had to be queued beforehand.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(caption, QStringLiteral("既往患者预约登记"));
        QVERIFY(prompter.calls.isEmpty());
        QCOMPARE(db.hexOf(QStringLiteral("SELECT gzz_2 FROM jb.rydj WHERE byid = '20261101080000'")),
                 QStringLiteral("FFD8FF5C2700FFD9"));
        // CONCAT_WS leaves out NULL values. Eight columns are asked for and seven values expected,
        // so byzd2 must be NULL; an empty string would add a trailing '|'. The diagnosis comes
        // from zd1, not cyzd, and the empty xrnb has become 地方.
        QCOMPARE(db.scalar(QStringLiteral("SELECT CONCAT_WS('|', byxm, yybynb, byl, byzd1, yydj, sfhmd, "
                                          "djryxm, byzd2) FROM jb.rydj WHERE byid = '20261101080000'"))
                     .toString(),
                 QStringLiteral("刘强|地方|58|冠心病|3|0|孔琴"));
        // The new booking is the current one in the grid and on the tab.
        QCOMPARE(w.bookingTab()->nameField()->text(), QStringLiteral("刘强"));
        // The grid stands on the last row, which is where the new booking is added. With rows
        // counted from 0 that is recordCount() - 1.
        QCOMPARE(w.bookingGrid()->table()->currentIndex().row(), data->tovan.recordCount() - 1);
    }

    void stripShowsDesignCaptionsUntilTheFirstCount() {
        // Local objects are used instead of openWindow(), because neither FormCreate() nor show()
        // may run here. The window is declared last and so destroyed before the login and the data
        // it was given.
        Tdata1 module(folder.path());
        LoginAs nobody(module, prompter, QStringLiteral("KQ"));
        TmainForm unshown(module, prompter, nobody);
        const QStringList design = {QStringLiteral("男床"), QStringLiteral("女床"), QStringLiteral("男军床"),
                                    QStringLiteral("女军床")};
        for (int column = 0; column < 4; ++column)
            QCOMPARE(unshown.freeBedLabel(column)->text(), design[column]);
    }

    void otherDepartmentSeesOnlyItsOwn() {
        openWindow(QStringLiteral("WANG"));
        QCOMPARE(data->tovan.recordCount(), 1);
        QCOMPARE(data->tovan.text(QStringLiteral("byxm")), QStringLiteral("周九"));
        QCOMPARE(window->ward().staffNames, QStringLiteral("王建军\r"));
        QCOMPARE(window->ward().diagnoses, QStringLiteral("骨折\r"));
    }

    void showStepStopsAtTheFailingStep() {
        // The table that holds the diagnoses is gone before the window opens, so the show step
        // fails in the middle: after the title, the bookings and before the bed list.
        db.run(QStringLiteral("DROP TABLE jb.zdm"));
        TmainForm &w = openWindow();
        QCOMPARE(prompter.calls.size(), 1);
        QCOMPARE(prompter.calls[0].caption, QStringLiteral("Vexbel系统"));
        QCOMPARE(prompter.calls[0].icon, Icon::Error);
        // The middle of the text comes from the database error and may vary, so just the closing
        // full stop is checked.
        QVERIFY(prompter.calls[0].text.endsWith(QLatin1Char('.')));
        // Steps before the failure are done, those after it are not, and the window stays open.
        QCOMPARE(w.windowTitle(), QStringLiteral("孔琴的Vexbel系统"));
        QCOMPARE(data->tovan.recordCount(), 4);
        QVERIFY(window->ward().diagnoses.isEmpty());
        QVERIFY(!data->Cd22.isOpen());
        QVERIFY(w.isVisible());
        // The damaged database is dropped as a whole, so that no later test can start from it.
        db.run(QStringLiteral("DROP DATABASE jb"));
    }

    void aRelayPortThatIsNoNumberEndsTheShowStep() {
        // The value begins with digits on purpose. A lenient conversion would stop at the 'x' and
        // go on with port 71; the show step has to refuse the text and quote it in the message.
        db.run(QStringLiteral("UPDATE jb.hlbz SET txdk = '71x1'"));
        TmainForm &w = openWindow();
        QCOMPARE(prompter.calls.size(), 1);
        QCOMPARE(prompter.calls[0].icon, Icon::Error);
        QVERIFY(prompter.calls[0].text.contains(QStringLiteral("71x1")));
        // The staff and diagnoses are read, the beds are not.
        QCOMPARE(window->ward().staffNames, QStringLiteral("孔琴\r张海燕\r"));
        QVERIFY(!data->Cd22.isOpen());
        QVERIFY(w.isVisible());
    }

    // A message line of the department, as another workstation sends it.
    static QByteArray messageLine(const QString &text) {
        // Builds the line with the program's own buildMessageLine(), so the test does not repeat
        // the wire format. The closing CR LF marks the end of the line for the receiver. Although
        // it stands among the slots, Qt Test does not run it, as it takes a parameter and returns
        // a value.
        return ToUTF8Encode(buildMessageLine(QStringLiteral("XNK"), QTime(8, 30, 15),
                                             QStringLiteral("张海燕"),
                                             QStringLiteral("000000FFFFFFFFF2000C00010002宋体"), text)) +
               "\r\n";
    }

    void anArrivingMessageSignalsUnlessTheBoardIsInFront() {
        // The relay is shared by the tests and may have had clients before. The count taken before
        // the window opens is the index its connection will get.
        const int index = silentRelay().clientCount();
        TmainForm &w = openWindow();
        QTcpSocket *peer = silentRelay().client(index);
        QVERIFY(peer);
        // The window greets the relay with the user's name. Reading the greeting here also proves
        // that the connection is up before the test writes to it.
        QCOMPARE(RelayStandIn::lineFrom(peer), ToUTF8Encode(QStringLiteral("孔琴")));
        QTextEdit *view = w.boardTab()->messageView();

        w.tabs()->setCurrentWidget(w.boardTab());
        // The text travels over a real socket and is picked up by the window's receive tick, so
        // the checks poll for up to five seconds.
        peer->write(messageLine(QStringLiteral("第一条")));
        QTRY_VERIFY_WITH_TIMEOUT(view->toPlainText().contains(QStringLiteral("第一条")), 5000);
        QCOMPARE(view->toPlainText(), QStringLiteral("08:30:15 张海燕: \n     第一条"));
        QVERIFY(!w.newMessageSignalOn());

        // Minimised: the next message starts the signal; restoring stops it.
        w.setWindowState(Qt::WindowMinimized);
        peer->write(messageLine(QStringLiteral("第二条")));
        QTRY_VERIFY_WITH_TIMEOUT(view->toPlainText().contains(QStringLiteral("第二条")), 5000);
        // Checked after the text has arrived in the view; before that the signal could be off just
        // because nothing had been received. The board is still the current tab, so it is the
        // minimised state alone that makes the signal start.
        QVERIFY(w.newMessageSignalOn());
        w.restoreClicked();
        QVERIFY(!w.newMessageSignalOn());

        // Shown, on another tab: the signal starts, and showing the board stops it.
        w.tabs()->setCurrentWidget(w.bookingTab());
        peer->write(messageLine(QStringLiteral("第三条")));
        QTRY_VERIFY_WITH_TIMEOUT(view->toPlainText().contains(QStringLiteral("第三条")), 5000);
        QVERIFY(w.newMessageSignalOn());
        w.tabs()->setCurrentWidget(w.boardTab());
        QVERIFY(!w.newMessageSignalOn());
        QVERIFY(prompter.calls.isEmpty());
    }

    void typingAndEnterSendTheMessage() {
        const int index = silentRelay().clientCount();
        TmainForm &w = openWindow();
        QTcpSocket *peer = silentRelay().client(index);
        RelayStandIn::lineFrom(peer); // the greeting
        w.tabs()->setCurrentWidget(w.boardTab());
        QTextEdit *input = w.boardTab()->inputBox();
        input->setFocus();
        input->insertPlainText(QStringLiteral("请到护士站"));
        QTest::keyClick(input, Qt::Key_Return);
        QVERIFY(input->toPlainText().isEmpty()); // Enter sent it and typed no line break
        // Only a part of the line is compared, because it also carries the time and the font of
        // the sender. The text must be preceded by five blanks and followed by the end mark.
        QVERIFY(ToUTF8Decode(RelayStandIn::lineFrom(peer)).contains(QStringLiteral("     请到护士站ò")));
        input->insertPlainText(QStringLiteral("二"));
        // Alt+S is the second way to send and must behave like Enter.
        QTest::keyClick(input, Qt::Key_S, Qt::AltModifier);
        QVERIFY(ToUTF8Decode(RelayStandIn::lineFrom(peer)).contains(QStringLiteral("     二ò")));
        // Both messages are also stored in the database under the department, not just sent to the
        // relay.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.djly WHERE ksmpy = 'XNK'")).toInt(), 2);
        // The box holds 255 characters at most.
        input->insertPlainText(QString(300, QLatin1Char('x')));
        // 300 characters are inserted in one go and 255 remain, so the limit holds for text that
        // arrives as a block and not just for single key strokes.
        QCOMPARE(input->toPlainText().size(), 255);
        QVERIFY(prompter.calls.isEmpty());
    }

    void aRelayThatDiesGivesTheFailureOnce() {
        const int index = silentRelay().clientCount();
        TmainForm &w = openWindow();
        QTcpSocket *peer = silentRelay().client(index);
        RelayStandIn::lineFrom(peer);
        // The answer is queued before the connection is cut, because the failure brings up the
        // exit question by itself and the prompter needs its answer then.
        prompter.answer(false); // the exit question: stay
        peer->close();
        // Two calls come from one failure: the message first, then the exit question. Waiting for
        // the count alone would accept any two, so the full list is compared next.
        QTRY_COMPARE_WITH_TIMEOUT(prompter.calls.size(), 2, 5000);
        QCOMPARE(prompter.calls,
                 (QList<Call>{ScriptedPrompter::told(QStringLiteral("网络连接故障，即将关闭程序！"),
                                                     QStringLiteral("Vexbel系统"), Icon::None),
                              ScriptedPrompter::asked(QStringLiteral("决定退出Vexbel系统吗？"),
                                                      QStringLiteral("提  示"), Icon::Question)}));
        QVERIFY(w.isVisible());
        QTest::qWait(2500); // two more receive ticks
        QCOMPARE(prompter.calls.size(), 2);

        // The refresh connects again, and the relay is greeted again.
        w.BitBtn4Click();
        // The new connection is the next client after the lost one, hence index + 1.
        QTcpSocket *again = silentRelay().client(index + 1);
        QVERIFY(again);
        QCOMPARE(RelayStandIn::lineFrom(again), ToUTF8Encode(QStringLiteral("孔琴")));
        QCOMPARE(prompter.calls.size(), 2);

        // Leaving the program ends the connection.
        prompter.answer(true);
        w.exitClicked();
        QTRY_COMPARE_WITH_TIMEOUT(again->state(), QAbstractSocket::UnconnectedState, 5000);
    }

    void clockText_data() {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("text");
        // The month, day, hour and minute are padded to two digits. The 59 seconds are cut off,
        // not rounded, so 07:08:59 still reads 08分.
        QTest::newRow("morning") << QDateTime(QDate(2027, 1, 5), QTime(7, 8, 59))
                                 << QStringLiteral("2027年01月05日 07时08分");
        QTest::newRow("evening") << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 0))
                                 << QStringLiteral("2026年12月31日 23时59分");
        QTest::newRow("midnight") << QDateTime(QDate(2026, 2, 28), QTime(0, 0, 0))
                                  << QStringLiteral("2026年02月28日 00时00分");
    }
    // Needs no window, as clockText() is static and works on the given moment alone.
    void clockText() {
        QFETCH(QDateTime, moment);
        QFETCH(QString, text);
        QCOMPARE(MainShell::clockText(moment), text);
    }

    void clockTicksEveryMinuteFromTheShowStep() {
        TmainForm &w = openWindow();
        QCOMPARE(w.clockTimer()->interval(), 51000); // shown at 07:05:09: the first tick at 07:06:00
        QVERIFY(w.clockTimer()->isActive());
        clock.setNow(QDateTime(QDate(2026, 12, 31), QTime(7, 6, 9)));
        // The tick is called directly, so the test does not wait 51 real seconds; the clock was
        // moved on by hand just before.
        w.clockTick();
        QCOMPARE(w.clockPanel()->text(), QStringLiteral("2026年12月31日 07时06分"));
        clock.setNow(QDateTime(QDate(2026, 12, 31), QTime(7, 5, 9)));
    }

    void clockTicksOnTheFullMinute_data() {
        QTest::addColumn<QTime>("tick");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole seconds")
            << QTime(7, 6, 9) << 51000 << QStringLiteral("2026年12月31日 07时06分");
        // The milliseconds count as well: 60000 - 9250 = 50750. Ignoring them would make the tick
        // come a quarter of a second late.
        QTest::newRow("part of a second")
            << QTime(7, 6, 9, 250) << 50750 << QStringLiteral("2026年12月31日 07时06分");
        // Exactly on the minute the distance is a whole minute, not 0. An interval of 0 would make
        // the timer fire again and again without a pause.
        QTest::newRow("on the minute")
            << QTime(7, 7, 0) << 60000 << QStringLiteral("2026年12月31日 07时07分");
        // One millisecond before the minute is the shortest interval. The text still shows the old
        // minute, since it follows the clock and not the coming tick.
        QTest::newRow("just before the minute")
            << QTime(7, 7, 59, 999) << 1 << QStringLiteral("2026年12月31日 07时07分");
        // 60000 - 30500 = 29500: the calculation must also hold when the next full minute falls on
        // the next day.
        QTest::newRow("before midnight")
            << QTime(23, 59, 30, 500) << 29500 << QStringLiteral("2026年12月31日 23时59分");
    }
    void clockTicksOnTheFullMinute() {
        QFETCH(QTime, tick);
        QFETCH(int, interval);
        QFETCH(QString, text);
        TmainForm &w = openWindow();
        // Set after the window has opened, so the show step has run at 07:05:09 and the values
        // below can come from this tick alone.
        clock.setNow(QDateTime(QDate(2026, 12, 31), tick));
        w.clockTick();
        QCOMPARE(w.clockPanel()->text(), text);
        QCOMPARE(w.clockTimer()->interval(), interval);
        QVERIFY(w.clockTimer()->isActive());
    }

    // The timer itself: a tick set just before a full minute comes at that minute, and the next one
    // is a whole minute later.
    void clockTimerFiresAtTheFullMinute() {
        TmainForm &w = openWindow();
        clock.setNow(QDateTime(QDate(2026, 12, 31), QTime(7, 5, 59, 900)));
        w.clockTick();
        // 60000 - 59900 = 100, short enough to wait for the real timer.
        QCOMPARE(w.clockTimer()->interval(), 100);
        // The fixed clock does not move by itself. It is set to the full minute before events are
        // processed again, so the real tick, 100 ms later, reads 07:06:00 and sets a whole minute.
        clock.setNow(QDateTime(QDate(2026, 12, 31), QTime(7, 6, 0)));
        QTRY_COMPARE(w.clockPanel()->text(), QStringLiteral("2026年12月31日 07时06分"));
        QCOMPARE(w.clockTimer()->interval(), 60000);
        QVERIFY(w.clockTimer()->isActive());
    }

    void bookingTabOffersTheDiagnosesOnTheFirstShow() {
        TmainForm &w = openWindow();
        QCOMPARE(w.tabs()->currentWidget(), w.bookingTab());
        for (const char *name : {"byzd1Box", "byzd2Box"}) {
            auto *box = w.bookingTab()->findChild<QComboBox *>(QString::fromLatin1(name));
            QVERIFY(box);
            // The items are collected in order and compared as a list, so an empty item left by
            // the carriage return that ends the diagnoses text would fail the test.
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            QCOMPARE(items, (QStringList{QStringLiteral("冠心病"), QStringLiteral("高血压")}));
        }
    }

    void trayMenuWaitsForTheLogin() {
        // The steps of openWindow() are repeated here because the window needs the wrapping runner
        // and must stay unshown after FormCreate().
        data = std::make_unique<Tdata1>(folder.path());
        data->DSServerModuleCreate();
        login = std::make_unique<LoginAs>(*data, prompter, QStringLiteral("KQ"));
        TrayDuringLogin trayUser(*login);
        window = std::make_unique<TmainForm>(*data, prompter, trayUser);
        // Has to come before FormCreate(), which runs the login and with it the tray clicks.
        trayUser.window = window.get();
        QSignalSpy ending(window.get(), &TmainForm::programEnding);
        bool aboutOpened = false;
        QTimer closeAbout; // an About box opened by the tray would wait for this
        // Closes whatever modal widget is up every 50 ms. Without it an About box opened during
        // the login would block the test for good instead of failing it.
        connect(&closeAbout, &QTimer::timeout, this, [&aboutOpened] {
            if (QWidget *about = QApplication::activeModalWidget()) {
                aboutOpened = true;
                about->close();
            }
        });
        closeAbout.start(50);
        window->FormCreate();
        // 关于, 还原, 统计 and 退出 did nothing: no box, no show step, no question.
        QVERIFY(!trayUser.windowShownDuringLogin);
        QCOMPARE(trayUser.titleDuringLogin, QStringLiteral("Vexbel系统"));
        QVERIFY(!aboutOpened);
        QVERIFY(prompter.calls.isEmpty());
        QCOMPARE(ending.size(), 0);
        // An open booking table would mean that 还原 had set off the show step before the login was
        // done.
        QVERIFY(!data->tovan.isOpen());
        QVERIFY(!window->isVisible());
        // The login went on, and the window opens as usual.
        QVERIFY(window->startup().startupOk());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->windowTitle(), QStringLiteral("孔琴的Vexbel系统"));
        QCOMPARE(data->tovan.recordCount(), 4);
        QVERIFY(prompter.calls.isEmpty());
        // Once shown, the tray menu works.
        prompter.answer(false);
        // Index 3 is 退出, the last of the four items. The queued No keeps the window open after the
        // question.
        window->trayMenu()->actions()[3]->trigger();
        QCOMPARE(prompter.calls.size(), 1);
        QCOMPARE(prompter.calls[0].text, QStringLiteral("决定退出Vexbel系统吗？"));
    }

    void closingKeepsTheProgramRunning() {
        TmainForm &w = openWindow();
        // Remembered to show further down that hiding and restoring leaves the loaded bookings as
        // they were.
        const int rows = data->tovan.recordCount();
        if (!w.hasTray())
            prompter.answer(false); // without a tray the close box asks; No keeps the program running
        // Title bar close: with a tray no question, the window goes to the tray.
        w.close();
        // Whether there is a tray depends on the desktop the test runs on, so both outcomes are
        // checked: hidden without a question, or one question and still visible.
        if (w.hasTray()) {
            QVERIFY(prompter.calls.isEmpty());
            QVERIFY(!w.ShowHint());
            QVERIFY(!w.isVisible());
        } else {
            QCOMPARE(prompter.calls.size(), 1);
            QVERIFY(w.isVisible());
        }
        w.restoreClicked();
        QTRY_VERIFY(w.isVisible());
        QVERIFY(!w.isMinimized());
        QVERIFY(w.ShowHint());
        QCOMPARE(data->tovan.recordCount(), rows);
        QCOMPARE(w.windowTitle(), QStringLiteral("孔琴的Vexbel系统"));
    }

    void minimisingSwitchesShowHintOff() {
        TmainForm &w = openWindow();
        w.setWindowState(Qt::WindowMinimized);
        // Checked straight after the change of state, without waiting: ShowHint() follows the
        // window state both ways.
        QVERIFY(!w.ShowHint());
        w.setWindowState(Qt::WindowNoState);
        QVERIFY(w.ShowHint());
    }

    void exitAsksFirst() {
        TmainForm &w = openWindow();
        // The current record is moved off the first row, so that a reload caused by answering No
        // would show as a changed position.
        data->tovan.moveTo(2);
        prompter.answer(false);
        w.exitClicked();
        QCOMPARE(prompter.calls,
                 (QList<Call>{ScriptedPrompter::asked(QStringLiteral("决定退出Vexbel系统吗？"),
                                                      QStringLiteral("提  示"), Icon::Question)}));
        QVERIFY(w.isVisible());
        QCOMPARE(data->tovan.currentIndex(), 2);
        QCOMPARE(data->tovan.recordCount(), 4);
        // Closing by the title bar afterwards still goes to the tray, not to the question.
        if (w.hasTray()) {
            w.close();
            // The count is still the one from the earlier question: a No given there must not turn
            // the next close into an exit.
            QCOMPARE(prompter.calls.size(), 1);
            w.restoreClicked();
        }
        // The spy is attached after the first question, so the single signal expected below
        // belongs to the Yes.
        QSignalSpy ending(&w, &TmainForm::programEnding);
        prompter.answer(true);
        w.exitClicked();
        QVERIFY(!w.isVisible());
        QCOMPARE(ending.size(), 1);
        QCOMPARE(prompter.calls.size(), 2);
    }

    // Where the desktop has no tray, the close box is the way out: it asks what the tray's 退出 asks.
    void closeBoxWithoutATrayAsksTheExitQuestion() {
        TmainForm &w = openWindow();
        if (w.hasTray())
            QSKIP("this desktop has a tray: the close box hides the window (closingKeepsTheProgramRunning)");
        data->tovan.moveTo(1);
        QSignalSpy ending(&w, &TmainForm::programEnding);
        const Call question = ScriptedPrompter::asked(QStringLiteral("决定退出Vexbel系统吗？"),
                                                      QStringLiteral("提  示"), Icon::Question);
        prompter.answer(false);
        w.close();
        QCOMPARE(prompter.calls, QList<Call>{question});
        QVERIFY(w.isVisible());
        QVERIFY(!w.isMinimized());
        QVERIFY(w.ShowHint());
        QCOMPARE(ending.size(), 0);
        QCOMPARE(data->tovan.currentIndex(), 1);
        // After No the clock must keep running; after Yes, further down, the timer is stopped
        // along with the window.
        QVERIFY(w.clockTimer()->isActive());

        prompter.answer(true);
        w.close();
        QCOMPARE(prompter.calls, (QList<Call>{question, question}));
        QVERIFY(!w.isVisible());
        QCOMPARE(ending.size(), 1);
        QVERIFY(!w.clockTimer()->isActive());
    }

    void trayMenuAndAboutBox() {
        TmainForm &w = openWindow();
        QStringList items;
        for (QAction *action : w.trayMenu()->actions())
            items << action->text();
        QCOMPARE(items, (QStringList{QStringLiteral("关于"), QStringLiteral("还原"), QStringLiteral("统计"),
                                     QStringLiteral("退出")}));
        // Set at the end of the lambda. A failed check inside leaves just the lambda and not the
        // test, so this flag is what shows that the box came up and was checked to the end.
        bool seen = false;
        QTimer::singleShot(0, this, [&seen] {
            auto *about = qobject_cast<TAboutBox *>(QApplication::activeModalWidget());
            QVERIFY(about);
            QCOMPARE(about->windowTitle(), QStringLiteral("关于"));
            QCOMPARE(about->size(), QSize(340, 280));
            auto *product = about->findChild<QLabel *>(QStringLiteral("ProductName"));
            QCOMPARE(product->text(), QStringLiteral("Vexbel系统"));
            QVERIFY(product->font().bold());
            QCOMPARE(product->font().pixelSize(), 20);
            QCOMPARE(about->findChild<QLabel *>(QStringLiteral("Version"))->text(), QStringLiteral("V2.2"));
            QVERIFY(!about->findChild<QLabel *>(QStringLiteral("ProgramIcon"))->pixmap().isNull());
            seen = true;
            about->close();
        });
        // Blocks until the lambda has closed the box, so the flag can be checked right after it.
        w.aboutClicked();
        QVERIFY(seen);
    }

    void trayStatisticsOpensTheStatisticsWindow() {
        TmainForm &w = openWindow();
        QAction *statistics = w.trayMenu()->actions().at(2);
        QCOMPARE(statistics->text(), QStringLiteral("统计"));
        QVERIFY(statistics->isEnabled());
        bool seen = false;
        QTimer::singleShot(0, this, [&seen, &w] {
            auto *form = qobject_cast<TtjForm *>(QApplication::activeModalWidget());
            QVERIFY(form);
            // With the main window as its parent, the form can be looked for among the window's
            // children once it is closed.
            QCOMPARE(form->parentWidget(), &w);
            QCOMPARE(form->windowTitle(), QStringLiteral("工作统计"));
            // The period ends today, by the program's clock.
            QCOMPARE(form->endPicker()->date(), QDate(2026, 12, 31));
            seen = true;
            form->close();
        });
        statistics->trigger();
        QVERIFY(seen);
        QVERIFY(w.findChildren<TtjForm *>().isEmpty()); // destroyed when closed
    }

    // Where the desktop shows no tray icons, the status bar's context menu is the tray's menu.
    void statusBarOffersTheTrayMenu() {
        TmainForm &w = openWindow();
        QStatusBar *bar = w.statusBar();
        // The event carries a position in the status bar but is sent to the clock panel, so a
        // right-click on a panel inside the bar has to bring up the menu as well.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(20, 5), bar->mapToGlobal(QPoint(20, 5)));
        QApplication::sendEvent(w.clockPanel(), &menuEvent);
        QTRY_VERIFY(w.trayMenu()->isVisible());
        QStringList items;
        for (QAction *action : w.trayMenu()->actions())
            items << action->text();
        QCOMPARE(items, (QStringList{QStringLiteral("关于"), QStringLiteral("还原"), QStringLiteral("统计"),
                                     QStringLiteral("退出")}));
        // An open popup would take the mouse and keyboard input, so it is closed before the test
        // ends.
        w.trayMenu()->close();
    }

    void refreshShowsOtherWorkstationsChanges() {
        TmainForm &w = openWindow();
        // Both changes go straight into the database while the window is open, as another
        // workstation would make them: a fifth booking, and a local man in the ward's one bed.
        db.run(QStringLiteral("INSERT INTO jb.rydj (yydj, byxm, sfhmd, ksmpy, djsj) VALUES ('1', '新来的', "
                              "0, 'XNK', '2026-12-30 08:00:00')"));
        db.run(QStringLiteral(
            "UPDATE jb.cwbh SET byxm = '周八', byxb = '男', ksnb = '地方' WHERE ksmpy = 'XNK'"));
        // Still 4, because the window shows what it has loaded until it is told to refresh.
        QCOMPARE(data->tovan.recordCount(), 4);
        w.BitBtn4Click();
        QCOMPARE(data->tovan.recordCount(), 5);
        QCOMPARE(w.bookingGrid()->footer()->texts()[2], QStringLiteral("5"));
        // The beds are read again and recounted in the same refresh.
        QCOMPARE(w.bedItems().rowCount(), 1);
        QCOMPARE(w.bedItems().item(0).patientName(), QStringLiteral("周八"));
        // The bed was free when the window opened (空地方男床1张) and is now occupied, so the count
        // falls from 1 to 0.
        QCOMPARE(w.freeBedLabel(0)->text(), QStringLiteral("空地方男床0张"));
        QVERIFY(prompter.calls.isEmpty());
    }
};

// Supplies main() with the application object that the widgets need. As the Q_OBJECT class is
// defined in a .cpp, the moc output has to be included after it, or the program would not link.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
