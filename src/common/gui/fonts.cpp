// The windows' fonts at their pixel sizes.
#include "common/gui/fonts.h"

#include "common/fonts.h"

QFont uiFont(const QString &windowsFamily, int pixelSize, bool bold) {
    QFont font = substituteFont(windowsFamily);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
