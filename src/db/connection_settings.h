// The database server's address and port, read from use.ini beside the program, and the check of the
// account file (tovan.cnf) the programs log in with.
#pragma once

#include <QString>

struct ConnectionSettings {
    QString host; // also the host of the message relay
    QString port; // as written in the file; converted when connecting

    // Reads [servers] "ip" and "port" from folder/use.ini. Never fails: a missing file or key gives
    // the local machine and "3306".
    static ConnectionSettings read(const QString &folder);
    // The port as a number; throws WardError when the text is not a port number.
    int portNumber() const;
};

// Checks the account file, a MySQL option file, before any connection is tried: it must be readable
// and hold a [group] with a non-empty user (in the file itself or in a file it includes). Throws
// WardError naming the file and what is missing; without this the connector would log in as the
// operating-system user without a password.
void checkAccountFile(const QString &path, const QString &group);
