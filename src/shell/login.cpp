// Login rules.
#include "shell/login.h"

#include "common/error_guard.h"
#include "common/errors.h"
#include "common/ini_file.h"
#include "common/local_address.h"
#include "common/ward_context.h"
#include "db/audit_trail.h"
#include "db/connection.h"
#include "db/dataset.h"

#include <QDir>

namespace {
const QString section = QStringLiteral("当前用户");
const QString codeKey = QStringLiteral("djyhm");
} // namespace

Login::Login(Dataset &yhm, Prompter &prompter, WardContext &ward, SettingsFolders folders, AuditTrail *trail)
    : yhm_(yhm), prompter_(prompter), ward_(ward), folders_(std::move(folders)), trail_(trail) {}

QString Login::open() {
    const QString code = yhIni(folders_).value(section, codeKey, QStringLiteral("kq"));
    attempt_ = 1;
    result_ = Result::Pending;
    users_.clear();
    for (yhm_.first(); !yhm_.eof() && users_.size() < maxUsers; yhm_.next())
        users_.append({yhm_.text(QStringLiteral("xmpy")), yhm_.text(QStringLiteral("xm")),
                       yhm_.text(QStringLiteral("ksm"))});
    if (!code.trimmed().isEmpty() && code.trimmed() != lastMatchedCode_)
        lookUpInfoLine(code);
    return code;
}

void Login::lookUpInfoLine(const QString &codeText) {
    const QString code = codeText.trimmed();
    for (const User &user : users_) {
        if (user.code == code) {
            infoLine_ = user.deptName + QLatin1Char(':') + user.name;
            lastMatchedCode_ = codeText;
            return;
        }
    }
    infoLine_.clear();
}

void Login::codeKeyReleased(const QString &codeText) {
    const QString code = codeText.trimmed();
    if (code.isEmpty() || code == lastMatchedCode_)
        infoLine_.clear();
    else
        lookUpInfoLine(codeText);
}

void Login::rememberCode(const QString &codeText) {
    IniFile ini = yhIni(folders_);
    ini.setValue(section, codeKey, codeText);
    try {
        ini.save();
    } catch (const WardError &) {
        // A program folder the user cannot write to only costs the remembered code, not the login.
    }
}

bool Login::passwordMatches(const QString &password) const {
    // The stored password stays on the server: it compares the typed one with the row's, byte for byte
    // (as binary strings, so spaces stored around it count), a missing one reading as empty.
    const QueryResult match =
        yhm_.connection().query(QStringLiteral("SELECT COUNT(*) FROM yhm WHERE id = ? AND "
                                               "CAST(COALESCE(mm, '') AS BINARY) = CAST(? AS BINARY)"),
                                {yhm_.value(QStringLiteral("id")), password});
    return !match.rows.isEmpty() && match.rows[0][0].toLongLong() > 0;
}

Login::Result Login::confirm(const QString &codeText, const QString &passwordText) {
    clearPassword_ = false;
    focus_ = Focus::None;
    const QString code = codeText.trimmed();
    if (code.isEmpty()) {
        prompter_.tell(QStringLiteral("用户名不能为空！\r\r重新录入！"), QStringLiteral("错误"),
                       Prompter::Icon::Error);
        focus_ = Focus::Code;
        return result_;
    }
    bool accepted = false;
    // The comparison is a read on the server; when that fails the general message says why, and the
    // press is not counted as an attempt.
    if (!guarded(prompter_, [&] {
            accepted = yhm_.locate(QStringLiteral("xmpy"), code) && passwordMatches(passwordText.trimmed());
        })) {
        focus_ = Focus::Password;
        return result_;
    }
    if (accepted) {
        ward_.userName = yhm_.text(QStringLiteral("xm"));
        ward_.deptCode = yhm_.text(QStringLiteral("ksmpy_1"));
        ward_.deptName = yhm_.text(QStringLiteral("ksm_1"));
        ward_.homeDeptCode = yhm_.text(QStringLiteral("ksmpy"));
        if (trail_)
            trail_->setWorkstation(
                {yhm_.text(QStringLiteral("xmpy")), ward_.userName, localIpv4Address(), ward_.deptCode});
        rememberCode(codeText);
        result_ = Result::Accepted;
        return result_;
    }
    // An unknown code and a wrong password are deliberately not told apart.
    ++attempt_;
    if (attempt_ >= 4) {
        prompter_.tell(QStringLiteral("三次录入错误！\r\r退出系统！"), QStringLiteral("小错误"),
                       Prompter::Icon::Error);
        result_ = Result::Rejected;
        return result_;
    }
    prompter_.tell(QStringLiteral("密码不对！\r\r重新录入！"), QStringLiteral("小错误"),
                   Prompter::Icon::Error);
    clearPassword_ = true;
    focus_ = Focus::Password;
    return result_;
}
