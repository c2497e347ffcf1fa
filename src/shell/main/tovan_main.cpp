// Entry point of the ward program: single-instance lock, data module, main window, event loop.
#include "common/gui/message_box_prompter.h"
#include "common/gui/program_icon.h"
#include "common/gui/ward_application.h"
#include "common/help_and_version.h"
#include "common/process_setup.h"
#include "db/data.h"
#include "shell/gui/dl.h"
#include "shell/gui/ward_program.h"
#include "shell/single_instance.h"

namespace {

const ProgramDescription tovanProgram{
    "tovan", TOVAN_VERSION,
    "usage: tovan [--help] [--version]\n"
    "The ward program (Vexbel系统): the waiting list, the beds of the ward, admissions, moves and\n"
    "discharges, the patients' records, the message board and the work statistics. It connects to the\n"
    "server named in use.ini with the account in tovan.cnf and starts with the login window; one\n"
    "instance per user session.\n"
    "  -h, --help     this text\n"
    "  -v, --version  the program's version\n"};

} // namespace

int main(int argc, char *argv[]) {
    if (const auto status = answerHelpOrVersion(argc, argv, tovanProgram))
        return *status;
    cacheLocalTimeZone();
    WardApplication app(argc, argv);
    const QString title = QStringLiteral("Vexbel系统");
    QApplication::setApplicationName(QStringLiteral("tovan"));
    // No application display name: the platform would append it to every window and message box
    // caption, and the captions are the program's own texts.
    QApplication::setWindowIcon(programIcon());
    MessageBoxPrompter prompter;

    SingleInstanceLock lock(title);
    if (!enterSingleInstance(lock, prompter))
        return 0;

    Tdata1 data1(QCoreApplication::applicationDirPath());
    data1.DSServerModuleCreate();

    DialogLoginRunner login(data1, prompter);
    return runWardProgram(data1, prompter, login);
}
