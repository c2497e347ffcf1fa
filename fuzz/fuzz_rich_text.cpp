// Fuzz target of the stored rich text: the reader takes any bytes without throwing, with no more
// characters of text than the bytes it read, and reads back what the writer stores of a text.
#include "fuzz_check.h"

#include "common/gbk.h"
#include "messages/rich_text.h"

#include <QString>

namespace {

// The text as read back: each line break ("\r\n", "\r" or "\n") a paragraph end "\r\n".
QString withParagraphs(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArrayView bytes = fuzzBytes(data, size);

    // Any bytes, as a message another workstation stored. The reader promises not to throw: an
    // exception escaping here is a finding of its own.
    const RichTextContent content = readRichText(bytes);
    FUZZ_CHECK(content.plainText.size() <= bytes.size());

    // The bytes as a typed text (GBK, as the board stores it), written and read again.
    const QString typed = gbk::decode(bytes);
    for (const int charset : {0, 134, 128, 204}) {
        BoardFont font;
        font.charset = charset;
        const QByteArray stored = writeRichText(typed, font);
        for (const char c : stored)
            FUZZ_CHECK(static_cast<unsigned char>(c) < 0x80); // pure ASCII
        const RichTextContent back = readRichText(stored);
        FUZZ_CHECK(back.plainText == withParagraphs(typed));
        FUZZ_CHECK(back.firstFormat.face == font.face);
        FUZZ_CHECK(back.firstFormat.size == font.size);
        FUZZ_CHECK(back.firstFormat.charset == charset);
    }
    return 0;
}
