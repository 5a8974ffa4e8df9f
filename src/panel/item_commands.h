// What the user does with items and with the panel's menus: the item menu (open, open with,
// reveal, move to, send to, refresh, delete, details) built afresh each time it opens, the main
// menu (settings, backups, contact, update check, About, exit), and launching.
//
// Commands are told apart by the text of the chosen entry, not by its position. Every item
// command acts on CurrentCategory and the grid's selected item, or, while a search shows its
// matches (search_line.h), on the selected match's own category and position; without a
// selection, or with a position that is not in the list, nothing happens. UI thread only.
#pragma once

#include "ui/controls/menu.h"

namespace voru {

// The entry texts.
inline constexpr char kOpen[] = "打开(O)";
inline constexpr char kOpenWith[] = "打开方式(H)";
inline constexpr char kReveal[] = "打开文件位置(I)";
inline constexpr char kMoveTo[] = "移动到(V)";
inline constexpr char kSendTo[] = "发送到(N)";
inline constexpr char kRefresh[] = "刷新列表(E)";
inline constexpr char kDelete[] = "删除(D)";
inline constexpr char kDetails[] = "详细信息(R)";
inline constexpr char kDesktopShortcut[] = "桌面快捷方式";
inline constexpr char kSettings[] = "设置";
inline constexpr char kBackups[] = "备份与恢复";
inline constexpr char kContact[] = "联系我们";
inline constexpr char kCheckUpdates[] = "检查更新";
inline constexpr char kAbout[] = "关于...";
inline constexpr char kExit[] = "退出";

// Builds the main menu (one level) and the item menu (three levels: the menu, "移动到(V)",
// "发送到(N)") with their entries, icons and keys.
void BuildMenus(UiMenu& mainMenu, UiMenu& itemMenu);

// Opens the main menu at the pointer (the title bar's menu button).
void ShowMainMenu();

// The grid's bound events: a double click on an item launches it; a right press on an item
// opens the item menu at the pointer.
void OnItemDoubleClick();
void ShowItemMenu();
void OnItemMenuCommand(int level, int item);
void OnMainMenuCommand(int level, int item);

}  // namespace voru
