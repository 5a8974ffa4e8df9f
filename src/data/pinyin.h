// The pinyin initials of GBK characters, for finding items by the first letters of their names'
// readings ("jsb" for 记事本).
//
// GB2312's first level (rows 16 to 55, 3,755 characters) is ordered by reading, so its initials
// follow from the code ranges; every other GBK character, and the further readings of
// characters that have several, come from a table generated from the Unicode Character
// Database (pinyin_table.h). Every reading counts: a polyphonic character answers to each of
// its readings' initials (行 to both x and h). Pure functions; any thread.
#pragma once

#include <cstdint>

namespace voru {

// The bit of a lower-case letter in a set of initials; 0 for anything else.
constexpr std::uint32_t InitialBit(char letter) {
  return letter >= 'a' && letter <= 'z' ? std::uint32_t{1} << (letter - 'a') : 0;
}

// The initial of a first-level character from its code range alone ('a'..'z'); 0 outside the
// first level.
char LevelOneInitial(std::uint8_t lead, std::uint8_t trail);

// The initials of every reading of the double-byte character (lead, trail) as a set of
// InitialBit; 0 for a code that is no character or has no reading (punctuation, kana).
std::uint32_t PinyinInitials(std::uint8_t lead, std::uint8_t trail);

}  // namespace voru
