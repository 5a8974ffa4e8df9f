#include "runtime/ini_text.h"

#include <gtest/gtest.h>

namespace voru {
namespace {

TEST(IniText, ReadsLikeTheWindowsProfileFunctions) {
  const std::string file =
      "; comment\r\n"
      "[Windows]\r\n"
      "Hwnd=1234\r\n"
      "  spaced  =  value with  inner blanks  \r\n"
      "quoted=\"  kept  \"\r\n"
      "noequals\r\n"
      "[windows]\r\n"
      "Later=ignored: only the first section of a name counts\r\n"
      "[皮肤]\r\n"
      "路径=res\\背景.jpg\r\n";
  EXPECT_EQ(IniGet(file, "Windows", "Hwnd"), "1234");
  EXPECT_EQ(IniGet(file, "WINDOWS", "hwnd"), "1234");
  EXPECT_EQ(IniGet(file, "Windows", "spaced"), "value with  inner blanks");
  // Quotes are dropped on reading but protect the blanks inside them.
  EXPECT_EQ(IniGet(file, "Windows", "quoted"), "  kept  ");
  EXPECT_EQ(IniGet(file, "Windows", "noequals"), std::nullopt);
  EXPECT_EQ(IniGet(file, "Windows", "Later"), std::nullopt);
  EXPECT_EQ(IniGet(file, "皮肤", "路径"), "res\\背景.jpg");
  EXPECT_EQ(IniGet(file, "Missing", "Hwnd"), std::nullopt);
  EXPECT_EQ(IniGet("", "a", "b"), std::nullopt);
}

TEST(IniText, GbkNamesAreComparedExactly) {
  // "臸" is 0xC9 0x41 and "蒮" is 0xC9 0x61 in GBK: the trail bytes look like 'A' and 'a'.
  const std::string upper = "\xC9\x41", lower = "\xC9\x61";
  const std::string file = "[s]\n" + upper + "=1\n";
  EXPECT_EQ(IniGet(file, "s", upper), "1");
  // Folding ASCII case byte by byte would turn 0x41 into 0x61 and find the wrong key.
  EXPECT_EQ(IniGet(file, "s", lower), std::nullopt);
}

TEST(IniText, EditsKeepEverythingElse) {
  const std::string file =
      "; settings\r\n"
      "[A]\r\n"
      "x=1\r\n"
      "\r\n"
      "[B]\r\n"
      "y=2\r\n";
  EXPECT_EQ(IniSet(file, "a", "X", "9"), "; settings\r\n[A]\r\nX=9\r\n\r\n[B]\r\ny=2\r\n");
  EXPECT_EQ(IniSet(file, "A", "z", "3"), "; settings\r\n[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n");
  EXPECT_EQ(IniSet(file, "C", "k", "中文"), file + "[C]\r\nk=中文\r\n");
  EXPECT_EQ(IniSet("", "record", "log", "0000"), "[record]\r\nlog=0000\r\n");
  // Unix line ends stay unix; a last line without a line end gets one before the new key.
  EXPECT_EQ(IniSet("[A]\nx=1", "A", "y", "2"), "[A]\nx=1\ny=2");
  EXPECT_EQ(IniSet("[A]\nx=1", "B", "y", "2"), "[A]\nx=1\n[B]\ny=2\n");
  EXPECT_EQ(IniSet("[A]", "A", "y", "2"), "[A]\r\ny=2");
  // A file that ends in a lone CR: the line end is completed, the last value keeps its bytes.
  for (const auto& [section, expected] :
       {std::pair{"A", "[A]\r\nx=1\r\ny=2"}, std::pair{"B", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"}}) {
    const std::string edited = IniSet("[A]\r\nx=1\r", section, "y", "2");
    EXPECT_EQ(edited, expected) << section;
    EXPECT_EQ(IniGet(edited, "A", "x"), "1") << section;
  }
}

TEST(IniText, EveryWriteReadsBack) {
  std::string file;
  const char* values[] = {"", "0", "res\\bkg.jpg", "岚舟桌面", "a=b", "  padded"};
  for (const char* v : values) {
    file = IniSet(file, "WindowSkin", "Bkg", v);
    // Values are written without quotes, so leading blanks reach the file but are trimmed on
    // reading.
    std::string expected = v;
    while (!expected.empty() && expected.front() == ' ') expected.erase(0, 1);
    EXPECT_EQ(IniGet(file, "WindowSkin", "Bkg"), expected) << v;
  }
  EXPECT_EQ(file, "[WindowSkin]\r\nBkg=  padded\r\n");
}

}  // namespace
}  // namespace voru
