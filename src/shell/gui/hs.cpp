// Main window frame.
#include "shell/gui/hs.h"

#include "common/gui/fonts.h"
#include "db/data.h"
#include "shell/ward_context.h"

#include <QCloseEvent>
#include <QTimer>

TmainForm::TmainForm(Tdata1 &data1, Prompter &prompter, LoginRunner &login, QWidget *parent)
    : QMainWindow(parent), data_(data1), prompter_(prompter), startup_(data1, prompter, login) {
    setObjectName(QStringLiteral("mainForm"));
    setWindowTitle(QStringLiteral("Vexbel系统"));
    setFont(uiFont(QStringLiteral("Tahoma"), 13));
    resize(1000, 559);
}

void TmainForm::FormCreate() {
    startup_.FormCreate();
}

void TmainForm::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
}

void TmainForm::FormShow() {
    if (!startup_.startupOk() || startup_.updateRequested()) {
        exitQuestionOn_ = false;
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    setWindowTitle(WardContext::userName + QStringLiteral("的Vexbel系统"));
}

void TmainForm::closeEvent(QCloseEvent *event) {
    if (exitQuestionOn_ && !prompter_.ask(QStringLiteral("决定退出Vexbel系统吗？"), QStringLiteral("提  示"),
                                          Prompter::Icon::Question)) {
        event->ignore();
        return;
    }
    event->accept();
}
