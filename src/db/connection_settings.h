// The database server's address and port, read from use.ini beside the program.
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
