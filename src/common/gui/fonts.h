// The windows' fonts. The forms name Windows fonts (Tahoma, Segoe UI, 宋体, 楷体_GB2312); a Linux
// workstation gets a font of the same kind that has Chinese glyphs, so no text shows as boxes.
#pragma once

#include <QFont>
#include <QString>

// A font standing in for windowsFamily at pixelSize pixels.
QFont uiFont(const QString &windowsFamily, int pixelSize, bool bold = false);
