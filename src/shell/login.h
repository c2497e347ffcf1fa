// The login's rules without the dialog: the user list, the info line, the three attempts, the
// messages and the remembered code in yh.ini. TdlForm forwards its events here.
#pragma once

#include "common/prompter.h"
#include "common/settings_location.h"

#include <QString>
#include <QVector>

class AuditTrail;
class Dataset;
struct WardContext;

class Login {
public:
    struct User {
        QString code;     // xmpy
        QString name;     // xm
        QString deptName; // ksm, the user's own department
    };
    enum class Result { Pending, Accepted, Rejected };
    enum class Focus { None, Code, Password };

    static constexpr int maxUsers = 999;

    // yhm must be open in the order the dialog lists the users (by name), with their id; it need not
    // hold the passwords, which the server compares. yh.ini is looked for and written in folders. A
    // successful login fills ward and tells trail (when given) who writes from this workstation.
    Login(Dataset &yhm, Prompter &prompter, WardContext &ward, SettingsFolders folders,
          AuditTrail *trail = nullptr);

    // Opening the dialog: returns the code to show (yh.ini "djyhm", default "kq"), loads the user list
    // and looks up the info line for it.
    QString open();

    // The code field after a key was released.
    void codeKeyReleased(const QString &codeText);

    // "确定": the checks and the three attempts. Fills the ward session on success.
    Result confirm(const QString &codeText, const QString &passwordText);

    const QString &infoLine() const { return infoLine_; }
    int attempt() const { return attempt_; }
    Result result() const { return result_; }
    // Where the dialog puts the focus after the last confirm, and whether it empties the password.
    Focus focus() const { return focus_; }
    bool clearPassword() const { return clearPassword_; }
    const QVector<User> &users() const { return users_; }

private:
    // Whether the current row of yhm has this password, asked of the server.
    bool passwordMatches(const QString &password) const;
    void lookUpInfoLine(const QString &codeText);
    void rememberCode(const QString &codeText);

    Dataset &yhm_;
    Prompter &prompter_;
    WardContext &ward_;
    SettingsFolders folders_;
    AuditTrail *trail_;
    QVector<User> users_;
    QString infoLine_;
    QString lastMatchedCode_;
    int attempt_ = 1;
    Result result_ = Result::Pending;
    Focus focus_ = Focus::None;
    bool clearPassword_ = false;
};
