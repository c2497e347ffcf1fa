// Runs one of the built programs for --help or --version the way a terminal would, but with no display
// to open: the xcb platform without DISPLAY makes a window program abort as soon as it builds its
// application object, so an answer proves the program answered before that.
#pragma once

#include <QByteArray>
#include <QProcess>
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
