// UiEdit: creation, messages, keys, typed characters, editing and undo, the clipboard, the
// input method and the context menu. Layout, caret, scrolling and painting: edit_view.cpp.
#include <windows.h>
#include <imm.h>

#include <algorithm>

#include "runtime/system.h"
#include "runtime/text.h"
#include "ui/core/control_timers.h"
#include "ui/draw/embedded_pictures.h"
#include "ui/text/edit.h"

namespace voru {

namespace {

// Edit drops the oldest step once a push makes the list longer than this, so the 101st step pushes
// out the first and that edit can no longer be undone.
constexpr std::size_t kUndoLimit = 100;

// GetKeyState sets the high bit while a key is down. It answers for the keyboard message being
// handled, so the modifiers match the key press even if they were released since.
bool Held(int key) {
  return (GetKeyState(key) & 0x8000) != 0;
}

// The cast matters where char is signed: a GBK lead byte such as 0xC4 would be negative there and
// compare as less than 0x80.
bool HasDoubleByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

UiEdit::UiEdit() = default;

UiEdit::~UiEdit() {
  // Destroyed while still this class, so the menu closes and the fields reset in OnMessage.
  if (IsCreated()) Destroy();
}

bool UiEdit::CreateEdit(UiParent parent, std::string_view name, int x, int y, int width, int height,
                        std::string_view text, const TextStyle& style,
                        const UiEditOptions& options) {
  // A box that exists is left untouched; it must be destroyed before the same member can be
  // created again.
  if (IsCreated()) return false;
  if (!UiControl::Create(parent, name, x, y, width, height, style, kKindEdit, options.visible,
                         options.disabled))
    return false;
  const bool multiLine = options.multiLine;
  // A single-line box gets no bars whatever the caller asks for, and the mask drops unrelated
  // bits: 13 becomes 12, both bars.
  scrollBarFlags_ = multiLine ? options.scrollBars & (kVerticalBar | kHorizontalBar) : 0;
  inputMode_ = options.inputMode;
  margins_ = options.margins.value_or(UiEditMargins{});
  frameImage_ = options.frameImage ? options.frameImage : EmbeddedPicture(Picture::kEditFrame);
  frameStates_ = SplitStrip(frameImage_);
  frameLook_ = 1;
  tag_ = options.tag;
  // A fresh layout is configured and measured before the text goes in, so no caret, selection or
  // scroll position of an earlier life of this member survives.
  layout_ = TextLayout{};
  layout_.Configure(multiLine, false, {});
  metricsKnown_ = false;
  RefreshMetrics();
  layout_.SetText(text);
  Cursor(LoadCursorW(nullptr, IDC_IBEAM));
  CreateMenu();
  CreateBars(scrollBarFlags_);
  SendEvent(kEventCreate, 0, 0);
  UpdateScrollBars(0);
  return true;
}

// The order of the calls fixes the item numbers that the kItem constants name. The fifth entry
// takes number 5 without a command of its own, which is why select all is 6; a new entry in
// between would shift those after it.
void UiEdit::CreateMenu() {
  menu_.ResetMenu();
  menu_.AddLevel();
  menu_.AddItem(1, {}, "剪切（T）", {}, 0, 0, 'T');
  menu_.AddItem(1, {}, "复制（C）", {}, 0, 0, 'C');
  menu_.AddItem(1, {}, "黏贴（P）", {}, 0, 0, 'P');
  menu_.AddItem(1, {}, "删除（D）", {}, 0, 0, 'D');
  menu_.AddItem(1, {}, "");
  menu_.AddItem(1, {}, "全选（S）", {}, 0, 0, 'S');
  // The handler keeps the raw address of the box, as the bars' change handler does, so a created
  // box must stay where it is in memory.
  menu_.SetCommandHandler(
      [](std::intptr_t context, int level, int item) {
        reinterpret_cast<UiEdit*>(context)->OnMenuCommand(level, item);
      },
      reinterpret_cast<std::intptr_t>(this));
}

void UiEdit::CreateBars(int flags) {
  // A move of a bar comes back to the box as kEventScrolled, which OnMessage hands to OnScrolled
  // together with the bar it came from.
  auto changed = [this](UiScrollBar* bar, int position) {
    // Positions the box gives its bars itself are no news to it.
    if (!syncingBars_) SendEvent(kEventScrolled, position, reinterpret_cast<std::intptr_t>(bar));
  };
  if (flags & kVerticalBar) {
    const UiRect r = BarRect(true);
    // The range starts as the single position 1; the real limits come from the UpdateScrollBars(0)
    // at the end of CreateEdit, when the text is in place. If creation fails the box carries on
    // without this bar.
    if (vBar_.CreateScrollBar(this, "垂直滚动条", r.x, r.y, r.width, r.height,
                              {.minimum = 1, .maximum = 1, .orientation = UiScrollBar::kVertical}))
      vBar_.SetChangeHandler(changed);
  }
  if (flags & kHorizontalBar) {
    const UiRect r = BarRect(false);
    if (hBar_.CreateScrollBar(
            this, "水平滚动条", r.x, r.y, r.width, r.height,
            {.minimum = 1, .maximum = 1, .orientation = UiScrollBar::kHorizontal}))
      hBar_.SetChangeHandler(changed);
  }
}

// --- messages ---

int UiEdit::OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam) {
  // What these hold depends on the event: x is a coordinate for the mouse, but a key, character,
  // bar position, wheel direction or timer id elsewhere. Pointers and flags are read from the
  // untruncated lparam, since an int cannot hold a pointer in a 64-bit build.
  const int x = static_cast<int>(wparam), y = static_cast<int>(lparam);
  switch (event) {
    case kEventPaint:
      // Focus outranks hovering, so a focused box keeps its look while the pointer comes and goes.
      SetFrameState(HasFocus() ? 4 : (hover_ ? 1 : 0), false);
      break;
    case kEventMouseEnter:
      hover_ = true;
      SetFrameState(HasFocus() ? 4 : 1, true);
      break;
    case kEventMouseLeave:
      hover_ = false;
      SetFrameState(HasFocus() ? 4 : 0, true);
      break;
    case kEventSetFocus:
      SetFrameState(4, true);
      UpdateCaret();
      break;
    case kEventKillFocus:
      ShowCaret(false);
      SetFrameState(hover_ ? 1 : 0, true);
      break;
    case kEventLButtonDown:
      if (!IsDisabled() && x >= 0) OnLeftPress(x, y);
      break;
    case kEventMouseMove:
      if (dragging_) OnDrag(x, y);
      break;
    // There is no IsDisabled test here, so releasing the button ends a drag in every state of the
    // box.
    case kEventLButtonUp:
      dragging_ = false;
      ReleaseMouse(this);
      break;
    case kEventLButtonDblClk:
      if (!IsDisabled()) OnDoubleClick(x, y);
      break;
    case kEventRButtonDown:
      if (!IsDisabled()) OnRightPress(x, y);
      break;
    case kEventKeyDown:
      if (!IsDisabled()) OnKeyDown(x);
      break;
    case kEventChar:
      if (!IsDisabled()) OnChar(x);
      break;
    case kEventImeComposition:
      // 1: the result is the box's; the host answers it instead of passing it on, which
      // would deliver the same text again as characters.
      return !IsDisabled() && OnImeComposition(lparam) ? 1 : 0;
    case kEventScrolled:
      OnScrolled(x, reinterpret_cast<UiScrollBar*>(lparam));
      break;
    case kEventMouseWheel:
      Wheel(x);
      break;
    case kEventTimer:
      if (x == kCaretTimer) ToggleCaret();
      break;
    case kEventSize:
      RefreshMetrics();
      PlaceBars();
      UpdateScrollBars(0);
      break;
    case kEventDestroy:
      menu_.ResetMenu();  // closes an open menu without running a command
      ClearFields();
      break;
    default:
      break;
  }
  return 0;
}

// Runs on destruction so that the member can be created again. The frame picture is borrowed and
// only forgotten, while the canvases are the box's own and are freed. Margins go to zero, not to
// their defaults of 5; CreateEdit sets them anew.
void UiEdit::ClearFields() {
  layout_ = TextLayout{};
  inputMode_ = 0;
  margins_ = {0, 0, 0, 0};
  scrollBarFlags_ = 0;
  frameImage_ = nullptr;
  frameStates_.clear();
  frameLook_ = 1;
  hover_ = false;
  syncingBars_ = false;
  tag_.clear();
  visibleLength_ = 0;
  caretPoint_ = {};
  caretDrawn_ = false;
  caretBackground_.Free();
  dragging_ = false;
  frameCanvas_.Free();
  frameCanvasLook_ = 0;
  textCanvas_.Free();
  metricsKnown_ = false;
  undo_.clear();
  undoDone_ = 0;
}

// The old state must be read before the base changes it: the caret and the drag are dropped only
// on the step from enabled to disabled. A call without a flag that finds no change is a plain
// query.
bool UiEdit::Disabled(std::optional<bool> flag) {
  const bool was = IsDisabled();
  const bool now = UiControl::Disabled(flag);
  if (now && !was) {
    ShowCaret(false);
    if (dragging_) ReleaseMouse(this);
    dragging_ = false;
  }
  return now;
}

// The conditions match those under which OnKeyDown turns Enter into a line break; keep the two in
// step.
bool UiEdit::WantsKey(int virtualKey) const {
  return virtualKey == VK_RETURN && MultiLine() && !ReadOnly();
}

// --- the mouse ---

void UiEdit::OnLeftPress(int x, int y) {
  ShowCaret(false);
  dragging_ = true;
  const bool hadSelection = layout_.HasSelection();
  // The old range has to be saved before the selection ends, because PaintRange needs it
  // afterwards to remove the highlight.
  const int a = layout_.SelectionStart(), b = layout_.SelectionStop();
  layout_.SetSelectionEnd(0);
  // This caret is also the fixed end of a selection dragged from here; OnDrag moves only the other
  // end.
  layout_.SetCaret(layout_.HitTest(x, y).position);
  CaptureMouse(this);
  if (hadSelection) PaintRange(a, b);
  UpdateCaret();
}

// Scrolling comes first, so the hit test below sees the view already moved. In a box 200 wide, x =
// 200 scrolls one column right and the selection then reaches into that column. A wrapped box does
// not scroll sideways.
void UiEdit::OnDrag(int x, int y) {
  const bool wrapping = WrapColumns() > 0;
  if (MultiLine() && y >= bounds_.height) Scroll(kDown, kWheelRows);
  if (MultiLine() && y < 0) Scroll(kUp, kWheelRows);
  if (!wrapping && x >= bounds_.width) Scroll(kRight, 1);
  if (!wrapping && x < 0) Scroll(kLeft, 1);
  // The selection follows the clamped pointer, also when nothing could scroll.
  const int p = layout_.HitTest(x, y).position;
  if (p != Caret() && caretDrawn_) ShowCaret(false);
  // A selection end of 0 means none, and the caret then stands in for it. With the caret at 5 and
  // the pointer at 8, the end becomes 8 and the rows of 5..8 are repainted; moving back to 6
  // repaints 8..6, which also clears what was given up.
  const int old = SelectionEnd();
  if (p == (old ? old : Caret())) return;
  layout_.SetSelectionEnd(p);
  PaintRange(old ? old : Caret(), p);
  if (!layout_.HasSelection()) UpdateCaret();
}

// The press before the double click started a drag; it ends here, or the next mouse move would
// replace the selected word.
void UiEdit::OnDoubleClick(int x, int y) {
  dragging_ = false;
  ReleaseMouse(this);
  const auto [start, end] = layout_.WordAt(layout_.HitTest(x, y).position);
  Select(start, end);
}

void UiEdit::OnRightPress(int x, int y) {
  SetFocus();
  // An existing selection is kept for the menu to work on. Without one the caret moves to the
  // pointer, so a paste lands where the user clicked.
  if (!layout_.HasSelection()) {
    ShowCaret(false);
    layout_.SetCaret(layout_.HitTest(x, y).position);
    UpdateCaret();
  }
  const int none = layout_.HasSelection() ? 0 : 1;
  const int readOnly = ReadOnly() ? 1 : 0;
  menu_.ItemDisabled(1, kItemCut, none | readOnly);
  menu_.ItemDisabled(1, kItemCopy, none);
  menu_.ItemDisabled(1, kItemPaste, readOnly);
  menu_.ItemDisabled(1, kItemDelete, none | readOnly);
  const POINT at = MousePosition();
  menu_.Popup(1, GetHostWindow(), at.x, at.y);
}

void UiEdit::OnMenuCommand(int level, int item) {
  if (level != 1 || !IsCreated()) return;
  switch (item) {
    case kItemCut:
      ClipboardCommand(kCut);
      break;
    case kItemCopy:
      ClipboardCommand(kCopy);
      break;
    case kItemPaste:
      ClipboardCommand(kPaste);
      break;
    case kItemDelete:
      // Without this test DeleteBackward would fall back to removing the character before the
      // caret.
      if (layout_.HasSelection()) DeleteBackward();
      break;
    case kItemSelectAll:
      ClipboardCommand(kSelectAll);
      break;
    default:
      break;
  }
}

// --- keys ---

void UiEdit::OnKeyDown(int key) {
  const bool ctrl = Held(VK_CONTROL);
  const bool shift = Held(VK_SHIFT);
  // These shortcuts come before the caret test below, so select all works in a box that has no
  // caret yet. Other Ctrl combinations fall through, which Ctrl+Home and Ctrl+End rely on.
  if (ctrl) {
    switch (key) {
      case 'C':
        ClipboardCommand(kCopy);
        return;
      case 'V':
        if (!ReadOnly()) ClipboardCommand(kPaste);
        return;
      case 'X':
        ClipboardCommand(kCut);
        return;
      case 'A':
        ClipboardCommand(kSelectAll);
        return;
      case 'Z':
        Undo();
        return;
      case 'Y':
        Redo();
        return;
      default:
        break;
    }
  }
  if (Caret() <= 0) return;  // no caret before the first click
  // The moving end: the selection's other end while Shift extends it, else the caret.
  const int from = shift && SelectionEnd() > 0 ? SelectionEnd() : Caret();
  const bool selected = layout_.HasSelection();
  switch (key) {
    case VK_LEFT:
      // Without Shift an arrow only closes a selection: from 3..7 Left goes to 3 and Right to 7,
      // with no further step.
      MoveTo(!shift && selected ? layout_.SelectionStart() : layout_.PreviousBoundary(from), shift);
      break;
    case VK_RIGHT:
      MoveTo(!shift && selected ? layout_.SelectionStop() : layout_.NextBoundary(from), shift);
      break;
    case VK_UP:
      if (MultiLine()) MoveTo(VerticalTarget(from, -1), shift);
      break;
    case VK_DOWN:
      if (MultiLine()) MoveTo(VerticalTarget(from, +1), shift);
      break;
    case VK_HOME:
      MoveTo(ctrl && MultiLine() ? 1 : layout_.RowStartPosition(layout_.RowOf(from)), shift);
      break;
    case VK_END:
      if (ctrl && MultiLine()) {
        MoveTo(layout_.Length() + 1, shift);
      } else {
        const TextRow row = layout_.RowAt(layout_.RowStartPosition(layout_.RowOf(from)));
        // The end of a wrapped row is the same position as the start of the next. If an ASCII row
        // covers 1 to 10 and wraps, its end is 11, already on the next row, so End stops at 10.
        // After a line break or on the last row the true end is used.
        MoveTo(row.lineBreak || row.next == 0 ? row.end : layout_.PreviousBoundary(row.end), shift);
      }
      break;
    case VK_RETURN:
      if (MultiLine()) Insert("\r\n", false);  // a single-line box holds one line
      break;
    case VK_BACK:
      DeleteBackward();
      break;
    case VK_DELETE:
      DeleteForward();
      break;
    default:
      break;
  }
}

int UiEdit::VerticalTarget(int from, int rows) const {
  const int row = layout_.RowOf(from);
  const int target = row + rows;
  // No row above the first or below the last: the caret stays.
  if (target < 1 || target > layout_.RowCount()) return from;
  // The column is a byte distance from the row start, taken afresh on each move, so passing
  // through a short row loses the wider column. From 14 in a row starting at 11 it is 3; if the
  // target row starts at 21 and ends at 23 with a line break, the caret goes to 23. FloorBoundary
  // keeps it from landing inside a double-byte character.
  const int column = from - layout_.RowStartPosition(row);
  const int start = layout_.RowStartPosition(target);
  const TextRow r = layout_.RowAt(start);
  // A wrapped row's end is the next row's start: the caret stays on this row before it.
  const int end = r.lineBreak || r.next == 0 ? r.end : layout_.PreviousBoundary(r.end);
  return start + column < end ? layout_.FloorBoundary(start + column) : end;
}

// When extending, the caret stays put as the fixed end and only the selection end moves. The
// previous end is read first, so the repaint covers a shrinking highlight as well as a growing
// one.
void UiEdit::MoveTo(int position, bool extend) {
  ShowCaret(false);
  if (extend) {
    const int old = SelectionEnd() ? SelectionEnd() : Caret();
    layout_.SetSelectionEnd(position);
    PaintRange(old, position);
    Reveal(position);
    UpdateCaret();
    return;
  }
  const bool hadSelection = layout_.HasSelection();
  const int a = layout_.SelectionStart(), b = layout_.SelectionStop();
  layout_.SetSelectionEnd(0);
  layout_.SetCaret(position);
  if (hadSelection) PaintRange(a, b);
  UpdateCaret();
}

void UiEdit::OnChar(int code) {
  // Printable ASCII only: tab, escape and other control codes, and the bytes of double-byte
  // characters delivered one by one, are not typing.
  if (code < 32 || code > 126) return;
  const char c = static_cast<char>(code);
  Insert(std::string_view(&c, 1), true);
}

// --- editing ---

std::string UiEdit::Admit(std::string_view text) const {
  // The mode judges the cleaned text, and a refusal drops all of it; characters that do not fit
  // are not filtered out.
  std::string valid = SanitizeGbk(MultiLine() ? text : FirstLine(text), MultiLine());
  bool dot = false;
  if (inputMode_ == kModeDecimal) {
    // A '.' already in the box counts unless the insert replaces it.
    const std::string& t = layout_.Text();
    // Positions count bytes from 1, string offsets from 0. The caret must be at least 1, which
    // Insert checks first; at 0 the subtraction would wrap to a huge offset.
    const std::size_t a = static_cast<std::size_t>(layout_.SelectionStart() - 1);
    const std::size_t b = static_cast<std::size_t>(layout_.SelectionStop() - 1);
    // Only a '.' outside the replaced range counts. In "1.25" with the '.' selected, a is 1 and b
    // is 2, so none is found and a new one may go in; with the caret at the end a is 4, the '.' at
    // offset 1 counts and a second is refused.
    dot = t.find('.') < a || (b < t.size() && t.find('.', b) != std::string::npos);
  }
  return InputModeAccepts(inputMode_, valid, dot) ? valid : std::string();
}

bool UiEdit::InsertText(std::string_view text) {
  return Insert(text, false);
}

// Everything that can refuse comes before Edit, so a refused text also leaves the selection and
// the undo steps as they were.
bool UiEdit::Insert(std::string_view text, bool typing) {
  if (Caret() <= 0 || text.empty() || ReadOnly()) return false;
  const std::string valid = Admit(text);
  if (valid.empty()) return false;
  Edit(layout_.SelectionStart(), layout_.SelectionStop(), valid, typing);
  return true;
}

bool UiEdit::DeleteBackward() {
  if (ReadOnly() || Caret() <= 0) return false;
  if (layout_.HasSelection()) {
    Edit(layout_.SelectionStart(), layout_.SelectionStop(), {}, false);
    return true;
  }
  if (Caret() <= 1) return false;
  // Stepping by boundaries removes both bytes of a double-byte character together.
  Edit(layout_.PreviousBoundary(Caret()), Caret(), {}, false);
  return true;
}

bool UiEdit::DeleteForward() {
  if (ReadOnly() || Caret() <= 0) return false;
  if (layout_.HasSelection()) {
    Edit(layout_.SelectionStart(), layout_.SelectionStop(), {}, false);
    return true;
  }
  // The last caret position is Length() + 1, behind the final byte, where there is nothing left to
  // delete.
  if (Caret() > layout_.Length()) return false;
  Edit(Caret(), layout_.NextBoundary(Caret()), {}, false);
  return true;
}

void UiEdit::Edit(int from, int to, std::string_view text, bool typing) {
  // Must be copied before ApplyEdit changes the text, as Undo has no other source for it.
  const std::string removed = layout_.Text().substr(static_cast<std::size_t>(from - 1),
                                                    static_cast<std::size_t>(to - from));
  // Joining is possible only when no undone steps wait for a redo; otherwise the list is cut
  // first. Typing "ab" at 5 leaves a step that ends at 7, so a character typed at 7 joins it,
  // while one typed elsewhere or over a selection starts a new step.
  UndoStep* last = undoDone_ > 0 && undoDone_ == undo_.size() ? &undo_.back() : nullptr;
  if (typing && last && last->typing && removed.empty() &&
      last->at + static_cast<int>(last->inserted.size()) == from) {
    last->inserted += text;  // a run of typing is one step
  } else {
    // A new edit discards the undone steps, since their positions no longer fit the text. The
    // caret and selection end stored next are those from before the edit, for Undo to put back.
    undo_.resize(undoDone_);
    undo_.push_back({from, removed, std::string(text), Caret(), SelectionEnd(), typing});
    if (undo_.size() > kUndoLimit) undo_.erase(undo_.begin());
    undoDone_ = undo_.size();
  }
  ApplyEdit(from, to, text, from + static_cast<int>(text.size()), 0, false);
}

void UiEdit::ApplyEdit(int from, int to, std::string_view text, int caret, int selectionEnd,
                       bool fullPaint) {
  ShowCaret(false);
  // The old view is noted before Replace so that RepaintAfterEdit can compare. The caret and
  // selection end are set after it because both are positions in the new text.
  const int oldRows = layout_.RowCount(), oldTop = TopRow(), oldColumns = layout_.HColumns();
  layout_.SetSelectionEnd(0);
  const int row = layout_.Replace(from, to, text);
  layout_.SetCaret(caret);
  layout_.SetSelectionEnd(selectionEnd);
  RepaintAfterEdit(row, oldRows, oldTop, oldColumns, fullPaint);
}

bool UiEdit::Undo() {
  if (ReadOnly() || undoDone_ == 0 || Caret() <= 0) return false;
  // undoDone_ splits the list: steps below it are applied, those from it on can be redone. If "bc"
  // in "abcd" was replaced by "X", the step is at 2; undo replaces [2, 3) with "bc", and redo
  // replaces [2, 4) with "X" and puts the caret at 3.
  const UndoStep step = undo_[--undoDone_];
  ApplyEdit(step.at, step.at + static_cast<int>(step.inserted.size()), step.removed,
            step.caretBefore, step.selectionBefore, true);
  return true;
}

bool UiEdit::Redo() {
  if (ReadOnly() || undoDone_ >= undo_.size() || Caret() <= 0) return false;
  const UndoStep step = undo_[undoDone_++];
  const int end = step.at + static_cast<int>(step.inserted.size());
  ApplyEdit(step.at, step.at + static_cast<int>(step.removed.size()), step.inserted, end, 0, true);
  return true;
}

// --- clipboard and selection ---

void UiEdit::ClipboardCommand(int command) {
  switch (command) {
    case kCopy:
      if (layout_.HasSelection()) SetClipboardText(SelectedText());
      break;
    case kPaste: {
      if (ReadOnly() || Caret() <= 0) break;
      // An empty clipboard, or one that cannot be opened, changes nothing.
      const std::string text = ClipboardText();
      if (!text.empty()) InsertText(text);
      break;
    }
    // ReadOnly is tested last, so in a read-only box a cut still copies and only the deletion is
    // held back.
    case kCut:
      // The text leaves the box only once it is on the clipboard; an empty selection never
      // touches the clipboard.
      if (layout_.HasSelection() && SetClipboardText(SelectedText()) && !ReadOnly())
        DeleteBackward();
      break;
    case kSelectAll:
      Select(1, layout_.Length() + 1);
      break;
    default:
      break;
  }
}

void UiEdit::Select(int from, int to) {
  ShowCaret(false);
  layout_.SetCaret(layout_.FloorBoundary(from));
  layout_.SetSelectionEnd(layout_.FloorBoundary(to));
  // A full paint, because the previous highlight may lie in rows the new range does not touch.
  Paint();
}

std::string UiEdit::SelectedText() const {
  if (!layout_.HasSelection()) return {};
  // The stop is exclusive: a selection 2..4 in "abcd" gives offset 1 and length 2, "bc".
  return layout_.Text().substr(
      static_cast<std::size_t>(layout_.SelectionStart() - 1),
      static_cast<std::size_t>(layout_.SelectionStop() - layout_.SelectionStart()));
}

std::string UiEdit::Content(std::optional<std::string_view> text) {
  if (text) {
    ShowCaret(false);
    // The owner's text bypasses Admit, so the input mode does not apply and a read-only box can be
    // filled. The undo steps are dropped below because their positions belong to the old text.
    layout_.SetText(*text);
    layout_.SetCaret(1);
    undo_.clear();
    undoDone_ = 0;
    UpdateScrollBars(0);
    Paint();
    if (HasFocus()) UpdateCaret();
  }
  return layout_.Text();
}

int UiEdit::InputMode(std::optional<int> mode) {
  // Only later inserts are judged by the new mode; text already in the box is not checked again.
  if (mode) inputMode_ = *mode;
  return inputMode_;
}

// --- the input method ---

bool UiEdit::OnImeComposition(std::intptr_t flags) {
  // Only a finished result is taken; messages about text still being composed return false.
  if (!(flags & GCS_RESULTSTR)) return false;
  HWND host = GetHostWindow();
  HIMC context = ImmGetContext(host);
  if (!context) return false;
  // The wide call: the narrow one answers in the ANSI code page, which is not GBK everywhere.
  const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
  std::wstring result(bytes > 0 ? static_cast<std::size_t>(bytes) / sizeof(wchar_t) : 0, L'\0');
  if (bytes > 0) ImmGetCompositionStringW(context, GCS_RESULTSTR, result.data(), bytes);
  ImmReleaseContext(host, context);
  return InsertImeResult(result);
}

bool UiEdit::InsertImeResult(std::wstring_view result) {
  const std::string text = Narrow(result);  // characters GBK lacks become '?'
  // Plain ASCII arrives as typed characters instead. A double-byte result is the box's even
  // when the input mode refuses it.
  if (!HasDoubleByte(text)) return false;
  Insert(text, false);
  return true;
}

}  // namespace voru
