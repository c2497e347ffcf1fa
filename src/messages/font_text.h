// The font text: a font as it travels in message lines and is kept in yh.ini, fixed-width hexadecimal
// fields (colour, height, size, pitch, character set, style) followed by the face name.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QtGlobal>

// A font of the message board with every field the font text carries.
struct BoardFont {
    enum Style { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
    enum Pitch { DefaultPitch = 0, VariablePitch = 1, FixedPitch = 2 };

    quint32 colour =
        0xFF000008;      // colour value (see colour_text.h): 00BBGGRR, or FF0000nn for a system colour
    qint32 height = -14; // pixels; negative is the character height
    int size = 11;       // points
    int pitch = DefaultPitch;
    int charset = 0; // character set number: 0 ANSI, 134 (0x86) GB2312
    int style = 0;   // Style bits
    QString face = QStringLiteral("宋体");

    // Sets the size in points and, as a font does, the height that follows from it on this screen.
    void setSize(int points);

    // The font for a text widget: face, point size, the style bits and the fixed pitch as a hint.
    QFont toQFont() const;
    // The colour to paint with; system colours are taken from the application's palette.
    QColor textColour() const;
    // A font chosen in the font dialog, in the given plain colour; the character set and the pitch are
    // kept from this font, since a dialog has no such fields.
    BoardFont withChosen(const QFont &chosen, const QColor &chosenColour) const;

    friend bool operator==(const BoardFont &, const BoardFont &) = default;
};

// The height a font of points has at pixelsPerInch: -(points × pixelsPerInch / 72), rounded half away from
// zero as Windows' MulDiv rounds.
qint32 heightForSize(int points, int pixelsPerInch);

// Pixels per inch of the screen fonts are measured on (the primary screen's logical resolution, 96
// without a screen).
int screenPixelsPerInch();

// The font text of a font: colour (8 digits), height (8), size (4), pitch (1), character set (2), style
// bits (1), length of the face name (4), the face name; upper-case hexadecimal padded with zeros,
// negative numbers as 32-bit two's complement.
QString FontToString(const BoardFont &font);

// Reads a font text into font, field by field in the order colour, height, size, pitch, character set,
// style, face; the size sets the height again. Throws WardError("字体格式错误！") for a text shorter than
// 29 characters, and WardError with a conversion message for a field that is not hexadecimal; the fields
// before the failing one are already set then.
void StringToFont(const QString &text, BoardFont &font);

// The board's default font text: window-text colour, height -14, size 11, face 宋体.
inline const QString defaultFontText = QStringLiteral("FF000008FFFFFFF2000B00000002宋体");
