// The guard around every user action: an error the action does not handle ends it and is shown as the
// general error message (caption "Vexbel系统", error icon). No exception leaves a guarded action.
#pragma once

#include "common/prompter.h"

#include <QString>
#include <exception>
#include <functional>

// The general message for an error text: the text with a full stop appended when it has none.
QString generalErrorText(const QString &errorText);

// The text of a caught exception (WardError keeps its QString; others are read as UTF-8).
QString exceptionText(const std::exception &error);

// Runs action; on an exception shows the general message through prompter. Returns true when the
// action ended without an error.
bool guarded(Prompter &prompter, const std::function<void()> &action);

// The caption of the general error message.
inline const QString &generalErrorCaption() {
    static const QString caption = QStringLiteral("Vexbel系统");
    return caption;
}
