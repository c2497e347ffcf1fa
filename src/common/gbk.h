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

// The codec of stored text (the database and the INI files): encode() and decode() with two additions,
// so that encodeExact(decodeExact(bytes)) gives back every byte string unchanged and a value read and
// written again keeps its bytes:
// - the user-defined areas, where hospitals add their own characters, map to the Private Use Area as in
//   GB 18030, in code order: 0xAAA1..0xAFFE to U+E000..U+E233, 0xF8A1..0xFEFE to U+E234..U+E4C5 (trail
//   bytes 0xA1..0xFE), 0xA140..0xA7A0 to U+E4C6..U+E765 (trail bytes 0x40..0x7E and 0x80..0xA0);
// - each byte that decode() reads as "?" becomes the lone low surrogate U+DC00 + byte (U+DC81..U+DCFF),
//   and encodeExact() writes U+DC80..U+DCFF back as the byte 0x80..0xFF. Typed text never holds lone
//   surrogates; on screen such a byte shows as a replacement glyph.
// Characters GBK cannot encode still become "?".
QByteArray encodeExact(QStringView text);
QString decodeExact(QByteArrayView bytes);

} // namespace gbk
