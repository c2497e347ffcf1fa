// The main window TmainForm: created once, runs the start-up's creation step, and is the program's
// only top-level window after the login.
#pragma once

#include "shell/startup.h"

#include <QMainWindow>
#include <memory>

class Tdata1;
class QLabel;

class TmainForm : public QMainWindow {
    Q_OBJECT

public:
    TmainForm(Tdata1 &data1, Prompter &prompter, LoginRunner &login, QWidget *parent = nullptr);

    // The creation handler (update check, formats, users, hospital name, login).
    void FormCreate();
    // The show step, run when the window is first shown.
    void FormShow();

    const Startup &startup() const { return startup_; }
    // Whether closing asks "决定退出Vexbel系统吗？".
    bool exitQuestionOn() const { return exitQuestionOn_; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Tdata1 &data_;
    Prompter &prompter_;
    Startup startup_;
    bool shownOnce_ = false;
    bool exitQuestionOn_ = true;
};
