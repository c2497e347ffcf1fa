// The bed tab "床位浏览": the bed view ListView1 above, the bar of six bed buttons below. The bed view's
// context menu opens the icon legend.
#pragma once

#include <QWidget>

class BedListView;
class QMenu;
class QPushButton;

class BedTab : public QWidget {
    Q_OBJECT

public:
    explicit BedTab(QWidget *parent = nullptr);

    BedListView *bedView() const { return ListView1; }
    QPushButton *returningAdmissionButton() const { return Button2; }
    QPushButton *newAdmissionButton() const { return BitBtn3; }
    QPushButton *cancelAdmissionButton() const { return BitBtn6; }
    QPushButton *dischargeButton() const { return BitBtn7; }
    QPushButton *recordButton() const { return BitBtn13; }
    QPushButton *refreshButton() const { return BitBtn1; }
    QMenu *bedViewMenu() const { return bedViewMenu_; }

    // "图标说明": the icon legend, shown modally.
    void showIconLegend();

private:
    BedListView *ListView1;
    QPushButton *Button2;
    QPushButton *BitBtn3;
    QPushButton *BitBtn6;
    QPushButton *BitBtn7;
    QPushButton *BitBtn13;
    QPushButton *BitBtn1;
    QMenu *bedViewMenu_;
};
