// The message board tab's widgets: lines in a sender's font, a header continuing the format in force,
// the view following its last line, the input box's styling and limit, and the view's menu.
#include "messages/gui/board_tab.h"
#include "support/board_fonts.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

namespace {

// The character format of the first character of the view's block number block.
QTextCharFormat formatOfLine(QTextEdit *view, int block) {
    // charFormat() describes the character before the cursor, hence the step past the first one.
    // The line must not be empty, or the step would lead into the next block.
    QTextCursor cursor(view->document()->findBlockByNumber(block));
    cursor.movePosition(QTextCursor::NextCharacter);
    return cursor.charFormat();
}

// The colour the view paints that line's first character in: its own, or the view's text colour.
QColor shownColour(QTextEdit *view, int block) {
    // A character without a colour of its own has a foreground with no brush style, whose colour()
    // says nothing about what is painted. The palette's text colour applies then.
    const QBrush brush = formatOfLine(view, block).foreground();
    return brush.style() == Qt::NoBrush ? view->palette().color(QPalette::Text) : brush.color();
}

} // namespace

class TestBoardTab : public QObject {
    Q_OBJECT

private slots:
    void linesCarryTheSendersFont() {
        BoardTab tab;
        // The colour number has red in its lowest byte, so 0x000000FF is red and 0x00FF0000 is
        // blue.
        const BoardFont font = fontOf(0x000000FF /* red */, 16, BoardFont::DefaultPitch, 134,
                                      BoardFont::Bold | BoardFont::Underline, QStringLiteral("黑体"));
        tab.appendLine(QStringLiteral("08:30:15 李明: "));
        tab.appendLine(QStringLiteral("     今晚加班"), font);
        tab.appendLine(QStringLiteral("08:31:00 张海燕: "));

        QTextEdit *view = tab.messageView();
        QCOMPARE(view->toPlainText(), QStringLiteral("08:30:15 李明: \n     今晚加班\n08:31:00 张海燕: "));
        // Passes whether the blue comes from the line's own format or from the view's palette.
        QCOMPARE(shownColour(view, 0), QColor(Qt::blue));
        const QTextCharFormat body = formatOfLine(view, 1);
        QCOMPARE(body.foreground().color(), QColor(Qt::red));
        QCOMPARE(body.font().bold(), true);
        QCOMPARE(body.font().underline(), true);
        QCOMPARE(body.font().italic(), false);
        QCOMPARE(body.font().pointSize(), 16);
        QCOMPARE(body.font().families().first(), QStringLiteral("黑体"));
        // The next header has no format of its own: it goes on in the body's.
        QCOMPARE(shownColour(view, 2), QColor(Qt::red));
        QCOMPARE(formatOfLine(view, 2).font().bold(), true);
        // The first header is in the view's own format, and so is a line of a day list.
        QVERIFY(!formatOfLine(view, 0).font().bold());
        // Comes directly after a line in bold red, so a line that merely continued the format in
        // force would fail the two checks below.
        tab.appendOwnLine(QStringLiteral("09:15:27"));
        QCOMPARE(shownColour(view, 3), QColor(Qt::blue));
        QVERIFY(!formatOfLine(view, 3).font().bold());

        tab.clearMessages();
        QVERIFY(view->toPlainText().isEmpty());
    }

    void theViewFollowsItsLastLine() {
        BoardTab tab;
        // The tab gets a fixed size and is shown first, because the scroll bar has a meaningful
        // range only once the text is laid out in a real viewport.
        tab.resize(600, 400);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        for (int line = 0; line < 100; ++line)
            tab.appendLine(QStringLiteral("第%1行").arg(line));
        QScrollBar *bar = tab.messageView()->verticalScrollBar();
        // Without this check a view that needs no scrolling would pass the next one with 0 equal
        // to 0.
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
    }

    void theInputBoxTakesItsStyle() {
        BoardTab tab;
        const BoardFont font = fontOf(0x00FF0000 /* blue */, 20, BoardFont::DefaultPitch, 134,
                                      BoardFont::Italic, QStringLiteral("楷体"));
        // The font's colour goes to the box's text colour as well, while the background is set
        // apart from it. The checks below cover both, and also that the view's background is
        // independent of the input box's.
        tab.setInputFont(font);
        tab.setInputBackground(QColor(0xA6, 0xCA, 0xF0));
        tab.setViewBackground(QColor(0xC0, 0xDC, 0xC0));
        QTextEdit *input = tab.inputBox();
        QCOMPARE(input->font().families().first(), QStringLiteral("楷体"));
        QCOMPARE(input->font().pointSize(), 20);
        QVERIFY(input->font().italic());
        QCOMPARE(input->palette().color(QPalette::Text), QColor(Qt::blue));
        QCOMPARE(input->palette().color(QPalette::Base), QColor(0xA6, 0xCA, 0xF0));
        QCOMPARE(tab.messageView()->palette().color(QPalette::Base), QColor(0xC0, 0xDC, 0xC0));
    }

    void enterAndAltSSendWithoutALineBreak_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("sends");
        // The main and the keypad Enter have different key codes, and the keypad one also carries
        // a modifier, so each has a row.
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
        // A plain QTextEdit would put a line separator here, which toPlainText() returns as a line
        // feed. The test for "\n" would catch it.
        QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << 1;
        QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << 1;
        QTest::newRow("Alt+S") << int(Qt::Key_S) << int(Qt::AltModifier) << 1;
        // The counterpart to Alt+S: without the modifier the key must type its letter and send
        // nothing.
        QTest::newRow("S") << int(Qt::Key_S) << int(Qt::NoModifier) << 0;
    }
    void enterAndAltSSendWithoutALineBreak() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, sends);
        BoardTab tab;
        // The spy must exist before the key is pressed, or it would miss the signal.
        QSignalSpy send(&tab, &BoardTab::sendRequested);
        QTextEdit *input = tab.inputBox();
        input->insertPlainText(QStringLiteral("好"));
        QTest::keyClick(input, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(send.size(), sends);
        QVERIFY(!input->toPlainText().contains(QLatin1Char('\n')));
        // Sending only emits the signal and leaves the text in the box; the tab does not empty it.
        QCOMPARE(input->toPlainText(), sends ? QStringLiteral("好") : QStringLiteral("好s"));
    }

    void theInputBoxKeepsAtMost255Characters() {
        BoardTab tab;
        QTextEdit *input = tab.inputBox();
        // 250 and 7 characters make 257, two over the limit. The insertion is cut, not refused:
        // the first five of the seven stay. Each of these characters is one UTF-16 unit, so size()
        // counts them directly.
        input->insertPlainText(QString(250, QChar(u'护')));
        input->insertPlainText(QStringLiteral("一二三四五六七"));
        QCOMPARE(input->toPlainText().size(), 255);
        QVERIFY(input->toPlainText().endsWith(QStringLiteral("一二三四五")));
    }

    void theViewsMenu() {
        BoardTab tab;
        QStringList items;
        for (QAction *action : tab.viewMenu()->actions())
            items << action->text();
        // Compares the order of the entries as well as their texts.
        QCOMPARE(items, (QStringList{QStringLiteral("背景色"), QStringLiteral("昨日留言"),
                                     QStringLiteral("前日留言")}));
        QVERIFY(tab.messageView()->isReadOnly());
        // The two spaces at the end belong to the label.
        QCOMPARE(tab.sendButton()->text(), QStringLiteral("发 送  "));
        QCOMPARE(tab.sendButton()->toolTip(), QStringLiteral("发送信息"));
        QCOMPARE(tab.fontButton()->toolTip(), QStringLiteral("字体"));
        QCOMPARE(tab.inputColourButton()->toolTip(), QStringLiteral("背景色"));
        QCOMPARE(tab.todayButton()->toolTip(), QStringLiteral("今日历史记录"));
    }
};

// Widgets need a full application object, which this macro creates, unlike the guiless one.
QTEST_MAIN(TestBoardTab)
#include "tst_board_tab.moc"
