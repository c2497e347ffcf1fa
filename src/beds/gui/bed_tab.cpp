// Bed tab layout.
#include "beds/gui/bed_tab.h"

#include "beds/gui/bed_icon_legend.h"
#include "beds/gui/bed_list_view.h"

#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

// Lays out the tab: the bed view takes the spare height above a bar of fixed height, whose six
// buttons share the width equally. Only the context menu is wired here, with its single entry
// leading to showIconLegend; the buttons are created without connections and handed out through
// the accessors.
BedTab::BedTab(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet2"));
    ListView1 = new BedListView(this);
    bedViewMenu_ = new QMenu(this);
    bedViewMenu_->setObjectName(QStringLiteral("BedViewMenu"));
    connect(bedViewMenu_->addAction(QStringLiteral("图标说明")), &QAction::triggered, this,
            &BedTab::showIconLegend);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as this view Qt reports the position in viewport coordinates, so it
    // is mapped through the viewport and not through the view.
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { bedViewMenu_->popup(ListView1->viewport()->mapToGlobal(at)); });

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("GridPanel5"));
    bar->setFixedHeight(40);
    auto *columns = new QGridLayout(bar);
    columns->setContentsMargins(4, 4, 4, 4);
    columns->setHorizontalSpacing(6);
    // The tab is only the first parent: adding a button to the bar's grid moves it under the bar.
    const auto button = [this](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        return b;
    };
    Button2 = button(QStringLiteral("Button2"), QStringLiteral("既往入院"));
    BitBtn3 = button(QStringLiteral("BitBtn3"), QStringLiteral("新 入 院"));
    BitBtn6 = button(QStringLiteral("BitBtn6"), QStringLiteral("取消入院"));
    BitBtn7 = button(QStringLiteral("BitBtn7"), QStringLiteral("出院"));
    BitBtn13 = button(QStringLiteral("BitBtn13"), QStringLiteral("个人信息"));
    BitBtn1 = button(QStringLiteral("BitBtn1"), QStringLiteral("刷  新"));
    int column = 0;
    for (QPushButton *b : {Button2, BitBtn3, BitBtn6, BitBtn7, BitBtn13, BitBtn1}) {
        columns->addWidget(b, 0, column);
        // The increment comes in the second call, so both calls use the same column: Button2 gets
        // 0, BitBtn1 gets 5.
        columns->setColumnStretch(column++, 1);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ListView1, 1);
    layout->addWidget(bar);
}

void BedTab::showIconLegend() {
    BedIconLegend legend(this);
    legend.exec();
}
