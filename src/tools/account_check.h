// What tovanctl check says about the program account: an account file other users can read, and
// privileges beyond what the programs need.
#pragma once

#include <QString>
#include <QStringList>

class Connection;

// The warning for an account file that users other than its owner and group can read; empty when only
// they can.
QString accountFileWarning(const QString &path);

// The privileges of the connected account beyond SELECT on xytx, SELECT and INSERT on jb (the trail
// jb.czjl included) and UPDATE and DELETE on each other table of jb, each as "scope PRIVILEGE"
// ("*.* PROCESS", "jb.* DROP", "jb.* UPDATE", "jb.czjl DELETE", "xytx.yhm UPDATE", "jb.* GRANT OPTION"),
// from the account's own rows of information_schema.
QStringList extraPrivileges(Connection &connection);
