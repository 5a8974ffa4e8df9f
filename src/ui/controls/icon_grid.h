// UiIconGrid: the scrolling grid of items, each a picture above a caption.
//
// The grid keeps a caption and the PNG bytes per item (1-based) and knows nothing of what an
// item stands for; it reports selection through the select handler, reordering through the
// reorder handler, and clicks, double clicks and right presses through events bound on the
// control base (a press selects before any bound handler runs). Its vertical UiScrollBar is a
// child control that exists exactly while the content is taller than the list; without it the
// view is at the top. Cells show frames of a highlight strip: 1 normal, 2 hovered, 3 selected.
// Only the shown cells are laid out and drawn, so inserting, scrolling and hovering cost the
// same for ten items as for ten thousand.
//
// With the focus the grid takes the arrow keys, Home, End, Page Up and Page Down (moving the
// selection into view), Enter (the double-click event), the menu key or Shift+F10 (the
// right-press event at the selected cell) and typed letters (the next caption starting with
// them). With allowDrag a press on an item starts a drag: a "Qsu_Icon" window that never takes
// the activation and lets clicks through follows the pointer, timer 1 scrolls while the dragged
// cell leaves the list, and timer 2 moves the item to the cell hovered for 800 ms unless the
// reorder handler refuses. The grid belongs to its window's form; UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/handles.h"
#include "ui/controls/icon_grid_layout.h"
#include "ui/controls/scroll_bar.h"
#include "ui/core/control.h"
#include "ui/draw/picture_cache.h"
#include "ui/draw/strip.h"

namespace voru {

class UiIconGrid;

// handler(grid, selected index), also when the item was selected already.
using UiGridSelectHandler = std::function<void(UiIconGrid*, int)>;
// handler(grid, dragged index, target index) → 1 refuses the move.
using UiGridReorderHandler = std::function<int(UiIconGrid*, int, int)>;

// Everything of a grid's creation that has a default.
struct UiIconGridOptions {
  Argb backColour = 0;                              // 0: no fill
  std::optional<Argb> borderColour = std::nullopt;  // default 0xFF436090
  std::optional<UiSize> iconSize = std::nullopt;    // default 48 x 48
  std::optional<UiSize> cellSize = std::nullopt;    // default the icon size + (32, 36)
  Gdiplus::GpImage* highlight = nullptr;            // borrowed; default built-in picture 15
  bool highlightOver = false;                       // the highlight over the picture, else under it
  TextStyle style{};
  std::optional<bool> allowDrag = std::nullopt;  // default true
  bool visible = true;
  bool disabled = false;
};

// One item of the grid: its caption and its picture's bytes.
struct UiIconGridItem {
  std::string caption;
  std::vector<std::uint8_t> picture;
};

// What a grid's captions are drawn with, for drawing them ahead on another thread.
struct UiIconGridLook {
  TextStyle style;
  UiSize captionRoom;
  bool keepsCaptions = false;  // false: captions go straight into the cell (an outline)
  float scale = 1.0f;          // the display's pixels per unit the captions are drawn at
  friend bool operator==(const UiIconGridLook&, const UiIconGridLook&) = default;
};

// The content of a batch of cells made ahead of their first draw (PrepareIconGridCells): per
// item, its picture decoded and its caption drawn for `look`. Either may be null, and items
// beyond the vectors have nothing made ahead; the grid makes what is missing when it draws.
struct UiIconGridPrepared {
  UiIconGridLook look;
  std::vector<UiImage> pictures;
  std::vector<UiImage> captions;
};

// Decodes the pictures and draws the captions of the first `count` items the way a grid of
// this look draws them; on any thread (a loader's worker), so that showing a batch costs the
// UI thread only the drawing of what was made. The captions are drawn on a second thread of
// its own meanwhile.
UiIconGridPrepared PrepareIconGridCells(const UiIconGridLook& look,
                                        std::span<const UiIconGridItem> items, size_t count);

// The look of a grid that `options` would make on a window of display scale `scale`, and the
// cells a grid of `size` shows at most (its places without a scroll bar): for preparing cells
// before the grid exists.
UiIconGridLook IconGridLookFor(const UiIconGridOptions& options, float scale);
size_t IconGridShownCells(const UiIconGridOptions& options, UiSize size);

class UiIconGrid : public UiControl {
 public:
  using Item = UiIconGridItem;
  static constexpr int kNormal = 0;
  static constexpr int kHovered = 1;
  static constexpr int kSelected = 2;
  // Internal events, sent to itself.
  static constexpr int kEventDrawItem = 100;  // index, state
  static constexpr int kEventDrawItems = 101;
  static constexpr int kEventLayoutItems = 102;
  static constexpr int kEventScrolled = 1000;  // the bar's new position
  // Control timers while dragging.
  static constexpr int kTimerAutoScroll = 1;
  static constexpr int kTimerHoverMove = 2;
  static constexpr int kAutoScrollMs = 100;
  static constexpr int kHoverMoveMs = 800;
  // Typed letters within this time add to the caption prefix searched for.
  static constexpr int kTypeAheadMs = 1000;

  UiIconGrid();
  ~UiIconGrid() override;

  // False when the base creation fails, a given size is 0 or less, or the highlight strip has
  // fewer than 2 frames.
  bool CreateIconGrid(UiParent parent, std::string_view name, int x, int y, int width, int height,
                      const UiIconGridOptions& options = {});
  // Clears and frames the control.
  void PaintBackground();
  // Every shown item into the canvas, then the whole list is recomposed.
  void DrawItems();
  // One cell (state 0 normal, 1 hovered, 2 selected) and its recompose; only for shown items.
  void DrawItem(int index, int state);
  // Inserts at `index` (clamped to 1..count + 1), or appends; the new index.
  int InsertItem(std::optional<int> index, std::string_view caption,
                 std::span<const std::uint8_t> picture);
  // Appends many items at once, as a list being loaded does: the bar, the layout and the shown
  // cells are brought up to date once for all of them (one recompose instead of one per row).
  // The index of the last one; 0 when none was appended. What `prepared` holds for them is kept
  // as if the grid had made it (captions only when the grid still has that look).
  int AppendItems(std::vector<Item> items, UiIconGridPrepared prepared = {});
  // The look its captions are drawn with now.
  UiIconGridLook Look() const;
  // The list will hold `count` items once a load that appends them has ended: the bar is made
  // for that many from now on, so its arrival halfway through the load does not narrow the
  // columns and redraw every shown cell. 0 (as after Clear) goes back to the items there are.
  void ExpectItems(int count);
  bool DeleteItem(int index);
  bool Clear();
  int ScrollRange() const;
  int ContentHeight() const;
  int Columns() const;
  int Rows() const;
  // The shown range and the cell corners, from the size and the bar's position.
  void Layout();
  // Selects the item under a point (needs 3 highlight frames); nothing over empty space.
  void SelectAt(int x, int y);
  int Selected(std::optional<int> index = std::nullopt);
  // Moves the selection as the arrow keys, Home, End, Page Up and Page Down do when the grid
  // has the focus (scrolled into view); for an owner that keeps the focus elsewhere. False for
  // any other key or an empty grid.
  bool MoveSelection(int key);
  int HotItem() const { return hotItem_; }
  std::string ItemText(int index, std::optional<std::string_view> text = std::nullopt);
  std::vector<std::uint8_t> ItemImage(
      int index, std::optional<std::span<const std::uint8_t>> bytes = std::nullopt);
  Argb BackColor(std::optional<Argb> colour = std::nullopt);
  Argb BorderColor(std::optional<Argb> colour = std::nullopt);
  // A size with a part of 0 or less is refused (the old size stays).
  UiSize IconSize(std::optional<UiSize> size = std::nullopt);
  UiSize CellSize(std::optional<UiSize> size = std::nullopt);
  void SetSelectHandler(UiGridSelectHandler handler);
  void SetReorderHandler(UiGridReorderHandler handler);

  int OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam) override;

  // Read access for owners, tests and benchmarks.
  int Count() const { return static_cast<int>(items_.size()); }
  int FirstVisible() const { return layout_.firstVisible; }
  int EndVisible() const { return layout_.endVisible; }
  const UiIconGridLayout& GridLayout() const { return layout_; }
  // The bar while the content is taller than the list; null otherwise.
  UiScrollBar* ScrollBar() const { return bar_ && bar_->IsCreated() ? bar_.get() : nullptr; }
  // The cell of a shown item in control coordinates; empty when it is not shown.
  UiRect CellRect(int index) const;
  // The shown item at a point; 0 over empty space.
  int ItemAt(int x, int y) const;
  int DragSource() const { return dragSource_; }
  HWND DragWindow() const { return dragWindow_.get(); }
  // Cells drawn since creation (DrawItems and DrawItem alike).
  std::uint64_t CellsDrawn() const { return cellsDrawn_; }
  std::uint64_t PicturesDecoded() const { return pictures_.Decodes(); }

 private:
  bool ValidIndex(int index) const { return index >= 1 && index <= Count(); }
  bool Shown(int index) const {
    return index >= layout_.firstVisible && index < layout_.endVisible;
  }
  // The look a cell rests in: selected, hovered or normal.
  int RestingState(int index) const;
  // The caption of a cell, drawn with the grid's style into a picture of the caption's room;
  // null when the style's effect cannot be kept in a picture (an outline) or nothing could be
  // drawn.
  Gdiplus::GpImage* CaptionPicture(const std::string& caption);
  // The kept captions, emptied first when they were drawn for another style or room, or when
  // they outgrew twice the shown cells.
  std::unordered_map<std::string, UiImage>& CaptionCache(const UiIconGridLook& look);
  // The cell's content (frame, picture, caption) at (x, y) of `target`, a canvas already
  // cleared there, inside `clip` (the clip its DC and `graphics` have).
  void PaintCell(UiCanvas& target, Gdiplus::GpGraphics* graphics, const Item& item, int x, int y,
                 int frame, UiRect clip, const UiCanvas* preparedFrame);
  // The normal frame of a cell drawn once, for cells that show it (PaintCell's preparedFrame).
  void PrepareNormalFrame(UiCanvas& frame) const;
  // Makes or removes the bar so that it exists exactly while the content is taller than the
  // list, and sets its maximum; true when its existence changed (the columns did).
  bool UpdateScrollBar();
  void SetBarPosition(int position);
  // Redraws the shown cells from `from` on (whose content moved) and recomposes them; with
  // `clearEmpty` also the empty places after the last shown item (one may have lost its item).
  void RedrawFrom(int from, bool clearEmpty);
  void ScrollIntoView(int index);
  void Wheel(int direction);
  void Hover(int x, int y);
  void Leave();
  // Index shifts of an insert at or a delete of `index`.
  // After items were added from `first` on: the bar, the layout, and the shown cells from there.
  void ShowAdded(int first);
  void ShiftAfterInsert(int index);
  void ShiftAfterDelete(int index);
  bool OnKey(int key);
  void OnChar(wchar_t ch);
  void RaiseAtSelected(int event);
  // Dragging (icon_grid_drag.cpp).
  void DragMove(int x, int y);
  bool OpenDragWindow(UiPoint screen);
  void EndDrag();
  void HoverMoveTick(int target);
  void AutoScrollTick(int direction);
  void ClearFields();

  Argb backColour_ = 0;
  Argb borderColour_ = 0;
  UiSize iconSize_;
  UiSize cellSize_;
  std::vector<Item> items_;
  int expected_ = 0;  // the count the bar is made for while it is above the items' count
  // The decoded pictures of the cells drawn lately, keyed by their items' bytes (which stay in
  // place while the item lives; forgotten when the item or its picture goes).
  PictureCache pictures_{256};
  // The captions drawn lately, with the glow that makes a caption cost more to draw than all
  // the rest of its cell. Keyed by their text; valid for the style and room they were drawn
  // with, and dropped whole when either changes or when they outgrow twice the shown cells.
  std::unordered_map<std::string, UiImage> captions_;
  TextStyle captionStyle_;
  UiSize captionSize_;
  float captionScale_ = 1.0f;
  std::unique_ptr<UiScrollBar> bar_;
  Gdiplus::GpImage* highlight_ = nullptr;
  StripTable highlightFrames_;
  bool highlightOver_ = false;
  int selected_ = 0;
  int hotItem_ = 0;
  bool allowDrag_ = false;
  UiIconGridLayout layout_;
  UiGridSelectHandler selectHandler_;
  UiGridReorderHandler reorderHandler_;
  int dragSource_ = 0;
  UniqueWindow dragWindow_;
  UiPoint dragOffset_;
  int autoScroll_ = 0;  // direction timer 1 runs for (1 up, 2 down), 0 when it does not run
  std::string typed_;
  std::uint64_t typedAt_ = 0;
  std::uint64_t cellsDrawn_ = 0;
};

}  // namespace voru
