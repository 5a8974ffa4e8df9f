// The gallery's first page, "基本控件": every simple control (image button, text button, label,
// picture box, progress bar, slider) in each of its looks, plus a few live ones to click.
//
// Controls shown in a fixed look are "pinned": they paint that look whatever the pointer does.
// Owned by the gallery window; UI thread only.
#pragma once

#include <span>

#include "page.h"
#include "ui/controls/label.h"
#include "ui/core/window.h"

namespace voru::gallery {

class BasicPage : public Page {
 public:
  // Creates the page's controls on the window's host; `host` takes the live text button as
  // its default button.
  BasicPage(HWND window, UiWindow& host);
  // The cards behind the page's groups, in content coordinates.
  static std::span<const Card> Cards();
  // Shows what the title bar's button `flag` did in the page's status line.
  void CaptionClicked(int flag);

 private:
  void AddButtons();
  void AddTextButtons(UiWindow& host);
  void AddLabels();
  void AddPictures();
  void AddProgressBars();
  void AddSliders();

  UiImage skin_;
  UiImage landscape_;
  UiImage spinner_;
  UiImage alphaStrip_;  // the skin window's slider strip, borrowed by its slider
  UiLabel* status_ = nullptr;
};

}  // namespace voru::gallery
