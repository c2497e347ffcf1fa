// The command line of tovanctl's setup verbs (init, dept, user, bed): their arguments, the connections
// they need and what they print.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>

// Usage lines of the setup verbs, in the form of tovanctl's usage text.
QString setupUsageLines();
QString setupHelpText();

// Runs args (verb first) when the verb is a setup verb, with use.ini and tovan.cnf in programFolder;
// returns the exit status (2 after a wrong call, with usageLine's text), or nothing for other verbs.
std::optional<int> runSetupCommand(const QString &programFolder, const QStringList &args, QTextStream &out,
                                   QTextStream &err);
