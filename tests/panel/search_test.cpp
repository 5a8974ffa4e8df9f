// Finding items by typing on the real panel, driven by real key messages: the line opens on a
// typed character or Ctrl+F, filters the items of every icon-list category, and gives the
// category shown before back on Escape or when emptied; the grid's keys, Enter and the item menu
// act on each match's own category and position; loads, drops and web pages stay out of the
// search's view, and a search session writes nothing to the stores.
#include <gtest/gtest.h>

#include <optional>

#include "panel/item_commands.h"
#include "panel/launch.h"
#include "panel/organizer.h"
#include "panel/search_line.h"
#include "panel/web_frame.h"
#include "panel_fixture.h"
#include "runtime/gbk_path.h"
#include "shell/file_icons.h"
#include "ui/draw/png_writer.h"

namespace voru::panel_test {
namespace {

// A key as the keyboard gives it: down, then up.
void Key(WPARAM key) {
  SendMessageW(MainForm().Hwnd(), WM_KEYDOWN, key, 1);
  SendMessageW(MainForm().Hwnd(), WM_KEYUP, key, 0xC0000001);
}

// Typing as the keyboard does it: each character's key goes down, the character follows (the
// message loop's translation), the key goes up. Characters beyond ASCII come as characters alone,
// as an input method hands them over without one.
void Type(const std::string& text) {
  for (const wchar_t c : Widen(text)) {
    const SHORT scan = c < 128 ? VkKeyScanW(c) : -1;
    const WPARAM key = scan == -1 ? 0 : LOBYTE(scan);
    if (key) SendMessageW(MainForm().Hwnd(), WM_KEYDOWN, key, 1);
    SendMessageW(MainForm().Hwnd(), WM_CHAR, c, 1);
    if (key) SendMessageW(MainForm().Hwnd(), WM_KEYUP, key, 0xC0000001);
  }
}

// Ctrl held down while a key goes down and up, as the thread's key state tells it.
void CtrlKey(WPARAM key) {
  BYTE state[256] = {};
  GetKeyboardState(state);
  const BYTE before = state[VK_CONTROL];
  state[VK_CONTROL] = 0x80;
  SetKeyboardState(state);
  Key(key);
  state[VK_CONTROL] = before;
  SetKeyboardState(state);
}

::testing::AssertionResult SearchSettles() {
  return PumpUntil([] { return SearchSettled(); }, "the search's index and matches");
}

// The files of the data folder with their bytes.
std::map<std::string, std::string> DataFiles() {
  std::map<std::string, std::string> files;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(Widen(AnchorPath("data\\*")).c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return files;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::string name = Narrow(found.cFileName);
    if (name == "config.ini") continue;  // the panel's place and selection, not the stores
    files[name] = FileBytes(AnchorPath("data\\" + name));
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return files;
}

class PanelSearch : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    WriteCategories({
        {"工具", 0, "find1.dat", {"记事本", "计算器", "NotePad"}},
        {"网页", 1, "http://127.0.0.1:9/"},
        {"娱乐", 0, "find2.dat", {"音乐", "网易云音乐", "记录本"}},
        {"文档", 0, "find3.dat", {"说明", "QQ音乐"}},
    });
  }
  static std::vector<std::string> Names(const std::vector<std::string>& names) { return names; }
};

// Each step types or presses something and shows the matches from every icon-list category,
// those whose names or initials start with the text first.
TEST_F(PanelSearch, TypingFiltersEveryIconListCategoryAndEscapeGivesTheCategoryBack) {
  OpenPanel(1);
  const std::vector<std::string> before = GridNames();
  const struct Step {
    const char* what;
    std::function<void()> act;
    std::string line;
    std::vector<std::string> grid;
  } steps[] = {
      {"j", [] { Type("j"); }, "j", {"记事本", "计算器", "记录本"}},
      {"js", [] { Type("s"); }, "js", {"记事本", "计算器"}},
      {"jsb", [] { Type("B"); }, "jsB", {"记事本"}},
      {"Backspace", [] { Key(VK_BACK); }, "js", {"记事本", "计算器"}},
      {"Backspace again", [] { Key(VK_BACK); }, "j", {"记事本", "计算器", "记录本"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    ASSERT_TRUE(SearchSettles());
    EXPECT_TRUE(SearchShowing());
    EXPECT_TRUE(SearchLine().IsVisible());
    EXPECT_TRUE(SearchLine().HasFocus());
    EXPECT_EQ(SearchLine().Content(), step.line);
    EXPECT_EQ(GridNames(), step.grid);
    EXPECT_EQ(CategoryStrip().Selected(), 0) << "the strip selects nothing meanwhile";
    EXPECT_EQ(CurrentCategory, 0);
  }
  Key(VK_ESCAPE);
  EXPECT_FALSE(SearchShowing());
  EXPECT_FALSE(SearchLine().IsVisible());
  EXPECT_EQ(CategoryStrip().Selected(), 1);
  EXPECT_EQ(CurrentCategory, 1);
  ASSERT_TRUE(LoadSettles());
  EXPECT_EQ(GridNames(), before);

  // A new search; emptying the line closes it as well.
  Type("yy");
  ASSERT_TRUE(SearchSettles());
  EXPECT_EQ(GridNames(), Names({"音乐", "网易云音乐", "QQ音乐"}));  // from the start first
  EXPECT_EQ(SearchNote().Caption(), "3 项");
  Key(VK_BACK);
  Key(VK_BACK);
  EXPECT_FALSE(SearchShowing());
  EXPECT_EQ(CategoryStrip().Selected(), 1);
  ASSERT_TRUE(LoadSettles());
  EXPECT_EQ(GridNames(), before);

  // Letters and initials mixed, a Chinese character typed, and no match.
  const struct {
    const char* typed;
    std::vector<std::string> grid;
  } more[] = {{"qqyl", {"QQ音乐"}}, {"\b\b音", {"QQ音乐"}}, {"x", {}}};
  for (const auto& m : more) {
    SCOPED_TRACE(m.typed);
    for (std::string_view t = m.typed; !t.empty();) {
      if (t.substr(0, 2) == "\\b") {
        Key(VK_BACK);
        t.remove_prefix(2);
      } else {
        const size_t n = static_cast<unsigned char>(t[0]) >= 0x80 ? 2 : 1;
        Type(std::string(t.substr(0, n)));
        t.remove_prefix(n);
      }
    }
    ASSERT_TRUE(SearchSettles());
    EXPECT_EQ(GridNames(), m.grid);
  }
  EXPECT_EQ(SearchLine().Content(), "qq音x");
  EXPECT_EQ(SearchNote().Caption(), "没有找到");
  Key(VK_ESCAPE);
  EXPECT_EQ(CategoryStrip().Selected(), 1);
}

// Ctrl+F opens an empty line; selecting a category in the strip ends the search for it.
TEST_F(PanelSearch, CtrlFOpensAnEmptyLineAndTheStripEndsTheSearch) {
  OpenPanel(3);
  CtrlKey('F');
  EXPECT_TRUE(SearchShowing());
  EXPECT_EQ(SearchLine().Content(), "");
  EXPECT_TRUE(SearchLine().HasFocus());
  EXPECT_TRUE(GridNames().empty());
  ASSERT_TRUE(SearchSettles());
  EXPECT_EQ(SearchNote().Caption(), "名称或拼音首字母");
  Type("WY");
  ASSERT_TRUE(SearchSettles());
  EXPECT_EQ(GridNames(), Names({"网易云音乐"}));
  CategoryStrip().Selected(4);  // as a click on the strip selects
  EXPECT_FALSE(SearchShowing());
  EXPECT_FALSE(SearchLine().IsVisible());
  ASSERT_TRUE(LoadSettles());
  EXPECT_EQ(GridNames(), StoredNames(4));
}

// A category removed while the matches show (the settings window can remove a preset): its items
// leave the matches and the category shown before keeps its place in the strip.
TEST_F(PanelSearch, ACategoryRemovedWhileSearchingLeavesTheMatchesAndTheStrip) {
  OpenPanel(3);
  Type("j");
  ASSERT_TRUE(SearchSettles());
  ASSERT_EQ(GridNames(), Names({"记事本", "计算器", "记录本"}));
  {
    StoreHandle header = StoreHandle::Open(kHeaderStore);
    ASSERT_TRUE(header.RemoveCategory(1));
    ASSERT_TRUE(header.Close());
  }
  ShowRemovedCategory(1);
  EXPECT_TRUE(SearchShowing());
  ASSERT_TRUE(SearchSettles());
  EXPECT_EQ(GridNames(), Names({"记录本"}));
  EXPECT_EQ(SearchMatchPlace(1), (ItemPlace{2, 3}));
  EXPECT_EQ(CategoryStrip().Count(), 3);
  Key(VK_ESCAPE);
  EXPECT_EQ(CategoryStrip().Selected(), 2);
  ASSERT_TRUE(LoadSettles());
  EXPECT_EQ(GridNames(), Names({"音乐", "网易云音乐", "记录本"}));
}

// A load that runs when the search opens appends nothing to the matches, and the web page of a
// web category closes while the search shows and comes back after it.
TEST_F(PanelSearch, LoadsAndWebPagesStayOutOfTheSearch) {
  {
    StoreHandle list = StoreHandle::Open("data\\find1.dat");
    for (int i = 0; i < 3000; ++i) ASSERT_GT(list.AddItem({"项目" + std::to_string(i)}), 0);
    ASSERT_TRUE(list.Close());
  }
  OpenPanel(0);
  ASSERT_TRUE(PumpUntil([] { return CategoryStrip().Count() == 4; }, "the strip to be filled"));
  CategoryStrip().Selected(1);  // a long load starts
  ASSERT_TRUE(ItemsLoading());
  Type("jsq");
  ASSERT_TRUE(SearchSettles());
  PumpPending();
  EXPECT_EQ(GridNames(), Names({"计算器"}));
  EXPECT_FALSE(ItemsLoading());
  Key(VK_ESCAPE);
  ASSERT_TRUE(LoadSettles());
  EXPECT_EQ(ItemGrid().Count(), 3003);

  CategoryStrip().Selected(2);
  EXPECT_TRUE(WebFrameLoaded());
  Type("s");
  EXPECT_FALSE(WebFrameLoaded()) << "no page over the matches";
  ASSERT_TRUE(SearchSettles());
  EXPECT_EQ(GridNames(), Names({"说明", "记事本", "计算器"}));
  Key(VK_ESCAPE);
  EXPECT_EQ(CategoryStrip().Selected(), 2);
  EXPECT_TRUE(WebFrameLoaded());
}

// The right-click menu's commands act on the match's own category and position, and the
// matches follow what they stored.
TEST_F(PanelSearch, TheItemMenuActsOnTheMatchsOwnCategoryAndPosition) {
  OpenPanel(1);
  Type("wy");
  ASSERT_TRUE(SearchSettles());
  ASSERT_EQ(GridNames(), Names({"网易云音乐"}));
  EXPECT_EQ(SearchMatchPlace(1), (ItemPlace{3, 2}));
  {
    BoxAnswerer boxes(BoxAnswerer::Click("确认"));
    RightClickAt(CellCentre(1));
    ASSERT_TRUE(ItemMenu().IsOpen());
    MenuClick(1, MenuEntry(1, kDelete));
    EXPECT_TRUE(boxes.Showed("你确定要删除“网易云音乐”吗？"));
  }
  EXPECT_EQ(StoredNames(3), Names({"音乐", "记录本"}));
  EXPECT_EQ(StoredNames(1), Names({"记事本", "计算器", "NotePad"}));
  ASSERT_TRUE(SearchSettles());
  EXPECT_TRUE(GridNames().empty());

  // Move to: the item's own category is the one greyed in the level, and the match stays with
  // its new place.
  Key(VK_BACK), Key(VK_BACK);
  Type("jsb");
  ASSERT_TRUE(SearchSettles());
  ASSERT_EQ(GridNames(), Names({"记事本"}));
  RightClickAt(CellCentre(1));
  ASSERT_TRUE(ItemMenu().IsOpen());
  MenuKey(1, 'V');
  ASSERT_NE(ItemMenu().LevelWindow(2), nullptr);
  EXPECT_EQ(ItemMenu().ItemDisabled(2, MenuEntry(2, "工具")), 1);
  EXPECT_EQ(ItemMenu().ItemDisabled(2, MenuEntry(2, "文档")), 0);
  MenuClick(2, MenuEntry(2, "文档"));
  EXPECT_EQ(StoredNames(1), Names({"计算器", "NotePad"}));
  EXPECT_EQ(StoredNames(4), Names({"说明", "QQ音乐", "记事本"}));
  ASSERT_TRUE(SearchSettles());
  EXPECT_EQ(GridNames(), Names({"记事本"}));
  EXPECT_EQ(SearchMatchPlace(1), (ItemPlace{4, 3}));
  Key(VK_ESCAPE);
  ASSERT_TRUE(LoadSettles());
  EXPECT_EQ(GridNames(), Names({"计算器", "NotePad"}));
}

// Typing, moving, Ctrl+F, a drop and closing again write nothing to the stores.
TEST_F(PanelSearch, ASearchSessionLeavesTheStoresAsTheyWere) {
  OpenPanel(1);
  const std::map<std::string, std::string> before = DataFiles();
  ASSERT_EQ(before.size(), 4u);  // the header store and three lists
  TestFolder files;
  const std::string dropped = files / "拖入.txt";
  ASSERT_TRUE(WriteWholeFile(dropped, "x"));
  Type("j");
  ASSERT_TRUE(SearchSettles());
  Key(VK_RIGHT);
  Key(VK_DOWN);
  Key(VK_LEFT);
  EXPECT_EQ(ItemGrid().Selected(), 2);
  DropFiles({dropped});  // refused while the matches show
  CtrlKey('F');
  Type("l");
  ASSERT_TRUE(SearchSettles());
  EXPECT_EQ(GridNames(), Names({"记录本"}));
  Key(VK_ESCAPE);
  ASSERT_TRUE(LoadSettles());
  EXPECT_EQ(DataFiles(), before);
}

// Enter launches the selected match through the panel's launch (the recorder program started
// with its command line), and leaving after it stores the category shown before the search.
TEST_F(PanelSearch, EnterLaunchesTheSelectedMatchAndLeavingKeepsTheCategoryBefore) {
  ASSERT_GE(StartedProcesses(), 0);
  TestFolder files;
  const std::string record = files / "record.txt";
  const std::string program = files / "记录程序.exe";
  ASSERT_TRUE(
      CopyFileW(Widen(AnchorPath("panel_recorder.exe")).c_str(), Widen(program).c_str(), FALSE));
  ASSERT_TRUE(AppendListItem(3, MakeItem("记录程序", program, "--from-search")));
  SetEnvironmentVariableW(L"VORU_RECORD_FILE", Widen(record).c_str());
  std::vector<bool> verdicts;
  SetLaunchObserverForTesting([&](bool started) { verdicts.push_back(started); });
  config::SetLeaveAfterLaunch(true);
  OpenPanel(1);
  Type("j");
  ASSERT_TRUE(SearchSettles());
  ASSERT_EQ(GridNames(), Names({"记事本", "计算器", "记录本", "记录程序"}));
  EXPECT_EQ(ItemGrid().Selected(), 1);
  Key(VK_RIGHT), Key(VK_RIGHT), Key(VK_RIGHT);
  EXPECT_EQ(ItemGrid().Selected(), 4);
  const int processes = StartedProcesses();
  Key(VK_RETURN);
  EXPECT_TRUE(PumpUntil([&] { return !verdicts.empty(); }, "the launch's verdict"));
  EXPECT_EQ(verdicts, std::vector<bool>{true});
  EXPECT_TRUE(PumpUntil([&] { return FileExists(record); }, "the recorder's record"));
  const std::string recorded = FileBytes(record);
  EXPECT_NE(recorded.find("\n--from-search\n"), std::string::npos) << recorded;
  EXPECT_EQ(StartedProcesses(), processes + 1);
  EXPECT_FALSE(MainForm().IsLoaded()) << "leaving after the launch";
  EXPECT_EQ(config::SelectedCategory(), 1);
  SetLaunchObserverForTesting(nullptr);
  SetEnvironmentVariableW(L"VORU_RECORD_FILE", nullptr);
  config::SetLeaveAfterLaunch(false);
}

// The search line over the grid with pinyin matches from several categories, with real icons,
// saved as bin/panel/screenshots/search_line.png.
TEST_F(PanelSearch, ScreenshotOfTheLineWithPinyinMatches) {
  DeleteFolder(AnchorPath("data"));
  ASSERT_TRUE(CreateFolder(AnchorPath("data")));
  WriteCategories({{"常用工具", 0, "shot1.dat"},
                   {"娱乐", 0, "shot2.dat"},
                   {"文档", 0, "shot3.dat"},
                   {"网站", 1, "http://127.0.0.1:9/"}});
  const std::string windows = "C:\\windows\\";
  const struct {
    int category;
    const char* name;
    std::string path;
  } items[] = {
      {1, "记事本", windows + "notepad.exe"},
      {1, "计算器", windows + "system32\\calc.exe"},
      {1, "注册表编辑器", windows + "regedit.exe"},
      {1, "金山词霸", windows + "system32\\winhlp32.exe"},
      {2, "扫雷", windows + "system32\\winemine.exe"},
      {2, "极速浏览器", windows + "system32\\iexplore.exe"},
      {2, "网易云音乐", windows + "system32\\wmplayer.exe"},
      {3, "技术手册", windows + "system32\\msiexec.exe"},
      {3, "电脑技术.txt", windows + "win.ini"},
      {3, "会议记录", windows},
  };
  for (const auto& item : items) {
    ItemRecord record = MakeItem(item.name, item.path);
    record.icon = IconForPath(item.path).bytes;
    ASSERT_TRUE(AppendListItem(item.category, record));
  }
  OpenPanel(1);
  Type("js");
  ASSERT_TRUE(SearchSettles());
  EXPECT_EQ(GridNames(),
            Names({"记事本", "计算器", "金山词霸", "极速浏览器", "技术手册", "电脑技术.txt"}));
  Key(VK_RIGHT);
  MainHost().PresentAll();
  CreateFolder(AnchorPath("screenshots"));
  EXPECT_TRUE(
      SaveCanvasPng(MainHost().ComposeCanvas(), Widen(AnchorPath("screenshots\\search_line.png"))));
  Key(VK_ESCAPE);
}

}  // namespace
}  // namespace voru::panel_test
