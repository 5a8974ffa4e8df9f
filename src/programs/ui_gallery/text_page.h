// The gallery's third page, "文本控件": the text fields. Single-line edit boxes (normal,
// hovered, focused with the caret, a selection across Chinese and ASCII, read-only, whole
// numbers), a multi-line box that wraps and a scrolled one with both bars, and two combo
// boxes: one closed, one whose list opens by itself whenever the page is shown. Below them, the
// check box in its four looks and a live one that shows and hides a group held in a panel.
//
// Fixed looks are held with Held<Control> (see held.h); the focused box keeps its caret drawn
// rather than blinking, so that every screenshot shows it. Owned by the gallery window; UI
// thread only.
#pragma once

#include <windows.h>

#include <span>

#include "page.h"
#include "ui/text/combo.h"
#include "ui/text/edit.h"

namespace voru::gallery {

class TextPage : public Page {
 public:
  explicit TextPage(HWND window);
  // The cards behind the page's groups, in content coordinates.
  static std::span<const Card> Cards();
  // Gives the focused box its focus and opens the sample combo's list.
  void OpenPopups() override;
  void ClosePopups() override;
  bool PopupsSettled() const override;
  void ComposePopups(HDC picture, UiPoint origin) const override;

 private:
  void AddSingleLines();
  void AddMultiLines();
  void AddCombos();
  void AddSwitches();

  UiEdit* focused_ = nullptr;
  UiCombo* openCombo_ = nullptr;
};

}  // namespace voru::gallery
