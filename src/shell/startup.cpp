// The creation step of the main window.
#include "shell/startup.h"

#include "common/date_formats.h"
#include "common/ward_context.h"
#include "db/data.h"

#include <QDir>
#include <QProcess>
#include <QTextStream>

Startup::Startup(Tdata1 &data, Prompter &prompter, LoginRunner &login, WardContext &ward)
    : data_(data), prompter_(prompter), login_(login), ward_(ward) {}

QString Startup::updateProgramPath(const QString &programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("update"));
}

void Startup::launchUpdate(const QString &programFolder) {
    // The arguments name the ward program's file and its database, each as its own argument.
    QProcess::startDetached(updateProgramPath(programFolder),
                            {QStringLiteral("wj_cwdj"), QStringLiteral("tovan"), QStringLiteral("jb")},
                            programFolder);
}

QString Startup::noTrailMessage() {
    return QStringLiteral(
        "服务器上没有操作记录表，本次的操作不会留下记录。\r\r病区程序照常使用，请通知信息科添加。");
}

void Startup::FormCreate() {
    updateRequested_ = false;
    try {
        Dataset &sj = data_.sj;
        sj.close();
        sj.setQuery(QStringLiteral("select bb_cwdj from sj "));
        sj.open();
        const int newestRelease = static_cast<int>(sj.value(QStringLiteral("bb_cwdj")).toLongLong());
        if (newestRelease > programRelease &&
            prompter_.ask(QStringLiteral("\r发现新版本。\r\r是否退出本系统进行升级！"),
                          QStringLiteral("请选择"), Prompter::Icon::Question)) {
            launchUpdate(data_.programFolder());
            updateRequested_ = true;
            return;
        }

        dateformats::install();

        Dataset &yhm = data_.yhm;
        yhm.close();
        yhm.setQuery(QStringLiteral("SELECT ") + userColumns() + QStringLiteral(" FROM yhm  ORDER  BY xm"));
        yhm.open();

        ward_.unitName = data_.cdw.text(QStringLiteral("dw_1"));

        if (!login_.runLogin(ward_)) {
            loginFailed_ = true;
            return;
        }
        // A server set up before the trail existed: the ward works on, and the user knows once per run
        // that this workstation's writes leave no record.
        if (!data_.trail.available())
            prompter_.tell(noTrailMessage(), QStringLiteral("提示"), Prompter::Icon::Warning);
        startupOk_ = true;
    } catch (const std::exception &error) {
        // A step after a failed creation fails only because nothing is connected; the creation knows why.
        failureReason_ = data_.created() ? data_.failureReason(error) : data_.creationError();
        if (failureReason_.isEmpty())
            failureReason_ = QStringLiteral("未知错误");
        const QString message = QStringLiteral("连接服务器失败！\r\r请重新设置后运行！！");
        // Written before the box, which waits for the user: a terminal or a log has it at once.
        QTextStream(stderr) << QString(message + QLatin1Char('\r') + failureReason_)
                                   .replace(QStringLiteral("\r\r"), QStringLiteral("\r"))
                                   .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                            << Qt::endl;
        prompter_.tellWithDetail(message, failureReason_, QStringLiteral("严重错误"), Prompter::Icon::Error);
        startupOk_ = false;
    }
}
