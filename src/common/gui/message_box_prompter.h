// The program's prompter: every message of a workflow shown as a modal QMessageBox.
#pragma once

#include "common/prompter.h"

#include <QPointer>
#include <QWidget>

// No box is narrower than this, so its caption and title-bar buttons fit.
inline constexpr int minimumBoxWidth = 300;

class MessageBoxPrompter : public Prompter {
public:
    // Boxes are centred on parent when it is given (and still alive), else on the screen.
    explicit MessageBoxPrompter(QWidget *parent = nullptr) : parent_(parent) {}

    // A box with the text, caption and icon and an OK button.
    void tell(const QString &text, const QString &caption, Icon icon) override;
    // The same box with the detail as its informative text, below the text.
    void tellWithDetail(const QString &text, const QString &detail, const QString &caption,
                        Icon icon) override;
    // A box with Yes and No buttons, Yes the default; true only when Yes was pressed.
    bool ask(const QString &text, const QString &caption, Icon icon) override;

private:
    QPointer<QWidget> parent_;
};
