// The item menu through the real popup menu, opened by a right press on the grid: where it
// opens, what its levels list, commands chosen by key and by click, move and send to (checked in
// the stored lists), delete confirmed or refused in the real message box, and commands that
// have no item to act on.
#include <gtest/gtest.h>

#include "panel/hooks.h"
#include "panel/item_commands.h"
#include "panel/launch.h"
#include "panel_fixture.h"

namespace voru::panel_test {
namespace {

const std::vector<std::string> kItems{"甲", "乙", "丙"};

// Category 1 (shown) holds a program, a program whose extension is in capitals and a document;
// 2 is a web page; 3 and 4 are lists, 4 with the same title as 1.
class PanelMenus : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    WriteMenuData();
  }
  static void WriteMenuData() {
    WriteCategories({{"常用", 0, "menu1.dat"},
                     {"网页", 1, "http://example.com/"},
                     {"文档", 0, "menu3.dat", {"旧"}},
                     {"常用", 0, "menu4.dat"}});
    ASSERT_TRUE(AppendListItem(1, MakeItem("甲", "C:\\items\\甲.exe")));
    ASSERT_TRUE(AppendListItem(1, MakeItem("乙", "C:\\items\\乙.EXE")));
    ASSERT_TRUE(AppendListItem(1, MakeItem("丙", "C:\\items\\丙.txt")));
  }
  // The panel afresh on freshly written data, showing category 1.
  static void Reopen() {
    ClosePanel();
    ASSERT_TRUE(PumpUntil([] { return !ItemsLoading(); }, "the last load to end"));
    DeleteFolder(AnchorPath("data"));
    ASSERT_TRUE(CreateFolder(AnchorPath("data")));
    WriteMenuData();
    OpenPanel(1);
    ASSERT_EQ(GridNames(), kItems);
  }
  static void OpenMenuOn(int item) {
    RightClickAt(CellCentre(item));
    ASSERT_TRUE(ItemMenu().IsOpen());
  }
  static std::vector<std::string> Texts(int level) {
    std::vector<std::string> texts;
    for (int i = 1; i <= ItemMenu().ItemCount(level); ++i)
      texts.push_back(ItemMenu().ItemText(level, i));
    return texts;
  }
  static std::vector<int> Disabled(int level) {
    std::vector<int> flags;
    for (int i = 1; i <= ItemMenu().ItemCount(level); ++i)
      flags.push_back(ItemMenu().ItemDisabled(level, i));
    return flags;
  }
};

TEST_F(PanelMenus, NoMenuOpensOverEmptySpace) {
  OpenPanel(1);
  ASSERT_EQ(ItemGrid().ItemAt(EmptySpot().x - ItemGrid().HostBounds().x,
                              EmptySpot().y - ItemGrid().HostBounds().y),
            0);
  RightClickAt(EmptySpot());
  EXPECT_FALSE(ItemMenu().IsOpen()) << "nothing selected";
  SendMouse(WM_LBUTTONDOWN, CellCentre(2), MK_LBUTTON);
  SendMouse(WM_LBUTTONUP, CellCentre(2));
  ASSERT_EQ(ItemGrid().Selected(), 2);
  RightClickAt(EmptySpot());
  EXPECT_FALSE(ItemMenu().IsOpen()) << "an item selected, the pointer elsewhere";
}

// Move to and send to list the item lists only; the current category is disabled, and only it
// (another category may carry the same title). Both levels are rebuilt at each opening.
TEST_F(PanelMenus, MoveAndSendToListTheItemListsWithTheCurrentOneDisabled) {
  OpenPanel(1);
  for (int item : {1, 3}) {  // the second time the menu is still open
    SCOPED_TRACE(item);
    OpenMenuOn(item);
    MenuKey(1, 'V');
    ASSERT_NE(ItemMenu().LevelWindow(2), nullptr) << "the move-to level opens by its key";
    EXPECT_EQ(Texts(2), (std::vector<std::string>{"常用", "文档", "常用"}));
    EXPECT_EQ(Disabled(2), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(Texts(3), (std::vector<std::string>{"常用", "文档", "常用", kDesktopShortcut}));
    EXPECT_EQ(Disabled(3), (std::vector<int>{1, 0, 0, 0}));
  }
}

// The comparison is exact: only ".exe" greys "open with".
TEST_F(PanelMenus, OpenWithIsGreyedForExactlyDotExe) {
  OpenPanel(1);
  const struct Case {
    int item;  // 甲.exe, 乙.EXE, 丙.txt
    int greyed;
  } cases[] = {{1, 1}, {2, 0}, {3, 0}, {1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    OpenMenuOn(c.item);
    EXPECT_EQ(ItemMenu().ItemDisabled(1, MenuEntry(1, kOpenWith)), c.greyed);
    ItemMenu().Close();
  }
}

// Move to and send to, each chosen by opening its level by key and clicking the target.
TEST_F(PanelMenus, MoveAndSendToChangeTheStoredLists) {
  const struct Case {
    const char* what;
    int key;
    bool damagedTarget;
    std::vector<std::string> source, target, grid;
  } cases[] = {
      {"move", 'V', false, {"甲", "丙"}, {"旧", "乙"}, {"甲", "丙"}},
      {"send", 'N', false, kItems, {"旧", "乙"}, kItems},
      {"move into a damaged list", 'V', true, kItems, {}, kItems},
  };
  const std::string damaged = "not a store, just some bytes";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reopen();
    if (c.damagedTarget) {
      ASSERT_TRUE(WriteWholeFile(AnchorPath("data\\menu3.dat"), damaged));
    }
    OpenMenuOn(2);
    MenuKey(1, c.key);
    const int level = c.key == 'V' ? 2 : 3;
    MenuClick(level, MenuEntry(level, "文档"));
    EXPECT_FALSE(ItemMenu().IsOpen());
    ASSERT_TRUE(LoadSettles());
    EXPECT_EQ(StoredNames(1), c.source);
    EXPECT_EQ(GridNames(), c.grid);
    if (c.damagedTarget)
      EXPECT_EQ(FileBytes(AnchorPath("data\\menu3.dat")), damaged);
    else
      EXPECT_EQ(StoredNames(3), c.target);
  }
}

// "删除(D)" chosen by its key or by a click on it; the item goes only when the box is confirmed.
TEST_F(PanelMenus, DeleteRemovesTheItemOnlyWhenConfirmed) {
  const struct Case {
    const char* what;
    bool byKey;
    BoxAnswerer::Answer answer;
    bool deleted;
  } cases[] = {
      {"确认", true, BoxAnswerer::Click("确认"), true},
      {"确认, chosen by a click", false, BoxAnswerer::Click("确认"), true},
      {"取消", false, BoxAnswerer::Click("取消"), false},
      {"the close button", true, BoxAnswerer::CloseButton(), false},
      {"Escape", true, BoxAnswerer::Key(VK_ESCAPE), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reopen();
    BoxAnswerer boxes(c.answer);
    OpenMenuOn(2);
    if (c.byKey)
      MenuKey(1, 'D');
    else
      MenuClick(1, MenuEntry(1, kDelete));
    EXPECT_EQ(boxes.Boxes(), 1);
    EXPECT_TRUE(boxes.Showed("你确定要删除“乙”吗？"));
    const std::vector<std::string> expected =
        c.deleted ? std::vector<std::string>{"甲", "丙"} : kItems;
    EXPECT_EQ(StoredNames(1), expected);
    EXPECT_EQ(GridNames(), expected);
  }
}

// While the box waits, everything else runs: a change of the category or of the list makes the
// confirmation void.
TEST_F(PanelMenus, AChangeWhileTheBoxWaitsDeletesNothing) {
  const struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> stored;
  } cases[] = {
      {"another category selected", [] { CategoryStrip().Selected(3); }, kItems},
      {"the item before it removed", [] { ASSERT_TRUE(RemoveItem(1, 1)); }, {"乙", "丙"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reopen();
    BoxAnswerer boxes([&](HWND box) {
      c.change();
      BoxAnswerer::Click("确认")(box);
    });
    OpenMenuOn(2);
    MenuKey(1, 'D');
    EXPECT_EQ(boxes.Boxes(), 1);
    EXPECT_EQ(StoredNames(1), c.stored);
    EXPECT_EQ(StoredNames(3), std::vector<std::string>{"旧"});
  }
}

// Every entry of every level, chosen with no item selected, or with a selected item that the
// stored list no longer holds (it was shortened behind the grid's back): no box, no process, no
// shortcut, no load, and every list file as it was. Only "详细信息(R)" still reaches its window
// for an item the list no longer holds, which tells the user why it does not open.
TEST_F(PanelMenus, CommandsWithoutAnItemToActOnDoNothing) {
  TestFolder desktop;
  SetEnvironmentVariableW(L"VORU_TEST_DESKTOP", Widen(desktop.path()).c_str());
  int details = 0, launches = 0;
  Hooks().itemDetails = [&] { ++details; };
  SetLaunchObserverForTesting([&](bool) { ++launches; });
  const struct Case {
    const char* what;
    int selected;
  } cases[] = {{"nothing selected", 0}, {"the third of a list of one", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reopen();
    if (c.selected) {
      ASSERT_TRUE(RemoveListItem(1, 3));
      ASSERT_TRUE(RemoveListItem(1, 2));
      ASSERT_EQ(ItemGrid().Selected(c.selected), c.selected);
    }
    std::vector<std::string> lists;
    for (const char* list : {"menu1.dat", "menu3.dat", "menu4.dat"})
      lists.push_back(FileBytes(AnchorPath(std::string("data\\") + list)));
    const int processes = StartedProcesses();
    BoxAnswerer boxes(BoxAnswerer::Click("确认"));
    for (int level = 1; level <= 3; ++level)
      for (int item = 1; item <= ItemMenu().ItemCount(level); ++item)
        OnItemMenuCommand(level, item);
    EXPECT_FALSE(ItemsLoading());
    PumpPending();
    EXPECT_EQ(boxes.Boxes(), 0);
    EXPECT_EQ(StartedProcesses(), processes);
    EXPECT_EQ(details, c.selected ? 1 : 0);
    details = 0;
    EXPECT_EQ(launches, 0);
    EXPECT_EQ(FileBytes(AnchorPath("data\\menu1.dat")), lists[0]);
    EXPECT_EQ(FileBytes(AnchorPath("data\\menu3.dat")), lists[1]);
    EXPECT_EQ(FileBytes(AnchorPath("data\\menu4.dat")), lists[2]);
    EXPECT_FALSE(FileExists(desktop / "甲.lnk"));
  }
  Hooks().itemDetails = nullptr;
  SetLaunchObserverForTesting(nullptr);
  SetEnvironmentVariableW(L"VORU_TEST_DESKTOP", nullptr);
}

}  // namespace
}  // namespace voru::panel_test
