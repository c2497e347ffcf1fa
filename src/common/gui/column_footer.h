// A footer row painted under a table view's columns: one text per column, centred, on a chosen
// background; it follows the columns' widths and the horizontal scrolling.
#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

class QTableView;

class ColumnFooter : public QWidget {
    Q_OBJECT

public:
    ColumnFooter(QTableView *table, QColor background, QWidget *parent = nullptr);
    void setTexts(const QStringList &texts);
    const QStringList &texts() const { return texts_; }
    QColor background() const { return background_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTableView *table_;
    QColor background_;
    QStringList texts_;
};
