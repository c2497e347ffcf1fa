// --help and --version for the ward's programs, written with stdio (no Qt objects needed yet).
#include "common/help_and_version.h"

#include <cstdio>
#include <cstring>

std::optional<int> answerHelpOrVersion(int argc, char *argv[], const ProgramDescription &program) {
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            std::fputs(program.usage, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (std::strcmp(argument, "--version") == 0 || std::strcmp(argument, "-v") == 0) {
            std::printf("%s %s\n", program.name, program.version);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    return std::nullopt;
}
