// The booking tab "待床患者信息": the three filters, every field of the current booking and the row of
// buttons. Its controls are bound to the booking dataset; its buttons run the booking list's rules.
#pragma once

#include "common/prompter.h"

#include <QWidget>

class BookingList;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
struct WardContext;

class BookingTab : public QWidget {
    Q_OBJECT

public:
    // The diagnosis choices come from ward's pick list.
    BookingTab(BookingList &bookings, Prompter &prompter, const WardContext &ward, QWidget *parent = nullptr);

    // TabSheet1Show: the diagnosis choices follow the department's diagnosis list.
    void TabSheet1Show();

    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void BitBtn8Click();  // 添  加
    void BitBtn9Click();  // 删  除
    void BitBtn10Click(); // 保  存

    QLineEdit *nameField() const { return byxmEdit; }
    QPushButton *refreshButton() const { return BitBtn4; }
    QPushButton *returningButton() const { return Button1; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    BookingList &bookings_;
    Prompter &prompter_;
    const WardContext &ward_;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QRadioButton *RadioButton3;
    QComboBox *yydjBox;
    QLineEdit *byxmEdit;
    QComboBox *byxbBox;
    QLineEdit *bydh1Edit;
    QLineEdit *yyryEdit;
    QComboBox *byzd1Box;
    QComboBox *byzd2Box;
    QComboBox *sfhmdBox;
    QComboBox *yybynbBox;
    QLineEdit *bylEdit;
    QLineEdit *bydh2Edit;
    QComboBox *yyrgxBox;
    QLineEdit *yyrydhEdit;
    QLineEdit *djryxmEdit;
    QPlainTextEdit *smEdit;
    QPushButton *Button1;
    QPushButton *BitBtn8;
    QPushButton *BitBtn9;
    QPushButton *BitBtn10;
    QPushButton *BitBtn4;
};
