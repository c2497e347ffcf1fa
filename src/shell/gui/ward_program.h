// The ward program's run after the single-instance lock and the data module: the main window's
// creation step, the event loop, and the exit status (kept apart from main so tests run it).
#pragma once

class LoginRunner;
class Prompter;
class Tdata1;

// Creates the main window, runs its creation step and, unless the login was given up, shows it and runs
// the event loop until the program ends. Returns the exit status: non-zero when the server could not be
// used, 0 otherwise.
int runWardProgram(Tdata1 &data, Prompter &prompter, LoginRunner &login);
