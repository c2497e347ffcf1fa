// The ward program's run from the main window's creation to the end of the event loop.
#include "shell/gui/ward_program.h"

#include "shell/gui/hs.h"

#include <QApplication>

int runWardProgram(Tdata1 &data, Prompter &prompter, LoginRunner &login) {
    TmainForm mainForm(data, prompter, login);
    mainForm.FormCreate();
    if (mainForm.startup().loginFailed())
        return 0;
    // Hiding the window in the tray must not end the program; closing it for good does.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&mainForm, &TmainForm::programEnding, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // A failed start-up closes the window as soon as it is shown, which ends the loop.
    mainForm.show();
    const int loopStatus = QApplication::exec();
    return loopStatus != 0 ? loopStatus : mainForm.startup().exitStatus();
}
