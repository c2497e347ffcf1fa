// The message board against the test server and real sockets on 127.0.0.1: sending with its stored
// copy and trail row, the receive tick and its failure path, two workstations through the real relay, the
// styling kept in yh.ini and the day lists read back from djly.
#include "common/clock.h"
#include "common/errors.h"
#include "common/gbk.h"
#include "common/ini_file.h"
#include "common/ward_context.h"
#include "common/wire_form.h"
#include "db/data.h"
#include "messages/colour_text.h"
#include "messages/message_board.h"
#include "messages/message_line.h"
#include "messages/rich_text.h"
#include "support/relay_program.h"
#include "support/relay_stand_in.h"
#include "support/scripted_prompter.h"
#include "support/test_database.h"
#include "support/trail_rows.h"
#include "support/ward_fixtures.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The tab as the board writes on it; the dialogs answer from the test.
class RecordingBoardView : public BoardView {
public:
    // One recorded append. The two optional marks tell the three ways of writing apart: a font is
    // set, ownFormat is true, or neither, which is a line that goes on in the format in force.
    struct Line {
        QString text;
        std::optional<BoardFont> font; // nothing: the format in force at the end, or the view's own
        bool ownFormat = false;        // in the view's own format
    };
    QList<Line> lines;
    QString input;
    bool inputFocused = false;
    std::optional<BoardFont> inputFont;
    QColor inputBackground;
    QColor viewBackground;
    std::optional<BoardFont> fontAnswer;
    std::optional<QColor> colourAnswer;
    std::optional<BoardFont> fontPreset;
    std::optional<QColor> colourPreset;

    // Only the texts, in the order written, so a test can compare the whole view with one list.
    QStringList texts() const {
        QStringList shown;
        for (const Line &line : lines)
            shown << line.text;
        return shown;
    }
    // The three append calls record the same text with different marks, so a test sees which one
    // the board chose as well as what it wrote.
    void appendLine(const QString &text) override { lines.append({text, std::nullopt}); }
    void appendLine(const QString &text, const BoardFont &font) override { lines.append({text, font}); }
    void appendOwnLine(const QString &text) override { lines.append({text, std::nullopt, true}); }
    // Really empties the record: the day list test puts a line in first and expects it to be gone
    // afterwards.
    void clearMessages() override { lines.clear(); }
    QString inputText() const override { return input; }
    // Sets a flag besides clearing, because an empty input alone would not show that the focus was
    // asked for.
    void clearInputAndFocus() override {
        input.clear();
        inputFocused = true;
    }
    void setInputFont(const BoardFont &font) override { inputFont = font; }
    void setInputBackground(const QColor &colour) override { inputBackground = colour; }
    void setViewBackground(const QColor &colour) override { viewBackground = colour; }
    // Keeps the font the dialog was opened with and returns the prepared answer at once. While
    // fontAnswer holds nothing, the call stands for Cancel.
    std::optional<BoardFont> chooseFont(const BoardFont &font) override {
        fontPreset = font;
        return fontAnswer;
    }
    // Works like chooseFont, but both colour dialogs come through here, so colourPreset holds the
    // preset of the last one opened.
    std::optional<QColor> chooseColour(const QColor &colour) override {
        colourPreset = colour;
        return colourAnswer;
    }
};

class RecordingBoardWindow : public BoardWindow {
public:
    // The defaults describe a window that is shown with another tab in front. In that state an
    // arriving message switches the signal on.
    bool normal = true;
    bool boardTab = false;
    // Holds nothing until the board switches the signal, which keeps "not touched" apart from
    // "switched off". Tests reset it to see whether a single tick touches it.
    std::optional<bool> signal; // the last switch of the new-message signal
    // Counted instead of acted on, so a test can go on ticking after the request and see that no
    // second one follows.
    int closeRequests = 0;

    bool shownNormally() const override { return normal; }
    bool boardTabShowing() const override { return boardTab; }
    void setNewMessageSignal(bool on) override { signal = on; }
    void closeAfterConnectionFailure() override { ++closeRequests; }
};

// One workstation: its program folder, data module, board and the doubles of tab and window.
struct Workstation {
    // The order matters: the program folder is written first, then the live switch in use.ini, and
    // only then are the data module and the board built on that folder.
    explicit Workstation(const QString &user, const QString &dept, bool live = false) {
        TestDatabase::instance().writeProgramFolder(folder.path());
        if (live) {
            IniFile ini(folder.filePath(QStringLiteral("use.ini")));
            ini.setValue(QStringLiteral("servers"), QStringLiteral("live"), QStringLiteral("1"));
            ini.save();
        }
        data = connectedDataModule(folder.path());
        // Filled in before the board is built, so the board finds the user and department whether
        // it reads them at once or later.
        ward.userName = user;
        ward.deptCode = dept;
        board = std::make_unique<MessageBoard>(*data, prompter, ward, view, window);
        // The lambda keeps a pointer to this Workstation, so the object must stay where it was
        // built. Each call adds one inner list, which lets a test count the calls as well as the
        // beds.
        board->bedsWrittenElsewhere = [this](const QList<qlonglong> &ids) { bedsHanded.append(ids); };
    }
    // connectRelay returns before the connection stands, so the event loop has to run until the
    // client reports it. The result is false after 5 s, and callers wrap it in QVERIFY.
    bool connect() {
        board->connectRelay();
        return QTest::qWaitFor([this] { return board->client().isConnected(); }, 5000);
    }
    // Runs receive ticks until the view holds count lines (5 s at most).
    bool tickUntilLines(int count) {
        // The tick sits inside the condition, so at least one runs even if the view already holds
        // count lines. A tick shows at most one message, which is two lines, so asking for 2 with
        // several messages waiting stops after the first and leaves the rest for later ticks.
        return QTest::qWaitFor(
            [&] {
                board->Timer1Timer();
                return view.lines.size() >= count;
            },
            5000);
    }
    // Goes the way of the user: text into the input box, then the button. What BitBtn2Click throws
    // reaches the caller, so tests that expect a refusal set the input and click themselves.
    void send(const QString &text) {
        view.input = text;
        board->BitBtn2Click();
    }

    QTemporaryDir folder;
    std::unique_ptr<Tdata1> data;
    WardContext ward;
    ScriptedPrompter prompter;
    RecordingBoardView view;
    RecordingBoardWindow window;
    // Declared after the data module, ward, prompter, view and window it was given, and so
    // destroyed before them.
    std::unique_ptr<MessageBoard> board;
    QList<QList<qlonglong>> bedsHanded; // what each tick handed on of the bed notices
};

// Takes text and not a number, so that unusable settings can be stored too. There is no WHERE, so
// every row of jb.hlbz gets the value. The text goes into the statement as it is and must not
// contain a quote.
void setRelayPort(const QString &txdk) {
    TestDatabase::instance().run(QStringLiteral("UPDATE jb.hlbz SET txdk = '%1'").arg(txdk));
}

QString wardSql() {
    return loginWardSql();
}

// A complete line as the relay would pass it on, with a fixed time and sender, so its header shows
// as "08:30:15 李明: ". The closing CR LF is part of it: without a line end the board keeps the
// bytes waiting.
QByteArray messageLine(const QString &dept, const QString &text) {
    return ToUTF8Encode(
               buildMessageLine(dept, QTime(8, 30, 15), QStringLiteral("李明"), defaultFontText, text)) +
           "\r\n";
}

// The sender named here differs from the workstation under test. The board skips its own notices,
// so one with its own mark would not be handed on.
QByteArray noticeLine(const QString &dept, const QList<qlonglong> &ids) {
    return ToUTF8Encode(buildBedNotice({dept, QStringLiteral("another workstation"), ids})) + "\r\n";
}

// The whole call that a broken connection has to produce: text, title and icon. Tests compare
// against all of it, so a change of wording in the board shows up here.
const ScriptedPrompter::Call failureMessage = ScriptedPrompter::told(
    QStringLiteral("网络连接故障，即将关闭程序！"), QStringLiteral("Vexbel系统"), Prompter::Icon::None);

} // namespace

class TestMessageBoard : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test and each data row. The row counts checked below, such as
    // exactly one stored message, depend on starting from a fresh ward.
    void init() {
        TestDatabase::instance().freshWard(wardSql());
        Clock::set(nullptr);
    }
    // Runs after a failed check as well. The fixed clocks are local variables of their tests, so
    // the pointer to one must not stay set for the next test.
    void cleanup() { Clock::set(nullptr); }

    void relayPortComesFromTheWardSettings_data() {
        QTest::addColumn<QString>("txdk");
        QTest::addColumn<int>("port"); // 0: refused
        // An empty setting is allowed and means port 7111, unlike text that is no number, which is
        // refused.
        QTest::newRow("empty") << QString() << 7111;
        QTest::newRow("set") << QStringLiteral("7200") << 7200;
        QTest::newRow("spaces around") << QStringLiteral(" 7201 ") << 7201;
        QTest::newRow("not a number") << QStringLiteral("71a1") << 0;
        // 70000 is a number but lies above 65535, the highest port there is.
        QTest::newRow("out of range") << QStringLiteral("70000") << 0;
    }
    void relayPortComesFromTheWardSettings() {
        QFETCH(QString, txdk);
        QFETCH(int, port);
        setRelayPort(txdk);
        Workstation ws(QStringLiteral("孔琴"), QStringLiteral("XNK"));
        if (port == 0) {
            // The setting is judged before any connecting starts: the call throws and the client
            // is left idle, without an attempt under way.
            QVERIFY_THROWS_EXCEPTION(WardError, ws.board->connectRelay());
            QVERIFY(!ws.board->client().isConnecting());
        } else {
            // Only asks for the port. Nothing listens on these ports, so connecting would add a
            // failure that has nothing to do with reading the setting.
            QCOMPARE(ws.board->relayPort(), port);
        }
    }

    void connectingGreetsWithTheUserName() {
        RelayStandIn relay;
        setRelayPort(QString::number(relay.port()));
        Workstation ws(QStringLiteral("孔琴"), QStringLiteral("XNK"));
        QVERIFY(ws.connect());
        // The user name is the first line after connecting, encoded like a message. Tests that
        // look at later lines have to take this one off first.
        QCOMPARE(relay.lineFrom(relay.client(0)), ToUTF8Encode(QStringLiteral("孔琴")));
        QCOMPARE(ws.prompter.calls.size(), 0);
    }

    void aRelayThatCannotBeReachedIsShown() {
        quint16 closedPort = 0;
        {
            // Listening without a port number makes the system choose a free one. The probe closes
            // at the end of the block, so the port is known but nobody listens there and the
            // connection is refused.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            closedPort = probe.serverPort();
        }
        setRelayPort(QString::number(closedPort));
        Workstation ws(QStringLiteral("孔琴"), QStringLiteral("XNK"));
        ws.board->connectRelay(); // returns at once; the failure comes later
        // The failure arrives through the event loop, which the QTRY macro keeps running while it
        // waits.
        QTRY_COMPARE_WITH_TIMEOUT(ws.prompter.calls.size(), 1, 5000);
        QCOMPARE(ws.prompter.calls[0],
                 ScriptedPrompter::told(
                     QStringLiteral("无法连接留言服务器 127.0.0.1:%1：对方拒绝连接，留言服务没有运行.")
                         .arg(closedPort),
                     QStringLiteral("Vexbel系统"), Prompter::Icon::Error));
        QVERIFY(!ws.board->client().isConnected());
        // The refresh tries again.
        ws.board->reconnectRelay();
        // Two calls in all: a second failed attempt is reported again and not swallowed because
        // the first was already shown.
        QTRY_COMPARE_WITH_TIMEOUT(ws.prompter.calls.size(), 2, 5000);
    }

    void sendingStoresACopyAndSendsTheLine_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("chinese") << QStringLiteral("3床患者明早出院，请准备出院带药");
        // Spaces count as text. They are stored, sent and written to the trail unchanged, while a
        // truly empty input sends nothing.
        QTest::newRow("only spaces") << QStringLiteral("   ");
    }
    void sendingStoresACopyAndSendsTheLine() {
        QFETCH(QString, typed);
        RelayStandIn relay;
        setRelayPort(QString::number(relay.port()));
        Workstation ws(QStringLiteral("孔琴"), QStringLiteral("XNK"));
        // The workstation's clock is a day off: the message carries the server's time.
        FixedClock clock(QDateTime(QDate(2020, 1, 1), QTime(3, 4, 5)));
        Clock::set(&clock);
        // The same text is expected back in the sent line. Stored in yh.ini, it becomes the input
        // font only through restoreBoardStyle, which therefore has to run before sending.
        const QString fontText = QStringLiteral("000000FFFFFFFFEC000F28610002黑体");
        IniFile ini(yhIniPath(ws.folder.path()));
        ini.setValue(QStringLiteral("当前用户"), QStringLiteral("font"), fontText);
        ini.save();
        ws.board->restoreBoardStyle();
        QVERIFY(ws.connect());
        QTcpSocket *peer = relay.client(0);
        relay.lineFrom(peer); // the greeting
        ws.data->trail.setWorkstation(trailWorkstation());
        // Read before the message goes out, so the trail row cannot be older than this.
        const QDateTime from = serverNow();

        ws.send(typed);

        TestDatabase &db = TestDatabase::instance();
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.djly")).toInt(), 1);
        // The trail has the department and the text as typed, not its rich text.
        checkOnlyTrailRow({TrailAction::MessageSent,
                           QString(),
                           QString(),
                           QString(),
                           {{QStringLiteral("ksmpy"), QString(), QStringLiteral("XNK")},
                            {QStringLiteral("lynr"), QString(), typed}}},
                          from);
        const QDateTime sent = db.scalar(QStringLiteral("SELECT lysj FROM jb.djly")).toDateTime();
        // One minute leaves room for a slow run, while a time taken from the workstation's fixed
        // clock in 2020 would be years off.
        QVERIFY(qAbs(sent.secsTo(db.scalar(QStringLiteral("SELECT NOW()")).toDateTime())) < 60);
        // The date column has to be the day of the time column and not the workstation's day,
        // which is 2020-01-01 here.
        QCOMPARE(db.scalar(QStringLiteral("SELECT lyrq FROM jb.djly")).toDate(), sent.date());
        // Compared as bytes in hexadecimal, so the check sees how the name is stored and not what
        // a character set conversion on the way back makes of it.
        QCOMPARE(db.hexOf(QStringLiteral("SELECT lyry FROM jb.djly")),
                 QString::fromLatin1(gbk::encode(u"孔琴").toHex().toUpper()));
        QCOMPARE(db.scalar(QStringLiteral("SELECT ksmpy FROM jb.djly")).toString(), QStringLiteral("XNK"));
        // The copy is stored as rich text. It is fetched as hexadecimal for the same reason and
        // then parsed, so both the text and the font it was written with can be checked.
        const RichTextContent stored = readRichText(
            QByteArray::fromHex(db.hexOf(QStringLiteral("SELECT lynr FROM jb.djly")).toLatin1()));
        QCOMPARE(stored.plainText, typed);
        QCOMPARE(stored.firstFormat.face, ws.board->inputFont().face);
        QCOMPARE(stored.firstFormat.size, ws.board->inputFont().size);

        const QString line = ToUTF8Decode(relay.lineFrom(peer));
        // Built with the time of the stored row, so the copy and the sent line must carry the same
        // second. The font text goes out exactly as it was kept in yh.ini.
        QCOMPARE(line, buildMessageLine(QStringLiteral("XNK"), sent.time(), QStringLiteral("孔琴"), fontText,
                                        typed));
        // The comparison above uses buildMessageLine itself and would follow any change in it.
        // This one spells out the markers: the department between ū and ù, the header between ā
        // and à, then ē before the font text.
        QVERIFY(line.startsWith(
            QStringLiteral("ūXNKù ā%1 孔琴: à  ē").arg(sent.toString(QStringLiteral("HH:mm:ss")))));
        QVERIFY(ws.view.input.isEmpty());
        QVERIFY(ws.view.inputFocused);
        // The sender's own message comes back only through the relay.
        QVERIFY(ws.view.lines.isEmpty());
        QCOMPARE(ws.prompter.calls.size(), 0);
    }

    void anEmptyInputSendsNothing() {
        RelayStandIn relay;
        setRelayPort(QString::number(relay.port()));
        Workstation ws(QStringLiteral("孔琴"), QStringLiteral("XNK"));
        QVERIFY(ws.connect());
        QTcpSocket *peer = relay.client(0);
        // Takes the greeting off the socket, otherwise it could be mistaken for something the
        // empty input sent.
        relay.lineFrom(peer);
        ws.send(QString());
        // Nothing arriving can only be shown by waiting, so this costs 300 ms whenever the test
        // passes.
        QVERIFY(!peer->waitForReadyRead(300));
        QCOMPARE(TestDatabase::instance().scalar(QStringLiteral("SELECT COUNT(*) FROM jb.djly")).toInt(), 0);
    }

    void aRefusedTrailRowStoresAndSendsNothing() {
        RelayStandIn relay;
        setRelayPort(QString::number(relay.port()));
        Workstation ws(QStringLiteral("孔琴"), QStringLiteral("XNK"));
        QVERIFY(ws.connect());
        QTcpSocket *peer = relay.client(0);
        relay.lineFrom(peer);
        TestDatabase &db = TestDatabase::instance();
        // Makes the server refuse just the trail row. Inserting into jb.djly alone would still
        // succeed, so a copy left behind would show that the two writes do not stand or fall
        // together.
        db.admin().executeText(
            QStringLiteral("CREATE TRIGGER jb.refuse_trail BEFORE INSERT ON jb.czjl FOR EACH ROW "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no trail'"));
        ws.view.input = QStringLiteral("请回电话");
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ws.board->BitBtn2Click());
        // Removed before the second click below, which needs the trail table to accept rows again.
        db.run(QStringLiteral("DROP TRIGGER jb.refuse_trail"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.djly")).toInt(), 0);
        QCOMPARE(trailRowCount(), 0);
        QVERIFY(!peer->waitForReadyRead(300));
        // The input is cleared only after a successful send. That is why the second click can send
        // the same text without it being typed again.
        QCOMPARE(ws.view.input, QStringLiteral("请回电话"));
        // Sent again once the server takes it: one copy, one row.
        ws.board->BitBtn2Click();
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.djly")).toInt(), 1);
        QCOMPARE(trailRowCount(), 1);
    }

    void sendingWithoutTheRelayStoresNothing() {
        Workstation ws(QStringLiteral("孔琴"), QStringLiteral("XNK"));
        ws.view.input = QStringLiteral("请回电话");
        // No relay was connected here. The refusal comes before anything is stored, so no copy
        // exists of a message that nobody received.
        QVERIFY_THROWS_EXCEPTION(WardError, ws.board->BitBtn2Click());
        QCOMPARE(TestDatabase::instance().scalar(QStringLiteral("SELECT COUNT(*) FROM jb.djly")).toInt(), 0);
        QCOMPARE(ws.view.input, QStringLiteral("请回电话"));
    }

    void theTickShowsOneLineOfTheDepartment() {
        RelayStandIn relay;
        setRelayPort(QString::number(relay.port()));
        Workstation ws(QStringLiteral("孔琴"), QStringLiteral("XNK"));
        QVERIFY(ws.connect());
        QTcpSocket *peer = relay.client(0);
        // Unlike messageLine it carries a font that differs from the default, so the checks can
        // tell the message's own font from a fallback. In the font text 000000FF becomes the
        // colour and 000C, hexadecimal for 12, the size.
        const auto message = [](const QString &dept, const QString &text) {
            return ToUTF8Encode(buildMessageLine(dept, QTime(8, 30, 15), QStringLiteral("李明"),
                                                 QStringLiteral("000000FFFFFFFFF2000C00010002宋体"), text)) +
                   "\r\n";
        };
        peer->write(message(QStringLiteral("XNK"), QStringLiteral("第一条")) +
                    message(QStringLiteral("GK"), QStringLiteral("骨科的")) +
                    message(QStringLiteral("XNK"), QStringLiteral("第二条")));
        // The last line arrives in two pieces: the first stays buffered.
        const QByteArray third = message(QStringLiteral("XNK"), QStringLiteral("第三条"));
        // Twenty bytes without a line end. The board may not treat them as a line, nor as an
        // error, until the rest has come.
        peer->write(third.left(20));
        peer->flush();

        // Stops after the first message although more lines were written, because one tick shows
        // one message.
        QVERIFY(ws.tickUntilLines(2));
        // A message takes two lines in the view: the header, then the body with five spaces in
        // front.
        QCOMPARE(ws.view.texts(),
                 (QStringList{QStringLiteral("08:30:15 李明: "), QStringLiteral("     第一条")}));
        QVERIFY(!ws.view.lines[0].font);
        QVERIFY(!ws.view.lines[0].ownFormat); // a live header goes on in the format in force
        // Only the body is written in the font that came with the message.
        QCOMPARE(ws.view.lines[1].font->colour, 0x000000FFu);
        QCOMPARE(ws.view.lines[1].font->size, 12);
        QCOMPARE(ws.view.lines[1].font->style, int(BoardFont::Bold));
        QCOMPARE(ws.window.signal, std::optional<bool>(true));

        // The other department's line takes a tick of its own and changes nothing.
        ws.window.signal.reset();
        ws.board->Timer1Timer();
        QCOMPARE(ws.view.lines.size(), 2);
        QVERIFY(!ws.window.signal);

        QVERIFY(ws.tickUntilLines(4));
        QCOMPARE(ws.view.lines[3].text, QStringLiteral("     第二条"));
        for (int tick = 0; tick < 5; ++tick)
            ws.board->Timer1Timer();
        QCOMPARE(ws.view.lines.size(), 4); // the partial line waits
        // Continues at byte 20, where the first piece stopped, so the two pieces join to the
        // original line.
        peer->write(third.mid(20));
        QVERIFY(ws.tickUntilLines(6));
        QCOMPARE(ws.view.lines[5].text, QStringLiteral("     第三条"));
        QCOMPARE(ws.prompter.calls.size(), 0);
    }

    void theSignalFollowsTheWindow_data() {
        QTest::addColumn<bool>("normal");
        QTest::addColumn<bool>("boardTab");
        QTest::addColumn<bool>("signal");
        // The only case without a signal: the window is shown and the board tab is in front, so
        // the message is already seen.
        QTest::newRow("board tab, shown") << true << true << false;
        QTest::newRow("bed tab, shown") << true << false << true;
        // The board tab alone is not enough. With the window in the tray nobody sees it, so the
        // signal goes on.
        QTest::newRow("board tab, in the tray") << false << true << true;
    }
    void theSignalFollowsTheWindow() {
        QFETCH(bool, normal);
        QFETCH(bool, boardTab);
        QFETCH(bool, signal);
        RelayStandIn relay;
        setRelayPort(QString::number(relay.port()));
        Workstation ws(QStringLiteral("孔琴"), QStringLiteral("XNK"));
        ws.window.normal = normal;
        ws.window.boardTab = boardTab;
        QVERIFY(ws.connect());
        relay.client(0)->write(
            ToUTF8Encode(buildMessageLine(QStringLiteral("XNK"), QTime(9, 0), QStringLiteral("李明"),
                                          defaultFontText, QStringLiteral("好"))) +
            "\r\n");
        QVERIFY(ws.tickUntilLines(2));
        // The first row expects an explicit switch to off. A board that simply did not call the
        // window would leave nothing here and fail.
        QCOMPARE(ws.window.signal, std::optional<bool>(signal));
    }

    // The line is properly encoded and only lacks the markers, so it passes as a message for no
    // department. Text that is not encoded at all ends the connection, as the next test shows.
    void aLineWithoutMarkersIsIgnored() {
        RelayStandIn relay;
        setRelayPort(QString::number(relay.port()));
        Workstation ws(QStringLiteral("孔琴"), QStringLiteral("XNK"));
        QVERIFY(ws.connect());
        QTcpSocket *peer = relay.client(0);
        // A line without markers has an empty department; the message after it is shown.
        peer->write(ToUTF8Encode(QStringLiteral("只是一行字")) + "\r\n" +
                    ToUTF8Encode(buildMessageLine(QStringLiteral("XNK"), QTime(9, 0), QStringLiteral("李明"),
                                                  defaultFontText, QStringLiteral("之后的"))) +
                    "\r\n");
        QVERIFY(ws.tickUntilLines(2));
        QCOMPARE(ws.view.texts(),
                 (QStringList{QStringLiteral("09:00:00 李明: "), QStringLiteral("     之后的")}));
        QCOMPARE(ws.prompter.calls.size(), 0);
        // The odd line must not have led into the failure path, which would have dropped the
        // connection.
        QVERIFY(ws.board->client().isConnected());
    }

    void aBrokenConnectionFailsOnce_data() {
        QTest::addColumn<QByteArray>("sent"); // sent by the relay before anything else happens
        QTest::addColumn<bool>("relayCloses");
        QTest::addColumn<int>("linesShown");
        // Bare text with a space is not in the encoded form, so it counts as a broken connection,
        // not as a line to skip.
        QTest::newRow("plain text") << QByteArray("hello world\r\n") << false << 0;
        // The line breaks off inside the encoding: ZZ is not a hexadecimal byte.
        QTest::newRow("bad piece") << QByteArray("%E5%A5%ZZ\r\n") << false << 0;
        // The header is shown before the font text is read.
        QTest::newRow("broken font text")
            << (ToUTF8Encode(QStringLiteral("ūXNKù ā08:00:00 李明: à  ēFF000008è  ō     好ò")) + "\r\n")
            << false << 1;
        // Nothing is sent in this row; the closed socket alone has to lead to the same message and
        // the same close request.
        QTest::newRow("relay goes away") << QByteArray() << true << 0;
    }
    void aBrokenConnectionFailsOnce() {
        QFETCH(QByteArray, sent);
        QFETCH(bool, relayCloses);
        QFETCH(int, linesShown);
        RelayStandIn relay;
        setRelayPort(QString::number(relay.port()));
        Workstation ws(QStringLiteral("孔琴"), QStringLiteral("XNK"));
        QVERIFY(ws.connect());
        QTcpSocket *peer = relay.client(0);
        if (!sent.isEmpty()) {
            peer->write(sent);
            peer->flush();
        }
        if (relayCloses)
            peer->close();
        // The failure is raised from the tick, so ticks go on until the prompter has been called.
        QVERIFY(QTest::qWaitFor(
            [&] {
                ws.board->Timer1Timer();
                return !ws.prompter.calls.isEmpty();
            },
            5000));
        QCOMPARE(ws.prompter.calls, QList<ScriptedPrompter::Call>{failureMessage});
        QCOMPARE(ws.window.closeRequests, 1);
        // The exit question was answered No: the program goes on without the connection.
        for (int tick = 0; tick < 5; ++tick) {
            ws.board->Timer1Timer();
            QTest::qWait(20);
        }
        QCOMPARE(ws.prompter.calls.size(), 1);
        QCOMPARE(ws.window.closeRequests, 1);
        // Holds for the rows where the relay kept its end open too: the board itself gives up the
        // connection.
        QVERIFY(!ws.board->client().isConnected());
        // The broken font text leaves its header in the view; what was shown before the failure is
        // not taken back.
        QCOMPARE(ws.view.lines.size(), linesShown);
    }

    void bedNoticesGoOutOnlyWhenLive_data() {
        QTest::addColumn<bool>("live");
        QTest::newRow("live") << true;
        QTest::newRow("not live") << false;
    }
    void bedNoticesGoOutOnlyWhenLive() {
        QFETCH(bool, live);
        RelayStandIn relay;
        setRelayPort(QString::number(relay.port()));
        Workstation ws(QStringLiteral("孔琴"), QStringLiteral("XNK"), live);
        QCOMPARE(ws.board->live(), live);
        QVERIFY(ws.connect());
        QTcpSocket *peer = relay.client(0);
        relay.lineFrom(peer); // the greeting
        // Announcing first and sending afterwards makes the message a mark in the stream. When not
        // live, the very next line must already be the message, which proves without waiting that
        // no notice went out.
        ws.board->announceBedsWritten({3, 7});
        ws.send(QStringLiteral("之后的"));
        // The first line after the greeting: the notice when live, otherwise the message.
        QByteArray line = relay.lineFrom(peer);
        QVERIFY2(isWireLine(line), line.constData());
        if (live) {
            // The notice travels as an ordinary message line and is recognised only after that
            // line has been read, so the three steps are undone in this order.
            const std::optional<BedNotice> notice = readBedNotice(readMessageLine(ToUTF8Decode(line)));
            QVERIFY(notice);
            QCOMPARE(notice->department, QStringLiteral("XNK"));
            QCOMPARE(notice->bedIds, (QList<qlonglong>{3, 7}));
            // Its own notice, passed back as the relay does, is nothing to re-read; another's is.
            peer->write(line + "\r\n" + noticeLine(QStringLiteral("XNK"), {5}));
            // The notice is dealt with, so the variable moves on to the message and the check
            // after the block fits both rows.
            line = relay.lineFrom(peer);
            QVERIFY2(isWireLine(line), line.constData());
        }
        QCOMPARE(readMessageLine(ToUTF8Decode(line)).body, QStringLiteral("     之后的"));
        if (live) {
            QVERIFY(QTest::qWaitFor(
                [&] {
                    ws.board->Timer1Timer();
                    return !ws.bedsHanded.isEmpty();
                },
                5000));
            // Beds 3 and 7 came back in the board's own notice and must be missing. Had that
            // notice been passed on, they would be in this list beside or before bed 5.
            QCOMPARE(ws.bedsHanded, (QList<QList<qlonglong>>{{5}}));
        }
        QCOMPARE(ws.prompter.calls.size(), 0);
    }

    void bedNoticesNeverDelayAMessage() {
        RelayStandIn relay;
        setRelayPort(QString::number(relay.port()));
        Workstation ws(QStringLiteral("孔琴"), QStringLiteral("XNK"), true);
        QVERIFY(ws.connect());
        QTcpSocket *peer = relay.client(0);
        // The notices stand before, between and behind the messages, one of them for another
        // department. That shows whether the tick looks past a message that has to wait.
        peer->write(noticeLine(QStringLiteral("XNK"), {1, 2}) +
                    messageLine(QStringLiteral("XNK"), QStringLiteral("第一条")) +
                    noticeLine(QStringLiteral("XNK"), {3}) + noticeLine(QStringLiteral("GK"), {9}) +
                    messageLine(QStringLiteral("XNK"), QStringLiteral("第二条")) +
                    noticeLine(QStringLiteral("XNK"), {4}));
        peer->flush();
        // The single tick below can only work on what is already in the buffer, so the pause has
        // to come first.
        QTest::qWait(200); // all of it has arrived

        // One tick hands on every notice of the department and still shows one message.
        ws.board->Timer1Timer();
        QCOMPARE(ws.view.texts(),
                 (QStringList{QStringLiteral("08:30:15 李明: "), QStringLiteral("     第一条")}));
        // One call with the beds of three notices in order of arrival. Bed 4 stood behind the
        // second message and is still included; bed 9 belongs to GK and is left out.
        QCOMPARE(ws.bedsHanded, (QList<QList<qlonglong>>{{1, 2, 3, 4}}));
        QCOMPARE(ws.window.signal, std::optional<bool>(true));
        ws.board->Timer1Timer();
        QCOMPARE(ws.view.lines.size(), 4);
        QCOMPARE(ws.view.lines[3].text, QStringLiteral("     第二条"));
        // Still the one call from before: a tick that finds no notices does not hand on an empty
        // list.
        QCOMPARE(ws.bedsHanded.size(), 1);
        // Nothing is left in the buffer, so this tick must add neither a line nor a repeat.
        ws.board->Timer1Timer();
        QCOMPARE(ws.view.lines.size(), 4);
        QCOMPARE(ws.prompter.calls.size(), 0);
    }

    void aBoardThatIsNotLiveDropsABedNoticeAsAnotherDepartments() {
        RelayStandIn relay;
        setRelayPort(QString::number(relay.port()));
        // Built without the live switch, which is the only difference from the test before.
        Workstation ws(QStringLiteral("孔琴"), QStringLiteral("XNK"));
        QVERIFY(ws.connect());
        QTcpSocket *peer = relay.client(0);
        peer->write(noticeLine(QStringLiteral("XNK"), {1}) +
                    messageLine(QStringLiteral("XNK"), QStringLiteral("之后的")));
        peer->flush();
        QTest::qWait(200);
        // As on older workstations: the notice takes a tick and shows nothing.
        ws.board->Timer1Timer();
        QVERIFY(ws.view.lines.isEmpty());
        QVERIFY(!ws.window.signal);
        // The message was not lost, only put off: it needs a tick after the one the notice used
        // up.
        QVERIFY(ws.tickUntilLines(2));
        QCOMPARE(ws.view.lines[1].text, QStringLiteral("     之后的"));
        QVERIFY(ws.bedsHanded.isEmpty());
        QCOMPARE(ws.prompter.calls.size(), 0);
    }

    void twoWorkstationsSeeEveryMessageOnceInOrder() {
        // Port 0 lets the system choose, so runs do not collide. The program has to report the
        // number before it can go into the ward settings.
        RelayProgram relay({QStringLiteral("--listen"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                            QStringLiteral("0")});
        // Ten seconds, since a separate process has to start. If it does not, its error output
        // becomes the failure text.
        QVERIFY2(QTest::qWaitFor([&] { return relay.port() != 0; }, 10000), relay.errors.constData());
        setRelayPort(QString::number(relay.port()));
        Workstation first(QStringLiteral("孔琴"), QStringLiteral("XNK"));
        Workstation second(QStringLiteral("张海燕"), QStringLiteral("XNK"));
        Workstation otherWard(QStringLiteral("王建军"), QStringLiteral("GK"));
        QVERIFY(first.connect());
        QVERIFY(second.connect());
        QVERIFY(otherWard.connect());
        QTest::qWait(100); // the greetings reach the relay first

        const QStringList texts{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六")};
        for (int i = 0; i < texts.size(); ++i) {
            // The two take turns, first on even and second on odd numbers, so each view has to mix
            // its own messages with the other's.
            Workstation &sender = i % 2 == 0 ? first : second;
            sender.send(texts[i]);
            if (i == 2)
                otherWard.send(QStringLiteral("骨科留言"));
            // The next message goes out once this one came back, so the relay saw them in this order.
            QVERIFY(sender.tickUntilLines(2 * (i + 1)));
        }
        // The last message, i = 5, was sent by the second workstation. The first has seen only 10
        // lines up to here and still has to fetch it.
        QVERIFY(first.tickUntilLines(12));
        QVERIFY(second.tickUntilLines(12));
        QVERIFY(otherWard.tickUntilLines(2));
        // More ticks than needed, with time for late data, so that a message delivered twice would
        // push the counts above 12 and 2.
        for (int tick = 0; tick < 3; ++tick) {
            QTest::qWait(50);
            first.board->Timer1Timer();
            second.board->Timer1Timer();
            otherWard.board->Timer1Timer();
        }
        QCOMPARE(first.view.lines.size(), 12);
        QCOMPARE(first.view.texts(), second.view.texts());
        QStringList bodies;
        // The bodies are the odd lines, since headers and bodies alternate; trimming removes the
        // five spaces in front.
        for (int i = 1; i < first.view.lines.size(); i += 2)
            bodies << first.view.lines[i].text.trimmed();
        QCOMPARE(bodies, texts);
        QVERIFY(first.view.lines[0].text.contains(QStringLiteral("孔琴")));
        QVERIFY(first.view.lines[2].text.contains(QStringLiteral("张海燕")));
        QCOMPARE(otherWard.view.texts().last(), QStringLiteral("     骨科留言"));
        QCOMPARE(otherWard.view.lines.size(), 2);
        // Six messages of the ward and one of the other department. Each is stored once, by its
        // sender; receiving a message adds no copy.
        QCOMPARE(TestDatabase::instance().scalar(QStringLiteral("SELECT COUNT(*) FROM jb.djly")).toInt(), 7);
        QCOMPARE(first.prompter.calls.size() + second.prompter.calls.size(), 0);
    }

    void theStyleComesFromYhIni_data() {
        QTest::addColumn<QString>("font");     // empty: no key
        QTest::addColumn<QString>("colour");   // input box
        QTest::addColumn<QString>("colourjs"); // view
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("size");
        QTest::addColumn<QColor>("inputBackground");
        QTest::addColumn<QColor>("viewBackground");
        // Without the keys in yh.ini the board falls back to this font and to white for both
        // boxes.
        QTest::newRow("defaults") << QString() << QString() << QString() << QStringLiteral("宋体") << 11
                                  << QColor(Qt::white) << QColor(Qt::white);
        // A colour may be stored as a name or as a number after a dollar sign. In the font text
        // 000F is hexadecimal for the size 15.
        QTest::newRow("stored") << QStringLiteral("000000FFFFFFFFEC000F28610002黑体")
                                << QStringLiteral("clSkyBlue") << QStringLiteral("$00C0DCC0")
                                << QStringLiteral("黑体") << 15 << QColor(0xA6, 0xCA, 0xF0)
                                << QColor(0xC0, 0xDC, 0xC0);
    }
    void theStyleComesFromYhIni() {
        QFETCH(QString, font);
        QFETCH(QString, colour);
        QFETCH(QString, colourjs);
        QFETCH(QString, face);
        QFETCH(int, size);
        QFETCH(QColor, inputBackground);
        QFETCH(QColor, viewBackground);
        Workstation ws(QStringLiteral("孔琴"), QStringLiteral("XNK"));
        IniFile ini(yhIniPath(ws.folder.path()));
        const QString section = QStringLiteral("当前用户");
        // An empty font stands for all three keys: none is written and the file is not saved,
        // which gives the defaults row its starting point.
        if (!font.isEmpty()) {
            ini.setValue(section, QStringLiteral("font"), font);
            ini.setValue(section, QStringLiteral("color"), colour);
            ini.setValue(section, QStringLiteral("colorjs"), colourjs);
            ini.save();
        }
        ws.board->restoreBoardStyle();
        // Checked before the font is used below, because reading an optional that holds nothing is
        // undefined.
        QVERIFY(ws.view.inputFont);
        QCOMPARE(ws.view.inputFont->face, face);
        QCOMPARE(ws.view.inputFont->size, size);
        QCOMPARE(ws.view.inputBackground, inputBackground);
        QCOMPARE(ws.view.viewBackground, viewBackground);
    }

    void aBrokenFontTextKeepsTheFieldsBeforeIt() {
        Workstation ws(QStringLiteral("孔琴"), QStringLiteral("XNK"));
        IniFile ini(yhIniPath(ws.folder.path()));
        // Colour and height are fine, the size is not hexadecimal.
        ini.setValue(QStringLiteral("当前用户"), QStringLiteral("font"),
                     QStringLiteral("000000FFFFFFFFF2zz0B00000002宋体"));
        ini.save();
        // The exception comes out only after the font read so far has been given to the view. The
        // colour 000000FF and the height after it were read before "zz" stopped the reading, so
        // the colour is found below.
        QVERIFY_THROWS_EXCEPTION(WardError, ws.board->restoreBoardStyle());
        QVERIFY(ws.view.inputFont);
        QCOMPARE(ws.view.inputFont->colour, 0x000000FFu);
        QVERIFY(!ws.view.inputBackground.isValid()); // the step ended at the font
    }

    void theDialogsWriteYhIniOnlyOnOk() {
        Workstation ws(QStringLiteral("孔琴"), QStringLiteral("XNK"));
        const QString path = yhIniPath(ws.folder.path());
        IniFile ini(path);
        // A key that has nothing to do with the styling. It must survive the dialogs, which write
        // into the same section.
        ini.setValue(QStringLiteral("当前用户"), QStringLiteral("djyhm"), QStringLiteral("KQ"));
        ini.save();
        // Compares the raw file and not its values, so even a rewrite with the same content in
        // another layout would show.
        const auto fileBytes = [&path] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray before = fileBytes();

        // Cancel in each dialog leaves the file as it was; the dialogs were preset with the defaults.
        ws.board->SpeedButton2Click();
        ws.board->SpeedButton3Click();
        ws.board->N2Click();
        QCOMPARE(fileBytes(), before);
        QCOMPARE(ws.view.fontPreset->face, QStringLiteral("宋体"));
        // Both colour dialogs have run by now, so this is the preset of the last one, opened by
        // N2Click for the view's background.
        QCOMPARE(ws.view.colourPreset, QColor(Qt::white));

        BoardFont chosen;
        chosen.face = QStringLiteral("黑体");
        chosen.setSize(16);
        chosen.colour = 0x000000FF;
        chosen.style = BoardFont::Italic;
        ws.view.fontAnswer = chosen;
        ws.board->SpeedButton2Click();
        // Opens the file anew, so the value has to be on the disk and not only in an object the
        // board keeps.
        QCOMPARE(IniFile(path).value(QStringLiteral("当前用户"), QStringLiteral("font")),
                 FontToString(chosen));
        // After OK the file, the board and the view must agree; the next message takes its font
        // from the board.
        QCOMPARE(ws.board->inputFont(), chosen);
        QCOMPARE(*ws.view.inputFont, chosen);

        ws.view.colourAnswer = QColor(Qt::red);
        ws.board->SpeedButton3Click();
        ws.view.colourAnswer = QColor(0x12, 0x34, 0x56);
        ws.board->N2Click();
        const IniFile written(path);
        // A colour that has a name is written by its name, even though it was chosen as a plain
        // colour value.
        QCOMPARE(written.value(QStringLiteral("当前用户"), QStringLiteral("color")), QStringLiteral("clRed"));
        // The number runs blue, green, red: red 0x12, green 0x34 and blue 0x56 give $00563412.
        QCOMPARE(written.value(QStringLiteral("当前用户"), QStringLiteral("colorjs")),
                 QStringLiteral("$00563412"));
        QCOMPARE(written.value(QStringLiteral("当前用户"), QStringLiteral("djyhm")), QStringLiteral("KQ"));
        QCOMPARE(ws.view.inputBackground, QColor(Qt::red));
        QCOMPARE(ws.view.viewBackground, QColor(0x12, 0x34, 0x56));
    }

    void theDayListsShowTheirDay_data() {
        QTest::addColumn<int>("daysBack");
        QTest::addColumn<QStringList>("shown");
        // A stored message takes three lines here: time, name and body. Today's times stand
        // without a date; the older days below have month and day in front.
        QTest::newRow("today") << 0
                               << QStringList{
                                      QStringLiteral("07:50:03"),         QStringLiteral("    李立:"),
                                      QStringLiteral("     2床今日出院"), QStringLiteral("09:15:27"),
                                      QStringLiteral("    孔琴:"),        QStringLiteral("     下午开会")};
        // The first and the last second of the day, so both ends are shown to belong to it and to
        // neither neighbour.
        QTest::newRow("yesterday") << 1
                                   << QStringList{
                                          QStringLiteral("12-30 00:00:00"), QStringLiteral("    张海燕:"),
                                          QStringLiteral("     零点"),      QStringLiteral("12-30 23:59:59"),
                                          QStringLiteral("    张海燕:"),    QStringLiteral("     午夜前")};
        QTest::newRow("day before") << 2
                                    << QStringList{QStringLiteral("12-29 16:30:12"),
                                                   QStringLiteral("    孔琴:"),
                                                   QStringLiteral("     夜班注意")};
        // No button reaches three days back. The number only selects the default branch below,
        // which gets its empty day by moving the clock.
        QTest::newRow("empty day") << 3 << QStringList{};
    }
    void theDayListsShowTheirDay() {
        QFETCH(int, daysBack);
        QFETCH(QStringList, shown);
        // The column holds rich text, so the rows are written with the same writer that gives the
        // message its colour. The list has to read that colour back.
        const auto rtf = [](const QString &text, quint32 colour) {
            BoardFont font;
            font.colour = colour;
            return QString::fromLatin1(writeRichText(text, font));
        };
        Connection &admin = TestDatabase::instance().admin();
        // Also holds what must stay out: a GK message on the same day and one of the 27th, which
        // no row of the test asks for.
        const struct {
            const char *dept, *when, *who;
            QString text;
            quint32 colour;
        } rows[] = {
            // Out of order on purpose: the list follows the time.
            {"XNK", "2026-12-31 09:15:27", "孔琴", QStringLiteral("下午开会"), 0x00FF0000},
            {"XNK", "2026-12-31 07:50:03", "李立", QStringLiteral("2床今日出院"), 0x000000FF},
            {"GK", "2026-12-31 08:00:00", "王建军", QStringLiteral("骨科的"), 0},
            {"XNK", "2026-12-30 23:59:59", "张海燕", QStringLiteral("午夜前"), 0},
            {"XNK", "2026-12-30 00:00:00", "张海燕", QStringLiteral("零点"), 0},
            {"XNK", "2026-12-29 16:30:12", "孔琴", QStringLiteral("夜班注意"), 0},
            {"XNK", "2026-12-27 10:00:00", "孔琴", QStringLiteral("四天前"), 0},
        };
        for (const auto &row : rows) {
            const QDateTime when = QDateTime::fromString(QString::fromLatin1(row.when), Qt::ISODate);
            // Date and time come from the same value, as they do for a sent message.
            admin.execute(
                QStringLiteral("INSERT INTO jb.djly (ksmpy, lysj, lyrq, lyry, lynr) VALUES (?, ?, ?, ?, ?)"),
                {QString::fromLatin1(row.dept), when, when.date(), QString::fromUtf8(row.who),
                 rtf(row.text, row.colour)});
        }
        // The lists count their days from Clock, so a fixed one makes the rows of December 2026
        // today, yesterday and the day before.
        FixedClock clock(QDateTime(QDate(2026, 12, 31), QTime(10, 0)));
        Clock::set(&clock);
        Workstation ws(QStringLiteral("孔琴"), QStringLiteral("XNK"));
        // Stands for earlier content. A list replaces it, and does so even when its day turns out
        // empty.
        ws.view.appendLine(QStringLiteral("已有的一行"));
        // Each day has its own control: SpeedButton4 today, N3 yesterday, N4 the day before.
        switch (daysBack) {
        case 0:
            ws.board->SpeedButton4Click();
            break;
        case 1:
            ws.board->N3Click();
            break;
        case 2:
            ws.board->N4Click();
            break;
        default:
            // From the 30th, two days back is the 28th. Both the 27th and the 29th have a message,
            // so being off by a day in either direction would fill the list.
            clock.setNow(
                clock.now().addDays(-1)); // the day before yesterday is then the 28th, without messages
            ws.board->N4Click();
            break;
        }
        QCOMPARE(ws.view.texts(), shown);
        if (daysBack == 0) {
            QCOMPARE(ws.view.lines[2].font->colour, 0x000000FFu);
            QCOMPARE(ws.view.lines[5].font->colour, 0x00FF0000u);
            // Time and name are in the view's own format, so the colour of the message before does
            // not run on into them. A live header, by contrast, goes on in the format in force.
            QVERIFY(ws.view.lines[0].ownFormat);
            QVERIFY(ws.view.lines[4].ownFormat);
        }
    }
};

// Supplies main with an application object, whose event loop the sockets and the waits above need.
// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it.
QTEST_MAIN(TestMessageBoard)
#include "tst_message_board.moc"
