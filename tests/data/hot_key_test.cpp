// The boss key's combination: its text in both directions, and Ownerhotkey in the settings file,
// which reads as Ctrl+Q when absent or unreadable while Ownerkey stays the on/off flag.
#include "data/hot_key.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "data/config.h"
#include "runtime/files.h"
#include "runtime/ini.h"

namespace voru {
namespace {

constexpr unsigned kCtrl = HotKey::kControl, kAlt = HotKey::kAlt, kShift = HotKey::kShift,
                   kWin = HotKey::kWin;
constexpr unsigned kF1 = 0x70;

TEST(HotKeyText, ParsesWhatItWritesAndRefusesTheRest) {
  struct Case {
    const char* text;
    std::optional<HotKey> parsed;
    const char* canonical;
  } cases[] = {
      {"Ctrl+Q", HotKey{kCtrl, 'Q'}, "Ctrl+Q"},
      {"ctrl + q", HotKey{kCtrl, 'Q'}, "Ctrl+Q"},
      {"Alt+Ctrl+7", HotKey{kCtrl | kAlt, '7'}, "Ctrl+Alt+7"},
      {"Ctrl+Shift+Win+Alt+F24", HotKey{kCtrl | kAlt | kShift | kWin, kF1 + 23},
       "Ctrl+Alt+Shift+Win+F24"},
      {"Alt+F1", HotKey{kAlt, kF1}, "Alt+F1"},
      {"Alt+f12", HotKey{kAlt, kF1 + 11}, "Alt+F12"},
      {"", std::nullopt, ""},
      {"Q", std::nullopt, ""},            // no modifier
      {"Shift+Q", std::nullopt, ""},      // neither Ctrl nor Alt
      {"Win+Shift+Q", std::nullopt, ""},  //
      {"Ctrl+Ctrl+Q", std::nullopt, ""},  // a modifier twice
      {"Ctrl+", std::nullopt, ""},        // no key
      {"Ctrl+QQ", std::nullopt, ""},      //
      {"Ctrl+F25", std::nullopt, ""},     // F1 to F24 only
      {"Ctrl+F0", std::nullopt, ""},      //
      {"Ctrl+F01", std::nullopt, ""},     //
      {"Ctrl+Space", std::nullopt, ""},   //
      {"Ctrl+Q+Alt", std::nullopt, ""},   // the key comes last
      {"Hyper+Q", std::nullopt, ""},      // no such modifier
      {"Ctrl+Ｑ", std::nullopt, ""},      // a wide letter is no key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<HotKey> parsed = ParseHotKey(c.text);
    EXPECT_EQ(parsed, c.parsed);
    if (parsed) {
      EXPECT_EQ(HotKeyText(*parsed), c.canonical);
    }
  }
  EXPECT_EQ(HotKeyText(HotKey{kShift, 'Q'}), "");
  EXPECT_EQ(HotKeyText(HotKey{kCtrl, 0x20}), "");
  EXPECT_EQ(HotKeyText(HotKey{kCtrl | 0x4000, 'Q'}), "");  // MOD_NOREPEAT is no part of it
}

class OwnerHotKey : public ::testing::Test {
 protected:
  void SetUp() override { DeleteFileAt(config::kConfigFile); }
  void TearDown() override { DeleteFileAt(config::kConfigFile); }
};

TEST_F(OwnerHotKey, AbsentOrUnreadableIsCtrlQAndTheFlagStaysApart) {
  EXPECT_EQ(config::BossHotKey(), (HotKey{kCtrl, 'Q'}));
  ASSERT_TRUE(config::SetBossKeyEnabled(true));
  EXPECT_EQ(config::BossHotKey(), (HotKey{kCtrl, 'Q'}));  // an older file: Ownerkey alone
  for (const char* unreadable : {"Shift+Q", "Ctrl+", "garbage"}) {
    IniWrite(config::kConfigFile, "Applied", "Ownerhotkey", unreadable);
    EXPECT_EQ(config::BossHotKey(), (HotKey{kCtrl, 'Q'})) << unreadable;
  }
  ASSERT_TRUE(config::SetBossHotKey(HotKey{kCtrl | kAlt, kF1 + 4}));
  EXPECT_EQ(IniRead(config::kConfigFile, "Applied", "Ownerhotkey"), "Ctrl+Alt+F5");
  EXPECT_EQ(config::BossHotKey(), (HotKey{kCtrl | kAlt, kF1 + 4}));
  EXPECT_TRUE(config::BossKeyEnabled());
  EXPECT_EQ(IniRead(config::kConfigFile, "Applied", "Ownerkey"), "yes");
  EXPECT_FALSE(config::SetBossHotKey(HotKey{kShift, 'Q'}));  // never stored
  EXPECT_EQ(IniRead(config::kConfigFile, "Applied", "Ownerhotkey"), "Ctrl+Alt+F5");
}

TEST_F(OwnerHotKey, SettersSayWhenTheFileCannotBeWritten) {
  // A folder where the settings file belongs: nothing can be written.
  ASSERT_TRUE(CreateFolder(AnchorPath(config::kConfigFile)));
  EXPECT_FALSE(config::SetBossKeyEnabled(true));
  EXPECT_FALSE(config::SetLeaveAfterLaunch(true));
  EXPECT_FALSE(config::SetBossHotKey(HotKey{kAlt, 'B'}));
  EXPECT_TRUE(RemoveDirectoryA(AnchorPath(config::kConfigFile).c_str()));
  EXPECT_TRUE(config::SetLeaveAfterLaunch(true));
}

}  // namespace
}  // namespace voru
