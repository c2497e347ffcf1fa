// Text tables and CSV fields.
#include "common/text_table.h"

#include <algorithm>

// Measures text in terminal columns rather than characters, so that padded() can line up cells
// mixing Chinese and Latin text, and quotes CSV fields.
int displayWidth(const QString &text) {
    int width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x2E80 && !(c.unicode() >= 0xFF61 && c.unicode() <= 0xFFDC) ? 2 : 1;
    return width;
}

QString padded(const QString &text, int width, bool right) {
    // A text already wider than width gets no fill and is not cut. "床1" takes 2 + 1 = 3 columns,
    // so a width of 5 adds two spaces.
    const QString fill(std::max(0, width - displayWidth(text)), QLatin1Char(' '));
    return right ? fill + text : text + fill;
}

QString csvField(const QString &text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
