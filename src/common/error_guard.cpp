// The action guard and the general error message.
#include "common/error_guard.h"

#include "common/errors.h"

// Runs a user action and turns whatever it throws into one error message. guarded catches the
// exception, exceptionText fetches its text, and this function trims it, puts 未知错误 in place of an
// empty one and adds a full stop unless a Western or Chinese one already ends it.
QString generalErrorText(const QString &errorText) {
    QString text = errorText.trimmed();
    if (text.isEmpty())
        text = QStringLiteral("未知错误");
    if (!text.endsWith(QLatin1Char('.')) && !text.endsWith(QChar(0x3002)))
        text += QLatin1Char('.');
    return text;
}

QString exceptionText(const std::exception &error) {
    if (const auto *ward = dynamic_cast<const WardError *>(&error))
        return ward->text();
    return QString::fromUtf8(error.what());
}

bool guarded(Prompter &prompter, const std::function<void()> &action) {
    try {
        action();
        return true;
    } catch (const std::exception &error) {
        prompter.tell(generalErrorText(exceptionText(error)), generalErrorCaption(), Prompter::Icon::Error);
    } catch (...) {
        // Something that is no std::exception has no text to read; the empty string becomes 未知错误.
        prompter.tell(generalErrorText(QString()), generalErrorCaption(), Prompter::Icon::Error);
    }
    return false;
}
