#include "runtime/text.h"

#include <gtest/gtest.h>

namespace voru {
namespace {

TEST(Text, GbkRoundTripsThroughUtf16) {
  const std::string gbk = "岚舟桌面";  // GBK at compile time
  ASSERT_EQ(gbk.size(), 8u);
  EXPECT_EQ(Widen(gbk), L"岚舟桌面");
  EXPECT_EQ(Narrow(L"岚舟桌面"), gbk);
  EXPECT_EQ(Widen(""), L"");
}

}  // namespace
}  // namespace voru
