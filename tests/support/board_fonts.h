// Board fonts for the message board's tests: one built field by field, and BoardFont in test tables.
#pragma once

#include "messages/font_text.h"

#include <QMetaType>

inline BoardFont fontOf(quint32 colour, int size, int pitch, int charset, int style, const QString &face) {
    BoardFont font;
    font.colour = colour;
    font.setSize(size);
    font.pitch = pitch;
    font.charset = charset;
    font.style = style;
    font.face = face;
    return font;
}

Q_DECLARE_METATYPE(BoardFont)
