// One level (page) of a popup menu: its items, its window while shown, and its drawing.
//
// UiMenu owns its levels. A level on screen has a layered window of its own, a canvas with
// what that window shows and a background canvas holding the bare body, from which an item is
// restored when its highlight goes. Item rectangles are in window coordinates and serve the
// drawing and the hit test alike. Every level fades in by itself. UI thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/draw/canvas.h"
#include "ui/draw/geometry.h"
#include "ui/draw/image.h"
#include "ui/draw/strip.h"
#include "ui/draw/text_style.h"

namespace voru {

// The shadow margins of the menu body: the transparent band around the opaque body.
struct MenuMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const MenuMargins&, const MenuMargins&) = default;
};

// How every level is drawn: the skin strip (1 body, 2 highlight, 3 and 4 the submenu arrow
// normal and highlighted), the margins measured on its body, and the text style.
struct MenuLook {
  Gdiplus::GpImage* skin = nullptr;  // the built-in picture, or the menu's own skin
  StripTable frames;
  MenuMargins margins;
  TextStyle style;  // drawn and measured at kMenuTextSize whatever its own size
};

inline constexpr int kMenuLevelWidth = 140;
inline constexpr int kMenuItemHeight = 22;
inline constexpr int kMenuSeparatorHeight = 7;
inline constexpr int kMenuTextSize = 16;
inline constexpr int kMenuIconSize = 18;

struct MenuItem {
  int top = 0;  // offset inside the level's item area
  int height = kMenuItemHeight;
  std::string text;  // empty: a separator
  std::vector<std::uint8_t> icon;
  UiImage iconImage;  // decoded once; empty when the bytes are no picture
  StripTable iconFrames;
  int submenu = 0;
  int disabled = 0;
  int key = 0;
  int modifier = 0;

  bool IsSeparator() const { return text.empty(); }
  // Enabled text item: the only kind the pointer and the keys can highlight.
  bool IsChoosable() const { return !IsSeparator() && !disabled; }
  void SetIcon(std::span<const std::uint8_t> bytes);
};

// The width a level needs for an item: its text at the menu's size, the icon column, the
// margins, some room after the text, and room for the submenu arrow when it has one.
int MenuItemWidth(std::string_view text, bool hasSubmenu, const MenuLook& look);

// The margins measured on the body frame of a skin: from each side along the middle row or
// column, past the shadow up to the body. A side the walk finds no body on keeps `old`.
MenuMargins MeasureMenuMargins(Gdiplus::GpImage* skin, const StripTable& frames, MenuMargins old);

struct MenuLevel {
  int width = kMenuLevelWidth;
  std::vector<MenuItem> items;
  HWND window = nullptr;  // while shown
  UiCanvas canvas;
  UiCanvas backgroundCanvas;
  int hotItem = 0;
  int openChild = 0;  // the level opened from this one
  int fadeAlpha = 0;
  float scale = 1.0f;  // the display's, while shown: the canvases and the window have its pixels

  bool Shown() const { return window != nullptr; }
  int ItemCount() const { return static_cast<int>(items.size()); }
  bool HasItem(int item) const { return item >= 1 && item <= ItemCount(); }
  MenuItem& Item(int item) { return items[static_cast<std::size_t>(item - 1)]; }
  const MenuItem& Item(int item) const { return items[static_cast<std::size_t>(item - 1)]; }

  int ItemsHeight() const;
  int Height(const MenuMargins& margins) const;
  // The item's rectangle in window coordinates; drawn there and hit there.
  UiRect ItemRect(int item, const MenuMargins& margins) const;
  // The choosable item under a point in window coordinates, 0 for none.
  int ChoosableAt(UiPoint point, const MenuMargins& margins) const;
  // The next choosable item from `from` going by `step` (+1 or -1), wrapping; 0 for none.
  int NextChoosable(int from, int step) const;
  // Lays the items one under the other again (after an insert or a delete).
  void Restack();

  // Makes both canvases at the level's size and draws the body, the separators and every
  // item in its normal look. False when the canvases cannot be made.
  bool Paint(const MenuLook& look);
  // One text item in a state (0 normal, 1 highlighted), on the canvas only.
  void DrawItem(int item, int state, const MenuLook& look);
  // Puts the canvas on the window at its place, with the level's fade alpha.
  bool Present() const;
  // The window is gone: the level holds no window, canvas, highlight or child.
  void Forget();
};

}  // namespace voru
