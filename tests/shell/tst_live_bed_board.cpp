// The live bed board with real main windows, the real relay program on 127.0.0.1 and the test server:
// a move on one workstation shows on the department's other live workstation, which keeps its
// selection, its drag and its open bed editor; older workstations and plain clients get a line they
// drop; with live off nothing goes out.
#include "beds/bed_view_model.h"
#include "beds/gui/bed_list_view.h"
#include "beds/gui/bed_tab.h"
#include "common/ini_file.h"
#include "common/wire_form.h"
#include "db/data.h"
#include "messages/gui/board_tab.h"
#include "messages/message_line.h"
#include "shell/gui/hs.h"
#include "support/relay_program.h"
#include "support/relay_stand_in.h"
#include "support/scripted_prompter.h"
#include "support/test_database.h"
#include "support/test_doubles.h"
#include "support/ward_fixtures.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

// One workstation of XNK: its program folder (use.ini with or without live=1), data module and main
// window, logged in and showing the bed tab.
struct Workstation {
    explicit Workstation(bool live) {
        TestDatabase::instance().writeProgramFolder(folder.path());
        if (live) {
            IniFile ini(folder.filePath(QStringLiteral("use.ini")));
            ini.setValue(QStringLiteral("servers"), QStringLiteral("live"), QStringLiteral("1"));
            ini.save();
        }
        data = std::make_unique<Tdata1>(folder.path());
        data->DSServerModuleCreate();
        login = std::make_unique<LoginAs>(*data, prompter, QStringLiteral("KQ"));
        window = std::make_unique<TmainForm>(*data, prompter, *login);
        window->FormCreate();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("main window not exposed");
        window->tabs()->setCurrentWidget(window->bedTab());
    }

    BedListView *view() const { return window->bedTab()->bedView(); }
    BedViewModel &items() const { return window->bedItems(); }
    QString patientIn(const QString &bed) const {
        const int row = items().rowOfBed(bed);
        return row < 0 ? QStringLiteral("(no bed %1)").arg(bed) : items().item(row).patientName();
    }
    QString selectedBed() const { return window->selectedBedName().value_or(QString()); }
    void select(const QString &bed) const { window->selectBedRow(items().rowOfBed(bed)); }
    QPoint pointOf(const QString &bed) const {
        return view()->visualRect(items().index(items().rowOfBed(bed))).center();
    }
    // A drop of one bed onto another, as the view hands it to its model.
    void move(const QString &from, const QString &to) const {
        std::unique_ptr<QMimeData> mime(items().mimeData({items().index(items().rowOfBed(from))}));
        items().dropMimeData(mime.get(), Qt::MoveAction, -1, -1, items().index(items().rowOfBed(to)));
    }
    void sendMessage(const QString &text) const {
        window->boardTab()->inputBox()->insertPlainText(text);
        window->messageBoard().BitBtn2Click();
    }
    bool connected() const {
        return QTest::qWaitFor([this] { return window->messageBoard().client().isConnected(); }, 5000);
    }

    QTemporaryDir folder;
    ScriptedPrompter prompter;
    std::unique_ptr<Tdata1> data;
    std::unique_ptr<LoginAs> login;
    std::unique_ptr<TmainForm> window;
};

// A workstation of the older kind reduced to its wire: it greets and reads lines.
struct PlainClient {
    explicit PlainClient(quint16 port) {
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(5000))
            socket.write(ToUTF8Encode(QStringLiteral("老工作站")) + "\r\n");
    }
    // The next line the relay passed on, decoded; a missing or broken line reads as what it was.
    QString nextText() {
        const QByteArray line = RelayStandIn::lineFrom(&socket);
        return isWireLine(line) ? ToUTF8Decode(line)
                                : QStringLiteral("(not a wire line) ") + QString::fromLatin1(line);
    }
    QTcpSocket socket;
};

// The time the receive ticks leave a notice to arrive, and then some: twice the tick.
constexpr int beyondTwoTicksMs = 2500;

} // namespace

class TestLiveBedBoard : public QObject {
    Q_OBJECT

    TestDatabase &db = TestDatabase::instance();
    std::unique_ptr<RelayProgram> relay;

    // The relay passes lines only to workstations it has heard greet.
    static void letTheGreetingsArrive() { QTest::qWait(200); }

private slots:
    void initTestCase() {
        relay = std::make_unique<RelayProgram>(QStringList{QStringLiteral("--listen"),
                                                           QStringLiteral("127.0.0.1"),
                                                           QStringLiteral("--port"), QStringLiteral("0")});
        QVERIFY2(QTest::qWaitFor([this] { return relay->port() != 0; }, 10000), relay->errors.constData());
    }
    void cleanupTestCase() { relay.reset(); }
    void init() {
        db.freshWard(bedWardSql());
        db.run(QStringLiteral("UPDATE jb.hlbz SET txdk = '%1'").arg(relay->port()));
    }

    void aMoveShowsOnTheOtherLiveWorkstationWithinTwoSeconds() {
        Workstation a(true);
        Workstation b(true);
        QVERIFY(a.connected());
        QVERIFY(b.connected());
        letTheGreetingsArrive();
        b.select(QStringLiteral("1床"));
        QCOMPARE(b.window->freeBedLabel(0)->text(), QStringLiteral("空地方男床1张"));
        QCOMPARE(b.window->freeBedLabel(1)->text(), QStringLiteral("空地方女床2张"));

        a.move(QStringLiteral("1床"), QStringLiteral("2床"));
        QCOMPARE(a.patientIn(QStringLiteral("2床")), QStringLiteral("张三"));
        QTRY_COMPARE_WITH_TIMEOUT(b.patientIn(QStringLiteral("2床")), QStringLiteral("张三"), 2000);
        QCOMPARE(b.patientIn(QStringLiteral("1床")), QString());
        // The free-bed counts follow: 1床 (a civilian male bed) is free, 2床 (female) taken.
        QCOMPARE(b.window->freeBedLabel(0)->text(), QStringLiteral("空地方男床2张"));
        QCOMPARE(b.window->freeBedLabel(1)->text(), QStringLiteral("空地方女床1张"));
        // The selected bed stays selected, and its record is the one now stored.
        QCOMPARE(b.selectedBed(), QStringLiteral("1床"));
        QVERIFY(b.data->Ctemp.locate(QStringLiteral("mc"), QStringLiteral("2床")));
        QCOMPARE(b.data->Ctemp.text(QStringLiteral("byxm")), QStringLiteral("张三"));
        // Neither board shows the notice.
        QVERIFY(a.window->boardTab()->messageView()->toPlainText().isEmpty());
        QVERIFY(b.window->boardTab()->messageView()->toPlainText().isEmpty());
        QVERIFY(!b.window->newMessageSignalOn());
        QVERIFY(a.prompter.calls.isEmpty());
        QVERIFY(b.prompter.calls.isEmpty());
    }

    void aDragUnderWayWaitsForItsDrop() {
        Workstation a(true);
        Workstation b(true);
        QVERIFY(a.connected());
        QVERIFY(b.connected());
        letTheGreetingsArrive();
        // On b a drag of 3床 has started and is over the view.
        QWidget *viewport = b.view()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, b.pointOf(QStringLiteral("3床")));
        std::unique_ptr<QMimeData> mime(b.items().mimeData(b.view()->selectionModel()->selectedIndexes()));
        QVERIFY(mime);
        QDragEnterEvent enter(b.pointOf(QStringLiteral("3床")), Qt::MoveAction, mime.get(), Qt::LeftButton,
                              {});
        QApplication::sendEvent(viewport, &enter);
        QVERIFY(b.window->bedDragUnderWay());

        a.move(QStringLiteral("1床"), QStringLiteral("2床"));
        QTest::qWait(beyondTwoTicksMs);
        QCOMPARE(b.patientIn(QStringLiteral("1床")), QStringLiteral("张三"));
        QCOMPARE(b.patientIn(QStringLiteral("3床")), QStringLiteral("王芳"));

        // The drop moves 王芳 and then shows a's move.
        QDropEvent drop(b.pointOf(QStringLiteral("5床")), Qt::MoveAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &drop);
        QVERIFY(drop.isAccepted());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, b.pointOf(QStringLiteral("5床")));
        QVERIFY(!b.window->bedDragUnderWay());
        QTRY_COMPARE_WITH_TIMEOUT(b.patientIn(QStringLiteral("2床")), QStringLiteral("张三"), 2000);
        QCOMPARE(b.patientIn(QStringLiteral("5床")), QStringLiteral("王芳"));
        QCOMPARE(b.selectedBed(), QStringLiteral("5床"));
        QTRY_COMPARE_WITH_TIMEOUT(a.patientIn(QStringLiteral("5床")), QStringLiteral("王芳"), 2000);
        QCOMPARE(a.patientIn(QStringLiteral("3床")), QString());
        QVERIFY(a.prompter.calls.isEmpty());
        QVERIFY(b.prompter.calls.isEmpty());
    }

    void anOpenBedEditorWaitsUntilItCloses() {
        Workstation a(true);
        Workstation b(true);
        QVERIFY(a.connected());
        QVERIFY(b.connected());
        letTheGreetingsArrive();
        b.select(QStringLiteral("5床"));
        QString editedBedMeanwhile;
        QString shownPatientMeanwhile;
        bool editorWasOpen = false;
        QTimer::singleShot(0, this, [&] {
            QWidget *editor = QApplication::activeModalWidget();
            editorWasOpen = editor != nullptr;
            a.move(QStringLiteral("1床"), QStringLiteral("2床"));
            QTest::qWait(beyondTwoTicksMs);
            editedBedMeanwhile = b.data->Ctemp.text(QStringLiteral("mc"));
            shownPatientMeanwhile = b.patientIn(QStringLiteral("1床"));
            if (editor)
                editor->findChild<QPushButton *>(QStringLiteral("Button10"))->click(); // 退出
        });
        b.window->bedEditing().ListView1DblClick();
        QVERIFY(editorWasOpen);
        // The editor kept its bed, and the view what it showed, until the editor closed.
        QCOMPARE(editedBedMeanwhile, QStringLiteral("5床"));
        QCOMPARE(shownPatientMeanwhile, QStringLiteral("张三"));
        QTRY_COMPARE_WITH_TIMEOUT(b.patientIn(QStringLiteral("2床")), QStringLiteral("张三"), 2000);
        QCOMPARE(b.patientIn(QStringLiteral("1床")), QString());
        QCOMPARE(b.selectedBed(), QStringLiteral("5床"));
        QVERIFY(a.prompter.calls.isEmpty());
        QVERIFY(b.prompter.calls.isEmpty());
    }

    void olderWorkstationsGetTheNoticeAndShowNothing() {
        Workstation a(true);
        Workstation older(false);
        PlainClient plain(relay->port());
        QVERIFY(plain.socket.state() == QAbstractSocket::ConnectedState);
        QVERIFY(a.connected());
        QVERIFY(older.connected());
        letTheGreetingsArrive();

        a.move(QStringLiteral("1床"), QStringLiteral("2床"));
        const MessageFields notice = readMessageLine(plain.nextText());
        // A department field no department code can hold: longer than the code column.
        const int codeLength = db.scalar(QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM "
                                                        "information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                                                        "'xytx' AND TABLE_NAME = 'yhm' AND COLUMN_NAME = "
                                                        "'ksmpy_1'"))
                                   .toInt();
        QCOMPARE(codeLength, 20);
        QVERIFY(notice.department.toUtf8().size() > codeLength);
        QCOMPARE(notice.header, QStringLiteral("XNK"));
        QCOMPARE(notice.body.split(QLatin1Char(',')),
                 (QStringList{QStringLiteral("2"), QStringLiteral("1")}));

        // The older workstation read it on its tick and shows nothing, and its beds are as they were.
        QTest::qWait(beyondTwoTicksMs);
        QVERIFY(older.window->boardTab()->messageView()->toPlainText().isEmpty());
        QVERIFY(!older.window->newMessageSignalOn());
        QCOMPARE(older.patientIn(QStringLiteral("1床")), QStringLiteral("张三"));
        QVERIFY(older.prompter.calls.isEmpty());
        // A message after it reaches both.
        a.sendMessage(QStringLiteral("请到护士站"));
        QVERIFY(plain.nextText().contains(QStringLiteral("     请到护士站ò")));
        QTRY_VERIFY_WITH_TIMEOUT(
            older.window->boardTab()->messageView()->toPlainText().contains(QStringLiteral("请到护士站")),
            5000);
        QVERIFY(a.prompter.calls.isEmpty());
    }

    void withLiveOffNothingIsSent() {
        Workstation a(false);
        PlainClient plain(relay->port());
        QVERIFY(plain.socket.state() == QAbstractSocket::ConnectedState);
        QVERIFY(a.connected());
        letTheGreetingsArrive();
        a.move(QStringLiteral("1床"), QStringLiteral("2床"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT mc FROM jb.cwbh WHERE id = 1")).toString(),
                 QStringLiteral("2床"));
        // The first line the relay passes on is the message sent after the move.
        a.sendMessage(QStringLiteral("之后的留言"));
        const MessageFields first = readMessageLine(plain.nextText());
        QCOMPARE(first.department, QStringLiteral("XNK"));
        QCOMPARE(first.body, QStringLiteral("     之后的留言"));
        QVERIFY(a.prompter.calls.isEmpty());
    }
};

QTEST_MAIN(TestLiveBedBoard)
#include "tst_live_bed_board.moc"
