// Fuzz target of the pinyin initials: both forms of the result agree, stay within their bounds, and
// the initials of a text are those of its characters one after another.
#include "fuzz_check.h"

#include "patients/pinyin.h"

#include <QString>
#include <vector>

namespace {

// Where the initials' walk cuts the bytes into characters: a lead byte 0x81..0xFE takes the next byte
// when that is 0x40 or above, every other byte stands alone.
qsizetype characterLength(QByteArrayView bytes, qsizetype at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    return lead >= 0x81 && at + 1 < bytes.size() && static_cast<unsigned char>(bytes[at + 1]) >= 0x40 ? 2 : 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2)
        return 0;
    // The first two bytes choose the options (including negative ones) and the length limit.
    const int options = static_cast<signed char>(data[0]) % 8;
    const int maxLength = data[1];
    const QByteArrayView text = fuzzBytes(data + 2, size - 2);

    const QString initials = pinyinInitials(text, options, maxLength);
    FUZZ_CHECK(initials.size() <= maxLength);
    if (options < 0)
        FUZZ_CHECK(initials.isEmpty());

    std::vector<char> utf8(static_cast<std::size_t>(3 * text.size()) + 1);
    const char *end = pinyinInitials(text, options, maxLength, utf8.data());
    FUZZ_CHECK(end >= utf8.data() && end <= utf8.data() + 3 * text.size());
    FUZZ_CHECK(QString::fromUtf8(utf8.data(), end - utf8.data()) == initials);

    if (options >= 0) {
        // Character by character, without a limit, then cut to the limit.
        const int unlimited = 1 << 30;
        QString joined;
        for (qsizetype at = 0; at < text.size();) {
            const qsizetype length = characterLength(text, at);
            joined += pinyinInitials(text.sliced(at, length), options, unlimited);
            at += length;
        }
        FUZZ_CHECK(joined == pinyinInitials(text, options, unlimited));
        FUZZ_CHECK(initials == joined.left(maxLength));
    }
    return 0;
}
