// Where the settings files use.ini, tovan.cnf and yh.ini are looked for and where the programs write
// them: beside the executable, then the user's folder, then the system's.
#pragma once

#include <QString>
#include <QStringList>

// The three folders, in the order they are searched. Tests hand in folders of their own; the programs
// take standard(), so nothing else needs to know the real places.
struct SettingsFolders {
    QString program; // the executable's folder, where older workstations and scripts/demo keep the files
    QString user;    // $XDG_CONFIG_HOME/tovan, or ~/.config/tovan without it
    QString system;  // /etc/tovan, which the package fills and only the administrator changes

    // The real folders for an executable in programFolder.
    static SettingsFolders standard(const QString &programFolder);

    QStringList inOrder() const { return {program, user, system}; }

    // A file the programs only read (tovan.cnf): the first that exists in the order; the one beside the
    // executable when none exists, so that a message about it names the place the files belong.
    QString found(const QString &name) const;

    // A file the programs write (use.ini by setup, yh.ini by tovan): the one written is the first of
    // - an existing copy beside the executable that can be written,
    // - an existing copy in the user's folder that can be written,
    // - a new file beside the executable when that folder can be written and holds no copy,
    // - the user's folder (created when saving).
    // The system's copy is never written; it is what a user without a copy of their own starts from.
    QString writable(const QString &name) const;
    // Where such a file is read: the one writable() gives when it exists, so that what a user saved is
    // what the programs read again; otherwise found(). A read-only copy beside the executable thus gives
    // way to the user's own, and the system's copy counts until a user saves.
    QString readable(const QString &name) const;
};
