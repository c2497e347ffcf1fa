// Stored messages as rich text (RTF): the writer that stores a typed text in one font, and a reader that
// takes the plain text and the first character's format out of RTF written by any rich-text editor.
#pragma once

#include "messages/font_text.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// RTF of text in one font: ANSI code page 936, a font table with the face, pitch and character set, a
// colour table (the window-text colour as the automatic colour), the size in half-points, the style, and
// every non-ASCII character as GBK escapes (\u escapes for characters GBK lacks, and for all of them in a
// font whose character set has a code page of its own, since readers take its escapes in that code
// page). Line breaks become paragraphs. Pure ASCII, so it survives any column encoding.
QByteArray writeRichText(const QString &text, const BoardFont &font);

struct RichTextContent {
    QString plainText;     // the text without formatting, paragraphs as "\r\n" between them
    BoardFont firstFormat; // the format of the first character (face, size, colour, style, charset, pitch)
};

// Reads RTF: the font and colour tables, \'hh escapes in the declared code page (and a font's own
// character set), \u escapes with their replacement count, ignorable destinations ({\*...}) and the
// usual groups that hold no text (font and colour tables, stylesheet, info, pictures). A document that
// declares no code page is read in GBK, the code page of the ward's workstations. The first character's
// colour is FF000008 (window text) where the document gives the automatic colour, else 00BBGGRR; sizes
// are whole points (a half-point rounded up). Text that is not RTF at all is taken as GBK plain text in
// the default font. Never throws.
RichTextContent readRichText(QByteArrayView rtf);
