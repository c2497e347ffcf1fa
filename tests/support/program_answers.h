// Runs one of the built programs for --help or --version the way a terminal would, but with no display
// to open: the xcb platform without DISPLAY makes a window program abort as soon as it builds its
// application object, so an answer proves the program answered before that.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

struct ProgramAnswer {
    bool finished = false;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline ProgramAnswer askWithoutDisplay(const QString &program, const QStringList &arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramAnswer answer;
    answer.finished = process.waitForFinished(30000);
    if (!answer.finished)
        process.kill();
    answer.exitStatus = process.exitStatus();
    answer.exitCode = process.exitCode();
    answer.out = process.readAllStandardOutput();
    answer.err = process.readAllStandardError();
    return answer;
}

// What is wrong with an answer that should be text on standard output, starting with firstLine, ending
// in a line end, with nothing on standard error and a clean exit 0; empty when nothing is.
inline QString answerProblem(const ProgramAnswer &answer, const QByteArray &firstLine) {
    if (!answer.finished)
        return QStringLiteral("the program did not finish");
    if (answer.exitStatus != QProcess::NormalExit || answer.exitCode != 0)
        return QStringLiteral("the program exited with %1 (stderr: %2)")
            .arg(answer.exitCode)
            .arg(QString::fromUtf8(answer.err));
    if (answer.out.left(answer.out.indexOf('\n')) != firstLine)
        return QStringLiteral("the first line is \"%1\"").arg(QString::fromUtf8(answer.out));
    if (!answer.out.endsWith('\n'))
        return QStringLiteral("the answer does not end in a line end");
    if (!answer.err.isEmpty())
        return QStringLiteral("standard error holds \"%1\"").arg(QString::fromUtf8(answer.err));
    return {};
}
