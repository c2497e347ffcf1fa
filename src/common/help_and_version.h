// The answers of the ward's programs to --help and --version, given before any application object
// exists, so a window program opens no window and needs no display for them.
#pragma once

#include <optional>

struct ProgramDescription {
    const char *name;    // as installed, e.g. "tovan-setup"
    const char *version; // the project's version
    const char *usage;   // the whole --help text, UTF-8, ending in a newline
};

// When the arguments ask for --help (-h) or --version (-v), writes the answer to standard output and
// returns the exit status (0, or 1 when standard output cannot be written); otherwise nothing.
std::optional<int> answerHelpOrVersion(int argc, char *argv[], const ProgramDescription &program);
