// A prompter for tests: records every message a workflow shows and answers its questions from a script.
#pragma once

#include "common/prompter.h"

#include <QList>
#include <QString>
#include <QStringList>

class ScriptedPrompter : public Prompter {
public:
    struct Call {
        enum class Kind { Tell, Ask };
        Kind kind;
        QString text;
        QString caption;
        Icon icon;

        friend bool operator==(const Call &, const Call &) = default;
    };

    // Every tell and ask in the order they came.
    QList<Call> calls;
    // The detail shown below each call's text, by position in calls (empty for calls without one).
    QStringList details;
    // Answers for the coming asks, first answer first; true is Yes.
    QList<bool> answers;
    // Asks that came when no answer was left; each also failed the running test.
    int unansweredAsks = 0;

    // Queues answers for the coming asks.
    ScriptedPrompter &answer(bool yes) {
        answers.append(yes);
        return *this;
    }
    void clear() {
        calls.clear();
        details.clear();
        answers.clear();
        unansweredAsks = 0;
    }

    void tell(const QString &text, const QString &caption, Icon icon) override;
    // Records the call like tell and its detail in details.
    void tellWithDetail(const QString &text, const QString &detail, const QString &caption,
                        Icon icon) override;
    // Answers with the next queued answer. With none left the running test fails and the answer is No.
    bool ask(const QString &text, const QString &caption, Icon icon) override;

    static Call told(const QString &text, const QString &caption, Icon icon) {
        return {Call::Kind::Tell, text, caption, icon};
    }
    static Call asked(const QString &text, const QString &caption, Icon icon) {
        return {Call::Kind::Ask, text, caption, icon};
    }
};

// Readable form of a call for test failure output (found by QCOMPARE through argument lookup).
QString describe(const ScriptedPrompter::Call &call);
char *toString(const ScriptedPrompter::Call &call);
