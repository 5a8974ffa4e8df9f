// UiEdit: the toolkit's owner-drawn text field, single- or multi-line.
//
// The box keeps its text as GBK bytes in a TextLayout (text_layout.h), which owns every
// character, row and view rule; the box adds the window side: keys, typed characters, the
// mouse, the clipboard, input-method results, its context menu (a UiMenu: cut, copy, paste,
// delete, select all), up to two UiScrollBars (multi-line boxes only), the caret and the
// painting. Its members are defined in two files: edit.cpp (input, editing, clipboard, IME,
// menu) and edit_view.cpp (layout, caret, scrolling, painting).
//
// Painting: the frame picture's look (1 normal, 2 hovered, 3 focused) is rendered once per size
// and look; the text area is drawn into an off-screen canvas one character per cell, then
// blended onto the control's canvas. Every repaint, full or partial (rows from one on, or the
// rows of a range), runs the same steps under a clip, so a partial repaint leaves the same
// pixels as a full one. An edit repaints from its first changed row; a full repaint only
// follows a change of the row count or of the scroll position.
//
// Input modes: 0 free text, 1 read-only (selecting and copying only), 3 whole number, 4
// decimal number; every path that inserts (typing, paste, IME) takes a text only when all of
// it passes the mode. A single-line box ignores Enter and keeps only the first line of a
// paste. No change notification is sent: owners read Content.
//
// The box is a long-lived member of its window's form, created and destroyed again; its bars
// and menu live with it. UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls/menu.h"
#include "ui/controls/scroll_bar.h"
#include "ui/core/control.h"
#include "ui/draw/strip.h"
#include "ui/text/text_layout.h"

namespace voru {

struct UiEditMargins {
  int left = 5;
  int top = 5;
  int right = 5;
  int bottom = 5;
  friend bool operator==(const UiEditMargins&, const UiEditMargins&) = default;
};

// Everything of a box's creation that has a default.
struct UiEditOptions {
  int scrollBars = 0;  // 4 vertical, 8 horizontal (multi-line boxes only)
  bool multiLine = false;
  int inputMode = 0;
  std::string tag;  // kept for the owner, never read (Tag)
  std::optional<UiEditMargins> margins = std::nullopt;
  Gdiplus::GpImage* frameImage = nullptr;  // borrowed; default built-in picture 8
  bool visible = true;
  bool disabled = false;
};

class UiEdit : public UiControl {
 public:
  static constexpr int kVerticalBar = 4;
  static constexpr int kHorizontalBar = 8;
  static constexpr int kModeFree = 0;
  static constexpr int kModeReadOnly = 1;
  static constexpr int kModeWholeNumber = 3;
  static constexpr int kModeDecimal = 4;
  // Sent to itself by the bars' change handler: wparam the position, lparam the bar.
  static constexpr int kEventScrolled = 1001;
  static constexpr int kCaretTimer = 1;
  static constexpr int kCaretBlinkMs = 500;
  static constexpr int kBarWidth = 16;
  static constexpr int kBarShortening = 13;  // each bar when both exist
  static constexpr int kWheelRows = 3;
  // Context menu items (level 1).
  static constexpr int kItemCut = 1;
  static constexpr int kItemCopy = 2;
  static constexpr int kItemPaste = 3;
  static constexpr int kItemDelete = 4;
  static constexpr int kItemSelectAll = 6;
  // ClipboardCommand.
  static constexpr int kCopy = 1;
  static constexpr int kPaste = 2;
  static constexpr int kCut = 3;
  static constexpr int kSelectAll = 4;
  // Scroll directions.
  static constexpr int kUp = 0;
  static constexpr int kDown = 1;
  static constexpr int kLeft = 2;
  static constexpr int kRight = 3;

  UiEdit();
  ~UiEdit() override;

  // --- input, editing, clipboard, IME, menu (edit.cpp) ---
  // False when the base creation fails (nothing else is made then).
  bool CreateEdit(UiParent parent, std::string_view name, int x, int y, int width, int height,
                  std::string_view text, const TextStyle& style, const UiEditOptions& options = {});
  // Called by the context menu: level 1, items 1 cut, 2 copy, 3 paste, 4 delete, 6 select all.
  void OnMenuCommand(int level, int item);
  void OnKeyDown(int key);
  // Inserts at the caret, replacing a selection; false when refused (no caret, empty, read-only,
  // or a text the input mode does not take). Bad bytes become '?'.
  bool InsertText(std::string_view text);
  // Removes the selection, else the character before (Backspace) or after (Delete) the caret.
  bool DeleteBackward();
  bool DeleteForward();
  void ClipboardCommand(int command);
  // The text of an input-method result: converted to GBK with code page 936 (characters GBK
  // lacks become '?') and inserted when it holds a double-byte character (and the input mode
  // takes it). True when the result is the box's (it holds a double-byte character), so the
  // host must not pass the message on; plain ASCII arrives as typed characters instead. The
  // IME message lands here; tests without an input method call it directly.
  bool InsertImeResult(std::wstring_view result);
  // Undo and redo of the last edits (a run of typing is one step).
  bool Undo();
  bool Redo();
  // Selects from `from` to `to` (boundaries; the caret at `from`).
  void Select(int from, int to);
  std::string SelectedText() const;
  // With a text: the box's new text; the view, caret, selection and undo start afresh.
  std::string Content(std::optional<std::string_view> text = std::nullopt);
  // With a new mode: read-only or editable from now on (a combo's inner box follows its flag).
  int InputMode(std::optional<int> mode = std::nullopt);
  const std::string& Tag() const { return tag_; }
  bool Disabled(std::optional<bool> flag = std::nullopt) override;
  bool WantsKey(int virtualKey) const override;
  int OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam) override;

  // --- layout, caret, scrolling, painting (edit_view.cpp) ---
  // state 0 normal, 1 hovered, 4 focused; repaints, and with `present` recomposes.
  void SetFrameState(int state, bool present);
  // Everything again: frame, text, caret background; recomposed unless told not to.
  void Paint(bool present = true);
  // The text area from a view row down; the rows holding positions a..b.
  void PaintRowsFrom(int viewRow);
  void PaintRange(int a, int b);
  int RowsOfLineAt(int position) const { return layout_.RowsOfLineAt(position); }
  int CountRows() const { return layout_.RowCount(); }
  int VisibleRowStart(int n) const { return layout_.VisibleRowStart(n); }
  int VisibleRowLength(int n) const { return layout_.VisibleRowLength(n); }
  int RowStartPosition(int row) const { return layout_.RowStartPosition(row); }
  TextHit HitTest(int x, int y) const { return layout_.HitTest(x, y); }
  // Rows (up, down) or full-width columns (left, right), within the view's limits; false when
  // nothing moved.
  bool Scroll(int direction, int amount);
  // Scrolls until the caret's row and column are in view, places it and shows it.
  void UpdateCaret();
  // which: 0 both (after a recount), 1 vertical, 2 horizontal.
  void UpdateScrollBars(int which);
  void ShowCaret(bool show);
  void ToggleCaret();
  // A non-null image becomes the frame (and non-zero margins the margins); the current image.
  Gdiplus::GpImage* FrameImage(Gdiplus::GpImage* image = nullptr,
                               std::optional<UiEditMargins> margins = std::nullopt);
  UiEditMargins Margins(std::optional<UiEditMargins> margins = std::nullopt);

  // --- read access for owners and tests ---
  const TextLayout& Layout() const { return layout_; }
  int Caret() const { return layout_.Caret(); }
  int SelectionEnd() const { return layout_.SelectionEnd(); }
  int TopRow() const { return layout_.TopRow(); }
  int FirstVisible() const { return layout_.FirstVisible(); }
  int CaretRow() const { return layout_.CaretRow(); }
  int HOffset() const { return layout_.HColumns() * layout_.Geometry().fontSize; }
  int WrapColumns() const { return layout_.WrapColumns(); }
  int RowHeight() const { return layout_.Geometry().rowHeight; }
  int VisibleLength() const { return visibleLength_; }
  UiPoint CaretPoint() const { return caretPoint_; }
  bool CaretDrawn() const { return caretDrawn_; }
  bool MultiLine() const { return layout_.MultiLine(); }
  bool Dragging() const { return dragging_; }
  int FrameLook() const { return frameLook_; }
  UiRect TextArea() const;
  UiScrollBar* VerticalBar() { return vBar_.IsCreated() ? &vBar_ : nullptr; }
  UiScrollBar* HorizontalBar() { return hBar_.IsCreated() ? &hBar_ : nullptr; }
  UiMenu& ContextMenu() { return menu_; }
  const UiCanvas& CaretBackground() const { return caretBackground_; }
  int UndoSteps() const { return static_cast<int>(undoDone_); }

 private:
  struct UndoStep {
    int at = 0;
    std::string removed;
    std::string inserted;
    int caretBefore = 0;
    int selectionBefore = 0;
    bool typing = false;
  };

  // edit.cpp
  bool ReadOnly() const { return inputMode_ == kModeReadOnly; }
  bool Insert(std::string_view text, bool typing);
  // Replaces [from, to) with valid text, keeps an undo step, repaints and places the caret.
  void Edit(int from, int to, std::string_view text, bool typing);
  // The replacement itself (edits, undo, redo): the caret goes to `caret`, the selection end to
  // `selectionEnd`; repaints from the first changed row unless `fullPaint`.
  void ApplyEdit(int from, int to, std::string_view text, int caret, int selectionEnd,
                 bool fullPaint);
  // A text as the box takes it: valid GBK, the first line in a single-line box, and only when
  // the input mode takes all of it (empty otherwise).
  std::string Admit(std::string_view text) const;
  void OnChar(int code);
  bool OnImeComposition(std::intptr_t flags);
  void OnRightPress(int x, int y);
  void OnLeftPress(int x, int y);
  void OnDrag(int x, int y);
  void OnDoubleClick(int x, int y);
  // A caret move by key: with Shift the selection's moving end goes there, else the caret
  // goes there and the selection ends.
  void MoveTo(int position, bool extend);
  int VerticalTarget(int from, int rows) const;
  void CreateMenu();
  void CreateBars(int flags);
  void ClearFields();

  // edit_view.cpp
  // Row height, text area, wrap and rows that fit from the style and the size.
  void RefreshMetrics();
  void PlaceBars();
  // Repaints the view after an edit whose first changed row is `row`.
  void RepaintAfterEdit(int row, int oldRows, int oldTop, int oldColumns, bool fullPaint);
  // After the view moved: everything repainted, the caret with the text.
  void AfterScroll();
  // Scrolls the least to show the position (a full repaint when the view moved).
  void Reveal(int position);
  UiRect BarRect(bool vertical) const;
  // Runs the repaint steps under a clip (control coordinates).
  void PaintClip(UiRect clip, bool present);
  void RenderFrame();
  void DrawText(const UiRect& band);
  bool CaretVisible() const;
  void SaveCaretBackground();
  void DrawCaretLine();
  void RestoreCaretBackground();
  void PlaceImeWindow();
  void OnScrolled(int position, UiScrollBar* bar);
  void Wheel(int direction);
  int RowRectTop(int viewRow) const;

  TextLayout layout_;
  int inputMode_ = 0;
  UiEditMargins margins_;
  int scrollBarFlags_ = 0;
  Gdiplus::GpImage* frameImage_ = nullptr;
  StripTable frameStates_;
  int frameLook_ = 1;
  bool hover_ = false;
  UiScrollBar vBar_;
  UiScrollBar hBar_;
  bool syncingBars_ = false;
  UiMenu menu_;
  std::string tag_;
  int visibleLength_ = 0;
  UiPoint caretPoint_;
  bool caretDrawn_ = false;
  UiCanvas caretBackground_;
  bool dragging_ = false;
  UiCanvas frameCanvas_;  // the frame in frameLook_ at the control's size
  int frameCanvasLook_ = 0;
  TextStyle metricsStyle_;  // the style the row height was measured for
  bool metricsKnown_ = false;
  UiCanvas textCanvas_;  // the text area, off-screen
  std::vector<UndoStep> undo_;
  std::size_t undoDone_ = 0;
};

}  // namespace voru
