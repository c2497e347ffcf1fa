// Application object with the general error message for anything an action let through.
#include "common/gui/ward_application.h"

#include "common/error_guard.h"
#include "common/gui/message_box_prompter.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

WardApplication::WardApplication(int &argc, char **argv) : QApplication(argc, argv) {
    // The toolkit's own dialogs (font, colour, print preview, file) and buttons speak Chinese like the
    // rest of the program; without the translations they stay in English.
    auto *toolkit = new QTranslator(this);
    if (toolkit->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(toolkit);
}

bool WardApplication::notify(QObject *receiver, QEvent *event) {
    // Every event passes here: the guard costs nothing until something is thrown.
    QString error;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &thrown) {
        error = exceptionText(thrown);
    } catch (...) {
    }
    MessageBoxPrompter(activeWindow())
        .tell(generalErrorText(error), generalErrorCaption(), Prompter::Icon::Error);
    return false;
}
