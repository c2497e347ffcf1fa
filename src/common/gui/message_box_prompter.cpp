// Message boxes for the prompter interface.
#include "common/gui/message_box_prompter.h"

#include <QMessageBox>
#include <QPushButton>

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
    tellWithDetail(text, QString(), caption, icon);
}

void MessageBoxPrompter::tellWithDetail(const QString &text, const QString &detail, const QString &caption,
                                        Icon icon) {
    QMessageBox box(boxIcon(icon), caption, messageBoxText(text), QMessageBox::Ok, parent_.data());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    if (!detail.isEmpty())
        box.setInformativeText(messageBoxText(detail));
    box.exec();
}

bool MessageBoxPrompter::ask(const QString &text, const QString &caption, Icon icon) {
    QMessageBox box(boxIcon(icon), caption, messageBoxText(text), QMessageBox::Yes | QMessageBox::No,
                    parent_.data());
    box.setDefaultButton(QMessageBox::Yes);
    // The ward's workstations are Chinese; the buttons speak the same language as the texts.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否"));
    return box.exec() == QMessageBox::Yes;
}
