// Fonts standing in for the Windows fonts the forms and printouts name (Tahoma, Segoe UI, 宋体, 黑体,
// 楷体_GB2312): a Linux workstation gets a font of the same kind that has Chinese glyphs.
#pragma once

#include <QFont>
#include <QString>

// The stand-in for windowsFamily, without a size.
QFont substituteFont(const QString &windowsFamily);
