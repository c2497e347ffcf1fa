// GBK encoder and decoder over the generated decode table; the encoder's reverse table is built once.
// The exact codec adds the user-defined areas and carries stray bytes through as escapes.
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

// A stray byte 0x80..0xFF as a lone low surrogate, and back.
constexpr char16_t escapeBase = 0xDC00;
QChar escaped(unsigned char b) {
    return QChar(char16_t(escapeBase + b));
}
bool isEscape(char16_t u) {
    return u >= escapeBase + 0x80 && u <= escapeBase + 0xFF;
}

// GBK's user-defined areas, in the order in which GB 18030 gives them Private Use Area characters.
struct UserDefinedArea {
    int leadFirst, leadLast, trailFirst, trailLast; // trail 0x7F is skipped where the range spans it

    bool spansDelete() const { return trailFirst < 0x7F && trailLast > 0x7F; }
    int rowLength() const { return trailLast - trailFirst + 1 - (spansDelete() ? 1 : 0); }
    int size() const { return (leadLast - leadFirst + 1) * rowLength(); }
};
constexpr char16_t userDefinedFirst = 0xE000;
constexpr UserDefinedArea userDefinedAreas[] = {
    {0xAA, 0xAF, 0xA1, 0xFE},
    {0xF8, 0xFE, 0xA1, 0xFE},
    {0xA1, 0xA7, 0x40, 0xA0},
};

// The Private Use Area character of a user-defined code, 0 for any other pair (trail is no 0x7F).
char16_t userDefinedCharacter(unsigned char lead, unsigned char trail) {
    int first = userDefinedFirst;
    for (const UserDefinedArea &area : userDefinedAreas) {
        if (lead >= area.leadFirst && lead <= area.leadLast && trail >= area.trailFirst &&
            trail <= area.trailLast) {
            const int column = trail - area.trailFirst - (area.spansDelete() && trail > 0x7F ? 1 : 0);
            return char16_t(first + (lead - area.leadFirst) * area.rowLength() + column);
        }
        first += area.size();
    }
    return 0;
}

// The code (lead << 8 | trail) of a Private Use Area character of the user-defined areas, 0 for others.
std::uint16_t userDefinedCode(char16_t c) {
    int offset = int(c) - userDefinedFirst;
    if (offset < 0)
        return 0;
    for (const UserDefinedArea &area : userDefinedAreas) {
        if (offset < area.size()) {
            int trail = area.trailFirst + offset % area.rowLength();
            if (area.spansDelete() && trail >= 0x7F)
                ++trail;
            return static_cast<std::uint16_t>((area.leadFirst + offset / area.rowLength()) << 8 | trail);
        }
        offset -= area.size();
    }
    return 0;
}

template <bool exact> QByteArray encodeWith(QStringView text) {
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
        std::uint16_t code = codes[u];
        if (exact && code == 0) {
            if (isEscape(u)) {
                *p++ = static_cast<char>(u - escapeBase);
                continue;
            }
            code = userDefinedCode(u);
        }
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

// What a byte that forms no character becomes: "?", or in the exact codec its escape.
template <bool exact> QChar unknown(unsigned char b) {
    return exact ? escaped(b) : QLatin1Char(replacement);
}

template <bool exact> QString decodeWith(QByteArrayView bytes) {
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
            *p++ = unknown<exact>(lead);
        } else {
            char16_t c = doubleByteTable[lead - leadFirst][*b - trailFirst];
            if (exact && c == 0)
                c = userDefinedCharacter(lead, *b);
            if (c != 0) {
                *p++ = QChar(c);
                ++b;
            } else {
                *p++ = unknown<exact>(lead);
                if (*b >= 0x80) {
                    // A well-formed unassigned pair is one unknown character; the exact codec keeps both
                    // bytes, each as its escape.
                    if (exact)
                        *p++ = escaped(*b);
                    ++b;
                }
            }
        }
    }
    out.truncate(p - out.data());
    return out;
}

} // namespace

QByteArray encode(QStringView text) {
    return encodeWith<false>(text);
}

QString decode(QByteArrayView bytes) {
    return decodeWith<false>(bytes);
}

bool canEncode(QChar c) {
    return c.unicode() < 0x80 || reverseTable().codes[c.unicode()] != 0;
}

QByteArray encodeExact(QStringView text) {
    return encodeWith<true>(text);
}

QString decodeExact(QByteArrayView bytes) {
    return decodeWith<true>(bytes);
}

} // namespace gbk
