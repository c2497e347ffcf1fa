// Conversion between text and GBK (code page 936) bytes, the encoding of every text the server stores.
// Qt 6 has no GBK codec, so the program carries its own table (generated, see gbk_table.cpp).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

namespace gbk {

// GBK bytes of text. ASCII stays as it is, U+20AC becomes the single byte 0x80, every other character
// becomes its two-byte code. A character GBK cannot encode becomes one "?" (a surrogate pair, i.e. a
// character outside the BMP, counts as one character; a lone surrogate too).
QByteArray encode(QStringView text);

// Text of GBK bytes. Bytes below 0x80 are ASCII and 0x80 is the euro sign. A lead byte 0x81..0xFE with
// a trail byte 0x40..0xFE gives the pair's character. Malformed input never fails, it gives "?":
// - a lead byte whose trail byte is outside 0x40..0xFE (or 0x7F), a lead byte at the end, and the byte
//   0xFF each give "?" for that one byte; the following byte is read afresh, so ASCII is never swallowed;
// - a well-formed pair that GBK does not assign gives one "?" for both bytes when the trail byte is
//   0x80..0xFE, and "?" for the lead byte alone when the trail byte is ASCII.
QString decode(QByteArrayView bytes);

// Whether encode() keeps c (ASCII, the euro sign or a character of the GBK table).
bool canEncode(QChar c);

} // namespace gbk
