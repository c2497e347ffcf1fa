// Windows font names mapped to fonts with Chinese glyphs.
#include "common/fonts.h"

#include <QStringList>

// Builds a font whose family list runs from the closest kind to general fallbacks. A name with 楷
// or Kai starts with brush faces and goes on through serif to sans-serif, one with 宋 or Song
// starts at serif, and others start at sans-serif. The requested family itself comes second to
// last.
QFont substituteFont(const QString &windowsFamily) {
    QStringList families;
    const bool brush =
        windowsFamily.contains(QStringLiteral("楷")) || windowsFamily.contains(QStringLiteral("Kai"));
    const bool serif = brush || windowsFamily.contains(QStringLiteral("宋")) ||
                       windowsFamily.contains(QStringLiteral("Song"));
    if (brush)
        families << QStringLiteral("AR PL UKai CN") << QStringLiteral("KaiTi");
    if (serif)
        families << QStringLiteral("Noto Serif CJK SC") << QStringLiteral("AR PL UMing CN");
    families << QStringLiteral("Noto Sans CJK SC") << QStringLiteral("WenQuanYi Micro Hei")
             << QStringLiteral("Source Han Sans SC") << windowsFamily << QStringLiteral("DejaVu Sans");
    QFont font(families.first());
    font.setFamilies(families);
    font.setStyleHint(serif ? QFont::Serif : QFont::SansSerif);
    return font;
}
