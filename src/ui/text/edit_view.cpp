// UiEdit: layout, the caret, scrolling and painting. Input and editing: edit.cpp.
#include <windows.h>
#include <imm.h>

#include <algorithm>
#include <cstdint>

#include "runtime/text.h"
#include "ui/core/control_timers.h"
#include "ui/draw/draw.h"
#include "ui/text/edit.h"

namespace voru {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// The text's look: anti-aliased and grid-fitted, no font fallback, trailing spaces measured,
// no wrapping (each character is drawn alone in its cell).
constexpr TextRenderingHint kTextHint = TextRenderingHintAntiAliasGridFit;
// Flags for cells that hold one character each. DrawText hands this format to every GdipDrawString
// call, so a change here shifts all text in the box.
constexpr INT kCellFormat = 0x400 | 0x800 | 0x1000;
constexpr Argb kSelectionColour = 0x640088FF;  // 0x0088FF at alpha 100
constexpr Argb kCaretColour = 0xFF000000;

UiRectF ToF(const UiRect& r) {
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
          static_cast<float>(r.height)};
}

// The font's line height, never below 1; the font size when the font cannot be made.
int MeasureRowHeight(const TextStyle& style) {
  UiFont font = CreateFont(style.fontName, static_cast<float>(style.size), style.fontStyle);
  // The bitmap is never shown. It exists to give a graphics object against which FontHeight can
  // measure, and if the font or the graphics is missing the height counts as 0 and the font size
  // is used.
  UiImage scratch = NewBitmap(1, 1);
  UiGraphics graphics = GraphicsFromImage(scratch.get());
  const int height =
      font && graphics ? static_cast<int>(FontHeight(font.get(), graphics.get())) : 0;
  return height >= 1 ? height : std::max(style.size, 1);
}

}  // namespace

// --- layout ---

UiRect UiEdit::TextArea() const {
  // Coordinates are relative to the box, not the host window. A bar takes its strip out of the
  // area, and margins larger than the box give a width or height of 0 rather than a negative one.
  const int w = bounds_.width - margins_.left - margins_.right -
                ((scrollBarFlags_ & kVerticalBar) ? kBarWidth : 0);
  const int h = bounds_.height - margins_.top - margins_.bottom -
                ((scrollBarFlags_ & kHorizontalBar) ? kBarWidth : 0);
  return {margins_.left, margins_.top, std::max(w, 0), std::max(h, 0)};
}

// Puts a bar in the strip that TextArea leaves free: the vertical bar's x is exactly the area's
// right edge, unless the area was cut to 0. With both bars present each one gives up
// kBarShortening of its length, and a length never falls below 1.
UiRect UiEdit::BarRect(bool vertical) const {
  const bool both =
      (scrollBarFlags_ & (kVerticalBar | kHorizontalBar)) == (kVerticalBar | kHorizontalBar);
  const int shorter = both ? kBarShortening : 0;
  const int w = bounds_.width, h = bounds_.height;
  if (vertical)
    return {w - margins_.right - kBarWidth, margins_.top, kBarWidth,
            std::max(h - margins_.top - margins_.bottom - shorter, 1)};
  return {margins_.left, h - margins_.bottom - kBarWidth,
          std::max(w - margins_.right - margins_.left - shorter, 1), kBarWidth};
}

// Brings the layout in line with the style, margins and bars. The font is measured again only when
// the style differs from the remembered one; otherwise the area alone is compared, and an
// unchanged area costs no relayout.
void UiEdit::RefreshMetrics() {
  if (!metricsKnown_ || !(metricsStyle_ == style_)) {
    metricsStyle_ = style_;
    metricsKnown_ = true;
    const UiRect area = TextArea();
    TextGeometry g{area.x,
                   area.y,
                   area.width,
                   area.height,
                   std::max(style_.size, 1),
                   MeasureRowHeight(style_)};
    // The layout keeps its own line mode here. Wrapping is on for a multi-line box without a
    // horizontal bar, since the bar and wrapping are two answers to the same overlong line.
    layout_.Configure(layout_.MultiLine(), MultiLine() && !(scrollBarFlags_ & kHorizontalBar), g);
    return;
  }
  TextGeometry g = layout_.Geometry();
  const UiRect area = TextArea();
  if (g.left == area.x && g.top == area.y && g.width == area.width && g.height == area.height)
    return;
  g.left = area.x;
  g.top = area.y;
  g.width = area.width;
  g.height = area.height;
  layout_.Configure(layout_.MultiLine(), MultiLine() && !(scrollBarFlags_ & kHorizontalBar), g);
}

void UiEdit::PlaceBars() {
  for (UiScrollBar* bar : {VerticalBar(), HorizontalBar()}) {
    if (!bar) continue;
    const UiRect r = BarRect(bar == &vBar_);
    // Bars already in place are left alone, so calling this after an unrelated change does not
    // move them.
    if (bar->Bounds() != r) bar->Move(r.x, r.y, r.width, r.height);
  }
}

// --- scrolling ---

bool UiEdit::Scroll(int direction, int amount) {
  if (amount < 1) return false;
  if (direction == kUp || direction == kDown) {
    if (!MultiLine()) return false;
    // One call moves at most a full view. With 10 rows of which 4 fit, the highest top row is 7,
    // so scrolling down by 9 from row 5 is cut first to 4 rows and then to row 7.
    amount = std::min(amount, layout_.RowsFit());
    const int top =
        std::clamp(TopRow() + (direction == kDown ? amount : -amount), 1, layout_.MaxTopRow());
    // A false result tells the caller that nothing moved, for instance at the first or last
    // possible row.
    if (top == TopRow()) return false;
    if (UiScrollBar* bar = VerticalBar()) {
      bar->Position(top);  // the bar tells the box (kEventScrolled)
    } else {
      layout_.SetTopRow(top);
      AfterScroll();
    }
    return true;
  }
  if (direction != kLeft && direction != kRight) return false;
  // Sideways scrolling counts hidden columns from 0, each as wide as the font size, which is two
  // single-byte cells.
  const int columns = std::clamp(layout_.HColumns() + (direction == kRight ? amount : -amount), 0,
                                 layout_.MaxHColumns());
  if (columns == layout_.HColumns()) return false;
  if (UiScrollBar* bar = HorizontalBar()) {
    // Bar positions start at 1, hidden columns at 0; OnScrolled takes the 1 off again.
    bar->Position(columns + 1);
  } else {
    layout_.SetHColumns(columns);
    AfterScroll();
  }
  return true;
}

// Carries a bar's new position into the layout. A bar that belongs to neither direction is ignored
// and causes no repaint.
void UiEdit::OnScrolled(int position, UiScrollBar* bar) {
  if (bar == &vBar_)
    layout_.SetTopRow(position);
  else if (bar == &hBar_)
    layout_.SetHColumns(position - 1);
  else
    return;
  AfterScroll();
}

void UiEdit::AfterScroll() {
  // Must be read before ShowCaret(false), which stops the timer. A running timer counts as shown
  // too, because a blinking caret may be in its dark half at this moment.
  const bool shown = caretDrawn_ || ControlTimerCount(this) > 0;
  ShowCaret(false);
  Paint();
  UpdateScrollBars(0);
  if (shown || HasFocus()) ShowCaret(true);
  PlaceImeWindow();
}

void UiEdit::Wheel(int direction) {
  // With or without a vertical bar: the box scrolls itself, and a bar follows.
  if (MultiLine()) Scroll(direction == 1 ? kUp : kDown, kWheelRows);
}

// Scrolls just far enough for the position to be seen and repaints only if the layout really
// moved. Position 0 stands for no caret and is passed over.
void UiEdit::Reveal(int position) {
  if (position > 0 && layout_.ScrollIntoView(position)) {
    Paint();
    UpdateScrollBars(0);
  }
}

// With which at 1 only the vertical bar is brought up to date, with 2 only the horizontal one,
// with 0 both. The flag is up for the whole call to mark changes that come from the layout, not
// from a bar.
void UiEdit::UpdateScrollBars(int which) {
  syncingBars_ = true;
  if (which != 2 && VerticalBar()) {
    // The maximum goes first, as the new position may lie beyond the old maximum, for example
    // after rows were added.
    if (vBar_.Maximum() != layout_.MaxTopRow()) vBar_.Maximum(layout_.MaxTopRow());
    if (vBar_.Position() != TopRow()) vBar_.Position(TopRow());
  }
  if (which != 1 && HorizontalBar()) {
    // The bar runs from 1 to MaxHColumns() + 1, so a text that fits gives a bar with the single
    // position 1.
    const int maximum = layout_.MaxHColumns() + 1;
    if (hBar_.Maximum() != maximum) hBar_.Maximum(maximum);
    if (hBar_.Position() != layout_.HColumns() + 1) hBar_.Position(layout_.HColumns() + 1);
  }
  syncingBars_ = false;
}

// --- the caret ---

void UiEdit::UpdateCaret() {
  // The caret has to be erased while caretPoint_ still names its old place, since the saved
  // background is put back at that point.
  ShowCaret(false);
  if (Caret() <= 0) return;
  // Scrolling comes before the point is computed, because it changes the x and y of every position
  // in view.
  Reveal(Caret());
  const TextHit at = layout_.CaretPoint(Caret());
  caretPoint_ = {at.x, at.y};
  PlaceImeWindow();
  ShowCaret(true);
}

// Tells whether a caret may be drawn: the box has one, nothing is selected, it has the focus and a
// canvas, and the point lies in the visible columns and rows. The area's right edge itself is
// already outside.
bool UiEdit::CaretVisible() const {
  if (Caret() <= 0 || layout_.HasSelection() || !HasFocus() || !canvas_.GetDC()) return false;
  const UiRect area = TextArea();
  const int row = CaretRow();
  return caretPoint_.x >= area.x && caretPoint_.x < Right(area) && row >= 1 &&
         row <= layout_.RowsFit();
}

void UiEdit::ShowCaret(bool show) {
  if (caretDrawn_) ToggleCaret();  // erased first, wherever it was
  if (show && CaretVisible()) {
    ToggleCaret();
    // The blink timer runs only while the caret can be seen. A caret scrolled out of view ends in
    // the other branch and needs another ShowCaret(true) to come back.
    SetControlTimer(this, kCaretTimer, kCaretBlinkMs, 0);
  } else {
    KillControlTimer(this, kCaretTimer);
  }
}

void UiEdit::ToggleCaret() {
  if (!caretDrawn_) {
    // Visibility is checked for drawing only. Erasing must work even after the focus is gone or a
    // selection began, or the line would stay on the canvas.
    if (!CaretVisible()) return;
    SaveCaretBackground();
    DrawCaretLine();
    caretDrawn_ = true;
  } else {
    RestoreCaretBackground();
    caretDrawn_ = false;
  }
  // Only the caret's column is recomposed.
  InvalidateRect(caretPoint_.x, caretPoint_.y - 1, 1, RowHeight() + 2);
}

void UiEdit::SaveCaretBackground() {
  if (!canvas_.GetDC()) return;
  const int h = RowHeight() + 2;
  if (caretBackground_.Height() != h || caretBackground_.Scale() != canvas_.Scale()) {
    caretBackground_.Free();
    caretBackground_.Create(1, h, canvas_.Scale());
  }
  Blit(caretBackground_.GetDC(), 0, 0, 1, h, canvas_.GetDC(), caretPoint_.x, caretPoint_.y - 1);
}

void UiEdit::RestoreCaretBackground() {
  if (!canvas_.GetDC() || !caretBackground_.GetDC()) return;
  Blit(canvas_.GetDC(), caretPoint_.x, caretPoint_.y - 1, 1, caretBackground_.Height(),
       caretBackground_.GetDC(), 0, 0);
}

void UiEdit::DrawCaretLine() {
  if (canvas_.Scale() != 1.0f) {
    // A canvas for a display scale: the caret is one unit wide, drawn in the canvas's units.
    const UiRect area = TextArea();
    const int top = std::max(caretPoint_.y, area.y);
    const int bottom = std::min(caretPoint_.y + RowHeight(), Bottom(area));
    CanvasGraphics graphics(canvas_);
    if (!graphics || bottom <= top) return;
    UiBrush brush = SolidBrush(kCaretColour);
    FillRectangle(graphics.get(), brush.get(),
                  {static_cast<float>(caretPoint_.x), static_cast<float>(top), 1.0f,
                   static_cast<float>(bottom - top)});
    return;
  }
  auto* bits = static_cast<std::uint32_t*>(canvas_.GetBits());
  if (!bits) return;
  GdiFlush();
  const int w = canvas_.Width(), h = canvas_.Height();
  const UiRect area = TextArea();
  const int x = caretPoint_.x;
  for (int y = std::max(caretPoint_.y, area.y);
       y < std::min(caretPoint_.y + RowHeight(), Bottom(area)); ++y) {
    if (x >= 0 && x < w && y >= 0 && y < h)
      bits[static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) +
           static_cast<std::size_t>(x)] = kCaretColour;
  }
}

void UiEdit::PlaceImeWindow() {
  if (!HasFocus()) return;
  HWND host = GetHostWindow();
  HIMC context = ImmGetContext(host);
  if (!context) return;
  COMPOSITIONFORM form{};
  form.dwStyle = CFS_POINT;
  // The input method expects coordinates in the host window, so the box's origin there is added to
  // the caret's point.
  form.ptCurrentPos = {HostOrigin().x + caretPoint_.x, HostOrigin().y + caretPoint_.y};
  ImmSetCompositionWindow(context, &form);
  // A context obtained from ImmGetContext has to be given back for the same window.
  ImmReleaseContext(host, context);
}

// --- painting ---

void UiEdit::SetFrameState(int state, bool present) {
  const int look = state == 4 ? 3 : (state == 1 ? 2 : 1);
  // A strip without that look keeps the one it shows.
  if (StripFrameCount(frameStates_) >= look) frameLook_ = look;
  Paint(present);
}

void UiEdit::Paint(bool present) {
  // The area and row height must be current before anything is painted, as the clipped painting
  // below takes them from the layout without checking.
  RefreshMetrics();
  PaintClip({0, 0, bounds_.width, bounds_.height}, present);
}

int UiEdit::RowRectTop(int viewRow) const {
  const UiRect area = TextArea();
  // A single line stands centred in the area, so its paint rectangle starts at the top of the
  // area, not at the top of the text.
  if (!MultiLine()) return area.y;
  return area.y + (viewRow - 1) * RowHeight();
}

void UiEdit::PaintRowsFrom(int viewRow) {
  const UiRect area = TextArea();
  viewRow = std::max(viewRow, 1);
  // Rows below the view need no painting. Otherwise the strip reaches down to the area's bottom
  // and also clears rows that an edit has removed.
  if (viewRow > layout_.RowsFit()) return;
  const int top = RowRectTop(viewRow);
  PaintClip({area.x, top, area.width, Bottom(area) - top}, true);
}

void UiEdit::PaintRange(int a, int b) {
  if (a > b) std::swap(a, b);
  // Absolute rows become view rows, cut to the view. With top row 5 and 4 rows fitting, a range
  // over rows 3 to 6 gives -1 and 2, so view rows 1 and 2 are painted.
  const int first = std::max(layout_.RowOf(a) - TopRow() + 1, 1);
  const int last = std::min(layout_.RowOf(b) - TopRow() + 1, layout_.RowsFit());
  if (last < first) return;
  const UiRect area = TextArea();
  const int top = RowRectTop(first);
  const int bottom = MultiLine() ? std::min(RowRectTop(last + 1), Bottom(area)) : Bottom(area);
  PaintClip({area.x, top, area.width, bottom - top}, true);
}

void UiEdit::RepaintAfterEdit(int row, int oldRows, int oldTop, int oldColumns, bool fullPaint) {
  // Scrolling first lets the comparison with the old values see every reason for a full repaint,
  // those from the edit and those from following the caret.
  layout_.ScrollIntoView(Caret());
  const bool viewMoved =
      layout_.RowCount() != oldRows || TopRow() != oldTop || layout_.HColumns() != oldColumns;
  if (fullPaint || viewMoved)
    Paint();
  else
    PaintRowsFrom(row);
  UpdateScrollBars(0);
  UpdateCaret();
}

void UiEdit::RenderFrame() {
  const int look = std::clamp(frameLook_, 1, std::max(StripFrameCount(frameStates_), 1));
  if (frameCanvas_.GetDC() && frameCanvasLook_ == look &&
      frameCanvas_.Size() == UiSize{bounds_.width, bounds_.height} &&
      frameCanvas_.Scale() == canvas_.Scale())
    return;
  frameCanvas_.Free();
  frameCanvasLook_ = look;
  if (!frameCanvas_.Create(bounds_.width, bounds_.height, canvas_.Scale())) return;
  DrawStripFrame(frameCanvas_.GetDC(), frameImage_, frameStates_, look, 0, 0, bounds_.width,
                 bounds_.height, 255, true);
  GdiFlush();
}

void UiEdit::PaintClip(UiRect clip, bool present) {
  if (!canvas_.GetDC()) return;
  clip = Intersect(clip, {0, 0, bounds_.width, bounds_.height});
  if (IsEmpty(clip)) return;
  const bool caretWasDrawn = caretDrawn_;
  // The caret is taken off before the clip is painted, as the clip may cover only part of it. It
  // comes back at the end only if it was on, so painting does not disturb the blinking.
  if (caretDrawn_) {
    RestoreCaretBackground();
    caretDrawn_ = false;
  }
  // The frame replaces what was there (alpha included), then the text area goes over it.
  RenderFrame();
  if (frameCanvas_.GetDC()) {
    Blit(canvas_.GetDC(), clip.x, clip.y, clip.width, clip.height, frameCanvas_.GetDC(), clip.x,
         clip.y);
  } else {
    CanvasGraphics graphics(canvas_);
    SetClipRect(graphics.get(), ToF(clip));
    // Source copy is needed here: blending a fully transparent brush over the canvas would change
    // nothing, while copying it clears the pixels.
    GdipSetCompositingMode(graphics.get(), CompositingModeSourceCopy);
    UiBrush clear = SolidBrush(0);
    FillRectangle(graphics.get(), clear.get(), ToF(clip));
  }
  const UiRect area = TextArea();
  const UiRect band = Intersect(clip, area);
  if (!IsEmpty(band)) {
    DrawText(band);
    // The text canvas starts at the area's corner, hence the offsets of the band within the area.
    Blend(canvas_.GetDC(), band.x, band.y, band.width, band.height, textCanvas_.GetDC(),
          band.x - area.x, band.y - area.y, band.width, band.height, 255, true);
  }
  GdiFlush();
  // The caret moves with the text; its background is what was just painted.
  if (Caret() > 0) {
    const TextHit at = layout_.CaretPoint(Caret());
    caretPoint_ = {at.x, at.y};
  }
  SaveCaretBackground();
  if (caretWasDrawn && CaretVisible()) {
    DrawCaretLine();
    caretDrawn_ = true;
  }
  // Without present the canvas is up to date but no screen area has been invalidated from here.
  if (present) InvalidateRect(clip.x, clip.y, clip.width, clip.height);
}

void UiEdit::DrawText(const UiRect& band) {
  const UiRect area = TextArea();
  if (textCanvas_.Size() != UiSize{area.width, area.height} ||
      textCanvas_.Scale() != canvas_.Scale()) {
    textCanvas_.Free();
    if (!textCanvas_.Create(area.width, area.height, canvas_.Scale())) return;
  }
  // Everything in area coordinates, under the band's clip: the same steps for every band.
  const UiRect clip{band.x - area.x, band.y - area.y, band.width, band.height};
  CanvasGraphics graphics(textCanvas_);
  GpGraphics* g = graphics.get();
  if (!g) return;
  SetClipRect(g, ToF(clip));
  GdipSetCompositingMode(g, CompositingModeSourceCopy);
  UiBrush clear = SolidBrush(0);
  FillRectangle(g, clear.get(), ToF(clip));
  GdipSetCompositingMode(g, CompositingModeSourceOver);
  SetTextRenderingHint(g, kTextHint);
  UiFont font = CreateFont(style_.fontName, static_cast<float>(style_.size), style_.fontStyle);
  GpStringFormat* rawFormat = nullptr;
  GdipCreateStringFormat(kCellFormat, 0, &rawFormat);
  UiStringFormat format(rawFormat);
  UiBrush brush = SolidBrush(style_.textColour);
  UiBrush selection = SolidBrush(kSelectionColour);

  const std::string& text = layout_.Text();
  const int rowHeight = RowHeight();
  const int s = std::max(style_.size, 1);
  const int selA = layout_.SelectionStart(), selB = layout_.SelectionStop();
  const bool selected = layout_.HasSelection();
  int start = layout_.FirstVisible();
  int end = start;
  for (int viewRow = 1; viewRow <= layout_.RowsFit() && start != 0; ++viewRow) {
    const TextRow row = layout_.RowAt(start);
    end = row.next ? row.next : layout_.Length() + 1;
    const int top = layout_.RowTop(viewRow) - area.y;
    // A row next to the band is drawn too: its ink may reach into it.
    if (top + 2 * rowHeight > clip.y && top - rowHeight < Bottom(clip)) {
      // Characters scrolled out to the left are skipped without drawing.
      int p = layout_.FloorBoundary(std::max(row.start, row.start + 2 * layout_.HColumns() - 2));
      for (; p < row.end;) {
        const int len = GbkCharLength(text, static_cast<std::size_t>(p - 1));
        const int x = layout_.CellX(p - row.start) - area.x;
        if (x > area.width) break;
        const int right = layout_.CellX(p - row.start + len) - area.x;
        if (selected && p >= selA && p < selB)
          FillRectangle(g, selection.get(),
                        {static_cast<float>(x), static_cast<float>(top),
                         static_cast<float>(right - x), static_cast<float>(rowHeight)});
        const unsigned char b = static_cast<unsigned char>(text[static_cast<std::size_t>(p - 1)]);
        // Control bytes are empty cells.
        if (font && b > 0x20) {
          const std::wstring wide = Widen(std::string_view(text).substr(
              static_cast<std::size_t>(p - 1), static_cast<std::size_t>(len)));
          const RectF cell(static_cast<REAL>(x), static_cast<REAL>(top),
                           static_cast<REAL>(len * s + s), static_cast<REAL>(rowHeight));
          GdipDrawString(g, wide.c_str(), static_cast<INT>(wide.size()), font.get(), &cell,
                         format.get(), brush.get());
        }
        p += len;
      }
    }
    start = row.next;
  }
  visibleLength_ = end - layout_.FirstVisible();
}

// --- frame and margins ---

Gdiplus::GpImage* UiEdit::FrameImage(Gdiplus::GpImage* image,
                                     std::optional<UiEditMargins> margins) {
  // Without an image the call only reports the current one, and the margins are ignored.
  if (image) {
    frameImage_ = image;
    frameStates_ = SplitStrip(image);
    // Looks start at 1, so 0 can't match and RenderFrame must draw the new image.
    frameCanvasLook_ = 0;
    if (margins && *margins != UiEditMargins{0, 0, 0, 0}) Margins(margins);
    Paint();
  }
  return frameImage_;
}

UiEditMargins UiEdit::Margins(std::optional<UiEditMargins> margins) {
  if (margins) {
    margins_ = *margins;
    // The layout has to know the new area before the bars are updated, since their ranges depend
    // on how many rows and columns fit.
    RefreshMetrics();
    PlaceBars();
    UpdateScrollBars(0);
    Paint();
    if (HasFocus()) UpdateCaret();
  }
  return margins_;
}

}  // namespace voru
