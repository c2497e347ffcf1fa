// Message board tab layout.
#include "messages/gui/board_tab.h"

#include "common/gui/fonts.h"

#include <QGridLayout>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

BoardTab::BoardTab(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet3"));
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont viewFont = uiFont(QStringLiteral("宋体"), 14);
    RichEdit1->setFont(viewFont);
    RichEdit1->setTextColor(Qt::blue);

    RichEdit2 = new QTextEdit(this);
    RichEdit2->setObjectName(QStringLiteral("RichEdit2"));
    RichEdit2->setFont(uiFont(QStringLiteral("宋体"), 14));
    RichEdit2->setAcceptRichText(false);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter2"));
    splitter->setHandleWidth(4);
    splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background-color: #A6CAF0; }"));
    splitter->addWidget(RichEdit1);
    splitter->addWidget(RichEdit2);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({400, 121});
    splitter->setChildrenCollapsible(false);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("GridPanel3"));
    bar->setFixedHeight(41);
    auto *columns = new QGridLayout(bar);
    columns->setContentsMargins(4, 6, 4, 6);
    const auto picture = [this](const QString &name, const QString &tip, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setFixedSize(28, 28);
        b->setIcon(style()->standardIcon(icon));
        return b;
    };
    SpeedButton2 = picture(QStringLiteral("SpeedButton2"), QStringLiteral("字体"), QStyle::SP_FileDialogDetailedView);
    SpeedButton3 = picture(QStringLiteral("SpeedButton3"), QStringLiteral("背景色"), QStyle::SP_DesktopIcon);
    SpeedButton4 = picture(QStringLiteral("SpeedButton4"), QStringLiteral("今日历史记录"), QStyle::SP_FileDialogContentsView);
    BitBtn2 = new QPushButton(QStringLiteral("发 送  "), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("发送信息"));
    BitBtn2->setLayoutDirection(Qt::RightToLeft); // picture to the right of the caption
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    BitBtn2->setAutoDefault(false);
    columns->addWidget(SpeedButton2, 0, 0, Qt::AlignCenter);
    columns->addWidget(SpeedButton3, 0, 1, Qt::AlignCenter);
    columns->addWidget(SpeedButton4, 0, 2, Qt::AlignCenter);
    columns->addWidget(BitBtn2, 0, 4, Qt::AlignVCenter | Qt::AlignLeft);
    const int percent[] = {70, 70, 70, 222, 568};
    for (int column = 0; column < 5; ++column)
        columns->setColumnStretch(column, percent[column]);
    // Sending, history and styling come with the message relay; until then the board is read-only.
    for (QWidget *w : std::initializer_list<QWidget *>{SpeedButton2, SpeedButton3, SpeedButton4, BitBtn2, RichEdit2})
        w->setEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter, 1);
    layout->addWidget(bar);
}
