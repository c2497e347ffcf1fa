// The main window's creation step: update check, program-wide formats, the user list, the hospital
// name, the login, and the note of a server without the trail. Any database failure ends in the
// connection message, with its reason below it and on standard error, and the program closes with a
// failure status.
#pragma once

#include "common/prompter.h"

#include <QString>

class Tdata1;
struct WardContext;

// Release number of this program; a larger number in sj.bb_cwdj announces a newer release.
inline constexpr int programRelease = 2200;

// Runs the login dialog; true when a user logged in, whom the login then put into ward.
class LoginRunner {
public:
    virtual ~LoginRunner() = default;
    virtual bool runLogin(WardContext &ward) = 0;
};

class Startup {
public:
    // Fills ward: the hospital name, then the login's user and department.
    Startup(Tdata1 &data, Prompter &prompter, LoginRunner &login, WardContext &ward);

    // TmainForm.FormCreate.
    void FormCreate();

    bool startupOk() const { return startupOk_; }
    bool updateRequested() const { return updateRequested_; }
    // The login was given up or failed three times: the program ends before the main window works.
    bool loginFailed() const { return loginFailed_; }
    // Why the server could not be used (empty unless a database step failed).
    const QString &failureReason() const { return failureReason_; }
    // The program's exit status once the start-up has run: 1 after a database failure, else 0.
    int exitStatus() const { return failureReason_.isEmpty() ? 0 : 1; }

    // Told once after the login when the server has no trail table.
    static QString noTrailMessage();

    // Starts the update program beside the ward program, detached; whether it started is not checked.
    static void launchUpdate(const QString &programFolder);
    static QString updateProgramPath(const QString &programFolder);

private:
    Tdata1 &data_;
    Prompter &prompter_;
    LoginRunner &login_;
    WardContext &ward_;
    bool startupOk_ = false;
    bool updateRequested_ = false;
    bool loginFailed_ = false;
    QString failureReason_;
};
