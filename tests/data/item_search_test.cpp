// Finding items by typing: the initials of GBK characters (the first level's code ranges and the
// generated table), and the index's matching and ranking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/item_search.h"
#include "data/pinyin.h"

namespace voru {
namespace {

std::uint32_t Initials(const char* character) {
  const auto* b = reinterpret_cast<const unsigned char*>(character);
  return PinyinInitials(b[0], b[1]);
}

std::uint32_t Bits(std::string_view letters) {
  std::uint32_t bits = 0;
  for (char c : letters) bits |= InitialBit(c);
  return bits;
}

TEST(PinyinInitials, TheFirstLevelFollowsItsCodeRanges) {
  const struct {
    unsigned code;
    char letter;
  } cases[] = {
      {0xB0A1, 'a'}, {0xB0C4, 'a'}, {0xB0C5, 'b'}, {0xB2C0, 'b'},
      {0xB2C1, 'c'}, {0xCDDA, 'w'}, {0xD4D1, 'z'}, {0xD7F9, 'z'},  // the level's last character
      {0xD7FA, 0},   {0xB0A0, 0},   {0xAFFE, 0},   {0xD8A1, 0},    // outside the level
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(LevelOneInitial(static_cast<std::uint8_t>(c.code >> 8),
                              static_cast<std::uint8_t>(c.code & 0xFF)),
              c.letter);
  }
}

TEST(PinyinInitials, EveryCharacterAnswersToTheInitialsOfItsReadings) {
  const struct {
    const char* character;
    const char* initials;
  } cases[] = {
      {"记", "j"},  {"事", "s"},  {"本", "b"}, {"网", "w"}, {"易", "y"},  // first level
      {"行", "xh"}, {"乐", "ly"},                                         // several readings
      {"琪", "q"},  {"闫", "y"},  {"蔻", "k"}, {"邗", "h"}, {"亳", "b"},  // second level
      {"丂", "k"},  {"俛", "fm"},                                         // GBK beyond GB2312
      {"，", ""},   {"ぁ", ""},                                           // no reading
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.character);
    EXPECT_EQ(Initials(c.character), Bits(c.initials));
  }
  EXPECT_EQ(PinyinInitials(0x80, 0x41), 0u) << "no lead byte";
  EXPECT_EQ(PinyinInitials(0x81, 0x7F), 0u) << "no trail byte";
}

class ItemSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    int position = 0;
    for (const char* name : {"记事本", "NotePad++", "网易云音乐", "Word", "QQ音乐", "银行助手",
                             "PowerShell", "360安全卫士", "俛", "微信", "记录"})
      index_.Add(1 + position / 4, position % 4 + 1, name, {static_cast<std::uint8_t>(position)}),
          ++position;
  }
  std::vector<std::string> Find(std::string_view query) const {
    std::vector<std::string> names;
    for (std::size_t i : index_.Find(query)) names.push_back(index_.Entry(i).name);
    return names;
  }
  ItemSearchIndex index_;
};

TEST_F(ItemSearch, MatchesNamesAndInitialsRankedByWhereTheyMatch) {
  using Names = std::vector<std::string>;
  const struct {
    const char* query;
    Names found;
  } cases[] = {
      {"jsb", {"记事本"}},
      {"JSB", {"记事本"}},
      {"wy", {"网易云音乐"}},
      {"note", {"NotePad++"}},
      {"NOTEpad", {"NotePad++"}},
      {"pad+", {"NotePad++"}},
      {"yy", {"网易云音乐", "QQ音乐"}},  // inside both
      {"qqyy", {"QQ音乐"}},              // letters and initials mixed
      {"qqyl", {"QQ音乐"}},              // 乐 read lè
      {"qq音", {"QQ音乐"}},              // a Chinese character matches itself
      {"音乐", {"网易云音乐", "QQ音乐"}},
      {"yh", {"银行助手"}},  // 行 read háng
      {"yx", {"银行助手"}},  // and xíng
      {"360aq", {"360安全卫士"}},
      {"aq", {"360安全卫士"}},
      {"js", {"记事本"}},
      {"jl", {"记录"}},
      {"j", {"记事本", "记录"}},
      {"w", {"网易云音乐", "Word", "微信", "PowerShell", "360安全卫士"}},  // starts first
      {"a", {"NotePad++", "360安全卫士"}},  // not 俛, whose trail byte is an "a"
      {"f", {"俛"}},
      {"xyz", {}},
      {"", {}},
      {"记事本!", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(Find(c.query), c.found);
  }
}

TEST_F(ItemSearch, EachMatchKeepsItsPlaceAndPicture) {
  const std::vector<std::size_t> found = index_.Find("QQ");
  ASSERT_EQ(found.size(), 1u);
  const ItemSearchEntry& entry = index_.Entry(found[0]);
  EXPECT_EQ(entry.category, 2);
  EXPECT_EQ(entry.position, 1);
  EXPECT_EQ(entry.picture, std::vector<std::uint8_t>{4});
}

TEST(ItemSearchBadText, ABrokenDoubleByteCharacterStandsForItsBytes) {
  ItemSearchIndex index;
  index.Add(1, 1, std::string("a\xB0", 2), {});  // a lead byte at the end
  index.Add(1, 2,
            std::string("\xB0\x7F"
                        "b",
                        3),
            {});  // no trail byte after it
  EXPECT_EQ(index.Find("a").size(), 1u);
  EXPECT_EQ(index.Find("b").size(), 1u);
  EXPECT_EQ(index.Find(std::string("\xB0", 1)).size(), 2u);
}

}  // namespace
}  // namespace voru
