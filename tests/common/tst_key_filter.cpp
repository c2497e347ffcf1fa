// Tests of KeyFilter: which characters each preset keeps, and what typing, editing keys, the clipboard
// keys and input-method text do to a real line edit.
#include "common/key_filter.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// init() and cleanup() run around each test and each table row, so no text, selection or undo
// history passes from one to the next.
class TestKeyFilter : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void accepts_data();
    void accepts();
    void typing_data();
    void typing();
    void editingKeysPass();
    void tabMovesFocus();
    void escapeReachesTheDialog();
    void clipboardKeys_data();
    void clipboardKeys();
    void selectAllAndUndo_data();
    void selectAllAndUndo();
    void enterPasses();
    void inputMethodText();

private:
    // Owns the window and, through Qt's parent links, both edits. The two plain pointers below are
    // valid only between init() and cleanup().
    std::unique_ptr<QWidget> window_;
    QLineEdit *address_ = nullptr;
    QLineEdit *phone_ = nullptr;
};

void TestKeyFilter::init() {
    window_ = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window_.get());
    address_ = new QLineEdit(window_.get());
    phone_ = new QLineEdit(window_.get());
    layout->addWidget(address_);
    layout->addWidget(phone_);
    // installEventFilter() takes no ownership, so the window is handed to the filter as its parent
    // and both go away together.
    address_->installEventFilter(KeyFilter::addressKeys(window_.get()));
    phone_->installEventFilter(KeyFilter::phoneKeys(window_.get()));
    window_->show();
    QApplication::setActiveWindow(window_.get());
    // A widget has keyboard focus only while its window is active. The test waits for that before
    // it sets the focus, as tabMovesFocus() checks hasFocus().
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    address_->setFocus();
}

void TestKeyFilter::cleanup() {
    // Deletes the edits with the window. The next init() sets both pointers again before a test
    // uses them.
    window_.reset();
}

void TestKeyFilter::accepts_data() {
    QTest::addColumn<QString>("allowed"); // empty: the address preset, "phone": the phone preset
    QTest::addColumn<QChar>("c");
    QTest::addColumn<bool>("expected");

    const QString address;
    const QString phone = QStringLiteral("phone");
    QTest::newRow("address 0") << address << QChar(u'0') << true;
    QTest::newRow("address 9") << address << QChar(u'9') << true;
    QTest::newRow("address dot") << address << QChar(u'.') << true;
    QTest::newRow("address letter") << address << QChar(u'a') << false;
    QTest::newRow("address space") << address << QChar(u' ') << false;
    QTest::newRow("address colon") << address << QChar(u':') << false;
    // Unicode counts the fullwidth 1 as a digit too, so a general digit test would let it through;
    // only the ASCII digits are allowed.
    QTest::newRow("address fullwidth digit") << address << QChar(u'１') << false;
    QTest::newRow("phone digit") << phone << QChar(u'7') << true;
    QTest::newRow("phone dot") << phone << QChar(u'.') << false;
    QTest::newRow("phone minus") << phone << QChar(u'-') << false;
    // These rows are the characters that Ctrl with a letter produces: the letter's place in the
    // alphabet, so C gives 3, V gives 22 and X gives 24. They pass although the phone set holds
    // only digits.
    QTest::newRow("copy (3)") << phone << QChar(3) << true;
    QTest::newRow("backspace (8)") << phone << QChar(8) << true;
    QTest::newRow("Enter (13)") << phone << QChar(13) << true;
    QTest::newRow("paste (22)") << phone << QChar(22) << true;
    QTest::newRow("cut (24)") << phone << QChar(24) << true;
    // Characters 1 and 26 are refused here, yet selectAllAndUndo() expects Ctrl+A and Ctrl+Z to
    // work. The answer of accepts() is therefore not the only thing that decides about a key
    // press.
    QTest::newRow("select all (1)") << phone << QChar(1) << false;
    QTest::newRow("undo (26)") << phone << QChar(26) << false;
    QTest::newRow("NUL") << phone << QChar(0) << false;
    QTest::newRow("tab character") << phone << QChar(9) << false;
    QTest::newRow("Latin-1 letter") << phone << QChar(0xE9) << false;
    // The same letter is refused in the row above, so it passes here because the set names it. The
    // next row lists 张 as well, but its code lies above 255 and listing it does not help.
    QTest::newRow("own set, Latin-1") << QStringLiteral("é张") << QChar(0xE9) << true;
    QTest::newRow("own set, above 255 is always dropped") << QStringLiteral("é张") << QChar(u'张') << false;
}

void TestKeyFilter::accepts() {
    QFETCH(QString, allowed);
    QFETCH(QChar, c);
    QFETCH(bool, expected);
    // Parent of the filter made below; it deletes the filter when the row ends.
    QObject owner;
    // An empty text selects the address preset and never reaches the constructor, so this table
    // cannot test a filter with an empty set of its own.
    KeyFilter *filter = allowed.isEmpty()                    ? KeyFilter::addressKeys(&owner)
                        : allowed == QStringLiteral("phone") ? KeyFilter::phoneKeys(&owner)
                                                             : new KeyFilter(allowed, &owner);
    QCOMPARE(filter->accepts(c), expected);
}

void TestKeyFilter::typing_data() {
    QTest::addColumn<bool>("phone");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    // The filter judges single characters and not the form of an address: in the next row a1b2.C3
    // -x:4 leaves 12.34, which is kept although it is no full address.
    QTest::newRow("address") << false << QStringLiteral("192.168.0.1") << QStringLiteral("192.168.0.1");
    QTest::newRow("address drops letters and signs")
        << false << QStringLiteral("a1b2.C3 -x:4") << QStringLiteral("12.34");
    QTest::newRow("phone drops the dot") << true << QStringLiteral("0571-8.8a") << QStringLiteral("057188");
}

void TestKeyFilter::typing() {
    QFETCH(bool, phone);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QLineEdit *edit = phone ? phone_ : address_;
    // Sends a press and a release for each character, so a dropped character does not stop those
    // after it.
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), expected);
}

// Keys that type no character still edit: moving, Delete and Backspace.
void TestKeyFilter::editingKeysPass() {
    QTest::keyClicks(address_, QStringLiteral("1234"));
    // From here the text goes from 1234 to 234 with Delete, to 34 with the second Delete, and to 3
    // with Backspace at the end.
    QTest::keyClick(address_, Qt::Key_Home);
    QTest::keyClick(address_, Qt::Key_Delete);
    QCOMPARE(address_->text(), QStringLiteral("234"));
    // Delete as X11 reports it, with the character DEL as its text.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7F)));
    QApplication::sendEvent(address_, &del);
    QCOMPARE(address_->text(), QStringLiteral("34"));
    QTest::keyClick(address_, Qt::Key_End);
    QTest::keyClick(address_, Qt::Key_Backspace);
    QCOMPARE(address_->text(), QStringLiteral("3"));
    QTest::keyClicks(address_, QStringLiteral("45"));
    // With 345 in the edit, Left puts the cursor before the 5 and Shift+Left selects the 4. The
    // dropped x must leave that selection alone, so that the 9 replaces the 4 and gives 395.
    QTest::keyClick(address_, Qt::Key_Left);
    QTest::keyClick(address_, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(address_->selectedText(), QStringLiteral("4"));
    QTest::keyClicks(address_, QStringLiteral("x9"));
    QCOMPARE(address_->text(), QStringLiteral("395"));
}

void TestKeyFilter::tabMovesFocus() {
    QTest::keyClick(address_, Qt::Key_Tab);
    // Waits for the focus to change instead of checking once. Tab must get through although
    // accepts() refuses the tab character.
    QTRY_VERIFY(phone_->hasFocus());
    QTest::keyClick(phone_, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(address_->hasFocus());
}

// Escape is not swallowed: the edit ignores it and the dialog around it closes.
void TestKeyFilter::escapeReachesTheDialog() {
    QDialog dialog;
    auto *edit = new QLineEdit(&dialog);
    edit->installEventFilter(KeyFilter::phoneKeys(&dialog));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Carries the escape character as its text, which is not an allowed one. An ignored key event
    // goes on from the edit to its parent, and that is how the dialog gets it.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(0x1B)));
    QApplication::sendEvent(edit, &escape);
    // This is the check that proves the key arrived, as the result of a new dialog is Rejected
    // from the start.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestKeyFilter::clipboardKeys_data() {
    // Only empty or not empty counts: the word in the second row is a marker and is never sent to
    // an edit.
    QTest::addColumn<QString>("controlText"); // the text the platform puts into Ctrl+letter events
    QTest::newRow("letter in the event") << QString();
    QTest::newRow("control character in the event") << QStringLiteral("control");
}

// Ctrl+C, Ctrl+X and Ctrl+V work, and pasted text is not filtered.
void TestKeyFilter::clipboardKeys() {
    QFETCH(QString, controlText);
    const bool asControl = !controlText.isEmpty();
    // Sends one Ctrl+letter press in the form that the row asks for. The letter is used only for
    // the control character: 'v' - 'a' + 1 is 22.
    auto ctrl = [&](QLineEdit *edit, Qt::Key key, char letter) {
        if (!asControl) {
            QTest::keyClick(edit, key, Qt::ControlModifier);
            return;
        }
        // What xcb and Windows deliver: the control character itself.
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, QString(QChar(letter - 'a' + 1)));
        QApplication::sendEvent(edit, &press);
    };

    QClipboard *clipboard = QApplication::clipboard();
    // Holds letters and a space that the phone edit would drop if they were typed, so their
    // arrival shows that pasting goes around the filter.
    clipboard->setText(QStringLiteral("ab 12"));
    ctrl(phone_, Qt::Key_V, 'v');
    QCOMPARE(phone_->text(), QStringLiteral("ab 12"));

    // The arguments are start and length: 0, 2 selects ab and 3, 2 selects 12. Cutting the latter
    // leaves ab with its space.
    phone_->setSelection(0, 2);
    ctrl(phone_, Qt::Key_C, 'c');
    QCOMPARE(clipboard->text(), QStringLiteral("ab"));
    phone_->setSelection(3, 2);
    ctrl(phone_, Qt::Key_X, 'x');
    QCOMPARE(clipboard->text(), QStringLiteral("12"));
    QCOMPARE(phone_->text(), QStringLiteral("ab "));
}

void TestKeyFilter::selectAllAndUndo_data() {
    // Shares the two rows of the clipboard test, so a row added there also runs here.
    clipboardKeys_data();
}

// Ctrl+A selects everything and Ctrl+Z takes the last change back, redo brings it again; the
// characters typed meanwhile are still filtered.
void TestKeyFilter::selectAllAndUndo() {
    QFETCH(QString, controlText);
    const bool asControl = !controlText.isEmpty();
    // Like the helper in clipboardKeys(), with room for a further modifier, because redo is
    // Ctrl+Shift+Z.
    auto ctrl = [&](QLineEdit *edit, Qt::Key key, char letter, Qt::KeyboardModifiers more = {}) {
        if (!asControl) {
            QTest::keyClick(edit, key, Qt::ControlModifier | more);
            return;
        }
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier | more, QString(QChar(letter - 'a' + 1)));
        QApplication::sendEvent(edit, &press);
    };

    for (QLineEdit *edit : {address_, phone_}) {
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("12"));
        ctrl(edit, Qt::Key_A, 'a');
        QCOMPARE(edit->selectedText(), QStringLiteral("12"));
        // The x is dropped and must not delete the selected 12; the 7 then replaces it. A single
        // undo brings back 12, and redo gives 7 again.
        QTest::keyClicks(edit, QStringLiteral("x7"));
        QCOMPARE(edit->text(), QStringLiteral("7"));
        ctrl(edit, Qt::Key_Z, 'z');
        QCOMPARE(edit->text(), QStringLiteral("12"));
        ctrl(edit, Qt::Key_Z, 'z', Qt::ShiftModifier);
        QCOMPARE(edit->text(), QStringLiteral("7"));
    }
}

void TestKeyFilter::enterPasses() {
    // Has to exist before the keys are sent, since it records only signals emitted after it is
    // connected. Return and the keypad's Enter are different key codes, and each must give one
    // signal.
    QSignalSpy returnPressed(address_, &QLineEdit::returnPressed);
    QTest::keyClick(address_, Qt::Key_Return);
    QTest::keyClick(address_, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(returnPressed.count(), 2);
}

// Text an input method commits is typed text: only the allowed characters arrive.
void TestKeyFilter::inputMethodText() {
    QInputMethodEvent commit;
    // The commit arrives as one event, and it is thinned out, not refused as a whole: 床 and a go,
    // 12.3 stays.
    commit.setCommitString(QStringLiteral("12床a.3"));
    QApplication::sendEvent(address_, &commit);
    QCOMPARE(address_->text(), QStringLiteral("12.3"));

    QInputMethodEvent allowed;
    // Text with nothing to remove must arrive once and complete, neither lost nor doubled.
    allowed.setCommitString(QStringLiteral("45"));
    QApplication::sendEvent(phone_, &allowed);
    QCOMPARE(phone_->text(), QStringLiteral("45"));
}

// Widgets and the clipboard need a QApplication, which this macro creates.
QTEST_MAIN(TestKeyFilter)
#include "tst_key_filter.moc"
