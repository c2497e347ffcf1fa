// Fuzz target of the GBK codec: stored bytes come back unchanged through the exact codec, and text the
// codec can encode comes back unchanged through the plain one.
#include "fuzz_check.h"

#include "common/gbk.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArrayView bytes = fuzzBytes(data, size);

    // Every byte string survives decodeExact and encodeExact.
    const QString exact = gbk::decodeExact(bytes);
    FUZZ_CHECK(exact.size() <= bytes.size());
    FUZZ_CHECK(gbk::encodeExact(exact) == bytes);

    // The plain decoder never yields more characters than bytes, and what it yields encodes to at most
    // two bytes a character.
    const QString plain = gbk::decode(bytes);
    FUZZ_CHECK(plain.size() <= bytes.size());
    FUZZ_CHECK(gbk::encode(plain).size() <= 2 * plain.size());

    // The same bytes read as UTF-16 text: the characters canEncode() keeps make the round trip.
    QString text;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const QChar c(static_cast<char16_t>(data[i] | data[i + 1] << 8));
        if (gbk::canEncode(c))
            text.append(c);
    }
    FUZZ_CHECK(gbk::decode(gbk::encode(text)) == text);
    FUZZ_CHECK(gbk::decodeExact(gbk::encodeExact(text)) == text);
    return 0;
}
