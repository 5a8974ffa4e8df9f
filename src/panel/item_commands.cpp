#include "panel/item_commands.h"

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "data/config.h"
#include "data/item_lists.h"
#include "panel/categories.h"
#include "panel/hooks.h"
#include "panel/launch.h"
#include "panel/main_window.h"
#include "panel/panel_message.h"
#include "panel/search_line.h"
#include "panel/web_frame.h"
#include "runtime/files.h"
#include "runtime/gbk_path.h"
#include "runtime/system.h"
#include "runtime/text.h"

namespace voru {
namespace {

// The categories the move-to and send-to entries stood for when the menu opened, with the
// titles they had: a command checks the title again, since a dialog may have changed the
// categories while the menu was up.
struct MenuTarget {
  int category;
  std::string title;
};
// Entry k of levels 2 and 3 stands for element k - 1, so the list and both levels must be cleared
// and filled together.
std::vector<MenuTarget>& Targets() {
  static auto* targets = new std::vector<MenuTarget>;
  return *targets;
}

// An unreadable picture gives empty bytes; the menu entry is added all the same.
std::vector<std::uint8_t> MenuIcon(const char* file) {
  std::string bytes;
  if (!ReadWholeFile(AnchorPath(std::string("res\\Meun\\") + file), &bytes)) return {};
  return {bytes.begin(), bytes.end()};
}

// The category an entry of the move-to or send-to level stands for; 0 when it changed.
int TargetOf(int entry) {
  if (entry < 1 || entry > static_cast<int>(Targets().size())) return 0;
  const MenuTarget& target = Targets()[static_cast<size_t>(entry - 1)];
  StoreHandle header = StoreHandle::Open(kHeaderStore);
  // Positions shift when a category is removed: if category 2 goes while the menu is up, the old
  // number 3 names what was the fourth. The title comparison then yields 0 and the command does
  // nothing, unless both carry the same title.
  if (!header || header.PageType(target.category) != 0 ||
      header.Title(target.category) != target.title)
    return 0;
  return target.category;
}

// The stored item a grid item stands for: in the category shown, or, while a search shows its
// matches, the match's own.
ItemPlace PlaceOf(int gridIndex) {
  if (SearchShowing()) return SearchMatchPlace(gridIndex);
  return {CurrentCategory, gridIndex};
}

void DeleteSelected(ItemPlace place, int gridIndex) {
  const std::string name = ItemGrid().ItemText(gridIndex);
  const std::string path = ItemPath(place.category, place.position);
  const int answer = ShowPanelMessage("你确定要删除“" + name + "”吗？", "提示", 1);
  if (answer != 0) return;
  // The box let everything else run: act only on the very item the user confirmed.
  if (PlaceOf(gridIndex) != place || ItemGrid().ItemText(gridIndex) != name ||
      ItemPath(place.category, place.position) != path)
    return;
  RemoveItem(place.category, place.position);
}

void CopySelected(int category, int position, int target) {
  StoreHandle list = OpenItemList(category);
  // Only the upper bound is tested here; OnItemMenuCommand has already turned away positions below
  // 1.
  if (!list || position > list.Count()) return;
  ItemRecord item = list.Item(position);
  // Lets go of the source list before CopyItemTo works on the target's list.
  list = StoreHandle();
  item.kind = 0;
  // The grid needs no new cell, because the caller has ruled out the current category as the
  // target.
  CopyItemTo(target, item, false);
}

void ShowContactPage() {
  const std::string address = config::ContactAddress();
  const std::string lower = AsciiLower(address);
  // ShellExecuteW would open a file or start a program just as readily, so only web addresses get
  // through. The lowered copy serves the test alone; the address is opened as it is written.
  if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0) return;
  ShellExecuteW(nullptr, L"open", Widen(address).c_str(), nullptr, nullptr, SW_SHOW);
}

}  // namespace

void BuildMenus(UiMenu& mainMenu, UiMenu& itemMenu) {
  mainMenu.ResetMenu();
  itemMenu.ResetMenu();
  const int main = mainMenu.AddLevel();
  mainMenu.AddItem(main, std::nullopt, kSettings, MenuIcon("menu_icon_new2.png"));
  mainMenu.AddItem(main, std::nullopt, kBackups);
  mainMenu.AddItem(main, std::nullopt, "");
  mainMenu.AddItem(main, std::nullopt, kContact, MenuIcon("menu_icon_new3.png"), 0,
                   config::ContactAddress().empty() ? 1 : 0);
  mainMenu.AddItem(main, std::nullopt, kCheckUpdates);
  mainMenu.AddItem(main, std::nullopt, kAbout);
  mainMenu.AddItem(main, std::nullopt, "");
  mainMenu.AddItem(main, std::nullopt, kExit, MenuIcon("menu_icon_new1.png"));

  const int menu = itemMenu.AddLevel();
  const int moveTo = itemMenu.AddLevel();
  const int sendTo = itemMenu.AddLevel();
  itemMenu.AddItem(menu, std::nullopt, kOpen, MenuIcon("Right menu-1.png"), 0, 0, 'O');
  itemMenu.AddItem(menu, std::nullopt, kOpenWith, MenuIcon("Right menu-2.png"), 0, 0, 'H');
  itemMenu.AddItem(menu, std::nullopt, kReveal, {}, 0, 0, 'I');
  itemMenu.AddItem(menu, std::nullopt, "");
  itemMenu.AddItem(menu, std::nullopt, kMoveTo, MenuIcon("Right menu-4.png"), moveTo, 0, 'V');
  itemMenu.AddItem(menu, std::nullopt, kSendTo, MenuIcon("Right menu-5.png"), sendTo, 0, 'N');
  itemMenu.AddItem(menu, std::nullopt, "");
  itemMenu.AddItem(menu, std::nullopt, kRefresh, MenuIcon("Right menu-6.png"), 0, 0, 'E');
  itemMenu.AddItem(menu, std::nullopt, "");
  itemMenu.AddItem(menu, std::nullopt, kDelete, MenuIcon("Right menu-7.png"), 0, 0, 'D');
  itemMenu.AddItem(menu, std::nullopt, kDetails, MenuIcon("Right menu-8.png"), 0, 0, 'R');
}

void ShowMainMenu() {
  UiMenu& menu = MainMenu();
  // The main menu is not rebuilt when it opens, so the contact entry's state is brought up to date
  // here in case the address has changed since BuildMenus.
  for (int i = 1; i <= menu.ItemCount(1); ++i) {
    if (menu.ItemText(1, i) == kContact)
      menu.ItemDisabled(1, i, config::ContactAddress().empty() ? 1 : 0);
  }
  const POINT at = MousePosition();
  menu.Popup(1, MainForm().Hwnd(), at.x, at.y);
}

void OnItemDoubleClick() {
  UiIconGrid& grid = ItemGrid();
  if (grid.HotItem() == 0 || grid.Selected() == 0) return;
  const ItemPlace place = PlaceOf(grid.Selected());
  if (place.category != 0) LaunchItem(place.category, place.position);
}

void ShowItemMenu() {
  UiIconGrid& grid = ItemGrid();
  if (grid.HotItem() == 0 || grid.Selected() == 0) return;
  UiMenu& menu = ItemMenu();
  menu.Close();  // a shown level cannot be rebuilt
  menu.ClearLevel(2);
  menu.ClearLevel(3);
  Targets().clear();
  const ItemPlace place = PlaceOf(grid.Selected());
  const int current = place.category;
  {
    StoreHandle header = StoreHandle::Open(kHeaderStore);
    for (int c = 1; c <= header.Count(); ++c) {
      if (header.PageType(c) != 0) continue;
      const std::string title = header.Title(c);
      const IconBytes icon = header.CategoryIcon(c);
      Targets().push_back({c, title});
      const int k = static_cast<int>(Targets().size());
      menu.AddItem(2, std::nullopt, title, icon);
      menu.AddItem(3, std::nullopt, title, icon);
      if (c == current) {  // another category may carry the same title
        menu.ItemDisabled(2, k, 1);
        menu.ItemDisabled(3, k, 1);
      }
    }
  }
  menu.AddItem(3, std::nullopt, kDesktopShortcut, MenuIcon("Right menu-001.png"));
  // "Open with" makes no sense for a program.
  const std::string path = ItemPath(current, place.position);
  for (int i = 1; i <= menu.ItemCount(1); ++i) {
    if (menu.ItemText(1, i) == kOpenWith)
      menu.ItemDisabled(1, i, ExtensionOfPath(path) == ".exe" ? 1 : 0);
  }
  const POINT at = MousePosition();
  menu.Popup(1, MainForm().Hwnd(), at.x, at.y);
}

void OnItemMenuCommand(int level, int item) {
  const int selected = ItemGrid().Selected();
  if (selected < 1 || selected > ItemGrid().Count()) return;
  const ItemPlace place = PlaceOf(selected);
  const int category = place.category;
  const int position = place.position;
  if (category == 0) return;
  UiMenu& menu = ItemMenu();
  // The details window tells the user itself when the list is missing or damaged.
  if (level == 1 && menu.ItemText(1, item) == kDetails) {
    if (Hooks().itemDetails) Hooks().itemDetails();
    return;
  }
  // The stored list may hold fewer items than the grid shows (it was changed elsewhere).
  if (position > OpenItemList(category).Count()) return;
  const bool searching = SearchShowing();
  bool stores = false;  // the command may change the stored lists
  if (level == 1) {
    const std::string text = menu.ItemText(1, item);
    if (text == kOpen) {
      LaunchItem(category, position);
    } else if (text == kOpenWith) {
      OpenItemWith(category, position);
    } else if (text == kReveal) {
      RevealItem(category, position);
    } else if (text == kRefresh) {
      if (searching)
        RefreshSearch();
      else
        StartLoadingItems(category);
    } else if (text == kDelete) {
      DeleteSelected(place, selected);
      stores = true;
    }
  } else if (level == 2) {
    if (const int target = TargetOf(item); target != 0) MoveItemTo(category, position, target);
    stores = true;
  } else if (level == 3) {
    if (item == menu.ItemCount(3)) {
      CreateItemShortcut(category, position);
    } else if (const int target = TargetOf(item); target != 0 && target != category) {
      CopySelected(category, position, target);
      stores = true;
    }
  }
  // A search's matches follow what a command stored (they come from the stores, not the grid).
  if (searching && stores) RefreshSearch();
}

void OnMainMenuCommand(int level, int item) {
  if (level != 1) return;
  const std::string text = MainMenu().ItemText(1, item);
  if (text == kSettings) {
    if (Hooks().settings) Hooks().settings();
  } else if (text == kBackups) {
    if (Hooks().backups) Hooks().backups();
  } else if (text == kContact) {
    ShowContactPage();
  } else if (text == kCheckUpdates) {
    if (Hooks().checkForUpdates) Hooks().checkForUpdates();
  } else if (text == kAbout) {
    if (Hooks().about) Hooks().about();
  } else if (text == kExit) {
    CloseWebFrame();
    MainForm().Destroy();
  }
}

}  // namespace voru
