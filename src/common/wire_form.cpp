// Encoding and decoding of the relay's wire form.
#include "common/wire_form.h"

#include "common/errors.h"
#include "common/hex_digit.h"

#include <QStringDecoder>

// Turns text into relay lines and back. wireBytes() does the parsing for both ToUTF8Decode() and
// isWireLine(), so the two agree on which pieces are hexadecimal; only isWireLine() also insists
// on valid UTF-8.
QByteArray ToUTF8Encode(const QString &text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QByteArray wire;
    wire.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        // Plain char may be signed; without the cast a byte from 0x80 up could turn negative and
        // index outside digits.
        const auto byte = static_cast<unsigned char>(c);
        wire.append('%');
        wire.append(digits[byte >> 4]);
        wire.append(digits[byte & 0x0F]);
    }
    return wire;
}

std::optional<QByteArray> wireBytes(QByteArrayView line) {
    QByteArray bytes;
    bytes.reserve(line.size() / 3 + 1);
    qsizetype start = 0;
    while (start <= line.size()) {
        qsizetype end = line.indexOf('%', start);
        if (end < 0)
            end = line.size();
        const QByteArrayView piece = line.sliced(start, end - start);
        // A leading "%" makes the first piece empty: "%41" is cut into "" and "41", giving the
        // single byte 0x41.
        if (!piece.isEmpty()) {
            // One piece is one byte, so at most two digits.
            if (piece.size() > 2)
                return std::nullopt;
            int value = 0;
            for (const char c : piece) {
                const int digit = hexDigitValue(static_cast<unsigned char>(c));
                if (digit < 0)
                    return std::nullopt;
                value = value * 16 + digit;
            }
            bytes.append(static_cast<char>(value));
        }
        start = end + 1;
    }
    return bytes;
}

QString ToUTF8Decode(QByteArrayView line) {
    const std::optional<QByteArray> bytes = wireBytes(line);
    if (!bytes)
        throw WardError(QStringLiteral("收到的留言不是有效的编码"));
    // Bytes that are not valid UTF-8 do not throw here; they come out as replacement characters.
    return QString::fromUtf8(*bytes);
}

bool isWireLine(QByteArrayView line) {
    const std::optional<QByteArray> bytes = wireBytes(line);
    if (!bytes || bytes->isEmpty())
        return false;
    // Stateless makes a sequence cut off at the end an error instead of a remainder kept for a
    // next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder runs only when its result is converted to a QString, so this text has to be
    // built before hasError() can tell anything.
    const QString text = utf8(*bytes);
    Q_UNUSED(text)
    return !utf8.hasError();
}
