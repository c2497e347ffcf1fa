// The constant tables of the pinyin initials function: the syllable list and the syllable number of
// every GBK double-byte code (generated into pinyin_tables.cpp by tools/gen_pinyin_tables.py).
#pragma once

#include <cstdint>

namespace pinyin::detail {

// Lead bytes 0x81..0xFE, trail bytes 0x40..0xFE.
inline constexpr int leadFirst = 0x81;
inline constexpr int leadCount = 0xFE - 0x81 + 1; // 126
inline constexpr int trailFirst = 0x40;
inline constexpr int trailCount = 0xFE - 0x40 + 1; // 191

// A syllable entry: its length, then at most 6 lower-case ASCII letters (v stands for u with diaeresis).
inline constexpr int syllableLetters = 6;
inline constexpr int syllableWidth = 1 + syllableLetters;

// Number of syllables; syllable n (1..pinyinSyllableCount) is pinyinSyllables[n - 1].
extern const int pinyinSyllableCount;
extern const char pinyinSyllables[][syllableWidth];

// Syllable number of each double-byte code, at [lead - leadFirst][trail - trailFirst]; 0: no reading.
extern const std::uint16_t pinyinIndex[leadCount][trailCount];

} // namespace pinyin::detail
