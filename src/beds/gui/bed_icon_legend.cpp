// Icon legend dialog.
#include "beds/gui/bed_icon_legend.h"

#include "beds/bed_icons.h"
#include "beds/bed_words.h"
#include "common/gui/fonts.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Builds the whole dialog in its constructor: a read-only table with one row per icon index,
// filled from bedIcon and bedIconWords, above a Close button. The rows are written once and not
// refreshed later. The table and the button box are children of the dialog, so Qt deletes them
// with it.
BedIconLegend::BedIconLegend(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BedIconLegend"));
    setWindowTitle(QStringLiteral("图标说明"));
    table_ = new QTableWidget(bedIconCount, 2, this);
    table_->setObjectName(QStringLiteral("IconTable"));
    table_->setFont(uiFont(QStringLiteral("Tahoma"), 14));
    table_->setHorizontalHeaderLabels({QStringLiteral("图标"), QStringLiteral("说明")});
    table_->verticalHeader()->hide();
    table_->setIconSize(QSize(bedIconSize, bedIconSize));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    for (int index = 0; index < bedIconCount; ++index) {
        // The number is the item's text beside the picture, so icons that share a picture and
        // words can still be told apart. The table takes ownership of both items in setItem.
        auto *icon = new QTableWidgetItem(bedIcon(index), QString::number(index));
        auto *words = new QTableWidgetItem(bedIconWords(index));
        table_->setItem(index, 0, icon);
        table_->setItem(index, 1, words);
        table_->setRowHeight(index, bedIconSize + 6);
    }
    table_->setColumnWidth(0, bedIconSize + 56);
    table_->horizontalHeader()->setStretchLastSection(true);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    // Close has the reject role, so the box emits rejected; without this connection a click would
    // leave the dialog open.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addWidget(buttons);
    resize(520, 640);
}
