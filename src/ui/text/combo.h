// UiCombo: the toolkit's drop-down list box.
//
// A combo is a container of two parts: an inner UiEdit ("组合框", read-only unless the combo is
// editable) that shows the current text over the combo's whole size, and a UiButton arrow at
// its right end that never takes the focus. Pressing the arrow opens the list: a layered,
// top-most pop-up window of class "Qsi_Combine", owned by the host window and drawn by the
// combo itself (the list picture's state 1 as background, 2 a hovered row, 3 the selected
// row). It opens below the combo, or above it where the work area ends, and takes the
// keyboard; the host keeps its focused control meanwhile (a toolkit popup).
//
// The list closes when a row is chosen, on Escape, when it loses the focus, when the inner box
// loses the focus, and when the arrow of the open list is clicked; every close calls the close
// handler once. A chosen row that differs from the selection becomes the selection, shows in
// the box and calls the select handler. In a closed read-only combo Up and Down step the
// selection. The parts follow the combo's disabled state both ways. Destroying the combo
// closes an open list without calling any handler.
//
// Entries are 1-based; an entry's picture (optional) is drawn fitted into the square of one
// row height left of its text. The combo is a long-lived member of its window's form, created
// and destroyed again (neither copied nor moved: its list window points back at it). UI thread
// only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls/button.h"
#include "ui/core/control.h"
#include "ui/draw/canvas.h"
#include "ui/draw/image.h"
#include "ui/draw/strip.h"
#include "ui/text/edit.h"

namespace voru {

class UiCombo;

// Called with the combo and its selected entry (0 none).
using UiComboHandler = std::function<void(UiCombo*, int)>;

// Everything of a combo's creation that has a default.
struct UiComboOptions {
  bool editable = false;
  // Inner spacing of the box and of the list.
  UiEditMargins insets{5, 5, 5, 5};
  int itemHeight = 30;
  // Borrowed pictures; the defaults are built-in pictures 8 (frame), 9 (arrow), 10 (list).
  Gdiplus::GpImage* editFrame = nullptr;
  Gdiplus::GpImage* arrowImage = nullptr;
  Gdiplus::GpImage* listImage = nullptr;
  bool visible = true;
  bool disabled = false;
};

class UiCombo : public UiControl {
 public:
  // Sent to the combo by the arrow's click.
  static constexpr int kEventArrowClicked = 10002;
  // Looks of DrawItem.
  static constexpr int kRowNormal = 0;
  static constexpr int kRowHovered = 1;
  static constexpr int kRowSelected = 2;
  static constexpr wchar_t kListClass[] = L"Qsi_Combine";

  UiCombo();
  ~UiCombo() override;

  // Window procedure of the open list (its messages arrive here through a static thunk).
  virtual LRESULT DropdownProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // False when the base creation fails (nothing else is made then).
  bool CreateCombo(UiParent parent, std::string_view name, int x, int y, int width, int height,
                   std::string_view text, const TextStyle& style,
                   const UiComboOptions& options = {});
  bool AddItem(std::span<const std::uint8_t> picture, std::string_view text);
  // False for an index out of range.
  bool RemoveItem(int index);
  // Sets the selection when 1 <= index <= count (no text change, no handler); the selection.
  int Selected(std::optional<int> index = std::nullopt);
  // A non-empty text replaces the entry's; the entry's text (empty for no such entry).
  std::string ItemText(int index, std::optional<std::string_view> text = std::nullopt);
  // Non-empty bytes replace the entry's picture; the entry's picture bytes.
  std::vector<std::uint8_t> ItemPicture(int index,
                                        std::optional<std::span<const std::uint8_t>> bytes = {});
  int ItemCount() const { return static_cast<int>(items_.size()); }
  // A non-null picture replaces the current one; the current one.
  Gdiplus::GpImage* ArrowImage(Gdiplus::GpImage* image = nullptr);
  Gdiplus::GpImage* ListImage(Gdiplus::GpImage* image = nullptr);
  Gdiplus::GpImage* EditFrameImage(Gdiplus::GpImage* image = nullptr);
  // While locked, the arrow does not open the list.
  bool DropdownLocked(std::optional<bool> locked = std::nullopt);
  // The inner box's text.
  std::string ComboText(std::optional<std::string_view> text = std::nullopt);
  void SetSelectHandler(UiComboHandler handler) { selectHandler_ = std::move(handler); }
  void SetCloseHandler(UiComboHandler handler) { closeHandler_ = std::move(handler); }
  // Nothing without entries or while open.
  void OpenDropdown();
  // Nothing while closed; otherwise the list goes and the close handler runs.
  void CloseDropdown();
  // Draws entry `index` in a look (kRow...) on the list's canvas, first restoring the
  // background under the row when told; puts the list on screen when told.
  void DrawItem(int index, int state, bool redrawBackground, bool present);

  bool Disabled(std::optional<bool> flag = std::nullopt) override;
  int OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam) override;

  // --- read access for owners and tests ---
  bool IsOpen() const { return dropdownWindow_ != nullptr; }
  HWND DropdownWindow() const { return dropdownWindow_; }
  const UiCanvas& DropdownCanvas() const { return dropdownCanvas_; }
  int HoverIndex() const { return hoverIndex_; }
  int ItemHeight() const { return itemHeight_; }
  const UiEditMargins& Insets() const { return insets_; }
  // The row's rectangle on the list (window coordinates).
  UiRect RowRect(int index) const;
  UiEdit& Edit() { return edit_; }
  UiButton& Arrow() { return arrow_; }

 private:
  struct Entry {
    std::vector<std::uint8_t> picture;
    UiImage image;  // decoded once; empty when the bytes are no picture
    std::string text;
  };

  static LRESULT CALLBACK DropdownThunk(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  bool ValidIndex(int index) const { return index >= 1 && index <= ItemCount(); }
  Entry& Item(int index) { return items_[static_cast<std::size_t>(index - 1)]; }
  // The entry under a point of the list, 0 for none (the insets).
  int RowAt(UiPoint point) const;
  // Places the box and the arrow for the size, the insets and the arrow picture.
  void LayOut();
  void OnArrowClicked();
  // Up and Down in a closed read-only combo.
  void StepSelection(int key);
  // The selection becomes `index`: shown in the box, and the select handler runs.
  void Choose(int index);
  // Size and place of the list for the entries, its whole picture drawn and shown.
  void RepaintList();
  void PresentList();
  void OnListPointer(UiPoint point);
  void OnListPress(UiPoint point);
  void OnListFocusLost(HWND window, HWND gaining);
  // The list window goes; `notify` calls the close handler.
  void DropList(bool notify);
  // The combo lets go of its list window (which is going or gone); the window.
  HWND ForgetList();
  void ClearFields();

  int itemHeight_ = 0;
  std::vector<Entry> items_;
  HWND dropdownWindow_ = nullptr;
  Gdiplus::GpImage* listImage_ = nullptr;
  StripTable listStates_;
  UiEditMargins insets_{0, 0, 0, 0};
  int hoverIndex_ = 0;
  int selectedIndex_ = 0;
  bool dropdownLocked_ = false;
  UiComboHandler selectHandler_;
  UiComboHandler closeHandler_;
  UiCanvas dropdownCanvas_;
  UiCanvas listBackground_;  // the list's bare background, restored under a row
  bool trackingLeave_ = false;
  // The list lost the focus to its host while the pointer was on the arrow: the press that
  // took the focus is the arrow's, and its click must not open the list again.
  bool closedUnderArrow_ = false;
  bool pressClosedList_ = false;
  Gdiplus::GpImage* arrowImage_ = nullptr;
  UiEdit edit_;
  UiButton arrow_;
};

}  // namespace voru
