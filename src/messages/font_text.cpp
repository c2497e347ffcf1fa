// The font text of the message board: writing and reading its fixed-width hexadecimal fields, and the
// board font's size, height and conversions to the toolkit's font and colour.
#include "messages/font_text.h"

#include "common/errors.h"
#include "messages/colour_text.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// Windows' MulDiv: a × b / c in 64 bits, rounded half away from zero.
qint64 mulDiv(qint64 a, qint64 b, qint64 c) {
    const qint64 product = a * b;
    const qint64 magnitude = ((product < 0 ? -product : product) + c / 2) / c;
    return product < 0 ? -magnitude : magnitude;
}

// The older toolkit's IntToHex: upper-case digits, at least width of them, negative values as their
// 32-bit two's complement. Every value the board's fonts hold fits its width.
QString hexField(qint64 value, int width) {
    return QString::number(static_cast<quint32>(value), 16).toUpper().rightJustified(width, QLatin1Char('0'));
}

} // namespace

qint32 heightForSize(int points, int pixelsPerInch) {
    return static_cast<qint32>(-mulDiv(points, pixelsPerInch, 72));
}

int screenPixelsPerInch() {
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            return qRound(screen->logicalDotsPerInchY());
    }
    return 96;
}

void BoardFont::setSize(int points) {
    size = points;
    height = heightForSize(points, screenPixelsPerInch());
}

QFont BoardFont::toQFont() const {
    QFont font(face);
    if (size > 0)
        font.setPointSize(size);
    else if (height != 0)
        font.setPixelSize(height < 0 ? -height : height);
    font.setBold(style & Bold);
    font.setItalic(style & Italic);
    font.setUnderline(style & Underline);
    font.setStrikeOut(style & StrikeOut);
    if (pitch == FixedPitch) {
        font.setFixedPitch(true);
        font.setStyleHint(QFont::TypeWriter);
    }
    return font;
}

QColor BoardFont::textColour() const {
    return colourOf(colour);
}

BoardFont BoardFont::withChosen(const QFont &chosen, const QColor &chosenColour) const {
    BoardFont font = *this;
    font.face = chosen.family();
    if (chosen.pointSizeF() > 0)
        font.setSize(qRound(chosen.pointSizeF()));
    else if (chosen.pixelSize() > 0)
        font.setSize(static_cast<int>(mulDiv(chosen.pixelSize(), 72, screenPixelsPerInch())));
    font.style = (chosen.bold() ? Bold : 0) | (chosen.italic() ? Italic : 0) |
                 (chosen.underline() ? Underline : 0) | (chosen.strikeOut() ? StrikeOut : 0);
    font.colour = colourValue(chosenColour);
    return font;
}

QString FontToString(const BoardFont &font) {
    return hexField(font.colour, 8) + hexField(font.height, 8) + hexField(font.size, 4) +
           hexField(font.pitch, 1) + hexField(font.charset, 2) + hexField(font.style, 1) +
           hexField(font.face.size(), 4) + font.face;
}

void StringToFont(const QString &text, BoardFont &font) {
    if (text.size() < 29)
        throw WardError(QStringLiteral("字体格式错误！"));
    // Each field is read as the toolkit reads "$" and the field, so its conversion error names that.
    const auto field = [&text](qsizetype from, qsizetype width) {
        return toolkitInteger(QLatin1Char('$') + text.mid(from, width));
    };
    font.colour = static_cast<quint32>(field(0, 8));
    font.height = field(8, 8);
    font.setSize(field(16, 4));
    font.pitch = field(20, 1);
    font.charset = field(21, 2);
    font.style = field(23, 1);
    font.face = text.mid(28, field(24, 4));
}
