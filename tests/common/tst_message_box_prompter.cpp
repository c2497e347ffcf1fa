// Tests of MessageBoxPrompter: the boxes it shows (text, caption, icon, buttons) and the answers of ask.
#include "common/gui/message_box_prompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Opens real message boxes through MessageBoxPrompter and checks what they showed and what ask
// returned. The prompter's calls block until the box is closed, so each test first arms
// closeNextBox, whose timer runs inside the box's own event loop, copies the box into a Seen and
// then closes it. The test reads the Seen once the blocking call has returned. Arming after the
// call would leave the box open with nobody to close it.
Q_DECLARE_METATYPE(Prompter::Icon)

namespace {

// What was on the box that was open, and which button it was closed with.
struct Seen {
    // Stays false when no box was caught, which tells a missing box from one with empty texts.
    bool found = false;
    QString text;
    QString informativeText;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // NoButton stands for a box without a default button.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QWidget *parent = nullptr;
    int width = 0;
};

// Finds the box among the visible top-level widgets; a box that exists but is hidden does not
// count. Returns null when none is open.
QMessageBox *openBox() {
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box != nullptr && box->isVisible())
            return box;
    }
    return nullptr;
}

// Looks at the next message box once it is open and closes it with press (a button, or Escape).
void closeNextBox(Seen &seen, QMessageBox::StandardButton press) {
    // The timer's handler writes to seen by reference, so seen must live until the box has been
    // closed.
    auto *poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, qApp, [&seen, press, poll] {
        QMessageBox *box = openBox();
        if (box == nullptr)
            return;
        // deleteLater() takes effect after control is back in an event loop, so the handler can
        // still use poll below. Stopping it keeps a second tick from handling the same box.
        poll->deleteLater();
        poll->stop();
        seen.found = true;
        seen.text = box->text();
        seen.informativeText = box->informativeText();
        seen.caption = box->windowTitle();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        // A box may have no default button, and then defaultButton() is null and must not be
        // passed on.
        seen.defaultButton =
            box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
        seen.parent = box->parentWidget();
        seen.width = box->width();
        // QMessageBox::Escape is a flag and not a button of the box, so looking it up with
        // button() would give null; a key press is sent instead. Closing comes last, after every
        // property has been copied.
        if (press == QMessageBox::Escape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(press)->click();
    });
    poll->start();
}

} // namespace

class TestMessageBoxPrompter : public QObject {
    Q_OBJECT

private slots:
    void tell_data();
    void tell();
    void tellWithDetailPutsItBelowTheText();
    void ask_data();
    void ask();
    void shortMessagesLeaveRoomForTheCaption();
};

void TestMessageBoxPrompter::tell_data() {
    QTest::addColumn<Prompter::Icon>("icon");
    // The expected icon travels as an int and is compared with int(seen.icon) in tell().
    QTest::addColumn<int>("boxIcon");
    QTest::newRow("information") << Prompter::Icon::Information << int(QMessageBox::Information);
    QTest::newRow("warning") << Prompter::Icon::Warning << int(QMessageBox::Warning);
    QTest::newRow("error") << Prompter::Icon::Error << int(QMessageBox::Critical);
    QTest::newRow("question") << Prompter::Icon::Question << int(QMessageBox::Question);
}

void TestMessageBoxPrompter::tell() {
    QFETCH(Prompter::Icon, icon);
    QFETCH(int, boxIcon);
    QWidget window;
    window.show();
    MessageBoxPrompter prompter(&window);

    Seen seen;
    closeNextBox(seen, QMessageBox::Ok);
    prompter.tell(QStringLiteral("用户名不能为空！\r\r重新录入！"), QStringLiteral("错误"), icon);

    QVERIFY(seen.found);
    // The carriage returns in the message must arrive as line feeds: "\r\r" becomes "\n\n", an
    // empty line between the two sentences.
    QCOMPARE(seen.text, QStringLiteral("用户名不能为空！\n\n重新录入！"));
    QCOMPARE(seen.caption, QStringLiteral("错误"));
    QCOMPARE(int(seen.icon), boxIcon);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(seen.parent, &window);
}

void TestMessageBoxPrompter::tellWithDetailPutsItBelowTheText() {
    MessageBoxPrompter prompter;
    Seen seen;
    closeNextBox(seen, QMessageBox::Ok);
    prompter.tellWithDetail(QStringLiteral("连接服务器失败！\r\r请重新设置后运行！！"),
                            QStringLiteral("在 127.0.0.1:1 没有数据库服务器\rCan't connect"),
                            QStringLiteral("严重错误"), Prompter::Icon::Error);
    QVERIFY(seen.found);
    QCOMPARE(seen.text, QStringLiteral("连接服务器失败！\n\n请重新设置后运行！！"));
    QCOMPARE(seen.informativeText, QStringLiteral("在 127.0.0.1:1 没有数据库服务器\nCan't connect"));
    QCOMPARE(seen.caption, QStringLiteral("严重错误"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    // A message without a detail has nothing below its text.
    closeNextBox(seen, QMessageBox::Ok);
    prompter.tell(QStringLiteral("密码不对！"), QStringLiteral("小错误"), Prompter::Icon::Error);
    // seen still held the first box's detail before this call, so an empty text here also shows
    // that the second box was really read.
    QCOMPARE(seen.informativeText, QString());
}

void TestMessageBoxPrompter::ask_data() {
    QTest::addColumn<int>("press");
    QTest::addColumn<bool>("expected");
    QTest::newRow("Yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("No") << int(QMessageBox::No) << false;
    // Leaving the box with Escape has to count as a refusal, the same as No.
    QTest::newRow("Escape") << int(QMessageBox::Escape) << false;
}

void TestMessageBoxPrompter::ask() {
    QFETCH(int, press);
    QFETCH(bool, expected);
    MessageBoxPrompter prompter; // no parent: a box of its own

    Seen seen;
    closeNextBox(seen, QMessageBox::StandardButton(press));
    const bool answer =
        prompter.ask(QStringLiteral("确定出院吗？"), QStringLiteral("我的决定"), Prompter::Icon::Question);

    QVERIFY(seen.found);
    QCOMPARE(answer, expected);
    QCOMPARE(seen.text, QStringLiteral("确定出院吗？"));
    QCOMPARE(seen.caption, QStringLiteral("我的决定"));
    QCOMPARE(seen.icon, QMessageBox::Question);
    QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    // Yes is the default button, so pressing Enter agrees to the question.
    QCOMPARE(seen.defaultButton, QMessageBox::Yes);
    QCOMPARE(seen.parent, nullptr);
}

// "备用床位，\r\r不能移动！" gave a box so narrow that the window manager cut its caption.
void TestMessageBoxPrompter::shortMessagesLeaveRoomForTheCaption() {
    MessageBoxPrompter prompter;
    Seen told;
    closeNextBox(told, QMessageBox::Ok);
    prompter.tell(QStringLiteral("备用床位，\r\r不能移动！"), QStringLiteral("小错误"),
                  Prompter::Icon::Error);
    QVERIFY(told.found);
    // On failure the message prints the measured width, which depends on the fonts and style of
    // the machine.
    QVERIFY2(told.width >= minimumBoxWidth, qPrintable(QString::number(told.width)));
    Seen asked;
    closeNextBox(asked, QMessageBox::No);
    prompter.ask(QStringLiteral("确定？"), QStringLiteral("我的决定"), Prompter::Icon::Question);
    QVERIFY(asked.found);
    QVERIFY2(asked.width >= minimumBoxWidth, qPrintable(QString::number(asked.width)));
}

// Real widgets need a QApplication, which QTEST_MAIN creates; the guiless variant would not do
// here.
QTEST_MAIN(TestMessageBoxPrompter)
#include "tst_message_box_prompter.moc"
