// UiMenu: the toolkit's skinned popup menu with cascading submenus and accelerator keys.
//
// A menu holds any number of levels (pages of items, numbered from 1); an item is an optional
// icon, a text (empty: a separator), an optional key with an optional Ctrl or Shift, a
// disabled flag and an optional submenu, which is always a later level. Popup opens a level
// as the root in a layered top-most window of class "Qsu_Menu" owned by the caller's window;
// every level fades in over five 35 ms steps (timer 1000 on its window). Hovering an item
// with a submenu opens it after 500 ms (timer 1003, one pending submenu per menu); its key
// opens it at once. Up and Down move the highlight, Right or Enter open a submenu, Left and
// Escape close the level they are pressed in, Enter and a click choose. Choosing closes the
// whole menu first and then calls the command handler; so does the focus going anywhere but
// to the menu's own levels, a tooltip or a combo box's list.
//
// Not a control of the control base: the menu talks to its windows directly. The object is
// owned by the window that builds it (long-lived, neither copied nor moved, since its windows
// point back at it); destroying it, or ResetMenu, closes an open menu. UI thread only.
#pragma once

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls/menu_level.h"

namespace voru {

inline constexpr wchar_t kMenuClass[] = L"Qsu_Menu";
// System timers on a level window.
inline constexpr UINT_PTR kMenuFadeTimer = 1000;
inline constexpr UINT_PTR kMenuSubmenuTimer = 1003;
inline constexpr int kMenuFadeStepMs = 35;
inline constexpr int kMenuFadeStep = 51;
inline constexpr int kMenuSubmenuDelayMs = 500;
// Item modifiers: the key counts only while Ctrl or Shift is held down.
inline constexpr int kMenuModifierCtrl = 1;
inline constexpr int kMenuModifierShift = 2;

// Called with the level and item chosen.
using MenuCommandHandler = std::function<void(int level, int item)>;
// Called with the context given to SetCommandHandler, then the level and item.
using MenuContextCommandHandler = std::function<void(std::intptr_t context, int level, int item)>;

class UiMenu {
 public:
  UiMenu() = default;
  ~UiMenu();
  UiMenu(const UiMenu&) = delete;
  UiMenu& operator=(const UiMenu&) = delete;

  // --- building ---
  // A new empty level (width 140); returns its number. The first call takes the default
  // text style (size 14) and, unless one was set, the built-in skin.
  int AddLevel();
  // Inserts before `position` (1..count), else appends. False for no such level, or a
  // submenu that is not a later level. The level grows to the text's width (never shrinks).
  bool AddItem(int level, std::optional<int> position, std::string_view text,
               std::span<const std::uint8_t> icon = {}, int submenu = 0, int disabled = 0,
               int key = 0, int modifier = 0);
  int ItemCount(int level) const;
  // Refused while the level is shown. Later levels move down by one; submenu references
  // follow them, and those to the deleted level are cleared.
  bool DeleteLevel(int level);
  // Refused while the level is shown; later items move up.
  bool DeleteItem(int level, int item);
  // Every item of a level that is not shown.
  void ClearLevel(int level);
  // Get or set; setting widens the level as AddItem does, without redrawing.
  std::string ItemText(int level, int item, std::optional<std::string_view> text = std::nullopt);
  // Get or set the icon's picture bytes, without redrawing.
  std::vector<std::uint8_t> ItemIcon(int level, int item,
                                     std::optional<std::span<const std::uint8_t>> bytes = {});
  // Get or set; a change redraws the item when its level is shown.
  int ItemDisabled(int level, int item, std::optional<int> value = std::nullopt);
  int ItemKey(int level, int item, std::optional<int> code = std::nullopt);
  int ItemModifier(int level, int item, std::optional<int> value = std::nullopt);
  int ItemSubmenu(int level, int item) const;
  int LevelWidth(int level) const;
  int LevelCount() const { return static_cast<int>(levels_.size()); }
  TextStyle MenuStyle(std::optional<TextStyle> style = std::nullopt);
  // A strip of at least two frames (body, highlight; then the two submenu arrows); false,
  // keeping the old skin, for fewer. Shown levels keep their look until they open again.
  bool SetSkin(UiImage skin);
  const MenuMargins& Margins() const { return look_.margins; }
  void SetCommandHandler(MenuCommandHandler handler);
  void SetCommandHandler(MenuContextCommandHandler handler, std::intptr_t context);
  std::intptr_t CommandContext() const { return commandContext_; }
  // Closes an open menu and drops every level; the menu is as new.
  void ResetMenu();

  // --- opening and closing ---
  // Opens `level` as the root with its top-left corner at the screen point, or flipped left
  // or up from it, always inside the work area of the monitor under it. An open menu closes
  // first. False for no such level, an empty level, or no window.
  bool Popup(int level, HWND owner, int x, int y);
  // Makes, paints and starts fading in one level window at (x, y).
  bool ShowLevel(int level, HWND owner, int x, int y);
  // Closes every level opened from `level`, recursively.
  void CloseSubmenus(int level);
  // Closes every level; harmless when nothing is open.
  void Close();
  // Where the item's submenu opens: beside the level, or flipped to its left or upwards,
  // inside the work area of the monitor that holds the item.
  UiPoint SubmenuPosition(int level, int item) const;
  // Draws one text item (state 0 normal, 1 highlighted) of a shown level, and puts it on
  // screen unless told not to.
  void DrawMenuItem(int level, int item, int state, bool present = true);

  // --- state ---
  bool IsOpen() const { return rootLevel_ && ValidLevel(rootLevel_) && Level(rootLevel_).Shown(); }
  int LevelOfWindow(HWND window) const;
  HWND LevelWindow(int level) const;
  int HotItem(int level) const;
  int OpenChild(int level) const;
  int LevelAlpha(int level) const;
  int LevelHeight(int level) const;
  UiRect ItemRect(int level, int item) const;  // window coordinates
  const UiCanvas* LevelCanvas(int level) const;
  int RootLevel() const { return rootLevel_; }
  int CurrentLevel() const { return currentLevel_; }
  HWND OwnerWindow() const { return ownerWindow_; }
  int Busy() const { return busy_; }
  int PendingSubmenu() const { return pending_.child; }

 private:
  // The submenu waiting for timer 1003: opened from `item` of `level`, on that level's window.
  struct Pending {
    HWND window = nullptr;
    int level = 0;
    int item = 0;
    int child = 0;
    UiPoint point;
  };
  // Raises busy for its lifetime: focus changes in the meantime are the menu's own.
  class BusyScope;

  static LRESULT CALLBACK MenuWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // Handles a message of one of its level windows; true when the window is gone (nothing
  // else may touch it).
  bool OnLevelMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void OnMouseMove(int level, UiPoint point);
  bool OnButtonUp(int level, UiPoint point);
  bool OnKeyDown(int level, int key);
  bool OnFocusLost(HWND window, HWND gaining);
  void OnFadeTick(HWND window, int level);
  void OnSubmenuTick(HWND window);
  void OnWindowDestroyed(HWND window);

  // The first use: the default text style at size 14 and, unless one was given, the built-in
  // skin.
  void Start();
  bool ValidLevel(int level) const { return level >= 1 && level <= LevelCount(); }
  MenuLevel& Level(int level) { return levels_[static_cast<std::size_t>(level - 1)]; }
  const MenuLevel& Level(int level) const { return levels_[static_cast<std::size_t>(level - 1)]; }
  MenuItem* FindItem(int level, int item);
  const MenuItem* FindItem(int level, int item) const;
  void TakeSkin(Gdiplus::GpImage* skin, StripTable frames);
  void Grow(int level, const MenuItem& item);
  // The level that opened `level`, 0 for none.
  int ParentOf(int level) const;
  // Highlights `item` (0: none) of a shown level; a new highlight closes its submenus.
  void SetHot(int level, int item);
  void CancelPending();
  void OpenSubmenu(int level, int item, bool highlightFirst);
  // Chooses an item: closes the whole menu, then calls the handler.
  void Choose(int level, int item);
  // Gives the keyboard to a shown level's window.
  void FocusLevel(int level);
  void CloseLevelWindow(int level);
  bool IsOwnWindow(HWND window) const { return window && LevelOfWindow(window) != 0; }

  std::vector<MenuLevel> levels_;
  MenuLook look_;
  UiImage ownSkin_;  // a skin given to SetSkin; otherwise look_.skin is the built-in one
  bool started_ = false;
  HWND ownerWindow_ = nullptr;
  // The owner's display scale while the menu is open: its windows have that many pixels per
  // unit, and the pointer comes back in units.
  float scale_ = 1.0f;
  int Pixels(int units) const {
    return scale_ == 1.0f ? units : static_cast<int>(std::lround(units * scale_));
  }
  UiPoint Units(UiPoint pixels) const {
    if (scale_ == 1.0f) return pixels;
    return {static_cast<int>(std::floor(pixels.x / scale_)),
            static_cast<int>(std::floor(pixels.y / scale_))};
  }
  int rootLevel_ = 0;
  int currentLevel_ = 0;
  int busy_ = 0;
  Pending pending_;
  MenuContextCommandHandler commandHandler_;
  std::intptr_t commandContext_ = 0;
};

}  // namespace voru
