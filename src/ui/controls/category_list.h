// UiCategoryList: a strip of selectable entries, each an optional small icon and a text, laid
// out in one row or one column and drawn from one skin strip.
//
// The main window's category tabs and the settings window's page selector are strips. When the
// entries do not all fit, the strip keeps 30 pixels at its end for two small scroll arrows,
// which show only while the pointer is inside it and fade out when it leaves; an arrow held
// down scrolls at once and then every 300 ms (control timer 1) until an end is reached. The
// selection follows the left press, not the release, and the select handler hears of every
// change; with the keyboard focus, Left and Right (Up and Down in a column) select the
// neighbouring entry.
//
// Skin frames (from 1): 1 normal, 2 hovered, 3 pressed, 4 disabled, 5 selected; a strip needs
// at least two. The skin picture is borrowed and must outlive the strip; the arrow picture
// (pointing right) and the entries' icons are copied. Application windows keep the strip as a
// long-lived member; it can be created, destroyed and created again. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/control.h"
#include "ui/draw/image.h"
#include "ui/draw/strip.h"

namespace voru {

class UiCategoryList;

// Called as handler(strip, selected index) after every change of the selection.
using UiSelectHandler = std::function<void(UiCategoryList*, int)>;

// The look of a strip, given at creation.
struct UiCategoryListOptions {
  int direction = 0;                    // 0 a row (left to right), 1 a column (top to bottom)
  UiSize itemSize;                      // every entry; both sides above 0
  std::optional<UiSize> iconSize;       // icons are drawn at this size; default 16 x 16
  bool iconAbove = false;               // the icon above the text, else left of it
  int startOffset = 0;                  // pixels before the first shown entry
  Argb backColour = 0;                  // 0: transparent
  Gdiplus::GpImage* skin = nullptr;     // borrowed; at least two frames
  std::span<const std::uint8_t> arrow;  // PNG of an arrow pointing right; copied
  TextStyle style;
  bool visible = true;
  bool disabled = false;
};

class UiCategoryList : public UiControl {
 public:
  ~UiCategoryList() override;
  static constexpr int kRow = 0;
  static constexpr int kColumn = 1;
  // Looks of DrawItem (and, up to kPressed, of DrawScrollArrow).
  static constexpr int kNormal = 0;
  static constexpr int kHovered = 1;
  static constexpr int kPressed = 2;
  static constexpr int kDisabledLook = 3;
  // ScrollBy directions; also the value of the arrow's repeat timer.
  static constexpr int kForward = 1;
  static constexpr int kBack = 2;
  // The arrows (HotArrow, DrawScrollArrow).
  static constexpr int kPreviousArrow = 1;
  static constexpr int kNextArrow = 2;
  // Room kept at the end of the strip for both arrows, and the length of one.
  static constexpr int kArrowReserve = 30;
  static constexpr int kArrowLength = 15;
  // The arrow's repeat: control timer 1, every 300 ms.
  static constexpr int kRepeatTimer = 1;
  static constexpr int kRepeatMs = 300;
  // The strip's own event: wparam = the entry to draw in its current look.
  static constexpr int kEventRedrawItem = 103;

  // False when the base creation fails, the item or icon size is not above 0 or the skin has
  // fewer than two frames; nothing is left half-made.
  bool CreateCategoryList(UiParent parent, std::string_view name, int x, int y, int width,
                          int height, const UiCategoryListOptions& options);

  // Moves the shown range by one entry (kForward or kBack); at an end it stops the arrow's
  // repeat instead.
  void ScrollBy(int direction);
  // Inserts before `index` (0 or count + 1 appends); returns the new entry's index, 0 when
  // the index lies beyond count + 1. The selection and the hot entry move with their entries.
  int InsertItem(int index, std::span<const std::uint8_t> image, std::string_view text);
  // Draws a shown entry in a look (0..3); animated unless animate is given as false.
  void DrawItem(int index, int state, std::optional<bool> animate = std::nullopt);
  // Draws one arrow (kPreviousArrow, anything else the next one) in a look (0..2), animated;
  // only while the strip needs its arrows.
  void DrawScrollArrow(int state, int which);
  // Recomputes the shown range and the entries' positions; the range is pulled back when it
  // runs past the last entry.
  void Layout();
  // How many entries fit: floor(length / entry length), or, when the entries do not all fit,
  // floor((length - 30) / entry length); never below 0.
  int VisibleCount() const;
  // Redraws a shown entry in its current look and recomposes it.
  void RedrawItem(int index);
  // Get, or set and redraw; empty for an invalid index.
  std::string ItemText(int index, std::optional<std::string_view> text = std::nullopt);
  std::vector<std::uint8_t> ItemImage(
      int index, std::optional<std::span<const std::uint8_t>> bytes = std::nullopt);
  // The entry under the pointer, 0 for none.
  int HotItem() const { return hotItem_; }
  // Setting an entry other than the selected one (1..count) selects it and calls the select
  // handler; 0, the current index or an invalid one changes nothing. Returns the selection.
  int Selected(std::optional<int> index = std::nullopt);
  // No entry selected from now on (the selected one redrawn), without the handler: for an owner
  // that shows something other than a category for a while.
  void ClearSelection();
  // Removes an entry. Deleting the selected one clears the selection without the handler.
  void DeleteItem(int index);
  int Count() const { return static_cast<int>(items_.size()); }
  void SetSelectHandler(UiSelectHandler handler);

  int OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam) override;

  // Read access for layout code and tests.
  int Direction() const { return direction_; }
  UiSize ItemSize() const { return itemSize_; }
  UiSize IconSize() const { return iconSize_; }
  bool IconAbove() const { return iconAbove_; }
  int StartOffset() const { return startOffset_; }
  Argb BackColour() const { return backColour_; }
  const StripTable& SkinFrames() const { return frames_; }
  int FirstVisible() const { return firstVisible_; }
  int LastVisible() const { return lastVisible_; }
  const std::vector<UiPoint>& Positions() const { return positions_; }
  int HotArrow() const { return hotArrow_; }
  // Whether there are more entries than shown positions.
  bool ArrowsNeeded() const { return static_cast<int>(positions_.size()) < Count(); }
  // A shown entry's rectangle in control coordinates; empty for any other index.
  UiRect ItemRect(int index) const;
  UiRect ArrowRect(int which) const;
  // The skin frame (from 1) an entry shows in a look; 0 when the strip has no such frame.
  int FrameFor(int index, int state) const;

 private:
  struct Entry {
    std::vector<std::uint8_t> bytes;
    std::string text;
    UiImage picture;  // decoded once; empty when the bytes are not a picture
  };

  bool IsShown(int index) const { return index >= firstVisible_ && index <= lastVisible_; }
  bool InRange(int index) const { return index >= 1 && index <= Count(); }
  bool CanDraw() const { return IsCreated() && IsRedrawEnabled() && canvas_.GetDC(); }
  int Length() const;
  int ItemLength() const;
  // Both arrows together, where they fade out.
  UiRect ArrowArea() const;
  int EntryAt(int x, int y) const;
  int ArrowAt(int x, int y) const;
  // The look an entry or an arrow rests in now: pressed under a held button, hovered under the
  // pointer, else normal.
  int LookOf(int index) const;
  int ArrowLook(int which) const;
  static int FadeIdOf(int which);
  // Paint one part into the canvas, without fades or recomposing.
  void FillBack(const UiRect& rect);
  void PaintEntry(int index, int state);
  void PaintArrow(int which, int state);
  void Paint();
  // After an insert or delete: redraws every shown entry whose content moved, or all of the
  // strip when the shown range or the arrows changed.
  void RefreshAfterChange(int from, int oldFirst, int oldLast, bool oldArrows);
  // The selection moves to `index` (shown entries redrawn), then the handler runs.
  void ChangeSelection(int index);
  // Keyboard: the neighbouring entry (delta -1 or +1), scrolled into view.
  bool StepSelection(int delta);
  void ScrollIntoView(int index);
  void Enter();
  void Leave();
  void Hover(int x, int y);
  void Press(int x, int y);
  void Release(int x, int y);
  int OnKeyDown(int key);
  void ClearFields();

  int direction_ = kRow;
  UiSize itemSize_;
  Gdiplus::GpImage* skin_ = nullptr;
  StripTable frames_;
  std::vector<std::uint8_t> arrowBytes_;
  UiImage nextArrow_;      // the arrow picture turned to point forward along the strip
  UiImage previousArrow_;  // and back
  std::vector<Entry> items_;
  bool iconAbove_ = false;
  int startOffset_ = 0;
  UiSize iconSize_;
  int firstVisible_ = 1;
  int lastVisible_ = 0;
  int selected_ = 0;
  Argb backColour_ = 0;
  int hotItem_ = 0;
  int hotArrow_ = 0;
  int pressedItem_ = 0;  // the entry the left button went down on, while it is held
  int heldArrow_ = 0;    // the arrow the left button went down on, while it is held
  bool inside_ = false;  // the pointer is over the strip: its arrows are shown
  UiSelectHandler selectHandler_;
  std::vector<UiPoint> positions_;
};

}  // namespace voru
