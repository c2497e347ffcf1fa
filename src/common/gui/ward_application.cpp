// Application object with the general error message for anything an action let through.
#include "common/gui/ward_application.h"

#include "common/error_guard.h"
#include "common/gui/message_box_prompter.h"

WardApplication::WardApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool WardApplication::notify(QObject *receiver, QEvent *event) {
    bool handled = false;
    MessageBoxPrompter prompter(activeWindow());
    guarded(prompter, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
