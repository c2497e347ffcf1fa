// Entry point of the settings program: the window TForm1 over the use.ini that tovan reads (beside the
// executable, in ~/.config/tovan or from /etc/tovan).
#include "common/gui/program_icon.h"
#include "common/process_setup.h"
#include "setup/gui/Unit1.h"

#include "common/gui/ward_application.h"
#include "common/help_and_version.h"

namespace {

const ProgramDescription setupProgram{
    "tovan-setup", TOVAN_VERSION,
    "usage: tovan-setup [--help] [--version]\n"
    "The ward's settings program: the window in which the database server's address and port are\n"
    "set and saved into use.ini, which tovan and tovanctl read.\n"
    "  -h, --help     this text\n"
    "  -v, --version  the program's version\n"};

} // namespace

int main(int argc, char *argv[]) {
    if (const auto status = answerHelpOrVersion(argc, argv, setupProgram))
        return *status;
    cacheLocalTimeZone();
    WardApplication app(argc, argv);
    QApplication::setWindowIcon(programIcon());
    TForm1 form(SettingsFolders::standard(QCoreApplication::applicationDirPath()));
    form.show();
    return app.exec();
}
