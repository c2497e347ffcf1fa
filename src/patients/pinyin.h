// Pinyin initials of a name: the search key of Latin letters and digits that grzl.xmpy stores and the
// returning-patient search matches against.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace pinyin {

// Bits of the options argument.
enum Option : int {
    WholeSyllables = 1,  // a Chinese character gives its whole syllable, not only the first letter
    MarkNoReading = 2,   // a double-byte character without a reading gives "?" instead of nothing
    KeepSingleBytes = 4, // every single-byte character is copied, not only ASCII letters and digits
};

// What the record save stores in grzl.xmpy.
inline constexpr int recordOptions = MarkNoReading;
inline constexpr int recordMaxLength = 255;

} // namespace pinyin

// The initials of GBK text: for each Chinese character the upper-case first letter of its syllable (or
// the whole syllable), ASCII letters upper-cased and digits kept, full-width letters and digits as their
// ASCII forms, enumerated numerals (Ⅲ, ⑶, ...) as digits and Greek letters transliterated (Θ: TH).
// Negative options give an empty result; the result holds at most maxLength characters. Malformed bytes
// (a lead byte at the end or before a byte below 0x40) count as single-byte characters. A character's
// initials depend on that character alone: those of a text are its characters' one after another.
QString pinyinInitials(QByteArrayView gbkText, int options, int maxLength);

// The same initials as UTF-8, written to utf8Out without allocating; returns the end of what was
// written. utf8Out must hold 3 * gbkText.size() bytes (the euro sign of a single 0x80 byte takes three).
char *pinyinInitials(QByteArrayView gbkText, int options, int maxLength, char *utf8Out);

// The key of a name as the record save computes it: pinyinInitials(GBK of name, 2, 255).
QString pinyinInitialsOfName(const QString &name);
