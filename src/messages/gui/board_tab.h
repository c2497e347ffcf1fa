// The message board tab "留言板": the message view, a splitter, the input box and the button bar, and
// the board's view of it (lines in a sender's font, the input box's styling, the font and colour dialogs).
#pragma once

#include "messages/message_board.h"

#include <QWidget>

class QAction;
class QTextCharFormat;
class QMenu;
class QPushButton;
class QTextEdit;
class QToolButton;

class BoardTab : public QWidget, public BoardView {
    Q_OBJECT

public:
    explicit BoardTab(QWidget *parent = nullptr);

    QTextEdit *messageView() const { return RichEdit1; }
    QTextEdit *inputBox() const { return RichEdit2; }
    QPushButton *sendButton() const { return BitBtn2; }
    QToolButton *fontButton() const { return SpeedButton2; }
    QToolButton *inputColourButton() const { return SpeedButton3; }
    QToolButton *todayButton() const { return SpeedButton4; }
    QMenu *viewMenu() const { return PopupMenu2; }
    QAction *viewColourAction() const { return N2; }
    QAction *yesterdayAction() const { return N3; }
    QAction *dayBeforeAction() const { return N4; }

    // The font a board font is shown in: its face where installed, else one of the same kind.
    static QFont shownFont(const BoardFont &font);

    // BoardView.
    void appendLine(const QString &text) override;
    void appendLine(const QString &text, const BoardFont &font) override;
    void appendOwnLine(const QString &text) override;
    void clearMessages() override;
    QString inputText() const override;
    void clearInputAndFocus() override;
    void setInputFont(const BoardFont &font) override;
    void setInputBackground(const QColor &colour) override;
    void setViewBackground(const QColor &colour) override;
    std::optional<BoardFont> chooseFont(const BoardFont &font) override;
    std::optional<QColor> chooseColour(const QColor &colour) override;

signals:
    // "发 送  ", Enter or Alt+S in the input box.
    void sendRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void RichEdit1Change();
    void keepInputWithinLimit();
    void appendFormatted(const QString &text, const QTextCharFormat &format);

    QTextEdit *RichEdit1;
    QTextEdit *RichEdit2;
    QToolButton *SpeedButton2;
    QToolButton *SpeedButton3;
    QToolButton *SpeedButton4;
    QPushButton *BitBtn2;
    QMenu *PopupMenu2;
    QAction *N2;
    QAction *N3;
    QAction *N4;
};
