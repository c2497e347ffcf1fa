// Fuzz target of the font text: a text StringToFont reads is written back by FontToString as it was
// (hexadecimal fields in upper case), except the height, which follows from the size.
#include "fuzz_check.h"

#include "common/errors.h"
#include "messages/font_text.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // The bytes as UTF-16 text, so the face name and the fields may hold any character.
    QString text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text.append(QChar(static_cast<char16_t>(data[i] | data[i + 1] << 8)));

    BoardFont font;
    try {
        StringToFont(text, font);
    } catch (const WardError &) {
        return 0; // refused: a short text or a field that is no number
    }
    FUZZ_CHECK(text.size() >= 29);
    FUZZ_CHECK(font.height == heightForSize(font.size, screenPixelsPerInch()));

    const QString written = FontToString(font);
    const qsizetype faceLength = text.mid(24, 4).toUInt(nullptr, 16);
    // The colour, and the size, pitch, character set and style, as given in upper case.
    FUZZ_CHECK(written.mid(0, 8) == text.mid(0, 8).toUpper());
    FUZZ_CHECK(written.mid(16, 8) == text.mid(16, 8).toUpper());
    // The face name as given; a length beyond the text's end gives the rest of the text.
    const QString face = text.mid(28, faceLength);
    FUZZ_CHECK(font.face == face);
    if (28 + faceLength <= text.size())
        FUZZ_CHECK(written.mid(24, 4) == text.mid(24, 4).toUpper());
    FUZZ_CHECK(written.mid(28) == face);

    // The written text reads back into the same font; without a face name it is too short to read.
    BoardFont again;
    try {
        StringToFont(written, again);
        FUZZ_CHECK(again == font);
    } catch (const WardError &) {
        FUZZ_CHECK(font.face.isEmpty());
    }
    return 0;
}
