// program_icon_png: writes the program icon at one size as a PNG, for the desktop's icon theme (the
// packages install it under share/icons/hicolor). Usage: program_icon_png OUTPUT.png SIZE
#include "common/gui/program_icon.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QTextStream>

int main(int argc, char *argv[]) {
    // Without a display the icon is still drawn: the offscreen platform paints pixmaps too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QTextStream err(stderr);
    const QStringList arguments = QGuiApplication::arguments();
    bool sizeOk = false;
    const int size = arguments.size() == 3 ? arguments.at(2).toInt(&sizeOk) : 0;
    if (!sizeOk || size < 16 || size > 1024) {
        err << "usage: program_icon_png OUTPUT.png SIZE (16 to 1024 pixels)\n";
        return 2;
    }
    const QString path = arguments.at(1);
    if (!programPixmap(size).save(path, "PNG")) {
        err << "program_icon_png: cannot write " << path << '\n';
        return 1;
    }
    return 0;
}
