// Entry point of the settings program: the window TForm1 over the use.ini that tovan reads (beside the
// executable, in ~/.config/tovan or from /etc/tovan).
#include "common/gui/program_icon.h"
#include "common/process_setup.h"
#include "setup/gui/Unit1.h"

#include "common/gui/ward_application.h"

int main(int argc, char *argv[]) {
    cacheLocalTimeZone();
    WardApplication app(argc, argv);
    QApplication::setWindowIcon(programIcon());
    TForm1 form(SettingsFolders::standard(QCoreApplication::applicationDirPath()));
    form.show();
    return app.exec();
}
