// Colour texts as yh.ini keeps them: a colour name of the older workstations' toolkit ("clWhite",
// "clSkyBlue", "clWindow") or "$" followed by 8 hexadecimal digits of the colour value.
#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

// A colour value is 32 bits: 00BBGGRR for a plain colour, FF0000nn for system colour number nn
// (FF000005 window background, FF000008 window text).

// The colour text of a value: its name where the table has one, else "$" and 8 upper-case digits.
QString ColorToString(quint32 colour);
// The value of a colour text: a name (letter case ignored), "$" with hexadecimal digits, or a decimal
// number. Throws WardError naming the text when it is none of these.
quint32 StringToColor(const QString &text);

// The colour a value paints with; system colours come from the application's palette.
QColor colourOf(quint32 colour);
// The plain colour value (00BBGGRR) of a colour.
quint32 colourValue(const QColor &colour);

// A whole text as a 32-bit integer, the way the older toolkit's StrToInt reads it: an optional sign, then
// decimal digits (the signed range) or "$" and hexadecimal digits of either case (all 32 bits, FFFFFFFF
// is -1). Throws WardError("“TEXT”不是有效的整数值") for anything else.
qint32 toolkitInteger(const QString &text);
