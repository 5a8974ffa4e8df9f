// The settings window, modal over the real panel, opened through the main menu's "设置" and
// driven from a thread timer that its modal loop runs: real clicks on its switches, its page
// selector, its hot-key box and its close button. Afterwards the tests look at data\config.ini,
// the registry (whose Run values are saved and put back around every test) and the store.
#include "dialogs/settings_window.h"

#include <gtest/gtest.h>

#include <functional>

#include "data/autostart.h"
#include "data/preset_lists.h"
#include "dialog_fixture.h"
#include "dialogs/categories.h"
#include "dialogs/presets.h"
#include "panel/organizer.h"
#include "run_values_guard.h"
#include "runtime/ini.h"
#include "ui/core/cross_fade.h"
#include "ui/draw/png_writer.h"

namespace voru::dialog_test {
namespace {

using testing_support::RunValuesGuard;

constexpr char kConfig[] = "data\\config.ini";

// What the timer does once the modal window is up.
std::function<void(SettingsWindow&)> settingsScript;
void CALLBACK RunSettingsScript(HWND, UINT, UINT_PTR timer, DWORD) {
  if (!TheSettingsWindow().form().IsLoaded() || !settingsScript) return;
  KillTimer(nullptr, timer);
  auto script = std::move(settingsScript);
  settingsScript = nullptr;
  script(TheSettingsWindow());
}

std::string CarriedBytes(PresetList list) {
  const auto bytes = PresetListBytes(list);
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The width and height a PNG's header gives.
std::pair<int, int> PngSize(const IconBytes& png) {
  if (png.size() < 24) return {0, 0};
  auto at = [&](size_t i) {
    return static_cast<int>((png[i] << 24) | (png[i + 1] << 16) | (png[i + 2] << 8) | png[i + 3]);
  };
  return {at(16), at(20)};
}

bool BossKeyIsFree(UINT modifiers = MOD_CONTROL, UINT key = 'Q') {
  if (!RegisterHotKey(nullptr, 0x7A11, modifiers, key)) return false;
  UnregisterHotKey(nullptr, 0x7A11);
  return true;
}

class SettingsWindowTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    RunValuesGuard::ClearAll();
  }
  void TearDown() override {
    SetMachineValueDeleteForTesting(nullptr);
    TheSettingsWindow().Close();
    SetBossKey(false);
    DialogTest::TearDown();
  }

  // Opens the window through the main menu; `script` runs inside it, then the title bar's close
  // button is clicked. False when the script never ran.
  static bool RunSettings(std::function<void(SettingsWindow&)> script) {
    bool ran = false;
    settingsScript = [&](SettingsWindow& window) {
      script(window);
      ran = true;
      if (!::testing::Test::HasFatalFailure())
        ClickCloseButton(window);
      else
        window.form().Destroy();
    };
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &RunSettingsScript);
    OnMainMenuCommand(1, [] {
      for (int i = 1; i <= MainMenu().ItemCount(1); ++i)
        if (MainMenu().ItemText(1, i) == kSettings) return i;
      return 0;
    }());
    KillTimer(nullptr, timer);
    settingsScript = nullptr;
    EXPECT_FALSE(TheSettingsWindow().form().IsLoaded());
    return ran;
  }
  static void ClickCloseButton(SettingsWindow& window) {
    const auto* bar = dynamic_cast<const UiTitleBar*>(window.host().TitleBar());
    ASSERT_NE(bar, nullptr);
    for (const UiTitleBar::CaptionButton& b : bar->Buttons()) {
      if (b.flag != kCaptionClose) continue;
      const UiPoint o = bar->HostOrigin();
      const LPARAM at =
          MAKELPARAM(o.x + b.rect.x + b.rect.width / 2, o.y + b.rect.y + b.rect.height / 2);
      const HWND hwnd = window.form().Hwnd();
      PostMessageW(hwnd, WM_MOUSEMOVE, 0, at);
      PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
      PostMessageW(hwnd, WM_LBUTTONUP, 0, at);
      return;
    }
    ADD_FAILURE() << "no close button";
  }
  static void Click(SettingsWindow& window, const UiControl& control) {
    ClickControl(window.form().Hwnd(), control);
  }
  static void Toggle(SettingsWindow& window, SettingsWindow::Switch s) {
    if (s >= SettingsWindow::kWebSites && window.ShownPage() != 2) ChoosePage(window, 2);
    if (s < SettingsWindow::kWebSites && window.ShownPage() != 1) ChoosePage(window, 1);
    Click(window, window.switchAt(s));
  }
  static void ChoosePage(SettingsWindow& window, int n) {
    UiCategoryList& selector = window.pageSelector();
    const UiRect r = selector.ItemRect(n);
    const UiPoint o = selector.HostOrigin();
    const LPARAM at = MAKELPARAM(o.x + r.x + r.width / 2, o.y + r.y + r.height / 2);
    const HWND hwnd = window.form().Hwnd();
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, at);
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(hwnd, WM_LBUTTONUP, 0, at);
    ASSERT_EQ(window.ShownPage(), n);
  }
  // The states the switches showed at the last opening.
  static std::array<int, SettingsWindow::kSwitchCount> OpeningStates() {
    std::array<int, SettingsWindow::kSwitchCount> states{};
    EXPECT_TRUE(RunSettings([&](SettingsWindow& w) {
      for (int s = 0; s < SettingsWindow::kSwitchCount; ++s)
        states[s] = w.switchAt(static_cast<SettingsWindow::Switch>(s)).CheckState();
    }));
    return states;
  }
  static std::string ConfigValue(const char* key) {
    return IniRead(AnchorPath(kConfig), "Applied", key);
  }
  static bool UserRunValue() {
    return RegistryValueExists(HKEY_CURRENT_USER, kRunKey, kRunValueName);
  }

  RunValuesGuard guard;  // made before SetUp, undone after TearDown
};

TEST_F(SettingsWindowTest, TheWindowItsPagesAndSwitches) {
  OpenEmptyPanel();
  ASSERT_TRUE(RunSettings([](SettingsWindow& w) {
    EXPECT_EQ(w.form().Caption(), "设置");
    EXPECT_EQ(w.form().Width(), SettingsWindow::kWidth);
    EXPECT_EQ(w.form().Height(), SettingsWindow::kHeight);
    EXPECT_EQ(GetWindow(w.form().Hwnd(), GW_OWNER), MainForm().Hwnd());
    EXPECT_FALSE(IsWindowEnabled(MainForm().Hwnd())) << "modal over the main window";
    EXPECT_EQ(w.host().Alpha(), MainHost().Alpha());
    const UiSize client = w.host().ClientSize();
    for (int n : {1, 2}) {
      EXPECT_EQ(w.page(n).Bounds(), (UiRect{100, 40, client.width - 100, client.height - 40}));
      EXPECT_EQ(w.page(n).Kind(), kKindPanel);
    }
    EXPECT_EQ(w.page(1).Text(), "基本设置_页面");
    EXPECT_EQ(w.page(2).Text(), "预设分类_页面");
    UiCategoryList& selector = w.pageSelector();
    EXPECT_EQ(selector.Text(), "设置_按钮组");
    EXPECT_EQ(selector.Direction(), UiCategoryList::kColumn);
    EXPECT_EQ(selector.Bounds(), (UiRect{0, 40, 100, client.height - 40}));
    EXPECT_EQ(selector.ItemSize(), (UiSize{100, 26}));
    EXPECT_EQ(selector.IconSize(), (UiSize{20, 20}));
    EXPECT_EQ(selector.BackColour(), 0xA0F8F8F8u);
    ASSERT_EQ(selector.Count(), 2);
    EXPECT_EQ(selector.ItemText(1), "基本设置");
    EXPECT_EQ(selector.ItemText(2), "预设分类");
    EXPECT_EQ(selector.Selected(), 1);
    EXPECT_EQ(StripFrameCount(selector.SkinFrames()), 5);
    EXPECT_TRUE(w.page(1).IsVisible());
    EXPECT_FALSE(w.page(2).IsVisible());
    const char* texts[] = {
        "开机自动启动岚舟助手", "启用老板键(Ctrl+Q)", "打开程序后自动退出岚舟助手",
        "开启“常用网址”",       "开启“网址导航”",     "开启“装机必备”"};
    for (int s = 0; s < SettingsWindow::kSwitchCount; ++s) {
      UiCheckBox& box = w.switchAt(static_cast<SettingsWindow::Switch>(s));
      EXPECT_EQ(box.Label(), texts[s]);
      EXPECT_EQ(box.Bounds(), (UiRect{10, 10 + 30 * (s % 3), 300, 20})) << s;
      EXPECT_EQ(box.GetParent(), &w.page(s < 3 ? 1 : 2));
      EXPECT_EQ(box.CheckState(), 0);
    }
    // What the screen shows: the shown page's switches, and none of the other's. Pictures of
    // both pages are left in the temporary folder for people to look at.
    // The dark pixels along the middle of a switch's row, and their positions.
    auto ink = [&](int row) {
      const UiRect r = w.switchAt(static_cast<SettingsWindow::Switch>(row)).HostBounds();
      const UiCanvas& shown = w.host().ComposeCanvas();
      std::vector<int> dark;
      for (int x = r.x + 30; x < r.x + 200; ++x) {
        const Argb p = shown.PixelAt(x, r.y + r.height / 2);
        if (((p >> 16) & 0xFF) < 120 && ((p >> 8) & 0xFF) < 120 && (p & 0xFF) < 120)
          dark.push_back(x);
      }
      return dark;
    };
    std::vector<int> rows[2][3];
    CreateFolder(AnchorPath("screenshots"));
    for (int n : {2, 1}) {
      ChoosePage(w, n);
      EXPECT_EQ(w.page(n).IsVisible(), true);
      EXPECT_EQ(w.page(3 - n).IsVisible(), false);
      ASSERT_TRUE(PumpUntil([] { return RunningCrossFades() == 0; }, "the looks to settle"));
      for (int row = 0; row < 3; ++row) {
        rows[n - 1][row] = ink(row);
        EXPECT_GT(rows[n - 1][row].size(), 10u) << "page " << n << " row " << row;
      }
      SaveCanvasPng(w.host().ComposeCanvas(),
                    Widen(AnchorPath("screenshots\\settings_page" + std::to_string(n) + ".png")));
    }
    // The two pages' texts differ: one page's switches show at a time.
    for (int row = 0; row < 3; ++row) EXPECT_NE(rows[0][row], rows[1][row]) << row;
  }));
}

TEST_F(SettingsWindowTest, OpeningAndClosingUntouchedWritesNothing) {
  OpenEmptyPanel();
  ASSERT_TRUE(DeleteFileAt(AnchorPath(kConfig)));  // the panel's own start wrote one
  ASSERT_TRUE(RunSettings([](SettingsWindow&) {}));
  EXPECT_FALSE(FileExists(AnchorPath(kConfig)));
  EXPECT_FALSE(AutostartIsOn());
  // With settings stored, the file stays byte for byte.
  ASSERT_TRUE(config::SetBossKeyEnabled(true));
  ASSERT_TRUE(IniWrite(AnchorPath(kConfig), "Links", "Contact", "http://例子.com"));
  ASSERT_TRUE(
      RegistryWriteText(HKEY_LOCAL_MACHINE, kRunKey, kRunValueName, "x", RegistryView::k64));
  const std::string before = FileBytes(AnchorPath(kConfig));
  ASSERT_TRUE(RunSettings([](SettingsWindow& w) {
    EXPECT_EQ(w.switchAt(SettingsWindow::kBossKey).CheckState(), 1);
    EXPECT_EQ(w.switchAt(SettingsWindow::kAutostart).CheckState(), 1);
  }));
  EXPECT_EQ(FileBytes(AnchorPath(kConfig)), before);
  EXPECT_EQ(RegistryReadText(HKEY_LOCAL_MACHINE, kRunKey, kRunValueName, RegistryView::k64), "x");
  EXPECT_FALSE(UserRunValue());
}

TEST_F(SettingsWindowTest, BossKeyAndLeaveAfterLaunchingOnThenOffAndTwiceIsNothing) {
  OpenEmptyPanel();
  ASSERT_TRUE(BossKeyIsFree());
  ASSERT_TRUE(RunSettings([](SettingsWindow& w) {
    Toggle(w, SettingsWindow::kLeaveAfterLaunch);
    Toggle(w, SettingsWindow::kBossKey);
    Toggle(w, SettingsWindow::kBossKey);  // twice: as it was
  }));
  EXPECT_EQ(ConfigValue("Automaticallywithdraw"), "yes");
  EXPECT_EQ(ConfigValue("Ownerkey"), "");

  ASSERT_TRUE(RunSettings([](SettingsWindow& w) { Toggle(w, SettingsWindow::kBossKey); }));
  EXPECT_EQ(ConfigValue("Ownerkey"), "yes");
  EXPECT_FALSE(BossKeyIsFree()) << "the main window holds Ctrl+Q without a restart";

  ASSERT_TRUE(RunSettings([](SettingsWindow& w) {
    EXPECT_EQ(w.switchAt(SettingsWindow::kBossKey).CheckState(), 1);
    EXPECT_EQ(w.switchAt(SettingsWindow::kLeaveAfterLaunch).CheckState(), 1);
    Toggle(w, SettingsWindow::kBossKey);
    Toggle(w, SettingsWindow::kLeaveAfterLaunch);
  }));
  EXPECT_EQ(ConfigValue("Ownerkey"), "no");
  EXPECT_EQ(ConfigValue("Automaticallywithdraw"), "no");
  EXPECT_TRUE(BossKeyIsFree());
  EXPECT_TRUE(TheSettingsWindow().LastFailures().empty());
}

TEST_F(SettingsWindowTest, ACtrlQThatIsTakenIsReportedAndTheSwitchIsStored) {
  OpenEmptyPanel();
  ASSERT_TRUE(RegisterHotKey(nullptr, 0x7A12, MOD_CONTROL, 'Q'));
  BoxAnswerer answerer(BoxAnswerer::Click("确认"));
  ASSERT_TRUE(RunSettings([](SettingsWindow& w) { Toggle(w, SettingsWindow::kBossKey); }));
  UnregisterHotKey(nullptr, 0x7A12);
  EXPECT_EQ(answerer.Boxes(), 1);
  EXPECT_TRUE(answerer.Showed("以下设置未能保存：\r\n老板键：Ctrl+Q 已被其他程序占用。"))
      << ::testing::PrintToString(answerer.Texts());
  EXPECT_EQ(ConfigValue("Ownerkey"), "yes");
}

TEST_F(SettingsWindowTest, TheHotKeyBoxTakesACombinationWithCtrlOrAltAndEscapeKeepsTheOld) {
  OpenEmptyPanel();
  ASSERT_TRUE(RunSettings([](SettingsWindow& w) {
    HotKeyBox& box = w.hotKeyBox();
    const HWND hwnd = w.form().Hwnd();
    Click(w, box);
    ASSERT_TRUE(box.HasFocus());
    SendKey(hwnd, 'B');  // no modifier: ignored
    EXPECT_EQ(box.Key(), (HotKey{HotKey::kControl, 'Q'}));
    SendKey(hwnd, 'B', true);
    EXPECT_EQ(box.Key(), (HotKey{HotKey::kControl, 'B'}));
    EXPECT_EQ(w.switchAt(SettingsWindow::kBossKey).Label(), "启用老板键(Ctrl+B)");
    SendKey(hwnd, VK_ESCAPE);
    EXPECT_EQ(box.Key(), (HotKey{HotKey::kControl, 'Q'}));
    // Alt comes as a system key.
    SetKey(VK_MENU, true);
    SendMessageW(hwnd, WM_SYSKEYDOWN, VK_F7, 1 << 29);
    SetKey(VK_MENU, false);
    EXPECT_EQ(box.Key(), (HotKey{HotKey::kAlt, VK_F7}));
    EXPECT_EQ(w.switchAt(SettingsWindow::kBossKey).Label(), "启用老板键(Alt+F7)");
    Toggle(w, SettingsWindow::kBossKey);
  }));
  EXPECT_EQ(ConfigValue("Ownerhotkey"), "Alt+F7");
  EXPECT_EQ(ConfigValue("Ownerkey"), "yes");
  EXPECT_FALSE(BossKeyIsFree(MOD_ALT, VK_F7));
  EXPECT_TRUE(BossKeyIsFree());
  ASSERT_TRUE(RunSettings([](SettingsWindow& w) {
    EXPECT_EQ(w.hotKeyBox().Key(), (HotKey{HotKey::kAlt, VK_F7}));
    EXPECT_EQ(w.switchAt(SettingsWindow::kBossKey).Label(), "启用老板键(Alt+F7)");
  }));
}

TEST_F(SettingsWindowTest, AutostartOnWritesTheQuotedPerUserValueAndOffRemovesIt) {
  OpenEmptyPanel();
  ASSERT_TRUE(RunSettings([](SettingsWindow& w) { Toggle(w, SettingsWindow::kAutostart); }));
  EXPECT_EQ(RegistryReadText(HKEY_CURRENT_USER, kRunKey, kRunValueName),
            "\"" + ProgramFolder() + "\\" + RunningFileName() + "\"");
  for (RegistryView view : {RegistryView::k64, RegistryView::k32})
    EXPECT_FALSE(RegistryValueExists(HKEY_LOCAL_MACHINE, kRunKey, kRunValueName, view));
  EXPECT_EQ(OpeningStates()[SettingsWindow::kAutostart], 1);
  ASSERT_TRUE(RunSettings([](SettingsWindow& w) { Toggle(w, SettingsWindow::kAutostart); }));
  EXPECT_FALSE(UserRunValue());
}

TEST_F(SettingsWindowTest, APerMachineValueInEitherViewOpensOnAndSwitchingOffRemovesIt) {
  OpenEmptyPanel();
  for (RegistryView view : {RegistryView::k64, RegistryView::k32}) {
    SCOPED_TRACE(view == RegistryView::k64 ? "64-bit view" : "32-bit view");
    ASSERT_TRUE(RegistryWriteText(HKEY_LOCAL_MACHINE, kRunKey, kRunValueName, "C:\\old.exe", view));
    ASSERT_TRUE(RunSettings([](SettingsWindow& w) {
      EXPECT_EQ(w.switchAt(SettingsWindow::kAutostart).CheckState(), 1);
      Toggle(w, SettingsWindow::kAutostart);
    }));
    EXPECT_FALSE(RegistryValueExists(HKEY_LOCAL_MACHINE, kRunKey, kRunValueName, view));
    EXPECT_FALSE(AutostartIsOn());
  }
}

bool FakeDeniedDelete(HKEY, std::string_view, std::string_view, RegistryView) {
  return false;
}

TEST_F(SettingsWindowTest,
       FakeDeniedPerMachineDeleteShowsTheMessageAndStillRemovesThePerUserValue) {
  OpenEmptyPanel();
  ASSERT_TRUE(EnableAutostart());
  ASSERT_TRUE(RegistryWriteText(HKEY_LOCAL_MACHINE, kRunKey, kRunValueName, "C:\\old.exe",
                                RegistryView::k64));
  SetMachineValueDeleteForTesting(&FakeDeniedDelete);
  BoxAnswerer answerer(BoxAnswerer::Click("确认"));
  ASSERT_TRUE(RunSettings([](SettingsWindow& w) { Toggle(w, SettingsWindow::kAutostart); }));
  EXPECT_EQ(answerer.Boxes(), 1);
  EXPECT_TRUE(answerer.Showed(
      "以下设置未能保存：\r\n开机自动启动：所有用户的启动项需要管理员权限才能删除。"))
      << ::testing::PrintToString(answerer.Texts());
  EXPECT_FALSE(UserRunValue());
  SetMachineValueDeleteForTesting(nullptr);
  EXPECT_EQ(OpeningStates()[SettingsWindow::kAutostart], 1) << "what stayed shows as on";
}

TEST_F(SettingsWindowTest, ASettingsFileThatCannotBeWrittenIsNamedAndTheRestIsApplied) {
  OpenEmptyPanel();
  ASSERT_TRUE(DeleteFileAt(AnchorPath(kConfig)));
  ASSERT_TRUE(CreateFolder(AnchorPath(kConfig)));  // a folder where the file belongs
  BoxAnswerer answerer(BoxAnswerer::Click("确认"));
  ASSERT_TRUE(RunSettings([](SettingsWindow& w) {
    Toggle(w, SettingsWindow::kLeaveAfterLaunch);
    Toggle(w, SettingsWindow::kAutostart);
  }));
  EXPECT_EQ(answerer.Boxes(), 1);
  EXPECT_TRUE(answerer.Showed("以下设置未能保存：\r\n打开程序后自动退出：无法保存开关。"))
      << ::testing::PrintToString(answerer.Texts());
  EXPECT_TRUE(UserRunValue()) << "autostart is still applied";
}

TEST_F(SettingsWindowTest, PresetsOnAddTheirCategoriesAndFilesAndOpenOnNextTime) {
  WriteCategories({{"工具", 0, "tools.dat", {"甲"}}});
  OpenPanel(1);
  ASSERT_TRUE(RunSettings([](SettingsWindow& w) {
    for (auto s :
         {SettingsWindow::kWebSites, SettingsWindow::kNavigation, SettingsWindow::kSoftware})
      Toggle(w, s);
  }));
  EXPECT_TRUE(TheSettingsWindow().LastFailures().empty());
  const std::vector<StoredCategory> stored = StoredCategories();
  ASSERT_EQ(stored.size(), 4u);
  const struct {
    const char* title;
    int type;
    std::string field;
  } expected[] = {{"常用网站", 0, "I_WebCategorize.Dat"},
                  {"网址导航", 1, kNavigationAddress},
                  {"装机必备", 0, "I_Installed.dat"}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].title);
    EXPECT_EQ(stored[i + 1].title, expected[i].title);
    EXPECT_EQ(stored[i + 1].pageType, expected[i].type);
    EXPECT_EQ(stored[i + 1].listText, expected[i].field);
    EXPECT_EQ(PngSize(stored[i + 1].icon), (std::pair{20, 20}));
  }
  EXPECT_EQ(FileBytes(AnchorPath("data\\I_WebCategorize.Dat")),
            CarriedBytes(PresetList::kWebSites));
  EXPECT_EQ(FileBytes(AnchorPath("data\\I_Installed.dat")), CarriedBytes(PresetList::kSoftware));
  EXPECT_EQ(StripTitles(), (std::vector<std::string>{"工具", "常用网站", "网址导航", "装机必备"}));
  const auto states = OpeningStates();
  EXPECT_EQ(states[SettingsWindow::kWebSites], 1);
  EXPECT_EQ(states[SettingsWindow::kNavigation], 1);
  EXPECT_EQ(states[SettingsWindow::kSoftware], 1);
}

TEST_F(SettingsWindowTest, PresetsOffRemoveTheFirstMatchKeepTheFileAndTheCurrentCategory) {
  // A renamed preset and a web category of the user's at the navigation address count as on.
  WriteCategories({{"我的网站", 0, "I_WebCategorize.Dat"},
                   {"导航一", 1, kNavigationAddress},
                   {"工具", 0, "tools.dat", {"甲"}},
                   {"导航二", 1, kNavigationAddress}});
  ASSERT_TRUE(
      WriteWholeFile(AnchorPath("data\\I_WebCategorize.Dat"), CarriedBytes(PresetList::kWebSites)));
  OpenPanel(3);
  ASSERT_TRUE(RunSettings([](SettingsWindow& w) {
    EXPECT_EQ(w.switchAt(SettingsWindow::kWebSites).CheckState(), 1);
    EXPECT_EQ(w.switchAt(SettingsWindow::kNavigation).CheckState(), 1);
    EXPECT_EQ(w.switchAt(SettingsWindow::kSoftware).CheckState(), 0);
    Toggle(w, SettingsWindow::kWebSites);
    Toggle(w, SettingsWindow::kNavigation);
  }));
  const std::vector<StoredCategory> stored = StoredCategories();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].title, "工具");
  EXPECT_EQ(stored[1].title, "导航二");
  EXPECT_TRUE(FileExists(AnchorPath("data\\I_WebCategorize.Dat")));
  EXPECT_EQ(StripTitles(), (std::vector<std::string>{"工具", "导航二"}));
  // The current category stays selected at its new place and shows its items.
  ASSERT_TRUE(LoadSettles());
  EXPECT_EQ(CategoryStrip().Selected(), 1);
  EXPECT_EQ(ShownCategory(), 1);
  EXPECT_EQ(GridNames(), (std::vector<std::string>{"甲"}));
  EXPECT_EQ(OpeningStates()[SettingsWindow::kNavigation], 1) << "the second one is still there";
}

TEST_F(SettingsWindowTest, OnOffOnRestoresAllItemsAndKeepsTheUsersInABackup) {
  OpenEmptyPanel();
  ASSERT_TRUE(RunSettings([](SettingsWindow& w) { Toggle(w, SettingsWindow::kWebSites); }));
  {
    StoreHandle list = StoreHandle::Open("data\\I_WebCategorize.Dat");
    ASSERT_GT(list.AddItem({"我的站", {}, "https://example.org/", 2}), 0);
    ASSERT_TRUE(list.Close());
  }
  const std::string withMine = FileBytes(AnchorPath("data\\I_WebCategorize.Dat"));
  ASSERT_TRUE(RunSettings([](SettingsWindow& w) { Toggle(w, SettingsWindow::kWebSites); }));
  ASSERT_TRUE(RunSettings([](SettingsWindow& w) { Toggle(w, SettingsWindow::kWebSites); }));
  EXPECT_EQ(FileBytes(AnchorPath("data\\I_WebCategorize.Dat")),
            CarriedBytes(PresetList::kWebSites));
  EXPECT_EQ(StoreHandle::Open("data\\I_WebCategorize.Dat").Count(), 28);
  EXPECT_EQ(FileBytes(AnchorPath("data\\I_WebCategorize.Dat.1.bak")), withMine);
  // The next differing file takes the next number.
  EXPECT_EQ(BackupPathFor(AnchorPath("data\\I_WebCategorize.Dat")),
            AnchorPath("data\\I_WebCategorize.Dat.2.bak"));
}

TEST_F(SettingsWindowTest, APresetFileThatCannotBeWrittenAddsNoCategoryAndSaysSo) {
  OpenEmptyPanel();
  ASSERT_TRUE(CreateFolder(AnchorPath("data\\I_Installed.dat")));
  BoxAnswerer answerer(BoxAnswerer::Click("确认"));
  ASSERT_TRUE(RunSettings([](SettingsWindow& w) { Toggle(w, SettingsWindow::kSoftware); }));
  EXPECT_EQ(answerer.Boxes(), 1);
  EXPECT_TRUE(answerer.Showed("以下设置未能保存：\r\n无法写入列表文件，“装机必备”未开启。"))
      << ::testing::PrintToString(answerer.Texts());
  EXPECT_TRUE(StoredCategories().empty());
  EXPECT_EQ(CategoryStrip().Count(), 0);
}

TEST_F(SettingsWindowTest, ADamagedCategoryFileReadsOffAndTurningOnWritesNothing) {
  OpenEmptyPanel();
  ASSERT_TRUE(WriteWholeFile(AnchorPath(kHeaderStore), std::string("dc\x01garbage")));
  const std::string damaged = FileBytes(AnchorPath(kHeaderStore));
  BoxAnswerer answerer(BoxAnswerer::Click("确认"));
  ASSERT_TRUE(RunSettings([](SettingsWindow& w) {
    for (auto s :
         {SettingsWindow::kWebSites, SettingsWindow::kNavigation, SettingsWindow::kSoftware})
      EXPECT_EQ(w.switchAt(s).CheckState(), 0);
    Toggle(w, SettingsWindow::kWebSites);
  }));
  EXPECT_EQ(answerer.Boxes(), 1);
  EXPECT_TRUE(
      answerer.Showed("以下设置未能保存：\r\n分类数据文件已损坏或无法读取，“常用网站”未开启。"))
      << ::testing::PrintToString(answerer.Texts());
  EXPECT_FALSE(FileExists(AnchorPath("data\\I_WebCategorize.Dat")));
  EXPECT_EQ(FileBytes(AnchorPath(kHeaderStore)), damaged);
}

TEST_F(SettingsWindowTest, WithoutTheCategoryIconAPresetHasNoIcon) {
  OpenEmptyPanel();
  const std::string icon = DefaultCategoryIconPath();
  const std::string moved = icon + ".away";
  ASSERT_TRUE(MoveFileA(icon.c_str(), moved.c_str()));
  const bool ran = RunSettings([](SettingsWindow& w) { Toggle(w, SettingsWindow::kNavigation); });
  MoveFileA(moved.c_str(), icon.c_str());
  ASSERT_TRUE(ran);
  const std::vector<StoredCategory> stored = StoredCategories();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_TRUE(stored[0].icon.empty());
}

TEST_F(SettingsWindowTest, WithoutItsSkinThePageSelectorTakesTheSharedOneAndBothPagesWork) {
  OpenEmptyPanel();
  const std::string skin = AnchorPath("res\\menu_select_platform.png");
  const std::string moved = skin + ".away";
  SettingsWindow::ForgetSkinForTesting();  // the picture read before holds its file open
  ASSERT_TRUE(MoveFileA(skin.c_str(), moved.c_str()));
  const bool ran = RunSettings([](SettingsWindow& w) {
    EXPECT_EQ(StripFrameCount(w.pageSelector().SkinFrames()), 5);  // Selectpage.png's five
    ChoosePage(w, 2);
    EXPECT_TRUE(w.page(2).IsVisible());
    ChoosePage(w, 1);
    EXPECT_TRUE(w.page(1).IsVisible());
  });
  MoveFileA(moved.c_str(), skin.c_str());
  SettingsWindow::ForgetSkinForTesting();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace voru::dialog_test
