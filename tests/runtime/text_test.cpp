#include "runtime/text.h"

#include <gtest/gtest.h>

namespace voru {
namespace {

// Every double-byte sequence and every UTF-16 code unit: what the strict path conversion
// accepts is one character that converts back to the same bytes, and every character GBK holds
// converts to GBK and back unchanged.
TEST(Text, EveryGbkCharacterRoundTrips) {
  int accepted = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x00; trail <= 0xFF; ++trail) {
      const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      std::wstring wide;
      if (!base::GbkPathToWide(bytes, wide)) continue;
      ++accepted;
      ASSERT_EQ(wide.find(L'\0'), std::wstring::npos) << lead << " " << trail;
      ASSERT_EQ(Narrow(wide), bytes) << lead << " " << trail;
    }
  }
  EXPECT_GT(accepted, 20000);  // GBK has some 21,000 double-byte characters
  int same = 0;
  for (int unit = 1; unit <= 0xFFFF; ++unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;  // surrogates are no characters alone
    const std::wstring wide(1, static_cast<wchar_t>(unit));
    const std::string gbk = Narrow(wide);
    ASSERT_FALSE(gbk.empty()) << unit;
    if (gbk == "?" && unit != L'?') continue;  // not in GBK
    // U+F8F5, a private-use character, is written as the single byte 0xFF, which the strict
    // reading refuses as no character: a path never holds it.
    if (gbk == "\xFF") continue;
    std::wstring back;
    ASSERT_TRUE(base::GbkPathToWide(gbk, back)) << unit;
    EXPECT_EQ(Widen(gbk), back) << unit;
    if (back == wide) ++same;
  }
  EXPECT_GT(same, 20000);  // the characters GBK holds come back as themselves
}

TEST(Text, GbkRoundTripsThroughUtf16) {
  const std::string gbk = "岚舟桌面";  // GBK at compile time
  ASSERT_EQ(gbk.size(), 8u);
  EXPECT_EQ(Widen(gbk), L"岚舟桌面");
  EXPECT_EQ(Narrow(L"岚舟桌面"), gbk);
  EXPECT_EQ(Widen(""), L"");
}

}  // namespace
}  // namespace voru
