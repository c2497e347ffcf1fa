// Pinyin initials: one walk over the GBK bytes with a table read per character (syllable index,
// numeral row, Greek row), writing into a result allocated once or into the caller's UTF-8 buffer.
#include "patients/pinyin.h"

#include "common/gbk.h"
#include "patients/pinyin_tables.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

using namespace pinyin::detail;

// Row 0xA2, enumerated numerals: the number each trail byte 0xA1..0xFF stands for, 0 for none.
struct NumeralRun {
    int firstTrail;
    int count;
};
constexpr NumeralRun numeralRuns[] = {
    {0xA1, 10}, // ⅰ .. ⅹ
    {0xB1, 20}, // ⒈ .. ⒛
    {0xC5, 20}, // ⑴ .. ⒇
    {0xD9, 10}, // ① .. ⑩
    {0xE5, 10}, // ㈠ .. ㈩
    {0xF1, 12}, // Ⅰ .. Ⅻ
};
constexpr int numeralFirstTrail = 0xA1;

constexpr std::array<std::uint8_t, 0x100 - numeralFirstTrail> makeNumeralRow() {
    std::array<std::uint8_t, 0x100 - numeralFirstTrail> row{};
    for (const NumeralRun &run : numeralRuns)
        for (int k = 0; k < run.count; ++k)
            row[static_cast<std::size_t>(run.firstTrail - numeralFirstTrail + k)] =
                static_cast<std::uint8_t>(k + 1);
    return row;
}
constexpr auto numeralRow = makeNumeralRow();

// Row 0xA6: capitals Α..Ω at trail bytes 0xA1..0xB8, small letters α..ω at 0xC1..0xD8.
constexpr int greekCapitalFirst = 0xA1;
constexpr int greekSmallFirst = 0xC1;
constexpr int greekLetterCount = 24;
constexpr const char *greekLetters[greekLetterCount] = {"A", "B", "G", "D", "E",  "Z",  "E",  "TH",
                                                        "I", "K", "L", "M", "N",  "X",  "O",  "P",
                                                        "R", "S", "T", "U", "PH", "KH", "PS", "O"};

constexpr int numeralLead = 0xA2;
constexpr int fullWidthLead = 0xA3;
constexpr int greekLead = 0xA6;

constexpr bool isAsciiLetterOrDigit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr char16_t upperAscii(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? char16_t(c - 'a' + 'A') : char16_t(c);
}

// The character a single byte stands for when every single-byte character is kept: ASCII, the euro
// sign for 0x80 (as in code page 936), "?" for a lead byte without its trail byte.
constexpr char16_t singleByteCharacter(unsigned char c) {
    if (c < 0x80)
        return upperAscii(c);
    return c == 0x80 ? u'\u20AC' : u'?';
}

// Writes into a QString sized for the longest possible result; stops quietly at maxLength.
class Utf16Output {
public:
    Utf16Output(QChar *begin, QChar *end) : next_(begin), end_(end) {}
    bool full() const { return next_ == end_; }
    void put(char16_t c) {
        if (next_ != end_)
            *next_++ = QChar(c);
    }
    QChar *position() const { return next_; }

private:
    QChar *next_;
    QChar *end_;
};

// Writes UTF-8 into a caller's buffer; stops quietly after maxLength characters.
class Utf8Output {
public:
    Utf8Output(char *begin, int maxLength) : next_(begin), charactersLeft_(maxLength) {}
    bool full() const { return charactersLeft_ == 0; }
    void put(char16_t c) {
        if (charactersLeft_ == 0)
            return;
        --charactersLeft_;
        if (c < 0x80) {
            *next_++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *next_++ = static_cast<char>(0xC0 | (c >> 6));
            *next_++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *next_++ = static_cast<char>(0xE0 | (c >> 12));
            *next_++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *next_++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    char *position() const { return next_; }

private:
    char *next_;
    int charactersLeft_;
};

template <typename Output> void putUpper(Output &out, const char *text) {
    for (; *text; ++text)
        out.put(upperAscii(static_cast<unsigned char>(*text)));
}

// The one walk over the GBK bytes behind both forms of the result.
template <typename Output> void writeInitials(QByteArrayView gbkText, int options, Output &out) {
    const bool wholeSyllables = options & pinyin::WholeSyllables;
    const bool markNoReading = options & pinyin::MarkNoReading;
    const bool keepSingleBytes = options & pinyin::KeepSingleBytes;

    const auto *bytes = reinterpret_cast<const unsigned char *>(gbkText.data());
    const qsizetype size = gbkText.size();
    qsizetype i = 0;
    while (i < size && !out.full()) {
        const unsigned char b = bytes[i];
        const unsigned char n = i + 1 < size ? bytes[i + 1] : 0;
        if (b < leadFirst || n < trailFirst) {
            if (keepSingleBytes)
                out.put(singleByteCharacter(b));
            else if (isAsciiLetterOrDigit(b))
                out.put(upperAscii(b));
            i += 1;
            continue;
        }
        i += 2;
        bool reading = true;
        switch (b) {
        case numeralLead:
            if (n >= numeralFirstTrail) {
                const int number = numeralRow[n - numeralFirstTrail];
                if (number >= 10)
                    out.put(char16_t(u'0' + number / 10));
                if (number > 0)
                    out.put(char16_t(u'0' + number % 10));
            } else {
                reading = false;
            }
            break;
        case fullWidthLead:
            // Full-width forms 0xA3A1..0xA3FE are the ASCII characters 0x21..0x7E, kept as they are.
            if (n >= 0xA1 && n <= 0xFE) {
                const auto ascii = static_cast<unsigned char>(n - 0x80);
                if (keepSingleBytes || isAsciiLetterOrDigit(ascii))
                    out.put(char16_t(ascii));
            }
            break;
        case greekLead:
            if (n >= greekCapitalFirst && n < greekCapitalFirst + greekLetterCount)
                putUpper(out, greekLetters[n - greekCapitalFirst]);
            else if (n >= greekSmallFirst && n < greekSmallFirst + greekLetterCount)
                putUpper(out, greekLetters[n - greekSmallFirst]);
            else
                reading = false;
            break;
        default: {
            // Pairs with a lead or trail byte 0xFF lie outside the index and have no reading.
            const int number = (b < leadFirst + leadCount && n < trailFirst + trailCount)
                                   ? pinyinIndex[b - leadFirst][n - trailFirst]
                                   : 0;
            if (number == 0) {
                reading = false;
                break;
            }
            const char *syllable = pinyinSyllables[number - 1];
            const int letters = wholeSyllables ? syllable[0] : 1;
            for (int k = 1; k <= letters; ++k)
                out.put(upperAscii(static_cast<unsigned char>(syllable[k])));
            break;
        }
        }
        if (!reading && markNoReading)
            out.put(u'?');
    }
}

} // namespace

QString pinyinInitials(QByteArrayView gbkText, int options, int maxLength) {
    if (options < 0 || maxLength <= 0 || gbkText.isEmpty())
        return QString();
    // Every character gives at most one result character per byte, except a whole syllable: up to six
    // letters for two bytes.
    const qsizetype size = gbkText.size();
    const bool wholeSyllables = options & pinyin::WholeSyllables;
    const qsizetype longest = std::min<qsizetype>(maxLength, wholeSyllables ? 3 * size : size);
    QString result(longest, Qt::Uninitialized);
    QChar *const begin = result.data();
    Utf16Output out(begin, begin + longest);
    writeInitials(gbkText, options, out);
    result.truncate(out.position() - begin);
    return result;
}

char *pinyinInitials(QByteArrayView gbkText, int options, int maxLength, char *utf8Out) {
    if (options < 0 || maxLength <= 0)
        return utf8Out;
    Utf8Output out(utf8Out, maxLength);
    writeInitials(gbkText, options, out);
    return out.position();
}

QString pinyinInitialsOfName(const QString &name) {
    return pinyinInitials(gbk::encode(name), pinyin::recordOptions, pinyin::recordMaxLength);
}
