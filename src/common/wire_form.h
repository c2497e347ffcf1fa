// The wire form of the message relay: every UTF-8 byte of a text as "%" and two hexadecimal digits.
// The workstations encode and decode message lines with it; the relay checks each line against it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// The wire form of text: each UTF-8 byte as "%" and two upper-case hexadecimal digits ("A" is "%41").
QByteArray ToUTF8Encode(const QString &text);

// The bytes a line in the wire form carries: the line is cut at every "%", empty pieces are dropped and
// every other piece must be one or two hexadecimal digits of either case, giving one byte. Nothing
// when a piece is not such a number.
std::optional<QByteArray> wireBytes(QByteArrayView line);

// The text of a line in the wire form, its bytes decoded as UTF-8. Throws WardError when a piece is not
// a hexadecimal byte.
QString ToUTF8Decode(QByteArrayView line);

// Whether a line (without its line end) is a message the relay may pass on: not empty, every piece a
// hexadecimal byte and the bytes valid UTF-8, so every workstation can decode it.
bool isWireLine(QByteArrayView line);
