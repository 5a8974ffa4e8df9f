// The panel end to end: files dropped on the real window become items in the current category
// (stored and shown), loads that overlap leave the grid equal to the stored list, and the
// controls follow the window's size.
#include <gtest/gtest.h>

#include "panel_fixture.h"
#include "shell/shortcuts.h"

namespace voru::panel_test {
namespace {

class PanelDrops : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    WriteCategories({{"常用", 0, "drops1.dat", {"旧"}},
                     {"网页", 1, "http://example.com/"},
                     {"文档", 0, "drops3.dat"}});
  }
  TestFolder files_;
};

TEST_F(PanelDrops, FilesBecomeItemsInTheirOrder) {
  OpenPanel(1);
  ASSERT_EQ(GridNames(), std::vector<std::string>{"旧"});
  const std::string a = files_ / "报告.txt", b = files_ / "tool.exe", c = files_ / "photo.notes";
  for (const std::string& f : {a, b, c}) ASSERT_TRUE(WriteWholeFile(f, "x"));
  const std::string folder = files_ / "资料";
  ASSERT_TRUE(CreateFolder(folder));
  DropFiles({a, b, c, folder + "\\"});
  const std::vector<std::string> expected{"旧", "报告", "tool", "photo", "资料"};
  EXPECT_EQ(StoredNames(1), expected);
  EXPECT_EQ(GridNames(), expected);
  StoreHandle list = OpenItemList(1);
  EXPECT_EQ(list.ItemPath(2), a);
  EXPECT_EQ(list.ItemPath(5), folder + "\\");
  EXPECT_EQ(list.ItemKind(2), 2);
  EXPECT_FALSE(list.ItemIcon(2).empty());
}

TEST_F(PanelDrops, AShortcutIsStoredWithItsTargetAndArguments) {
  SetEnvironmentVariableW(L"VORU_TEST_DESKTOP", Widen(files_.path()).c_str());
  const std::string target = files_ / "程序.exe";
  ASSERT_TRUE(WriteWholeFile(target, "MZ"));
  ASSERT_TRUE(WriteDesktopShortcut("快捷", target, "-q --x", std::nullopt, 0, "", ""));
  SetEnvironmentVariableW(L"VORU_TEST_DESKTOP", nullptr);
  OpenPanel(3);
  DropFiles({files_ / "快捷.lnk"});
  const ItemRecord item = OpenItemList(3).Item(1);
  EXPECT_EQ(item.name, "快捷");
  EXPECT_EQ(item.path, target);
  EXPECT_EQ(item.commandLine, "-q --x");
  EXPECT_EQ(GridNames(), std::vector<std::string>{"快捷"});
}

TEST_F(PanelDrops, NothingIsStoredOnAWebPageOrWithoutACategory) {
  const std::string file = files_ / "a.txt";
  ASSERT_TRUE(WriteWholeFile(file, "x"));
  OpenPanel(2);  // the web page
  DropFiles({file});
  EXPECT_EQ(ItemGrid().Count(), 0);
  ClosePanel();
  OpenPanel(0);  // nothing selected
  EXPECT_EQ(CurrentCategory, 0);
  DropFiles({file});
  EXPECT_EQ(StoredNames(1), std::vector<std::string>{"旧"});
  EXPECT_EQ(StoredNames(3), std::vector<std::string>{});
}

// Loads that overlap: only the newest one appends, and a change made during a load restarts it,
// so the grid ends equal to the stored list.
class PanelLoads : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    std::vector<std::string> many;
    for (int i = 1; i <= 3000; ++i) many.push_back("项" + std::to_string(i));
    WriteCategories({{"小", 0, "small.dat", {"甲", "乙"}}, {"大", 0, "big.dat", many}});
  }
};

TEST_F(PanelLoads, ASwitchDuringALoadNeverShowsTheOldCategory) {
  OpenPanel(1);
  CategoryStrip().Selected(2);
  ASSERT_TRUE(ItemsLoading());
  PumpPending();  // some of the big list arrives
  CategoryStrip().Selected(1);
  ASSERT_TRUE(LoadSettles());
  PumpPending();  // batches of the old load still on their way
  EXPECT_EQ(GridNames(), StoredNames(1));
}

TEST_F(PanelLoads, ARefreshOrASwitchBackDuringALoadShowsEachItemOnce) {
  OpenPanel(2);
  const std::vector<std::string> stored = StoredNames(2);
  StartLoadingItems(2);  // a refresh, twice over
  PumpPending();
  StartLoadingItems(2);
  ASSERT_TRUE(LoadSettles());
  PumpPending();
  EXPECT_EQ(GridNames(), stored);

  CategoryStrip().Selected(1);
  CategoryStrip().Selected(2);
  PumpPending();
  CategoryStrip().Selected(1);
  CategoryStrip().Selected(2);
  ASSERT_TRUE(LoadSettles());
  PumpPending();
  EXPECT_EQ(GridNames(), stored);
}

TEST_F(PanelLoads, ADropOrARemovalDuringALoadLeavesTheGridEqualToTheList) {
  TestFolder files;
  const std::string file = files / "新.txt";
  ASSERT_TRUE(WriteWholeFile(file, "x"));
  OpenPanel(2);
  StartLoadingItems(2);
  ASSERT_TRUE(ItemsLoading());
  DropFiles({file});
  ASSERT_TRUE(RemoveItem(2, 1));
  ASSERT_TRUE(LoadSettles());
  PumpPending();
  const std::vector<std::string> stored = StoredNames(2);
  ASSERT_EQ(stored.size(), 3000u);
  EXPECT_EQ(stored.back(), "新");
  EXPECT_EQ(GridNames(), stored);
}

// The first screenful made during the start is shown only while the list still begins with
// its items, and only for its own category.
TEST_F(PanelLoads, TheFirstScreenMadeAheadNeverShowsWhatTheListNoLongerHolds) {
  const UiIconGridLook look = IconGridLookFor({.style = DefaultTextStyle()}, 1.0f);
  // Made for the big category, which then loses its first item and gains one at its end.
  PrepareFirstScreen(2, look, 30);
  Sleep(300);  // made by now
  ASSERT_TRUE(RemoveListItem(2, 1));
  ASSERT_TRUE(AppendListItem(2, MakeItem("末", "C:\\items\\末.exe")));
  OpenPanel(2);  // its own first screen waits: the one made before is taken
  EXPECT_EQ(GridNames(), StoredNames(2));
  EXPECT_EQ(ItemGrid().ItemText(1), "项2");
  ClosePanel();
  // Made for the small category while the big one is shown: dropped, and the small one still
  // shows its own list when it is chosen.
  PrepareFirstScreen(1, look, 30);
  OpenPanel(2);
  EXPECT_EQ(GridNames(), StoredNames(2));
  CategoryStrip().Selected(1);
  ASSERT_TRUE(LoadSettles());
  EXPECT_EQ(GridNames(), StoredNames(1));
}

// A panel started in the background may never be activated: its strip and the stored category
// are shown all the same. A hook on this thread refuses every activation of the main window.
TEST_F(PanelLoads, AWindowThatIsNeverActivatedShowsItsStripAndCategory) {
  static HWND activated = nullptr;
  activated = nullptr;
  HHOOK hook = SetWindowsHookExW(
      WH_CBT,
      [](int code, WPARAM wparam, LPARAM lparam) -> LRESULT {
        if (code == HCBT_ACTIVATE) {
          wchar_t name[64] = {};
          GetClassNameW(reinterpret_cast<HWND>(wparam), name, 64);
          if (std::wstring(name) == kMainWindowClass) {
            activated = reinterpret_cast<HWND>(wparam);
            return 1;  // refused
          }
        }
        return CallNextHookEx(nullptr, code, wparam, lparam);
      },
      nullptr, GetCurrentThreadId());
  ASSERT_TRUE(hook);
  config::SetSelectedCategory(1);
  LoadMainWindow();
  const bool shown = PumpUntil([] { return CategoryStrip().Count() == 2 && !ItemsLoading(); },
                               "the strip to be filled without an activation");
  UnhookWindowsHookEx(hook);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(activated) << "the system never tried to activate the panel";
  EXPECT_NE(GetActiveWindow(), MainForm().Hwnd());
  EXPECT_EQ(CategoryStrip().Selected(), 1);
  EXPECT_EQ(GridNames(), StoredNames(1));
}

TEST_F(PanelLoads, TheControlsFollowTheWindowsSize) {
  OpenPanel(1);
  const UiSize client = MainHost().ClientSize();
  RECT outer;
  GetWindowRect(MainForm().Hwnd(), &outer);
  const int extraWidth = (outer.right - outer.left) - client.width;
  const int extraHeight = (outer.bottom - outer.top) - client.height;
  SetWindowPos(MainForm().Hwnd(), nullptr, 0, 0, 1000 + extraWidth, 700 + extraHeight,
               SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_TRUE(PumpUntil([] { return MainHost().ClientSize().width == 1000; }, "the new size"));
  EXPECT_EQ(MainHost().ClientSize().height, 700);
  EXPECT_EQ(ItemGrid().Width(), 998);
  EXPECT_EQ(ItemGrid().Height(), 599);
  EXPECT_EQ(CategoryStrip().Width(), 920);
  UiControl* add = nullptr;
  UiControl* edit = nullptr;
  for (UiControl* c = MainHost().Controls().First(); c; c = c->NextNode()) {
    if (c->Tooltip() == "添加一个新的分类") add = c;
    if (c->Tooltip() == "修改当前选中分类") edit = c;
  }
  ASSERT_TRUE(add && edit);
  EXPECT_EQ(add->Left(), 972);
  EXPECT_EQ(edit->Left(), 946);
}

}  // namespace
}  // namespace voru::panel_test
