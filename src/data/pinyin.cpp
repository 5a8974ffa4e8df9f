#include "data/pinyin.h"

#include "data/pinyin_table.h"

namespace voru {
namespace {

// The first code of each initial's range in GB2312's first level (the level runs from 0xB0A1
// to 0xD7F9, ordered by reading; no syllable starts with i, u or v).
struct RangeStart {
  std::uint16_t code;
  char letter;
};
constexpr RangeStart kLevelOneStarts[] = {
    {0xB0A1, 'a'}, {0xB0C5, 'b'}, {0xB2C1, 'c'}, {0xB4EE, 'd'}, {0xB6EA, 'e'}, {0xB7A2, 'f'},
    {0xB8C1, 'g'}, {0xB9FE, 'h'}, {0xBBF7, 'j'}, {0xBFA6, 'k'}, {0xC0AC, 'l'}, {0xC2E8, 'm'},
    {0xC4C3, 'n'}, {0xC5B6, 'o'}, {0xC5BE, 'p'}, {0xC6DA, 'q'}, {0xC8BB, 'r'}, {0xC8F6, 's'},
    {0xCBFA, 't'}, {0xCDDA, 'w'}, {0xCEF4, 'x'}, {0xD1B9, 'y'}, {0xD4D1, 'z'},
};
constexpr std::uint16_t kLevelOneEnd = 0xD7F9;

}  // namespace

char LevelOneInitial(std::uint8_t lead, std::uint8_t trail) {
  const std::uint16_t code = static_cast<std::uint16_t>(lead << 8 | trail);
  if (trail < 0xA1 || trail > 0xFE || code < kLevelOneStarts[0].code || code > kLevelOneEnd)
    return 0;
  char letter = 0;
  for (const RangeStart& start : kLevelOneStarts) {
    if (code < start.code) break;
    letter = start.letter;
  }
  return letter;
}

std::uint32_t PinyinInitials(std::uint8_t lead, std::uint8_t trail) {
  using namespace pinyin_table;
  if (lead < kFirstLead || lead > kLastLead || trail < kFirstTrail || trail > kLastTrail) return 0;
  const int at = (lead - kFirstLead) * kTrails + (trail - kFirstTrail);
  return InitialBit(LevelOneInitial(lead, trail)) | kMasks[kIndex[at]];
}

}  // namespace voru
