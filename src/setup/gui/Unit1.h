// The settings program's window TForm1: the workstation's address and the server address and port
// that are written to use.ini.
#pragma once

#include "setup/setup_settings.h"

#include <QWidget>
#include <memory>

class Prompter;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // folders: where use.ini is looked for (the executable's standard folders in the program). Messages
    // go through prompter; without one they are shown as message boxes over the window.
    explicit TForm1(SettingsFolders folders, Prompter *prompter = nullptr, QWidget *parent = nullptr);
    ~TForm1() override;

    // Fills the labels and both boxes: the stored address and port, or the local address and "3306",
    // and the file that 保  存 writes.
    void FormShow();
    // "保  存": writes both boxes to use.ini, unless the address or the port is unusable (a message says
    // which; nothing is written).
    void Button5Click();
    // "关  闭": closes the window without saving.
    void Button1Click();
    // "默  认": the local address into the address box, then saves as "保  存" does.
    void Button2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    SetupSettings settings_;
    std::unique_ptr<Prompter> ownPrompter_;
    Prompter *prompter_;
    bool centred_ = false;

    QLabel *Label1;
    QLabel *Label4; // the file written
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QPushButton *Button5;
    QPushButton *Button1;
    QPushButton *Button2;
};
