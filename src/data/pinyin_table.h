// The table of pinyin initials that res/pinyin/make_pinyin.py writes (pinyin_table.cpp): for
// every GBK double-byte code, the initials of its readings that the code ranges of GB2312's
// first level do not already give. Read through PinyinInitials (pinyin.h) only.
#pragma once

#include <cstdint>

namespace voru::pinyin_table {

inline constexpr int kFirstLead = 0x81;
inline constexpr int kLastLead = 0xFE;
inline constexpr int kFirstTrail = 0x40;
inline constexpr int kLastTrail = 0xFE;
inline constexpr int kTrails = kLastTrail - kFirstTrail + 1;
inline constexpr int kCodes = (kLastLead - kFirstLead + 1) * kTrails;

// Sets of initials, a bit per letter (bit 0 'a'); entry 0 is the empty set.
extern const std::uint32_t kMasks[];
// Per code, (lead - kFirstLead) * kTrails + (trail - kFirstTrail): an entry of kMasks.
extern const std::uint8_t kIndex[kCodes];

}  // namespace voru::pinyin_table
