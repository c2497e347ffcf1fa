// Application object with the general error message for anything an action let through.
#include "common/gui/ward_application.h"

#include "common/error_guard.h"
#include "common/gui/message_box_prompter.h"

WardApplication::WardApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool WardApplication::notify(QObject *receiver, QEvent *event) {
    // Every event passes here: the guard costs nothing until something is thrown.
    QString error;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &thrown) {
        error = exceptionText(thrown);
    } catch (...) {
    }
    MessageBoxPrompter(activeWindow()).tell(generalErrorText(error), generalErrorCaption(), Prompter::Icon::Error);
    return false;
}
