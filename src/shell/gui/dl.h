// The login dialog TdlForm: code and password, an info line with the user's department and name.
#pragma once

#include "shell/login.h"
#include "shell/startup.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class Tdata1;

class TdlForm : public QDialog {
    Q_OBJECT

public:
    TdlForm(Login &login, QWidget *parent = nullptr);

    QLineEdit *codeField() const { return Edit2; }
    QLineEdit *passwordField() const { return Edit1; }
    QLabel *infoLine() const { return xml; }

    void confirmClicked(); // "确定"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Login &login_;
    QLabel *xml;
    QLineEdit *Edit2;
    QLineEdit *Edit1;
    QPushButton *okButton;
    QPushButton *giveUpButton;
};

// Shows TdlForm modally over the data module's user list.
class DialogLoginRunner : public LoginRunner {
public:
    DialogLoginRunner(Tdata1 &data, Prompter &prompter) : data_(data), prompter_(prompter) {}
    bool runLogin(WardContext &ward) override;

private:
    Tdata1 &data_;
    Prompter &prompter_;
};
