// Line-break conversion shared by every prompter that shows real message boxes.
#include "common/prompter.h"

QString messageBoxText(const QString &text) {
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}
