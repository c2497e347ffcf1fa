// Message boxes for the prompter interface.
#include "common/gui/message_box_prompter.h"

#include <QMessageBox>

namespace {

QMessageBox::Icon boxIcon(Prompter::Icon icon) {
    switch (icon) {
    case Prompter::Icon::Information:
        return QMessageBox::Information;
    case Prompter::Icon::Warning:
        return QMessageBox::Warning;
    case Prompter::Icon::Error:
        return QMessageBox::Critical;
    case Prompter::Icon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void MessageBoxPrompter::tell(const QString &text, const QString &caption, Icon icon) {
    QMessageBox box(boxIcon(icon), caption, messageBoxText(text), QMessageBox::Ok, parent_.data());
    box.exec();
}

bool MessageBoxPrompter::ask(const QString &text, const QString &caption, Icon icon) {
    QMessageBox box(boxIcon(icon), caption, messageBoxText(text), QMessageBox::Yes | QMessageBox::No,
                    parent_.data());
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}
