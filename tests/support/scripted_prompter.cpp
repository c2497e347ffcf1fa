// The scripted prompter's recording and answering.
#include "scripted_prompter.h"

#include <QTest>

namespace {

// Turns each prompt into a Call appended to calls and appends one entry to details in the same
// step, so both lists share positions. A question also takes the front of the answers queue, and
// an empty queue fails the running test. The describe and toString functions write a Call as text
// for that failure and for QCOMPARE's output.
QString iconName(Prompter::Icon icon) {
    switch (icon) {
    case Prompter::Icon::None:
        return QStringLiteral("None");
    case Prompter::Icon::Information:
        return QStringLiteral("Information");
    case Prompter::Icon::Warning:
        return QStringLiteral("Warning");
    case Prompter::Icon::Error:
        return QStringLiteral("Error");
    case Prompter::Icon::Question:
        return QStringLiteral("Question");
    }
    return QStringLiteral("?");
}

} // namespace

void ScriptedPrompter::tell(const QString &text, const QString &caption, Icon icon) {
    calls.append(told(text, caption, icon));
    details.append(QString());
}

void ScriptedPrompter::tellWithDetail(const QString &text, const QString &detail, const QString &caption,
                                      Icon icon) {
    calls.append(told(text, caption, icon));
    details.append(detail);
}

bool ScriptedPrompter::ask(const QString &text, const QString &caption, Icon icon) {
    calls.append(asked(text, caption, icon));
    details.append(QString());
    if (answers.isEmpty()) {
        ++unansweredAsks;
        const QByteArray message =
            "ScriptedPrompter: no answer queued for " + describe(calls.last()).toUtf8();
        // qFail records the failure but does not leave this method, so the workflow under test
        // carries on with No as its answer.
        QTest::qFail(message.constData(), __FILE__, __LINE__);
        return false;
    }
    return answers.takeFirst();
}

QString describe(const ScriptedPrompter::Call &call) {
    // Line breaks written as \r so that a failure shows the whole text on one line.
    auto visible = [](QString text) { return text.replace(QLatin1Char('\r'), QLatin1String("\\r")); };
    return QStringLiteral("%1(\"%2\", \"%3\", %4)")
        .arg(call.kind == ScriptedPrompter::Call::Kind::Tell ? QStringLiteral("tell") : QStringLiteral("ask"),
             visible(call.text), visible(call.caption), iconName(call.icon));
}

char *toString(const ScriptedPrompter::Call &call) {
    // QCOMPARE frees this text with delete[], which matches the allocation qstrdup makes.
    return qstrdup(describe(call).toUtf8().constData());
}
