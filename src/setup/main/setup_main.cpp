// Entry point of the settings program: the window TForm1 over the use.ini beside the executable.
#include "common/process_setup.h"
#include "setup/gui/Unit1.h"

#include "common/gui/ward_application.h"

int main(int argc, char *argv[]) {
    cacheLocalTimeZone();
    WardApplication app(argc, argv);
    TForm1 form(QCoreApplication::applicationDirPath());
    form.show();
    return app.exec();
}
