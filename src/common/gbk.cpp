// GBK encoder and decoder over the generated decode table; the encoder's reverse table is built once.
#include "common/gbk.h"

#include "common/gbk_table.h"

#include <array>
#include <cstdint>

namespace gbk {
namespace {

using namespace detail;

constexpr char replacement = '?';

// GBK bytes of every BMP character: the two-byte code as (lead << 8 | trail), 0x80 for the euro sign,
// 0 where GBK has no code. ASCII is handled before the lookup and has no entries.
struct ReverseTable {
    std::array<std::uint16_t, 0x10000> codes{};

    ReverseTable() {
        for (int lead = 0; lead < leadCount; ++lead) {
            for (int trail = 0; trail < trailCount; ++trail) {
                const char16_t c = doubleByteTable[lead][trail];
                if (c != 0)
                    codes[c] = static_cast<std::uint16_t>((leadFirst + lead) << 8 | (trailFirst + trail));
            }
        }
        codes[byte80] = 0x80;
    }
};

const ReverseTable &reverseTable() {
    static const ReverseTable table; // built on first use; thread-safe static initialisation
    return table;
}

bool isLead(unsigned char b) {
    return b >= leadFirst && b < leadFirst + leadCount;
}
bool isTrail(unsigned char b) {
    return b >= trailFirst && b < trailFirst + trailCount && b != 0x7F;
}

} // namespace

QByteArray encode(QStringView text) {
    if (text.isEmpty())
        return {};
    const auto &codes = reverseTable().codes;
    // Every character gives at most two bytes; the array is cut to size at the end.
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    char *p = out.data();
    const QChar *c = text.data();
    const QChar *const end = c + text.size();
    for (; c != end; ++c) {
        const char16_t u = c->unicode();
        if (u < 0x80) {
            *p++ = static_cast<char>(u);
            continue;
        }
        if (QChar::isHighSurrogate(u) && c + 1 != end && (c + 1)->isLowSurrogate()) {
            ++c; // one character outside the BMP, one replacement
            *p++ = replacement;
            continue;
        }
        const std::uint16_t code = codes[u];
        if (code == 0) {
            *p++ = replacement;
        } else if (code < 0x100) {
            *p++ = static_cast<char>(code);
        } else {
            *p++ = static_cast<char>(code >> 8);
            *p++ = static_cast<char>(code & 0xFF);
        }
    }
    out.truncate(p - out.data());
    return out;
}

QString decode(QByteArrayView bytes) {
    if (bytes.isEmpty())
        return {};
    // Every byte gives at most one character.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *p = out.data();
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = b + bytes.size();
    while (b != end) {
        const unsigned char lead = *b++;
        if (lead < 0x80) {
            *p++ = QChar(char16_t(lead));
        } else if (lead == 0x80) {
            *p++ = QChar(byte80);
        } else if (!isLead(lead) || b == end || !isTrail(*b)) {
            *p++ = QLatin1Char(replacement);
        } else {
            const char16_t c = doubleByteTable[lead - leadFirst][*b - trailFirst];
            if (c != 0) {
                *p++ = QChar(c);
                ++b;
            } else {
                *p++ = QLatin1Char(replacement);
                if (*b >= 0x80)
                    ++b; // a well-formed unassigned pair is one unknown character
            }
        }
    }
    out.truncate(p - out.data());
    return out;
}

bool canEncode(QChar c) {
    return c.unicode() < 0x80 || reverseTable().codes[c.unicode()] != 0;
}

} // namespace gbk
