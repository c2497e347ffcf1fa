// Tests of the settings window TForm1 on real widgets: what it shows, what its buttons write to
// use.ini, the refusal of an unusable address or port, the typing filter and the editing keys of both
// boxes, a failed save, and its layout.
#include "common/ini_file.h"
#include "common/local_address.h"
#include "db/connection_settings.h"
#include "setup/gui/Unit1.h"
#include "support/program_answers.h"
#include "support/scripted_prompter.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "support/test_files.h"

// Checks the settings window by working it through real mouse and key events and comparing the
// bytes of use.ini before and after. Qt Test runs the private slots as tests, with init() and
// cleanup() around each run and each data row, so a row starts in an empty temporary folder with
// an empty message record. A window test first writes the files it needs, then calls open(), since
// the window shows what it finds there, then acts through the child accessors or enter(). Messages
// go to prompter_, so no dialog blocks the run. The help and version test starts the setup
// executable instead of opening a window.
class TestSetup : public QObject {
    Q_OBJECT

private slots:
    // Qt Test recognises init, cleanup and the _data suffix by name. A slot ending in _data fills
    // the table for the test of the same name, and renaming just one of the two separates them.
    void init();
    void cleanup();

    void noIniShowsDefaultsAndSaveCreatesBothKeys();
    void storedValuesAreShownAndOtherLinesKept();
    void defaultButtonSavesLocalAddressWithTypedPort();
    void closeDropsUnsavedEdits();
    void boxesTakeDigitsAndDots_data();
    void boxesTakeDigitsAndDots();
    void saveRefusesAnUnusableServer_data();
    void saveRefusesAnUnusableServer();
    void saveWritesAUsableServer_data();
    void saveWritesAUsableServer();
    void defaultButtonRefusesAnUnusablePort();
    void editingKeysWorkInBothBoxes();
    void saveFailureShowsGeneralError();
    void writesTheFileTovanReads_data();
    void writesTheFileTovanReads();
    void windowLayout();
    void answersHelpAndVersionWithoutAWindow_data();
    void answersHelpAndVersionWithoutAWindow();

private:
    // Opens the window over folder (the temporary folder by default).
    void open(const QString &folder = {});
    // Takes the program's, user's and system's folders separately, for tests where they must
    // differ. A plain open() picks the other overload through its default argument.
    void open(const SettingsFolders &folders);
    QString iniPath() const { return dir_->filePath(QStringLiteral("use.ini")); }
    // Finds a widget by object name and type anywhere below the window. A missing name or a wrong
    // type ends the whole run through qFatal, so callers may use the result without a null check.
    // Call open() first, because form_ is null until then.
    template <typename T> T *child(const char *name) const {
        T *widget = form_->findChild<T *>(QString::fromLatin1(name));
        if (widget == nullptr)
            qFatal("no child %s", name);
        return widget;
    }
    QLabel *label1() const { return child<QLabel>("Label1"); }
    QLineEdit *edit1() const { return child<QLineEdit>("Edit1"); }
    QLineEdit *edit2() const { return child<QLineEdit>("Edit2"); }
    QPushButton *saveButton() const { return child<QPushButton>("Button5"); }
    QPushButton *closeButton() const { return child<QPushButton>("Button1"); }
    QPushButton *defaultButton() const { return child<QPushButton>("Button2"); }
    // Replaces a box's text as a user does: Ctrl+A, then the text typed, or pasted when it has
    // characters the keys cannot type.
    void enter(QLineEdit *box, const QString &text) const {
        box->setFocus();
        // Select and delete come before typing because an empty text sends no further keys;
        // without the delete the old content would stay in the box.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        // An empty text counts as typeable, as all_of is true for an empty range. "   " and "ward
        // server" do not, and go through the clipboard, since the typing filter would drop their
        // characters.
        const bool typeable =
            std::all_of(text.begin(), text.end(), [](QChar c) { return c == u'.' || c.isDigit(); });
        if (typeable) {
            QTest::keyClicks(box, text);
        } else {
            // Overwrites the application's clipboard, so a test that checks copied text must do
            // its own copy after calling enter().
            QApplication::clipboard()->setText(text);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        }
    }

    // Owns the folder that holds use.ini; destroying the object deletes the folder and its
    // contents.
    std::unique_ptr<QTemporaryDir> dir_;
    // The window keeps working with the address of this object, so it must outlive form_. Being
    // declared earlier, it is destroyed later.
    ScriptedPrompter prompter_;
    std::unique_ptr<TForm1> form_;
    // The address the window is expected to show and to save for the default button, read anew
    // before each run.
    QString local_;
};

// The new folder exists before the assignment destroys the previous one. If the folder cannot be
// made, the failed check keeps the test function from running.
void TestSetup::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    prompter_.clear();
    local_ = localIpv4Address();
}

void TestSetup::cleanup() {
    // The window goes before the check, because a failed QCOMPARE returns at once and would
    // otherwise leave it alive into the next run.
    form_.reset();
    QCOMPARE(prompter_.unansweredAsks, 0);
}

void TestSetup::open(const QString &folder) {
    // An empty name stands for the temporary folder, which is what makes the default argument
    // work.
    open(besideProgram(folder.isEmpty() ? dir_->path() : folder));
}

void TestSetup::open(const SettingsFolders &folders) {
    form_ = std::make_unique<TForm1>(folders, &prompter_);
    form_->show();
    // Waits until the window system has exposed the window, so that clicks and focus reach a
    // window on screen. A failure here returns from open() alone: the test is marked failed, yet
    // its remaining lines still run.
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void TestSetup::noIniShowsDefaultsAndSaveCreatesBothKeys() {
    open();
    QCOMPARE(edit1()->text(), local_);
    QCOMPARE(edit2()->text(), QStringLiteral("3306"));
    // Two spaces, the caption, then the address.
    const QString label = label1()->text();
    QVERIFY2(label.startsWith(QStringLiteral("  本机IP地址：")), qPrintable(label));
    QCOMPARE(label.mid(QStringLiteral("  本机IP地址：").size()), local_);
    // Guards the comparisons above: if no address were found, an empty local_ would equal an empty
    // box, but an empty QHostAddress is not IPv4.
    QCOMPARE(QHostAddress(local_).protocol(), QAbstractSocket::IPv4Protocol);
    QCOMPARE(readFile(iniPath()), QByteArray("<missing>")); // showing writes nothing

    QTest::mouseClick(saveButton(), Qt::LeftButton);
    // A file created from nothing gets CRLF line ends, the section header and both keys, although
    // the user typed nothing.
    QCOMPARE(readFile(iniPath()), "[servers]\r\nip=" + local_.toLatin1() + "\r\nport=3306\r\n");
    QVERIFY(prompter_.calls.isEmpty());
    QVERIFY(form_->isVisible());
}

void TestSetup::storedValuesAreShownAndOtherLinesKept() {
    writeFile(iniPath(), "; ward 3\n[other]\nip=1.1.1.1\n\n[SERVERS]\nIP = 10.20.30.40\nport=3310\nuser=x\n");
    open();
    QCOMPARE(edit1()->text(), QStringLiteral("10.20.30.40"));
    QCOMPARE(edit2()->text(), QStringLiteral("3310"));
    QCOMPARE(label1()->text(), QStringLiteral("  本机IP地址：") + local_);

    edit1()->selectAll();
    QTest::keyClicks(edit1(), QStringLiteral("10.20.30.41"));
    QTest::mouseClick(saveButton(), Qt::LeftButton);
    // The expected bytes differ from the input in a single character, 30.40 to 30.41. Key
    // spelling, spacing, LF line ends, the comment and the user line all have to survive a save.
    QCOMPARE(readFile(iniPath()),
             QByteArray("; ward 3\n[other]\nip=1.1.1.1\n\n[SERVERS]\nIP = 10.20.30.41\nport=3310\nuser=x\n"));
}

void TestSetup::defaultButtonSavesLocalAddressWithTypedPort() {
    writeFile(iniPath(), "[servers]\r\nip=10.0.0.9\r\nport=3310\r\n");
    open();
    edit1()->clear();
    QTest::keyClicks(edit1(), QStringLiteral("9.9.9.9"));
    edit2()->clear();
    QTest::keyClicks(edit2(), QStringLiteral("4000"));

    QTest::mouseClick(defaultButton(), Qt::LeftButton);
    QCOMPARE(edit1()->text(), local_);
    QCOMPARE(edit2()->text(), QStringLiteral("4000"));
    QCOMPARE(readFile(iniPath()), "[servers]\r\nip=" + local_.toLatin1() + "\r\nport=4000\r\n");
    QVERIFY(prompter_.calls.isEmpty());
}

void TestSetup::closeDropsUnsavedEdits() {
    writeFile(iniPath(), "[servers]\r\nip=10.0.0.9\r\nport=3310\r\n");
    open();
    // One extra digit makes the box differ from the stored 3310, so an unchanged file proves that
    // closing did not save.
    QTest::keyClicks(edit2(), QStringLiteral("1"));
    QTest::mouseClick(closeButton(), Qt::LeftButton);
    QVERIFY(!form_->isVisible());
    QCOMPARE(readFile(iniPath()), QByteArray("[servers]\r\nip=10.0.0.9\r\nport=3310\r\n"));
    QVERIFY(prompter_.calls.isEmpty());
}

void TestSetup::boxesTakeDigitsAndDots_data() {
    QTest::addColumn<bool>("portBox");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("address box drops letters")
        << false << QStringLiteral("1a9B2.x1") << QStringLiteral("192.1");
    // Space, hyphen, colon and slash are dropped one by one and the rest stays in order: "10
    // .0-:0/1" leaves 10, a dot, then 0, 0 and 1.
    QTest::newRow("address box drops other signs")
        << false << QStringLiteral("10 .0-:0/1") << QStringLiteral("10.001");
    QTest::newRow("port box drops letters") << true << QStringLiteral("33o6e") << QStringLiteral("336");
    // Both boxes share one filter, so a dot gets into the port; it is the save that refuses 33.06,
    // as a row of the refusal table checks.
    QTest::newRow("port box takes a dot") << true << QStringLiteral("33.06") << QStringLiteral("33.06");
}

void TestSetup::boxesTakeDigitsAndDots() {
    QFETCH(bool, portBox);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    open();
    QLineEdit *edit = portBox ? edit2() : edit1();
    edit->clear();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), expected);
}

void TestSetup::saveRefusesAnUnusableServer_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("message");
    const QString noAddress = QStringLiteral("服务器IP地址记录不全\r\r不能保存!");
    const QString badAddress = QStringLiteral("服务器IP地址不正确\r\r不能保存!");
    const QString noPort = QStringLiteral("服务器端口记录不全\r\r不能保存!");
    const QString badPort = QStringLiteral("服务器端口应为1到65535之间的数字\r\r不能保存!");
    QTest::newRow("no address") << QString() << QStringLiteral("3306") << noAddress;
    // Spaces alone count as no address, so this row expects the "incomplete" message and not the
    // "incorrect" one.
    QTest::newRow("spaces only") << QStringLiteral("   ") << QStringLiteral("3306") << noAddress;
    QTest::newRow("a dot left of typed letters")
        << QStringLiteral(".") << QStringLiteral("3306") << badAddress;
    QTest::newRow("three parts") << QStringLiteral("192.168.1") << QStringLiteral("3306") << badAddress;
    // Text made of digits and dots has to be a full IPv4 address. Host names are accepted too, but
    // 10.0.0.1.5 must not slip through as one.
    QTest::newRow("five parts") << QStringLiteral("10.0.0.1.5") << QStringLiteral("3306") << badAddress;
    QTest::newRow("empty part") << QStringLiteral("192..1.1") << QStringLiteral("3306") << badAddress;
    QTest::newRow("part above 255") << QStringLiteral("192.168.1.256") << QStringLiteral("3306")
                                    << badAddress;
    QTest::newRow("leading zero") << QStringLiteral("192.168.01.1") << QStringLiteral("3306") << badAddress;
    QTest::newRow("pasted name with a space")
        << QStringLiteral("ward server") << QStringLiteral("3306") << badAddress;
    QTest::newRow("pasted name with an underscore")
        << QStringLiteral("ward_db") << QStringLiteral("3306") << badAddress;
    QTest::newRow("pasted name ending in a hyphen")
        << QStringLiteral("db-.ward") << QStringLiteral("3306") << badAddress;
    QTest::newRow("no port") << QStringLiteral("10.0.0.1") << QString() << noPort;
    // The number is beyond a signed 32-bit integer, and its low 16 bits are 13567, a valid port. A
    // conversion that overflowed or narrowed silently could therefore accept it.
    QTest::newRow("port of ten digits")
        << QStringLiteral("10.0.0.1") << QStringLiteral("3482399999") << badPort;
    // Together with port 0 this marks the values just outside the range; 1 and 65535 are in the
    // table of usable servers.
    QTest::newRow("port 65536") << QStringLiteral("10.0.0.1") << QStringLiteral("65536") << badPort;
    QTest::newRow("port 0") << QStringLiteral("10.0.0.1") << QStringLiteral("0") << badPort;
    QTest::newRow("port with a dot") << QStringLiteral("10.0.0.1") << QStringLiteral("33.06") << badPort;
    QTest::newRow("pasted port with letters")
        << QStringLiteral("10.0.0.1") << QStringLiteral("33o6") << badPort;
}

// The message names what is wrong, nothing is written and the boxes keep the text for correcting.
void TestSetup::saveRefusesAnUnusableServer() {
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(QString, message);
    // A valid file whose address matches no row, so a mistaken write of any row's values would
    // change these bytes.
    const QByteArray stored = "[servers]\r\nip=10.0.0.9\r\nport=3310\r\n";
    writeFile(iniPath(), stored);
    open();
    enter(edit1(), address);
    enter(edit2(), port);
    // Confirms that the box really holds the row's text before saving. If a paste were filtered,
    // the save would be judging some other input.
    QCOMPARE(edit1()->text(), address);
    QCOMPARE(edit2()->text(), port);
    QTest::mouseClick(saveButton(), Qt::LeftButton);
    // Compares the whole list, so a second message fails the test as surely as a wrong text,
    // caption or icon.
    QCOMPARE(prompter_.calls, QList<ScriptedPrompter::Call>{ScriptedPrompter::told(
                                  message, QStringLiteral("小错误"), Prompter::Icon::Error)});
    QCOMPARE(readFile(iniPath()), stored);
    QCOMPARE(edit1()->text(), address);
    QCOMPARE(edit2()->text(), port);
    QVERIFY(form_->isVisible());
}

void TestSetup::saveWritesAUsableServer_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    // Holds just the two key lines; the test adds the section header and the last line end.
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("address and port") << QStringLiteral("192.168.10.20") << QStringLiteral("3310")
                                      << QByteArray("ip=192.168.10.20\r\nport=3310");
    QTest::newRow("highest values") << QStringLiteral("255.255.255.255") << QStringLiteral("65535")
                                    << QByteArray("ip=255.255.255.255\r\nport=65535");
    QTest::newRow("lowest values") << QStringLiteral("0.0.0.0") << QStringLiteral("1")
                                   << QByteArray("ip=0.0.0.0\r\nport=1");
    QTest::newRow("pasted host name") << QStringLiteral("db-1.ward3.local") << QStringLiteral("3306")
                                      << QByteArray("ip=db-1.ward3.local\r\nport=3306");
    QTest::newRow("pasted with spaces around")
        << QStringLiteral(" 10.0.0.2 ") << QStringLiteral(" 3307") << QByteArray("ip=10.0.0.2\r\nport=3307");
}

void TestSetup::saveWritesAUsableServer() {
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(QByteArray, written);
    open();
    enter(edit1(), address);
    enter(edit2(), port);
    QTest::mouseClick(saveButton(), Qt::LeftButton);
    QVERIFY(prompter_.calls.isEmpty());
    // No use.ini exists beforehand, so the expected bytes are the complete file.
    QCOMPARE(readFile(iniPath()), "[servers]\r\n" + written + "\r\n");
}

// "默  认" saves as "保  存" does, and refuses the same way.
void TestSetup::defaultButtonRefusesAnUnusablePort() {
    open();
    enter(edit2(), QStringLiteral("99999"));
    QTest::mouseClick(defaultButton(), Qt::LeftButton);
    QCOMPARE(edit1()->text(), local_);
    // Checked before the index below: on an empty list this returns from the test and calls[0] is
    // never reached.
    QCOMPARE(prompter_.calls.size(), 1);
    QCOMPARE(prompter_.calls[0].text, QStringLiteral("服务器端口应为1到65535之间的数字\r\r不能保存!"));
    QCOMPARE(readFile(iniPath()), QByteArray("<missing>"));
}

// Select all, copy, cut, paste and undo work in both boxes; letters stay out.
void TestSetup::editingKeysWorkInBothBoxes() {
    writeFile(iniPath(), "[servers]\r\nip=10.0.0.9\r\nport=3310\r\n");
    open();
    QLineEdit *port = edit2();
    port->setFocus();
    // Moves the cursor to the end without marking, so that a selection left by taking focus cannot
    // pass for the work of Ctrl+A.
    port->end(false);
    QTest::keyClick(port, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(port->selectedText(), QStringLiteral("3310"));
    // The keys replace the selected 3310, and x and y are dropped, leaving 400.
    QTest::keyClicks(port, QStringLiteral("4x0y0"));
    QCOMPARE(port->text(), QStringLiteral("400"));
    // A single undo has to take back all the typed digits and bring back the text they replaced.
    QTest::keyClick(port, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(port->text(), QStringLiteral("3310"));

    QLineEdit *address = edit1();
    address->setFocus();
    QTest::keyClick(address, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(address, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(address->text(), QString());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("10.0.0.9"));
    // Pasting twice appends the second copy at the cursor, giving 16 characters. That is one more
    // than the longest IPv4 address, so the box must not cut its text at 15.
    QTest::keyClick(address, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(address, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(address->text(), QStringLiteral("10.0.0.910.0.0.9"));
    QTest::keyClick(address, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(address, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("10.0.0.910.0.0.9"));
}

// use.ini in a "folder" that is a regular file cannot be written (not even by root): the general error
// message is shown and the window stays open. The program's and the user's folder are both that file.
void TestSetup::saveFailureShowsGeneralError() {
    const QString notAFolder = dir_->filePath(QStringLiteral("setup"));
    writeFile(notAFolder, "x");
    // With no file to read, the boxes show the default address and port. These pass the input
    // checks, so the click gets as far as the failing write.
    open(SettingsFolders{notAFolder, notAFolder, dir_->filePath(QStringLiteral("no-system-folder"))});
    QTest::mouseClick(saveButton(), Qt::LeftButton);

    const QString path = QDir::toNativeSeparators(notAFolder + QStringLiteral("/use.ini"));
    QCOMPARE(prompter_.calls, QList<ScriptedPrompter::Call>{ScriptedPrompter::told(
                                  QStringLiteral("无法写入文件 ") + path + QStringLiteral("."),
                                  QStringLiteral("Vexbel系统"), Prompter::Icon::Error)});
    QVERIFY(form_->isVisible());

    // "默  认" saves the same way and fails the same way.
    prompter_.calls.clear();
    // The record was cleared just before, so the count of 1 belongs to this click.
    QTest::mouseClick(defaultButton(), Qt::LeftButton);
    QCOMPARE(prompter_.calls.size(), 1);
    QCOMPARE(prompter_.calls[0].caption, QStringLiteral("Vexbel系统"));
    QCOMPARE(readFile(notAFolder), QByteArray("x"));
}

// The window names the file it writes, and tovan's data module reads that file afterwards: beside the
// program when its folder can be written, else the user's copy, which starts from /etc/tovan's.
void TestSetup::writesTheFileTovanReads_data() {
    QTest::addColumn<bool>("programWritable");
    QTest::addColumn<bool>("systemFile");
    QTest::addColumn<QString>("written"); // relative to the temporary folder
    // The two flags vary independently: the first decides where the file is written, the second
    // what content it starts from.
    QTest::newRow("no file, program folder writable") << true << false << "bin/use.ini";
    QTest::newRow("system's file, program folder writable") << true << true << "bin/use.ini";
    QTest::newRow("no file, program folder read-only") << false << false << "user/use.ini";
    QTest::newRow("system's file, program folder read-only") << false << true << "user/use.ini";
}

void TestSetup::writesTheFileTovanReads() {
    QFETCH(bool, programWritable);
    QFETCH(bool, systemFile);
    QFETCH(QString, written);
    // A program folder under a regular file cannot be written, not even by root.
    if (!programWritable)
        writeFile(dir_->filePath(QStringLiteral("bin")), "x");
    const SettingsFolders folders{
        dir_->filePath(programWritable ? QStringLiteral("bin") : QStringLiteral("bin/bin")),
        dir_->filePath(QStringLiteral("user")), dir_->filePath(QStringLiteral("etc"))};
    if (programWritable)
        QVERIFY(QDir().mkpath(folders.program));
    // The program's folder (when writable) and the system's are made here, but the user's is not,
    // so in the read-only rows the program has to create it.
    QVERIFY(QDir().mkpath(folders.system));
    const QString systemIni = QDir(folders.system).filePath(QStringLiteral("use.ini"));
    // The trailing comment line shows whether a save starts from the system's file or builds a new
    // one holding just the two keys.
    const QByteArray system = "[servers]\r\nip=10.0.0.9\r\nport=3310\r\n; the ward's server\r\n";
    if (systemFile)
        writeFile(systemIni, system);

    open(folders);
    const QString path = dir_->filePath(written);
    QCOMPARE(child<QLabel>("Label4")->text(), QStringLiteral("保存到：") + QDir::toNativeSeparators(path));
    // Port 3310 can come from the system's file alone, which shows that it is read even when the
    // save will go elsewhere.
    QCOMPARE(edit2()->text(), systemFile ? QStringLiteral("3310") : QStringLiteral("3306"));
    enter(edit1(), QStringLiteral("10.0.0.7"));
    enter(edit2(), QStringLiteral("4000"));
    QTest::mouseClick(saveButton(), Qt::LeftButton);
    QVERIFY(prompter_.calls.isEmpty());

    const QByteArray saved = systemFile ? "[servers]\r\nip=10.0.0.7\r\nport=4000\r\n; the ward's server\r\n"
                                        : "[servers]\r\nip=10.0.0.7\r\nport=4000\r\n";
    QCOMPARE(readFile(path), saved);
    // The system's file serves as a starting point: it must keep its bytes, or stay absent if it
    // was absent.
    QCOMPARE(readFile(systemIni), systemFile ? system : QByteArray("<missing>"));
    // Reads back through the folders, not the path, so the lookup itself must prefer the new file
    // over the system's, which still says 10.0.0.9.
    const ConnectionSettings read = ConnectionSettings::read(folders);
    QCOMPARE(read.host, QStringLiteral("10.0.0.7"));
    QCOMPARE(read.port, QStringLiteral("4000"));
}

void TestSetup::windowLayout() {
    open();
    QCOMPARE(form_->windowTitle(), QStringLiteral("客户端设置"));
    QCOMPARE(form_->size(), QSize(320, 240));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    QCOMPARE(form_->minimumSize(), QSize(320, 240));
    QCOMPARE(form_->maximumSize(), QSize(320, 240));
    const QRect screen = form_->screen()->availableGeometry();
    // Centres are whole pixels and the frame includes the title bar, so a rounding difference of
    // up to two pixels in total is allowed.
    QVERIFY2((form_->frameGeometry().center() - screen.center()).manhattanLength() <= 2,
             "the window is not centred on the screen");

    // Each label sits level with its box; the boxes start at one x and are equally wide.
    auto *label2 = child<QLabel>("Label2");
    auto *label3 = child<QLabel>("Label3");
    QCOMPARE(label2->text(), QStringLiteral("服务器IP地址："));
    QCOMPARE(label3->text(), QStringLiteral("服务器端口："));
    // Maps into window coordinates, because positions relative to different parents could not be
    // compared.
    auto centreY = [this](QWidget *w) { return w->mapTo(form_.get(), w->rect().center()).y(); };
    auto leftX = [this](QWidget *w) { return w->mapTo(form_.get(), QPoint(0, 0)).x(); };
    QVERIFY(qAbs(centreY(label2) - centreY(edit1())) <= 1);
    QVERIFY(qAbs(centreY(label3) - centreY(edit2())) <= 1);
    QCOMPARE(leftX(edit1()), leftX(edit2()));
    QCOMPARE(edit1()->width(), edit2()->width());
    QVERIFY(centreY(label1()) < centreY(edit1()));
    QVERIFY(centreY(edit1()) < centreY(edit2()));
    // Labels end where their boxes begin.
    QVERIFY(leftX(label2) + label2->width() <= leftX(edit1()));
    // The caption's drawn width must fit its label, or the text would be cut off.
    QVERIFY(label2->fontMetrics().horizontalAdvance(label2->text()) <= label2->width());

    // Bottom bar of 52 pixels with three buttons of equal width, in this order.
    auto *bar = child<QFrame>("Panel1");
    // The bar touches the bottom edge: its top is at 240 - 52 = 188 and it spans the full width of
    // 320.
    QCOMPARE(bar->geometry(), QRect(0, 240 - 52, 320, 52));
    // Listed from left to right; the loop and the margin check below rely on this order, which
    // does not follow the object names.
    const QList<QPushButton *> buttons = {saveButton(), closeButton(), defaultButton()};
    const QStringList texts = {QStringLiteral("保  存"), QStringLiteral("关  闭"), QStringLiteral("默  认")};
    for (int i = 0; i < buttons.size(); ++i) {
        QCOMPARE(buttons[i]->text(), texts[i]);
        QCOMPARE(buttons[i]->parentWidget(), bar);
        QCOMPARE(buttons[i]->width(), buttons[0]->width());
        // QRect::bottom() is the last row inside the button, so 51 is the largest value that fits
        // in a bar of 52.
        QVERIFY(buttons[i]->geometry().top() >= 0 && buttons[i]->geometry().bottom() < 52);
        // x plus width is the first column after the left neighbour, so a strictly greater x
        // demands a gap of at least one pixel.
        if (i > 0)
            QVERIFY(buttons[i]->x() > buttons[i - 1]->x() + buttons[i - 1]->width());
    }
    // The three columns fill the bar evenly: equal margins left and right.
    QCOMPARE(buttons[0]->x(), 320 - (buttons[2]->x() + buttons[2]->width()));

    // 12-pixel text in a font that has Chinese, when the machine has one.
    QCOMPARE(form_->font().pixelSize(), 12);
    // Stays false on a machine without such a font, and the font check is then skipped instead of
    // failing.
    bool anyChineseFont = false;
    for (const QString &family : QFontDatabase::families(QFontDatabase::SimplifiedChinese))
        anyChineseFont = anyChineseFont || !family.isEmpty();
    if (anyChineseFont) {
        // QFontInfo reports the font actually matched for the box, while QFont would merely repeat
        // the family asked for.
        const QString used = QFontInfo(edit1()->font()).family();
        QVERIFY2(QFontDatabase::writingSystems(used).contains(QFontDatabase::SimplifiedChinese),
                 qPrintable(used));
    }
}

void TestSetup::answersHelpAndVersionWithoutAWindow_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QByteArray>("firstLine");
    // Installed as tovan-setup, so that is the name it gives.
    QTest::newRow("--version") << QStringLiteral("--version") << QByteArray("tovan-setup " TOVAN_VERSION);
    QTest::newRow("-v") << QStringLiteral("-v") << QByteArray("tovan-setup " TOVAN_VERSION);
    QTest::newRow("--help") << QStringLiteral("--help")
                            << QByteArray("usage: tovan-setup [--help] [--version]");
    QTest::newRow("-h") << QStringLiteral("-h") << QByteArray("usage: tovan-setup [--help] [--version]");
}

void TestSetup::answersHelpAndVersionWithoutAWindow() {
    QFETCH(QString, argument);
    QFETCH(QByteArray, firstLine);
    const ProgramAnswer answer = askWithoutDisplay(QStringLiteral(TOVAN_BIN_DIR "/setup"), {argument});
    // An empty string means the answer was as expected; otherwise the text says what was wrong and
    // becomes the failure message.
    const QString problem = answerProblem(answer, firstLine);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Supplies main() with the QApplication that widgets and the clipboard need. The moc file is
// included after it because a Q_OBJECT class declared in a .cpp file needs its generated code in
// the same source.
QTEST_MAIN(TestSetup)
#include "tst_setup.moc"
