// The options of a tovanctl command: "--name value" options, "--name" switches, and days given as
// YYYY-MM-DD, read with the same errors for every command.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

struct CommandOptions {
    std::vector<std::pair<QString, QString *>> values; // each option with the text it fills
    std::vector<std::pair<QString, bool *>> switches;  // each switch with the flag it sets
};

// Fills the options' texts and switches from arguments; false with problem set at an unknown option or
// an option without its value (an empty or blank one).
bool readCommandOptions(const QStringList &arguments, const CommandOptions &options, QString &problem);

// The day an option's text gives as YYYY-MM-DD; false with problem set when it gives none.
bool readDay(const QString &option, const QString &text, QDate &day, QString &problem);
