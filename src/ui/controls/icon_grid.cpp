#include "ui/controls/icon_grid.h"

#include <algorithm>
#include <cctype>
#include <thread>

#include "runtime/text.h"
#include "ui/controls/button.h"
#include "ui/core/control_timers.h"
#include "ui/core/window.h"
#include "ui/draw/draw.h"

namespace voru {

namespace {

constexpr Argb kDefaultBorder = 0xFF436090;
constexpr UiSize kDefaultIcon{48, 48};
constexpr UiSize kCellExtra{32, 36};

bool PositiveSize(UiSize s) {
  return s.width > 0 && s.height > 0;
}

UiSize IconOf(const UiIconGridOptions& options) {
  return options.iconSize.value_or(kDefaultIcon);
}

UiSize CellOf(const UiIconGridOptions& options) {
  const UiSize icon = IconOf(options);
  return options.cellSize.value_or(
      UiSize{icon.width + kCellExtra.width, icon.height + kCellExtra.height});
}

UiIconGridLook MakeLook(const TextStyle& style, UiSize cell, UiSize icon, float scale) {
  UiIconGridLook look;
  look.style = style;
  look.captionRoom = {cell.width, cell.height - icon.height};
  look.keepsCaptions = PositiveSize(look.captionRoom) && style.effect != kTextOutline;
  look.scale = scale;
  return look;
}

// With the inset below, 4 pixels stay free to the right of the bar: in a list 300 wide it covers x
// 280 to 295.
constexpr int kBarWidth = 16;
constexpr int kBarInset = 20;  // the bar's left edge from the list's right edge

UiRectF ToF(const UiRect& r) {
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
          static_cast<float>(r.height)};
}

// Half of `pixels`, rounded up: the bar position that scrolls at least that far.
int HalfUp(long long pixels) {
  // One bar position stands for two pixels, so 85 pixels become position 43, not 42. Zero and
  // negative distances are simply halved towards zero.
  return static_cast<int>(pixels <= 0 ? pixels / 2 : (pixels + 1) / 2);
}

// Fills a rectangle of the canvas with a colour that replaces what is there, alpha included.
void FillReplacing(Gdiplus::GpGraphics* graphics, const UiRect& r, Argb colour) {
  // With ordinary blending a transparent colour would leave the old pixels standing. The mode is
  // put back because the same graphics object goes on to draw pictures and text that must blend.
  Gdiplus::DllExports::GdipSetCompositingMode(graphics, Gdiplus::CompositingModeSourceCopy);
  UiBrush brush = SolidBrush(colour);
  FillRectangle(graphics, brush.get(), ToF(r));
  Gdiplus::DllExports::GdipSetCompositingMode(graphics, Gdiplus::CompositingModeSourceOver);
}

char LowerAscii(char c) {
  // Where char is signed, bytes above 127 are negative, and std::tolower is undefined for those;
  // hence the cast.
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Compares byte by byte from the start; an empty prefix matches every text.
bool StartsWithFolded(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
  return true;
}

}  // namespace

UiIconGrid::UiIconGrid() = default;

UiIconGrid::~UiIconGrid() {
  // Destroyed while still this class, so the drag and the bar end through OnMessage.
  if (IsCreated()) Destroy();
}

bool UiIconGrid::CreateIconGrid(UiParent parent, std::string_view name, int x, int y, int width,
                                int height, const UiIconGridOptions& options) {
  if (IsCreated()) return false;
  const UiSize icon = IconOf(options);
  const UiSize cell = CellOf(options);
  if (!PositiveSize(icon) || !PositiveSize(cell)) return false;
  Gdiplus::GpImage* highlight =
      options.highlight ? options.highlight : EmbeddedPicture(Picture::kIconGridItem);
  StripTable frames = SplitStrip(highlight);
  if (StripFrameCount(frames) < 2) return false;
  if (!UiControl::Create(parent, name, x, y, width, height, options.style, kKindIconGrid,
                         options.visible, options.disabled))
    return false;
  backColour_ = options.backColour;
  borderColour_ = options.borderColour.value_or(kDefaultBorder);
  iconSize_ = icon;
  cellSize_ = cell;
  highlight_ = highlight;
  highlightFrames_ = std::move(frames);
  highlightOver_ = options.highlightOver;
  allowDrag_ = options.allowDrag.value_or(true);
  if (!bar_) bar_ = std::make_unique<UiScrollBar>();
  Layout();
  SendEvent(kEventCreate, 0, 0);
  return true;
}

// --- geometry ---

int UiIconGrid::Columns() const {
  return IconGridColumns(bounds_.width, cellSize_.width, ScrollBar() != nullptr);
}

// A last row that is only partly filled counts: 10 items in 4 columns give (10 + 3) / 4 = 3 rows.
// A list too narrow for a column has none.
int UiIconGrid::Rows() const {
  const int c = Columns();
  return c > 0 ? (Count() + c - 1) / c : 0;
}

int UiIconGrid::ContentHeight() const {
  return IconGridContentHeight(Count(), Columns(), cellSize_.height);
}

// Negative when the content is shorter than the control.
int UiIconGrid::ScrollRange() const {
  return ContentHeight() - bounds_.height;
}

// Reads the bar's existence and position, so call UpdateScrollBar first whenever the items or the
// sizes have changed.
void UiIconGrid::Layout() {
  if (!IsCreated()) return;
  UiScrollBar* bar = ScrollBar();
  layout_ = LayOutIconGrid({bounds_.width, bounds_.height}, cellSize_, bar != nullptr,
                           bar ? bar->Position() : 1, Count());
  // Room for the shown cells and as many again, so scrolling back and forth decodes nothing.
  pictures_.Reserve(2 * layout_.positions.size());
}

UiRect UiIconGrid::CellRect(int index) const {
  // The layout holds positions only for the slots in view, counted from firstVisible: with
  // firstVisible 9, item 11 is found at positions[2].
  if (!Shown(index)) return {};
  const UiPoint p = layout_.positions[static_cast<size_t>(index - layout_.firstVisible)];
  return {p.x, p.y, cellSize_.width, cellSize_.height};
}

int UiIconGrid::ItemAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= bounds_.width || y >= bounds_.height) return 0;
  for (size_t k = 0; k < layout_.positions.size(); ++k) {
    const UiPoint p = layout_.positions[k];
    if (Contains({p.x, p.y, cellSize_.width, cellSize_.height}, {x, y})) {
      const int index = layout_.firstVisible + static_cast<int>(k);
      // There can be more slots than items. With 10 items and firstVisible 9, endVisible is 11, so
      // the third slot would be item 11 and counts as empty.
      return index < layout_.endVisible ? index : 0;
    }
  }
  return 0;
}

// --- the scroll bar ---

bool UiIconGrid::UpdateScrollBar() {
  // Expected items count as if they were present, so that the bar can appear before they arrive
  // and the columns need not change halfway. The result is true only when the bar came or went,
  // which tells the caller that cells may have moved to other columns.
  const int count = std::max(Count(), expected_);
  const int h = bounds_.height, w = bounds_.width;
  // Fewer columns only add rows: content too tall without the bar stays too tall with it.
  const int barColumns = IconGridColumns(w, cellSize_.width, true);
  const bool needed =
      barColumns > 0 && h < IconGridContentHeight(count, IconGridColumns(w, cellSize_.width, false),
                                                  cellSize_.height);
  // The range is in steps of two pixels and is worked out with the bar's columns: content 700 high
  // in a list 400 high gives 150.
  const int maximum =
      std::max((IconGridContentHeight(count, barColumns, cellSize_.height) - h) / 2, 1);
  UiScrollBar* bar = ScrollBar();
  if (!needed) {
    if (!bar) return false;
    bar->Destroy();
    return true;
  }
  if (bar) {
    if (bar->Left() != w - kBarInset || bar->Height() != h) {
      // Suspended around the move, so that the bar does not recompose for it on its own.
      bar->SuspendRedraw();
      bar->Move(w - kBarInset, 0, kBarWidth, h);
      bar->ResumeRedraw();
    }
    // Recomposed only when the thumb moves on screen: in a long list most new rows change it
    // by less than a pixel.
    const UiRect thumb = bar->Layout().thumb;
    bar->SuspendRedraw();
    bar->Maximum(maximum);
    bar->ResumeRedraw();
    if (bar->Layout().thumb != thumb) {
      const UiRect& track = bar->Layout().track;
      bar->InvalidateRect(track.x, track.y, track.width, track.height);
    }
    return false;
  }
  // If the bar cannot be created, the list carries on without one and the columns stay as they
  // were.
  if (!bar_->CreateScrollBar(this, "滚动条", w - kBarInset, 0, kBarWidth, h, {.maximum = maximum}))
    return false;
  // The handler may hold this pointer because the list owns the bar.
  bar_->SetChangeHandler(
      [this](UiScrollBar*, int position) { SendEvent(kEventScrolled, position, 0); });
  return true;
}

void UiIconGrid::SetBarPosition(int position) {
  UiScrollBar* bar = ScrollBar();
  if (!bar) return;
  // The list recomposes itself with the bar in it: one compose instead of two.
  bar->SuspendRedraw();
  bar->Position(position);
  // Moving the bar can run its change handler, and with it code that destroys the bar; it is asked
  // again before it is resumed.
  if (bar->IsCreated()) bar->ResumeRedraw();
}

void UiIconGrid::Wheel(int direction) {
  const int c = Columns();
  if (!ScrollBar() || c <= 0 || (direction != 1 && direction != 2)) return;
  // Direction 2 goes down a row and 1 goes up. With 4 columns and firstVisible 9 the top row is 2;
  // one step down aims at row 3, which at a cell height of 85 is 255 pixels, or position 128.
  const int row = (layout_.firstVisible - 1) / c + (direction == 2 ? 1 : -1);
  // Rounded up, so that an odd cell height still reaches the next row.
  SetBarPosition(HalfUp(static_cast<long long>(row) * cellSize_.height));
}

// Scrolls no further than needed: a row that starts above the view is brought to the top edge, one
// that ends below it to the bottom edge, and a row wholly in view stays put. The products are
// taken in long long because row times height can outgrow an int.
void UiIconGrid::ScrollIntoView(int index) {
  const int c = Columns();
  if (!ScrollBar() || c <= 0 || !ValidIndex(index)) return;
  const long long top = static_cast<long long>((index - 1) / c) * cellSize_.height;
  const int scrollY = layout_.scrollY;
  if (top < scrollY) {
    SetBarPosition(HalfUp(top));
  } else {
    const long long needed = top + kIconGridMargin + cellSize_.height + 1 - bounds_.height;
    if (needed > scrollY) SetBarPosition(std::max(HalfUp(needed), 2));
  }
}

// --- painting ---

int UiIconGrid::RestingState(int index) const {
  // The selected look wins over the hovered one. Painting adds 1 to this state to get the frame of
  // the highlight strip.
  if (index == selected_) return kSelected;
  return index == hotItem_ ? kHovered : kNormal;
}

void UiIconGrid::PaintBackground() {
  if (!IsCreated() || !canvas_.GetDC()) return;
  canvas_.Clear(0);
  CanvasGraphics graphics(canvas_);
  SetSmoothingMode(graphics.get(), Gdiplus::SmoothingModeAntiAlias);
  if (backColour_ != 0) {
    UiBrush brush = SolidBrush(backColour_);
    FillRectangle(graphics.get(), brush.get(), ToF({0, 0, bounds_.width, bounds_.height}));
  }
  if (AlphaOf(borderColour_) == 0) return;  // a border of no colour changes nothing
  UiPen pen = Pen(borderColour_, 1);
  Gdiplus::DllExports::GdipDrawRectangleI(graphics.get(), pen.get(), 0, 0, bounds_.width - 1,
                                          bounds_.height - 1);
}

void UiIconGrid::PaintCell(UiCanvas& target, Gdiplus::GpGraphics* graphics, const Item& item, int x,
                           int y, int frame, UiRect clip, const UiCanvas* preparedFrame) {
  HDC dc = target.GetDC();
  ++cellsDrawn_;
  const int cw = cellSize_.width, ch = cellSize_.height;
  auto drawFrame = [&] {
    if (frame == 1 && preparedFrame)
      Blend(dc, x, y, cw, ch, preparedFrame->GetDC(), 0, 0, cw, ch, 255, true);
    else
      DrawStripFrame(dc, highlight_, highlightFrames_, frame, x, y, cw, ch, 255, true);
    GdiFlush();
  };
  if (!highlightOver_) drawFrame();
  if (Gdiplus::GpImage* picture = pictures_.Get(item.picture)) {
    const int left = x + (cw - iconSize_.width) / 2, top = highlightOver_ ? y : y + 2;
    // A picture of the icon's size is put in place pixel by pixel (a canvas at scale 1).
    if (ImageSize(picture) != iconSize_ || !DrawImagePixels(target, picture, left, top, clip))
      DrawImage(graphics, picture, static_cast<float>(left), static_cast<float>(top),
                static_cast<float>(iconSize_.width), static_cast<float>(iconSize_.height));
  }
  if (highlightOver_) drawFrame();
  const UiRect room{x, y + iconSize_.height + 2, cw, ch - iconSize_.height};
  if (Gdiplus::GpImage* caption = CaptionPicture(item.caption)) {
    if (!DrawImagePixels(target, caption, room.x, room.y, clip))
      DrawImageAtScale(graphics, caption, static_cast<float>(room.x), static_cast<float>(room.y),
                       canvas_.Scale());
  } else
    DrawText(graphics, item.caption, ToF(room), style_, Gdiplus::StringAlignmentCenter,
             Gdiplus::StringAlignmentCenter, false);
}

namespace {

UiImage DrawCaption(const UiIconGridLook& look, const std::string& caption) {
  const auto centre = Gdiplus::StringAlignmentCenter;
  return RenderText(caption, look.captionRoom, look.style, centre, centre, false, look.scale);
}

}  // namespace

UiIconGridPrepared PrepareIconGridCells(const UiIconGridLook& look,
                                        std::span<const UiIconGridItem> items, size_t count) {
  UiIconGridPrepared prepared;
  prepared.look = look;
  count = std::min(count, items.size());
  prepared.pictures.resize(count);
  if (look.keepsCaptions) prepared.captions.resize(count);
  auto drawCaptions = [&] {
    for (size_t k = 0; k < prepared.captions.size(); ++k)
      prepared.captions[k] = DrawCaption(look, items[k].caption);
  };
  // The captions on a second thread while this one decodes: each half costs about as much.
  std::thread captions;
  if (count > 1 && look.keepsCaptions) captions = std::thread(drawCaptions);
  for (size_t k = 0; k < count; ++k)
    if (!items[k].picture.empty()) prepared.pictures[k] = LoadImageFromBytes(items[k].picture);
  if (captions.joinable())
    captions.join();
  else
    drawCaptions();
  return prepared;
}

UiIconGridLook UiIconGrid::Look() const {
  return MakeLook(style_, cellSize_, iconSize_, canvas_.Scale());
}

UiIconGridLook IconGridLookFor(const UiIconGridOptions& options, float scale) {
  return MakeLook(options.style, CellOf(options), IconOf(options), scale);
}

size_t IconGridShownCells(const UiIconGridOptions& options, UiSize size) {
  return LayOutIconGrid(size, CellOf(options), false, 1, 0).positions.size();
}

std::unordered_map<std::string, UiImage>& UiIconGrid::CaptionCache(const UiIconGridLook& look) {
  if (captionStyle_ != style_ || captionSize_ != look.captionRoom || captionScale_ != look.scale ||
      captions_.size() >= 2 * layout_.positions.size() + 16) {
    captions_.clear();
    captionStyle_ = style_;
    captionSize_ = look.captionRoom;
    captionScale_ = look.scale;
  }
  return captions_;
}

Gdiplus::GpImage* UiIconGrid::CaptionPicture(const std::string& caption) {
  const UiIconGridLook look = Look();
  if (!PositiveSize(look.captionRoom)) return nullptr;
  auto& captions = CaptionCache(look);
  auto found = captions.find(caption);
  if (found == captions.end()) found = captions.emplace(caption, DrawCaption(look, caption)).first;
  return found->second.get();
}

void UiIconGrid::PrepareNormalFrame(UiCanvas& frame) const {
  if (frame.Create(cellSize_.width, cellSize_.height, canvas_.Scale()))
    DrawStripFrame(frame.GetDC(), highlight_, highlightFrames_, 1, 0, 0, cellSize_.width,
                   cellSize_.height, 255, false);
}

void UiIconGrid::DrawItems() {
  if (!IsCreated() || !canvas_.GetDC()) return;
  PaintBackground();
  if (layout_.columns > 0 && layout_.endVisible > layout_.firstVisible) {
    HDC dc = canvas_.GetDC();
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, 1, 1, bounds_.width - 1, bounds_.height - 1);
    CanvasGraphics graphics(canvas_);
    SetClipRect(graphics.get(), ToF({1, 1, bounds_.width - 2, bounds_.height - 2}));
    UiCanvas prepared;
    PrepareNormalFrame(prepared);
    for (int i = layout_.firstVisible; i < layout_.endVisible; ++i) {
      const UiRect r = CellRect(i);
      PaintCell(canvas_, graphics.get(), items_[static_cast<size_t>(i - 1)], r.x, r.y,
                RestingState(i) + 1, {1, 1, bounds_.width - 2, bounds_.height - 2},
                prepared.GetDC() ? &prepared : nullptr);
    }
    RestoreDC(dc, saved);
  }
  Invalidate();
}

void UiIconGrid::DrawItem(int index, int state) {
  if (!IsCreated() || !canvas_.GetDC() || !Shown(index) || !ValidIndex(index)) return;
  state = std::clamp(state, kNormal, kSelected);
  const UiRect inside{1, 1, bounds_.width - 2, bounds_.height - 2};
  const UiRect cell = CellRect(index);
  const UiRect r = Intersect(cell, inside);
  if (IsEmpty(r)) return;
  HDC dc = canvas_.GetDC();
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, r.x, r.y, Right(r), Bottom(r));
  CanvasGraphics graphics(canvas_);
  if (!canvas_.Fill(r, backColour_)) FillReplacing(graphics.get(), r, backColour_);
  SetClipRect(graphics.get(), ToF(r));
  PaintCell(canvas_, graphics.get(), items_[static_cast<size_t>(index - 1)], cell.x, cell.y,
            state + 1, r, nullptr);
  RestoreDC(dc, saved);
  InvalidateRect(r.x, r.y, r.width, r.height);
}

void UiIconGrid::RedrawFrom(int from, bool clearEmpty) {
  if (!IsCreated() || !canvas_.GetDC() || layout_.columns <= 0) return;
  const int first = std::max(from, layout_.firstVisible);
  const int slots = clearEmpty ? static_cast<int>(layout_.positions.size())
                               : layout_.endVisible - layout_.firstVisible;
  if (first >= layout_.firstVisible + slots) return;
  const UiRect inside{1, 1, bounds_.width - 2, bounds_.height - 2};
  HDC dc = canvas_.GetDC();
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, 1, 1, bounds_.width - 1, bounds_.height - 1);
  CanvasGraphics graphics(canvas_);
  UiCanvas prepared;
  if (std::min(layout_.endVisible, layout_.firstVisible + slots) - first > 1)
    PrepareNormalFrame(prepared);
  UiRect dirty{};
  for (int i = first; i < layout_.firstVisible + slots; ++i) {
    const UiPoint p = layout_.positions[static_cast<size_t>(i - layout_.firstVisible)];
    const UiRect r = Intersect({p.x, p.y, cellSize_.width, cellSize_.height}, inside);
    if (IsEmpty(r)) continue;
    SetClipRect(graphics.get(), ToF(inside));
    if (!canvas_.Fill(r, backColour_)) FillReplacing(graphics.get(), r, backColour_);
    if (i < layout_.endVisible)
      PaintCell(canvas_, graphics.get(), items_[static_cast<size_t>(i - 1)], p.x, p.y,
                RestingState(i) + 1, inside, prepared.GetDC() ? &prepared : nullptr);
    dirty = IsEmpty(dirty) ? r : Cover(dirty, r);
  }
  RestoreDC(dc, saved);
  if (!IsEmpty(dirty)) InvalidateRect(dirty.x, dirty.y, dirty.width, dirty.height);
}

// --- items ---

void UiIconGrid::ShiftAfterInsert(int index) {
  // The item formerly at this index moves up too: with item 3 selected, an insert at 3 makes it 4.
  // A 0 stays 0, as the index is at least 1.
  if (selected_ >= index) ++selected_;
  if (hotItem_ >= index) ++hotItem_;
}

void UiIconGrid::ShiftAfterDelete(int index) {
  // The deleted item's selection goes with it, silently: nothing else is selected instead.
  if (selected_ == index)
    selected_ = 0;
  else if (selected_ > index)
    --selected_;
  if (hotItem_ == index)
    hotItem_ = 0;
  else if (hotItem_ > index)
    --hotItem_;
}

int UiIconGrid::InsertItem(std::optional<int> index, std::string_view caption,
                           std::span<const std::uint8_t> picture) {
  if (!IsCreated()) return 0;
  // dragSource_ is an index and is not shifted with the items, so a drag cannot outlive the
  // change.
  if (dragSource_) EndDrag();
  // No index appends, and one outside the range is pulled to the nearest end. The index really
  // used is returned.
  const int i = std::clamp(index.value_or(Count() + 1), 1, Count() + 1);
  items_.insert(
      items_.begin() + (i - 1),
      Item{std::string(caption), std::vector<std::uint8_t>(picture.begin(), picture.end())});
  // Shifted before anything is drawn, because the looks of the cells are taken from these indexes.
  ShiftAfterInsert(i);
  ShowAdded(i);
  return i;
}

void UiIconGrid::ShowAdded(int first) {
  const bool columnsChanged = UpdateScrollBar();
  Layout();
  if (columnsChanged)
    DrawItems();
  else if (first < layout_.endVisible)
    RedrawFrom(first, false);  // nothing was taken away: the places after the items stay empty
}

int UiIconGrid::AppendItems(std::vector<Item> items, UiIconGridPrepared prepared) {
  if (!IsCreated() || items.empty()) return 0;
  if (dragSource_) EndDrag();
  const int first = Count() + 1;
  items_.insert(items_.end(), std::make_move_iterator(items.begin()),
                std::make_move_iterator(items.end()));
  // The items' bytes are in place now: what was made ahead is kept under them.
  const size_t added = items_.size() - static_cast<size_t>(first - 1);
  for (size_t k = 0; k < std::min(added, prepared.pictures.size()); ++k)
    pictures_.Adopt(items_[first - 1 + k].picture, std::move(prepared.pictures[k]));
  const UiIconGridLook look = Look();
  if (look.keepsCaptions && prepared.look == look) {
    auto& captions = CaptionCache(look);
    for (size_t k = 0; k < std::min(added, prepared.captions.size()); ++k)
      if (prepared.captions[k])
        captions.try_emplace(items_[first - 1 + k].caption, std::move(prepared.captions[k]));
  }
  ShowAdded(first);
  return Count();
}

void UiIconGrid::ExpectItems(int count) {
  if (!IsCreated() || count == expected_) return;
  // UpdateScrollBar takes the larger of this and the real count, so an expectation below the real
  // count changes nothing.
  expected_ = std::max(count, 0);
  ShowAdded(Count() + 1);  // the bar, and the cells only when the columns changed
}

bool UiIconGrid::DeleteItem(int index) {
  if (!IsCreated() || !ValidIndex(index)) return false;
  if (dragSource_) EndDrag();
  pictures_.Forget(items_[static_cast<size_t>(index - 1)].picture.data());
  items_.erase(items_.begin() + (index - 1));
  ShiftAfterDelete(index);
  const bool columnsChanged = UpdateScrollBar();
  const int oldEnd = layout_.firstVisible + static_cast<int>(layout_.positions.size());
  Layout();
  if (columnsChanged || layout_.firstVisible + static_cast<int>(layout_.positions.size()) != oldEnd)
    DrawItems();
  else
    RedrawFrom(index, true);
  return true;
}

// Empties the list but keeps its look and its handlers. False means there was nothing to clear,
// not even an expected count.
bool UiIconGrid::Clear() {
  if (!IsCreated() || (items_.empty() && expected_ == 0)) return false;
  EndDrag();
  if (UiScrollBar* bar = ScrollBar()) bar->Destroy();
  items_.clear();
  expected_ = 0;
  pictures_.Clear();
  hotItem_ = selected_ = 0;
  Layout();
  Redraw();
  return true;
}

std::string UiIconGrid::ItemText(int index, std::optional<std::string_view> text) {
  if (!ValidIndex(index)) return {};
  Item& item = items_[static_cast<size_t>(index - 1)];
  if (text) {
    item.caption = *text;
    // The caption cache needs no clearing here, since a new text is a new key.
    DrawItem(index, RestingState(index));
  }
  return item.caption;
}

std::vector<std::uint8_t> UiIconGrid::ItemImage(
    int index, std::optional<std::span<const std::uint8_t>> bytes) {
  if (!ValidIndex(index)) return {};
  Item& item = items_[static_cast<size_t>(index - 1)];
  if (bytes) {
    // Forget the old picture before the bytes change: assign may reuse the same memory, and the
    // cache would then take the new bytes for the old picture.
    pictures_.Forget(item.picture.data());
    item.picture.assign(bytes->begin(), bytes->end());
    DrawItem(index, RestingState(index));
  }
  return item.picture;
}

// --- properties ---

Argb UiIconGrid::BackColor(std::optional<Argb> colour) {
  if (!IsCreated()) return 0;
  if (colour) {
    backColour_ = *colour;
    Redraw();
  }
  return backColour_;
}

Argb UiIconGrid::BorderColor(std::optional<Argb> colour) {
  if (!IsCreated()) return 0;
  if (colour) {
    borderColour_ = *colour;
    Redraw();
  }
  return borderColour_;
}

UiSize UiIconGrid::IconSize(std::optional<UiSize> size) {
  if (!IsCreated()) return {};
  // A size that is not positive is ignored and the current one returned. The cells keep their
  // size, so the bar needs no update, and the caption cache notices the changed room by itself.
  if (size && PositiveSize(*size)) {
    iconSize_ = *size;
    Layout();
    if (IsRedrawEnabled()) DrawItems();
  }
  return iconSize_;
}

UiSize UiIconGrid::CellSize(std::optional<UiSize> size) {
  if (!IsCreated()) return {};
  if (size && PositiveSize(*size)) {
    cellSize_ = *size;
    // Both the number of columns and the height of the content depend on the cell size, so the bar
    // is settled before the layout.
    UpdateScrollBar();
    Layout();
    DrawItems();
  }
  return cellSize_;
}

void UiIconGrid::SetSelectHandler(UiGridSelectHandler handler) {
  selectHandler_ = std::move(handler);
}

void UiIconGrid::SetReorderHandler(UiGridReorderHandler handler) {
  reorderHandler_ = std::move(handler);
}

// --- selection and hover ---

int UiIconGrid::Selected(std::optional<int> index) {
  // Without a valid index this only reads. Passing the index already selected does redraw the cell
  // and call the handler again.
  if (!index || !IsCreated() || !ValidIndex(*index)) return selected_;
  const int old = selected_;
  selected_ = *index;
  // selected_ already holds the new item here, so the old one gets its hovered or normal look
  // back.
  if (old && old != selected_) DrawItem(old, RestingState(old));
  DrawItem(selected_, kSelected);
  // A copy: the handler may replace itself.
  if (UiGridSelectHandler handler = selectHandler_) handler(this, selected_);
  return selected_;
}

void UiIconGrid::SelectAt(int x, int y) {
  // Without a third frame a click selects nothing. Keys and direct calls of Selected do not pass
  // this test.
  if (StripFrameCount(highlightFrames_) < 3) return;
  if (const int item = ItemAt(x, y)) Selected(item);
}

void UiIconGrid::Hover(int x, int y) {
  const int c = ItemAt(x, y);
  if (c == hotItem_) return;  // a move inside the hot cell draws nothing
  const int old = hotItem_;
  // Stored before drawing, because RestingState reads it. The selected cell is skipped on both
  // sides, as its look does not change under the pointer.
  hotItem_ = c;
  if (old && old != selected_) DrawItem(old, RestingState(old));
  if (c && c != selected_) DrawItem(c, kHovered);
  if (dragWindow_) {
    // While something is dragged, entering another cell starts the hover timer with that cell as
    // its value. Moves within the cell return early above and do not restart it.
    if (c && c != selected_)
      SetControlTimer(this, kTimerHoverMove, kHoverMoveMs, c);
    else
      KillControlTimer(this, kTimerHoverMove);
  }
}

void UiIconGrid::Leave() {
  if (dragSource_) EndDrag();  // a deactivated host: the release will not come
  if (const int old = std::exchange(hotItem_, 0); old && old != selected_)
    DrawItem(old, RestingState(old));
}

// --- keys ---

bool UiIconGrid::OnKey(int key) {
  if (!HasFocus() || items_.empty()) return false;
  switch (key) {
    case VK_RETURN:
      if (selected_) RaiseAtSelected(kEventLButtonDblClk);
      return true;
    case VK_F10:
      if (!(GetKeyState(VK_SHIFT) & 0x8000)) return false;
      [[fallthrough]];
    case VK_APPS:
      if (selected_) RaiseAtSelected(kEventRButtonDown);
      return true;
    default:
      return MoveSelection(key);
  }
}

bool UiIconGrid::MoveSelection(int key) {
  if (!IsCreated() || items_.empty()) return false;
  const int c = Columns();
  if (c <= 0) return false;
  const int current = selected_;
  const int page = std::max(bounds_.height / cellSize_.height, 1) * c;
  int target = 0;
  switch (key) {
    case VK_LEFT:
      target = current - 1;
      break;
    case VK_RIGHT:
      target = current + 1;
      break;
    case VK_UP:
      target = current - c;
      break;
    case VK_DOWN:
      target = current + c;
      break;
    case VK_PRIOR:
      target = current - page;
      break;
    case VK_NEXT:
      target = current + page;
      break;
    case VK_HOME:
      target = 1;
      break;
    case VK_END:
      target = Count();
      break;
    default:
      return false;
  }
  if (current == 0) target = 1;  // nothing selected yet: any move starts at the first item
  target = std::clamp(target, 1, Count());
  ScrollIntoView(target);
  Selected(target);
  return true;
}

void UiIconGrid::OnChar(wchar_t ch) {
  // Codes below 32 are control characters such as Enter, Backspace and Escape.
  if (!HasFocus() || items_.empty() || ch < 32) return;
  const std::string typed = Narrow(std::wstring_view(&ch, 1));
  const std::uint64_t now = GetTickCount64();
  // A pause longer than kTypeAheadMs starts a new word.
  if (now - typedAt_ > kTypeAheadMs) typed_.clear();
  typedAt_ = now;
  typed_ += typed;
  // The same letter again steps to the next item starting with it; more letters refine.
  const bool repeated =
      std::all_of(typed_.begin(), typed_.end(), [&](char c) { return c == typed_[0]; });
  const std::string_view prefix =
      repeated ? std::string_view(typed_).substr(0, typed.size()) : std::string_view(typed_);
  const int count = Count();
  // The search begins after the selected item for a repeated letter and at the selected item
  // itself for a longer word, which may still match. With item 3 of 5 selected, "aa" tries 4, 5,
  // 1, 2, 3 for "a", while "ab" tries 3 first.
  const int start = repeated || selected_ == 0 ? selected_ : selected_ - 1;
  for (int step = 1; step <= count; ++step) {
    const int i = (start + step - 1) % count + 1;
    if (StartsWithFolded(items_[static_cast<size_t>(i - 1)].caption, prefix)) {
      ScrollIntoView(i);
      Selected(i);
      return;
    }
  }
}

void UiIconGrid::RaiseAtSelected(int event) {
  // The event carries the centre of the cell, so the cell must have a place in the view; if it
  // still has none, nothing is sent.
  ScrollIntoView(selected_);
  const UiRect r = CellRect(selected_);
  if (IsEmpty(r)) return;
  SendEvent(event, r.x + r.width / 2, r.y + r.height / 2);
}

// --- messages ---

void UiIconGrid::ClearFields() {
  backColour_ = borderColour_ = 0;
  iconSize_ = cellSize_ = {};
  items_.clear();
  expected_ = 0;
  pictures_.Clear();
  captions_.clear();
  highlight_ = nullptr;
  highlightFrames_.clear();
  highlightOver_ = false;
  selected_ = hotItem_ = 0;
  allowDrag_ = false;
  layout_ = {};
  selectHandler_ = nullptr;
  reorderHandler_ = nullptr;
  dragSource_ = 0;
  dragWindow_.reset();
  dragOffset_ = {};
  autoScroll_ = 0;
  typed_.clear();
  typedAt_ = 0;
}

int UiIconGrid::OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam) {
  const int x = static_cast<int>(wparam), y = static_cast<int>(lparam);
  switch (event) {
    case kEventPaint:
      // The host recomposes after the paint event; DrawItems' own recompose is not needed.
      if (IsRedrawEnabled()) {
        SuspendRedraw();
        DrawItems();
        ResumeRedraw();
      }
      break;
    case kEventMouseMove:
      // During a drag the hover is followed as well, since resting on a cell is what runs the
      // timer set in Hover.
      if (dragSource_ && allowDrag_) DragMove(x, y);
      Hover(x, y);
      break;
    case kEventMouseLeave:
      Leave();
      break;
    case kEventLButtonDown:
      Hover(x, y);
      SelectAt(x, y);
      // Asked again after SelectAt, because the select handler may have changed the selection or
      // the items. Only a press on the selected item can begin a drag.
      if (allowDrag_ && selected_ && ItemAt(x, y) == selected_) {
        const UiRect cell = CellRect(selected_);
        dragSource_ = selected_;
        // Where in the cell it was gripped: a press at (100, 60) in a cell at (85, 5) gives (15,
        // 55).
        dragOffset_ = {x - cell.x, y - cell.y};
        CaptureMouse(this);
      }
      break;
    case kEventRButtonDown:
      SelectAt(x, y);
      break;
    case kEventLButtonUp: {
      const bool dragged = dragWindow_.get() != nullptr;
      // This release ends the drag at once and is reported as handled; other releases leave a
      // running drag to the click.
      if (dragged && x == -1) {
        EndDrag();
        return 1;
      }
      // A drag dropped inside the list ends with the click that follows.
      KillControlTimer(this, kTimerAutoScroll);
      KillControlTimer(this, kTimerHoverMove);
      autoScroll_ = 0;
      // The capture is given back only if this list still holds it, so another control's capture
      // is left alone.
      if (Host() && Host()->CaptureControl() == this) ReleaseMouse(this);
      if (!dragged) dragSource_ = 0;
      break;
    }
    case kEventClick:
      if (dragWindow_) {
        EndDrag();
        return 1;  // a drag does not end in a click
      }
      dragSource_ = 0;
      break;
    case kEventKillFocus:
      if (dragSource_) EndDrag();
      break;
    case kEventKeyDown:
      // Keys the list has no use for return 0.
      return OnKey(x) ? 1 : 0;
    case kEventChar:
      OnChar(static_cast<wchar_t>(wparam));
      return HasFocus() ? 1 : 0;
    case kEventMouseWheel:
      Wheel(x);
      break;
    case kEventSize:
      UpdateScrollBar();
      Layout();
      break;
    case kEventTimer:
      // For a timer, x is its number and y the value it was set with.
      if (x == kTimerAutoScroll) AutoScrollTick(y);
      if (x == kTimerHoverMove) HoverMoveTick(y);
      break;
    case kEventDrawItem:
      DrawItem(x, y);
      break;
    case kEventDrawItems:
      DrawItems();
      break;
    case kEventLayoutItems:
      Layout();
      break;
    case kEventScrolled:
      hotItem_ = 0;  // the item under the pointer is another one now
      Layout();
      DrawItems();
      break;
    case kEventDestroy:
      // Before ClearFields, which resets the very drag fields that tell whether a drag is running.
      EndDrag();
      ClearFields();
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace voru
