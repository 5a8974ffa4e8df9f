/*
 * Checks the settings functions against a real ini file: a value goes in through a setter or as
 * raw text with IniWrite, and comes back through a getter or IniRead. Comparing with the raw text
 * pins the section names, key names and text forms, which a setter and getter sharing the same
 * wrong key would hide. The fixture's tests share kConfigFile, which is deleted before and after
 * each one, so they can run in any order. The placement test needs no file, and the last test
 * redirects a folder through an environment variable that it clears again.
 */
#include "data/config.h"

#include <gtest/gtest.h>

#include <climits>

#include "runtime/files.h"
#include "runtime/ini.h"

namespace voru::config {
namespace {

// Each test starts from no settings file in the test program's own data folder.
class Config : public ::testing::Test {
 protected:
  void SetUp() override { DeleteFileAt(kConfigFile); }
  void TearDown() override { DeleteFileAt(kConfigFile); }
};

// A stored left of 0 or a window partly off the screen is centred, (1280 - 800) / 2 = 240 and (800
// - 600) / 2 = 100, after the size is raised to at least 800 by 600. A window that is merely too
// small keeps its corner: 799 by 599 at (10, 20) grows in place.
TEST(Placement, TheMainWindowRule) {
  const SIZE screen{1280, 800};
  struct Case {
    WindowBounds stored, expected;
  } cases[] = {
      {{0, 0, 0, 0}, {240, 100, 800, 600}},          // first start: centred, minimum size
      {{0, 50, 900, 700}, {190, 50, 900, 700}},      // left 0 counts as absent
      {{-20, -5, 1000, 650}, {140, 75, 1000, 650}},  // partly off the screen: centred
      {{10, 20, 799, 599}, {10, 20, 800, 600}},      // below the minimum size
      {{1, 1, 801, 601}, {1, 1, 801, 601}},
      {{0, 0, 1281, 801}, {0, 0, 1281, 801}},  // (1280 - 1281) / 2 truncates to 0
  };
  for (const Case& c : cases) {
    WindowBounds b = PlaceMainWindow(c.stored, screen);
    EXPECT_EQ(b.left, c.expected.left);
    EXPECT_EQ(b.top, c.expected.top);
    EXPECT_EQ(b.width, c.expected.width);
    EXPECT_EQ(b.height, c.expected.height);
  }
}

TEST_F(Config, DefaultsWhenNothingIsStored) {
  EXPECT_EQ(MainWindowHandle(), nullptr);
  EXPECT_EQ(BackgroundImage(), "res\\bkg.jpg");
  EXPECT_EQ(BackgroundColour(), 0u);
  EXPECT_EQ(WindowAlpha(), 255);
  EXPECT_FALSE(BossKeyEnabled());
  EXPECT_FALSE(LeaveAfterLaunch());
  EXPECT_EQ(SelectedCategory(), 0);
  EXPECT_EQ(LastReportDay(), "");
  EXPECT_EQ(WebBrowserProcessId(), 0);
  EXPECT_EQ(WebBrowserWindow(), nullptr);
  EXPECT_FALSE(FileExists(kConfigFile));  // reading never creates the file
}

// The comparison is case-sensitive, so "Yes" and "YES" leave the flag off, as does an empty value.
// The setters write exactly "yes" and "no", the text the getters look for.
TEST_F(Config, FlagsAreOnOnlyForExactlyYes) {
  const char* values[] = {"Yes", "yes ", "YES", "1", "true", "no", ""};
  for (const char* v : values) {
    IniWrite(kConfigFile, "Applied", "Ownerkey", v);
    // "yes " is read back without its trailing blank, as the Windows functions do; only a
    // value whose text is "yes" counts.
    EXPECT_EQ(BossKeyEnabled(), std::string(v) == "yes ") << '"' << v << '"';
  }
  SetBossKeyEnabled(true);
  EXPECT_EQ(IniRead(kConfigFile, "Applied", "Ownerkey"), "yes");
  EXPECT_TRUE(BossKeyEnabled());
  SetLeaveAfterLaunch(false);
  EXPECT_EQ(IniRead(kConfigFile, "Applied", "Automaticallywithdraw"), "no");
}

TEST_F(Config, ValuesRoundTripInTheirKeys) {
  SetMainWindowHandle(reinterpret_cast<HWND>(0x1A2B3C));
  // The handle is stored as a decimal number: 0x1A2B3C is 1715004.
  EXPECT_EQ(IniRead(kConfigFile, "Windows", "Hwnd"), "1715004");
  EXPECT_EQ(MainWindowHandle(), reinterpret_cast<HWND>(0x1A2B3C));
  // The rectangle holds edges while the stored bounds hold sizes: 930 - 30 = 900 wide and 740 - 40
  // = 700 high.
  SaveWindowLocation(RECT{30, 40, 930, 740});
  WindowBounds stored = StoredWindowLocation();
  EXPECT_EQ(stored.left, 30);
  EXPECT_EQ(stored.top, 40);
  EXPECT_EQ(stored.width, 900);
  EXPECT_EQ(stored.height, 700);
  IniWrite(kConfigFile, "WindowSkin", "Color", "16746496");  // 0xFF8800
  EXPECT_EQ(BackgroundColour(), 0xFF8800u);
  SetWindowAlpha(180);
  // The key is spelled "Alpah" in the file. Changing the spelling on one side would leave values
  // already stored under it unread.
  EXPECT_EQ(IniRead(kConfigFile, "WindowSkin", "Alpah"), "180");
  IniWrite(kConfigFile, "WindowSkin", "Alpah", "garbage");
  EXPECT_EQ(WindowAlpha(), 255);  // an invisible panel is never what was meant
  IniWrite(kConfigFile, "WindowSkin", "Alpah", "");
  EXPECT_EQ(WindowAlpha(), 255);
  SetSelectedCategory(3);
  EXPECT_EQ(SelectedCategory(), 3);
  SetLastReportDay("2015年7月20日");
  EXPECT_EQ(IniRead(kConfigFile, "Recentlystartup", "time"), "2015年7月20日");
}

TEST_F(Config, NumbersAreClampedToTheirKeysRanges) {
  // Values typed by hand or left by a damaged program. Narrowed to int, 4294967297 would read
  // as 1 (another category) and 4294968096 as 800.
  struct Case {
    const char *section, *key, *text;
    int64_t expected;
    // Captureless lambdas convert to this plain function pointer. Returning int64_t lets getters
    // of different result types share one table without narrowing a result before it is compared.
    int64_t (*read)();
  } cases[] = {
      {"WindowSkin", "Alpah", "300", 255, [] { return int64_t{WindowAlpha()}; }},
      {"WindowSkin", "Alpah", "-5", 255, [] { return int64_t{WindowAlpha()}; }},
      {"WindowSkin", "Alpah", "0", 255, [] { return int64_t{WindowAlpha()}; }},
      {"WindowSkin", "Alpah", "1", 1, [] { return int64_t{WindowAlpha()}; }},
      {"WindowSkin", "Alpah", "4294967296", 255, [] { return int64_t{WindowAlpha()}; }},
      {"WindowSkin", "Color", "-1", 0, [] { return int64_t{BackgroundColour()}; }},
      {"WindowSkin", "Color", "33554431", 0xFFFFFF, [] { return int64_t{BackgroundColour()}; }},
      {"Buttongroup", "Selectcategory", "4294967297", INT_MAX,
       [] { return int64_t{SelectedCategory()}; }},
      {"Buttongroup", "Selectcategory", "-2", 0, [] { return int64_t{SelectedCategory()}; }},
      {"WindowLocation", "Width", "4294968096", 32767,
       [] { return int64_t{StoredWindowLocation().width}; }},
      {"WindowLocation", "Height", "-600", 0,
       [] { return int64_t{StoredWindowLocation().height}; }},
      {"WindowLocation", "Left", "99999999999", 32767,
       [] { return int64_t{StoredWindowLocation().left}; }},
      {"WindowLocation", "Top", "-99999999999", -32768,
       [] { return int64_t{StoredWindowLocation().top}; }},
      {"WebBrowser", "Webpid", "-1", 0, [] { return WebBrowserProcessId(); }},
  };
  // Alpha does not clamp at its lower end: 0 and -5 give 255, while 1 is kept. 4294967296 would
  // narrow to 0 in 32 bits, so it checks that the range is applied before narrowing. Colour
  // 33554431 is 0x1FFFFFF and is cut to 0xFFFFFF.
  for (const Case& c : cases) {
    ASSERT_TRUE(IniWrite(kConfigFile, c.section, c.key, c.text));
    EXPECT_EQ(c.read(), c.expected) << c.key << "=" << c.text;
  }
  // In range, values are read as they are.
  SetWindowAlpha(128);
  EXPECT_EQ(WindowAlpha(), 128);
  SetWindowAlpha(255);
  EXPECT_EQ(WindowAlpha(), 255);
}

// Unlike the clamped numbers, a timeout out of range falls back to its default instead of the
// nearest limit: 100 is accepted, but 99 gives 30000. Text with a unit, such as "15s", is refused
// whole and not read as 15.
TEST_F(Config, OnlineSettingsTakeTheirDefaultsForBadValues) {
  EXPECT_EQ(StorageServer(), "");  // no server: no request is made
  EXPECT_EQ(StatisticsServer(), "");
  EXPECT_EQ(ConnectTimeoutMs(), 15000);
  EXPECT_EQ(ReceiveTimeoutMs(), 30000);
  EXPECT_EQ(UpdatePublisher(), "");
  struct Case {
    const char* text;
    int expected;
  } cases[] = {{"1000", 1000}, {"100", 100},     {"99", 30000},
               {"0", 30000},   {"-5000", 30000}, {"abc", 30000},
               {"15s", 30000}, {"", 30000},      {"99999999999", 30000}};
  for (const Case& c : cases) {
    ASSERT_TRUE(IniWrite(kConfigFile, "Online", "ReceiveTimeout", c.text));
    EXPECT_EQ(ReceiveTimeoutMs(), c.expected) << c.text;
  }
  ASSERT_TRUE(IniWrite(kConfigFile, "Online", "ConnectTimeout", "250"));
  EXPECT_EQ(ConnectTimeoutMs(), 250);
  ASSERT_TRUE(IniWrite(kConfigFile, "Online", "StorageServer", " http://127.0.0.1:8080/ "));
  // Surrounding blanks and the closing slash are dropped.
  EXPECT_EQ(StorageServer(), "http://127.0.0.1:8080");
  ASSERT_TRUE(IniWrite(kConfigFile, "Online", "StatisticsServer", "http://stats.example"));
  EXPECT_EQ(StatisticsServer(), "http://stats.example");
}

TEST_F(Config, TheRecordFileFollowsTheRedirectedAppDataFolder) {
  SetEnvironmentVariableW(L"VORU_TEST_APPDATA", L"C:\\岚舟测试\\AppData");
  EXPECT_EQ(UserAppDataFolder(), "C:\\岚舟测试\\AppData");
  EXPECT_EQ(UserRecordFile(), "C:\\岚舟测试\\AppData\\Vexora\\config.ini");
  // The variable belongs to the whole process, so it is removed here to keep later tests off the
  // redirected folder. The checks above are EXPECTs, which do not return early, so this line is
  // reached even when they fail.
  SetEnvironmentVariableW(L"VORU_TEST_APPDATA", nullptr);
}

}  // namespace
}  // namespace voru::config
