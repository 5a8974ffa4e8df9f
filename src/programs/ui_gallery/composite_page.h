// The gallery's second page, "组合控件": the composite controls in their looks. Scroll bars
// with every part hovered and pressed, the thumb at the minimum, middle and maximum, both
// orientations and a 13-frame bar with a grip; a row strip with its arrows and a column strip;
// a main-window-like icon grid (scrolled, one item hovered, one selected) and a
// skin-window-like grid of thumbnails; and a popup menu with icons, separators, a disabled
// item, accelerator keys and a submenu, which opens by itself whenever the page is shown.
//
// Fixed looks are held with Held<Control> (see held.h). The skin pictures the program ships
// in its res folder are compiled into the gallery, so that it runs from any folder. Owned by
// the gallery window; UI thread only.
#pragma once

#include <windows.h>

#include <span>

#include "page.h"
#include "ui/controls/menu.h"
#include "ui/draw/image.h"

namespace voru::gallery {

class CompositePage : public Page {
 public:
  explicit CompositePage(HWND window);
  // The cards behind the page's groups, in content coordinates.
  static std::span<const Card> Cards();
  // Pops the sample menu up on its card, with its submenu open and an item of it
  // highlighted, through the messages a user's pointer and keys would send.
  void OpenPopups() override;
  void ClosePopups() override { menu_.Close(); }
  // The menu is up with its submenu, both faded in.
  bool PopupsSettled() const override;
  // The menu's levels from the root down, each over the one that opened it.
  void ComposePopups(HDC picture, UiPoint origin) const override;

 private:
  void AddScrollBars();
  void AddStrips();
  void AddGrids();
  void AddMenu();

  UiImage gripSkin_;
  UiImage tabSkin_;
  UiImage columnSkin_;
  UiImage cellSkin_;
  UiImage thumbSkin_;
  UiMenu menu_;
  int menuRoot_ = 0;
};

}  // namespace voru::gallery
