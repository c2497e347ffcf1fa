// The GBK decode table shared by the codec (src/common/gbk.cpp) and its generated data (gbk_table.cpp).
// Internal to the codec: everything else converts text through common/gbk.h.
#pragma once

namespace gbk::detail {

// Lead bytes 0x81..0xFE, trail bytes 0x40..0xFE.
inline constexpr int leadFirst = 0x81;
inline constexpr int leadCount = 0xFE - 0x81 + 1; // 126
inline constexpr int trailFirst = 0x40;
inline constexpr int trailCount = 0xFE - 0x40 + 1; // 191

// Unicode (BMP) character of each double-byte code, 0 where the code is unassigned. The user-defined
// areas are 0 here too: the exact codec gives them their Private Use Area characters (gbk.cpp).
extern const char16_t doubleByteTable[leadCount][trailCount];
// Character of the single byte 0x80.
extern const char16_t byte80;

} // namespace gbk::detail
