// Reading a tovanctl command's options.
#include "tools/command_options.h"

#include <algorithm>

// Walks the arguments once, looking each up among the switches first, then among the options with
// values, and writes through the caller's pointers. The first error ends the walk; what was filled
// before it stays filled. Days are read as plain text here and parsed by a separate call.
bool readCommandOptions(const QStringList &arguments, const CommandOptions &options, QString &problem) {
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &name = arguments[i];
        const auto isNamed = [&name](const auto &option) { return option.first == name; };
        if (const auto flag = std::find_if(options.switches.begin(), options.switches.end(), isNamed);
            flag != options.switches.end()) {
            *flag->second = true;
            continue;
        }
        const auto value = std::find_if(options.values.begin(), options.values.end(), isNamed);
        if (value == options.values.end()) {
            problem = QStringLiteral("未知的参数“%1”").arg(name);
            return false;
        }
        // Only a blank value counts as missing; any other is stored untrimmed.
        if (i + 1 >= arguments.size() || arguments[i + 1].trimmed().isEmpty()) {
            problem = QStringLiteral("%1 缺少值").arg(name);
            return false;
        }
        *value->second = arguments[++i];
    }
    return true;
}

bool readDay(const QString &option, const QString &text, QDate &day, QString &problem) {
    // Overwrites day even on failure: 2024-02-30 leaves an invalid date.
    day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (day.isValid())
        return true;
    problem = QStringLiteral("%1 的日期“%2”不是 YYYY-MM-DD").arg(option, text);
    return false;
}
