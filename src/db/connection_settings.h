// The database server's address and port, read from use.ini (SettingsFolders::readable), and the check
// of the account file (tovan.cnf) the programs log in with.
#pragma once

#include "common/settings_location.h"

#include <QString>

struct ConnectionSettings {
    QString host; // also the host of the message relay
    QString port; // as written in the file; converted when connecting
    // The live bed board ("live=1"): bed writes are announced through the message relay and the
    // department's other live workstations re-read those beds. Off when the key is missing or not 1;
    // older workstations ignore the key.
    bool live = false;

    // Reads [servers] "ip", "port" and "live" from the use.ini the folders give, the one setup writes. Never
    // fails: a missing file or key gives the local machine and "3306".
    static ConnectionSettings read(const SettingsFolders &folders);
    // The same from folder/use.ini alone, and from the file at path.
    static ConnectionSettings read(const QString &folder);
    static ConnectionSettings fromFile(const QString &path);
    // The port as a number; throws WardError when the text is not a port number.
    int portNumber() const;
};

// Checks the account file, a MySQL option file, before any connection is tried: it must be readable
// and hold a [group] with a non-empty user (in the file itself or in a file it includes). Throws
// WardError naming the file and what is missing; without this the connector would log in as the
// operating-system user without a password.
void checkAccountFile(const QString &path, const QString &group);
