// Message boxes for the prompter interface.
#include "common/gui/message_box_prompter.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <algorithm>

namespace {

QMessageBox::Icon boxIcon(Prompter::Icon icon) {
    switch (icon) {
    case Prompter::Icon::None:
        return QMessageBox::NoIcon;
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

// A box of a short message is narrower than its caption with the title bar's buttons, and window
// managers cut the caption ("小…"): the box is made wide enough for both.
void widenForCaption(QMessageBox &box) {
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (grid == nullptr)
        return;
    const int width = std::max(minimumBoxWidth, box.fontMetrics().horizontalAdvance(box.windowTitle()) + 160);
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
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
    widenForCaption(box);
    box.exec();
}

bool MessageBoxPrompter::ask(const QString &text, const QString &caption, Icon icon) {
    QMessageBox box(boxIcon(icon), caption, messageBoxText(text), QMessageBox::Yes | QMessageBox::No,
                    parent_.data());
    box.setDefaultButton(QMessageBox::Yes);
    // The ward's workstations are Chinese; the buttons speak the same language as the texts.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否"));
    widenForCaption(box);
    return box.exec() == QMessageBox::Yes;
}
