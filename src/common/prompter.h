// Message boxes as the workflows see them: a text, a caption and an icon, told or asked (Yes/No).
// The program shows them with QMessageBox; tests use a scripted prompter that records every call.
#pragma once

#include <QString>

class Prompter {
public:
    enum class Icon { None, Information, Warning, Error, Question };

    virtual ~Prompter() = default;
    // Shows a message with an OK button.
    virtual void tell(const QString &text, const QString &caption, Icon icon) = 0;
    // Shows a message with an OK button and, below its text, a detail (such as the reason of a failure
    // for the ward's IT person). This default puts the detail after the text's last line.
    virtual void tellWithDetail(const QString &text, const QString &detail, const QString &caption,
                                Icon icon) {
        tell(text + QStringLiteral("\r\r") + detail, caption, icon);
    }
    // Asks a Yes/No question; true only for Yes.
    virtual bool ask(const QString &text, const QString &caption, Icon icon) = 0;
};

// Texts of the system write "\r" for a line break; message boxes on this platform break lines at "\n".
QString messageBoxText(const QString &text);
