// The icon legend "图标说明": every bed icon with what it stands for, opened from the bed view's menu.
#pragma once

#include <QDialog>

class QTableWidget;

class BedIconLegend : public QDialog {
    Q_OBJECT

public:
    explicit BedIconLegend(QWidget *parent = nullptr);

    // One row per icon index: the icon with its number, then its words.
    QTableWidget *table() const { return table_; }

private:
    QTableWidget *table_;
};
