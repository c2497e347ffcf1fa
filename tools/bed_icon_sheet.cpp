// bed_icon_sheet: writes the contact sheet of the 33 bed icons (a PNG, numbered, on white) for checking
// the set by eye. Usage: bed_icon_sheet OUTPUT.png
#include "beds/bed_icons.h"

#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

int main(int argc, char *argv[]) {
    // Without a display the icons are still drawn: the offscreen platform has the fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QTextStream err(stderr);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 2) {
        err << "usage: bed_icon_sheet OUTPUT.png\n";
        return 2;
    }
    const QString path = arguments.at(1);
    if (!bedIconContactSheet().save(path, "PNG")) {
        err << "bed_icon_sheet: cannot write " << path << '\n';
        return 1;
    }
    return 0;
}
