// The message board tab "留言板": the message view, a splitter, the input box and the button bar.
#pragma once

#include <QWidget>

class QTextEdit;
class QToolButton;
class QPushButton;

class BoardTab : public QWidget {
    Q_OBJECT

public:
    explicit BoardTab(QWidget *parent = nullptr);

    QTextEdit *messageView() const { return RichEdit1; }
    QTextEdit *inputBox() const { return RichEdit2; }
    QPushButton *sendButton() const { return BitBtn2; }

private:
    QTextEdit *RichEdit1;
    QTextEdit *RichEdit2;
    QToolButton *SpeedButton2;
    QToolButton *SpeedButton3;
    QToolButton *SpeedButton4;
    QPushButton *BitBtn2;
};
