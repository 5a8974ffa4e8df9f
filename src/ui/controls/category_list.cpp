/*
 * Keeps a list of entries and a window of consecutive indices, firstVisible_ to lastVisible_,
 * which Layout turns into positions along the row or column. Events enter through OnMessage;
 * pointer handlers update the hot, pressed and held fields first and then draw, because LookOf and
 * ArrowLook derive each look from those fields. Drawing goes into canvas_, and the change reaches
 * the screen through a cross-fade or an invalidated rectangle. Entry indices start at 1, and 0
 * stands for none in the selection and in the pointer fields. Code that changes the entries or
 * firstVisible_ must call Layout before it draws, since ItemRect reads the stored positions.
 */
#include "ui/controls/category_list.h"

#include <algorithm>
#include <utility>

#include "ui/controls/button.h"
#include "ui/core/control_timers.h"
#include "ui/core/cross_fade.h"
#include "ui/draw/draw.h"

namespace voru {

namespace {

constexpr UiSize kDefaultIconSize{16, 16};

// Fade ids of the arrows lie far above any entry index, so an insert or delete never makes an
// entry's fade stop an arrow's (entries use their index).
constexpr int kNextArrowFade = 1 << 30;
constexpr int kPreviousArrowFade = kNextArrowFade + 1;

bool Positive(UiSize size) {
  return size.width > 0 && size.height > 0;
}

UiRectF ToF(const UiRect& r) {
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
          static_cast<float>(r.height)};
}

// The arrow picture (pointing right) decoded and turned to point along the strip.
UiImage TurnedArrow(std::span<const std::uint8_t> bytes, Gdiplus::RotateFlipType turn) {
  // Bytes that do not decode leave the picture empty; PaintArrow then shows the skin frame without
  // an arrow on it.
  UiImage picture = LoadImageFromBytes(bytes);
  if (picture && turn != Gdiplus::RotateNoneFlipNone) RotateFlip(picture.get(), turn);
  return picture;
}

}  // namespace

UiCategoryList::~UiCategoryList() {
  // Virtual calls made from here still reach this class's OnMessage; from the base destructor they
  // would not.
  Destroy();  // while the control's own members still live
}

bool UiCategoryList::CreateCategoryList(UiParent parent, std::string_view name, int x, int y,
                                        int width, int height,
                                        const UiCategoryListOptions& options) {
  // Size and skin checks come before the base creation, so a refusal here has nothing to undo. A
  // strip that already exists is refused as well.
  if (IsCreated() || !options.skin || !Positive(options.itemSize)) return false;
  const UiSize iconSize = options.iconSize.value_or(kDefaultIconSize);
  if (!Positive(iconSize)) return false;
  // One frame cannot tell a hovered entry from a normal one: no strip.
  StripTable frames = SplitStrip(options.skin);
  if (StripFrameCount(frames) < 2) return false;
  if (!UiControl::Create(parent, name, x, y, width, height, options.style, kKindCategoryList,
                         options.visible, options.disabled, true, true))
    return false;
  // Any value other than kColumn gives a row.
  direction_ = options.direction == kColumn ? kColumn : kRow;
  skin_ = options.skin;
  frames_ = std::move(frames);
  arrowBytes_.assign(options.arrow.begin(), options.arrow.end());
  // One picture serves both arrows: turned back for the previous one, and down (or up) in a
  // column.
  const bool column = direction_ == kColumn;
  nextArrow_ =
      TurnedArrow(arrowBytes_, column ? Gdiplus::Rotate90FlipNone : Gdiplus::RotateNoneFlipNone);
  previousArrow_ =
      TurnedArrow(arrowBytes_, column ? Gdiplus::Rotate270FlipNone : Gdiplus::Rotate180FlipNone);
  itemSize_ = options.itemSize;
  iconAbove_ = options.iconAbove;
  startOffset_ = options.startOffset;
  iconSize_ = iconSize;
  backColour_ = options.backColour;
  // The range 1..0 is empty. Layout then works from the sizes stored above and does nothing before
  // the base creation, so it has to come this late; the create event follows once the fields are
  // complete.
  firstVisible_ = 1;
  lastVisible_ = 0;
  Layout();
  SendEvent(kEventCreate, 0, 0);
  return true;
}

// --- geometry ---

int UiCategoryList::Length() const {
  return direction_ == kColumn ? bounds_.height : bounds_.width;
}

int UiCategoryList::ItemLength() const {
  return direction_ == kColumn ? itemSize_.height : itemSize_.width;
}

// Strictly fewer entries than fit use the whole length; from an equal count on, the arrows' 30
// pixels come off first. With length 320 and entries of 60, 320 / 60 = 5 fit: 4 entries give 5,
// while 6 entries give 290 / 60 = 4. The result may exceed Count(), and Layout cuts it.
int UiCategoryList::VisibleCount() const {
  const int item = ItemLength();
  if (!IsCreated() || item <= 0) return 0;
  const int fit = std::max(Length() / item, 0);
  if (Count() < fit) return fit;
  return std::max((Length() - kArrowReserve) / item, 0);
}

// Example: with 10 entries and room for 4, firstVisible_ is at most 10 - 4 + 1 = 7, which shows
// 7..10. With no entries the range is 1..0 and positions_ is empty. With room for none,
// lastVisible_ falls one below firstVisible_, so nothing is shown either.
void UiCategoryList::Layout() {
  if (!IsCreated()) return;
  const int fit = VisibleCount();
  // Never leave shown positions empty while entries before them are scrolled away.
  firstVisible_ = std::clamp(firstVisible_, 1, std::max(Count() - std::max(fit, 1) + 1, 1));
  lastVisible_ = std::min(firstVisible_ + fit - 1, Count());
  const int shown = std::max(lastVisible_ - firstVisible_ + 1, 0);
  // positions_ holds one point per shown entry, the first for firstVisible_. Its size is also what
  // ArrowsNeeded and ScrollBy take as the number shown.
  positions_.clear();
  for (int k = 0; k < shown; ++k) {
    if (direction_ == kColumn)
      positions_.push_back(
          {(bounds_.width - itemSize_.width) / 2, k * itemSize_.height + startOffset_});
    else
      positions_.push_back(
          {k * itemSize_.width + startOffset_, (bounds_.height - itemSize_.height) / 2});
  }
}

// The second test matters after ClearFields, which leaves the range at 1..1 with no positions:
// IsShown(1) holds there, but there is no point to read.
UiRect UiCategoryList::ItemRect(int index) const {
  if (!IsShown(index) || index - firstVisible_ >= static_cast<int>(positions_.size())) return {};
  const UiPoint p = positions_[index - firstVisible_];
  return {p.x, p.y, itemSize_.width, itemSize_.height};
}

// The arrows sit at the very end of the strip, previous before next. In a row 300 wide the
// previous one covers 270 to 285 and the next one 285 to 300; across the strip both have the
// entries' size and centring.
UiRect UiCategoryList::ArrowRect(int which) const {
  const int before = which == kPreviousArrow ? kArrowReserve : kArrowLength;
  if (direction_ == kColumn)
    return {(bounds_.width - itemSize_.width) / 2, bounds_.height - before, itemSize_.width,
            kArrowLength};
  return {bounds_.width - before, (bounds_.height - itemSize_.height) / 2, kArrowLength,
          itemSize_.height};
}

UiRect UiCategoryList::ArrowArea() const {
  return Cover(ArrowRect(kPreviousArrow), ArrowRect(kNextArrow));
}

int UiCategoryList::EntryAt(int x, int y) const {
  for (int k = firstVisible_; k <= lastVisible_; ++k)
    if (Contains(ItemRect(k), {x, y})) return k;
  return 0;
}

// Without the first test the end of a strip that shows all its entries would react as if arrows
// were there.
int UiCategoryList::ArrowAt(int x, int y) const {
  if (!ArrowsNeeded()) return 0;
  if (Contains(ArrowRect(kPreviousArrow), {x, y})) return kPreviousArrow;
  if (Contains(ArrowRect(kNextArrow), {x, y})) return kNextArrow;
  return 0;
}

// --- looks and drawing ---

int UiCategoryList::FrameFor(int index, int state) const {
  // Frames 1 and 2 need no check because creation demands two. A result of 0 makes PaintEntry
  // leave out the skin and draw only background, icon and text. The selected frame replaces the
  // normal one only: a selected entry under the pointer shows the hovered or pressed frame.
  const int frames = StripFrameCount(frames_);
  switch (state) {
    case kNormal:
      return index == selected_ && frames > 4 ? 5 : 1;
    case kHovered:
      return 2;
    case kPressed:
      return frames > 2 ? 3 : 0;
    case kDisabledLook:
      return frames > 3 ? 4 : 0;
    default:
      return 0;
  }
}

int UiCategoryList::LookOf(int index) const {
  // Index 0 needs its own test: with nothing hot and nothing pressed it would equal both fields
  // and come out as pressed.
  if (index == 0 || index != hotItem_) return kNormal;
  return index == pressedItem_ ? kPressed : kHovered;
}

int UiCategoryList::ArrowLook(int which) const {
  // Called with a real arrow number only, so unlike LookOf it needs no test for 0.
  if (which != hotArrow_) return kNormal;
  return which == heldArrow_ ? kPressed : kHovered;
}

int UiCategoryList::FadeIdOf(int which) {
  return which == kPreviousArrow ? kPreviousArrowFade : kNextArrowFade;
}

void UiCategoryList::FillBack(const UiRect& rect) {
  CanvasGraphics graphics(canvas_);
  // The clip confines the clear to this rectangle. Clearing overwrites pixels instead of blending,
  // so a transparent background colour also removes the look drawn before.
  SetClipRect(graphics.get(), ToF(rect));
  GraphicsClear(graphics.get(), backColour_);
}

void UiCategoryList::PaintEntry(int index, int state) {
  const UiRect r = ItemRect(index);
  // The empty rectangle also stops an index that is not shown, before items_ is read with it.
  if (!canvas_.GetDC() || IsEmpty(r)) return;
  FillBack(r);
  if (const int frame = FrameFor(index, state))
    DrawStripFrame(canvas_.GetDC(), skin_, frames_, frame, r.x, r.y, r.width, r.height, 255, true);
  const Entry& entry = items_[index - 1];
  // Example with an 80 x 60 entry and a 16 x 16 icon. Above its text the icon is at (32, 4) and
  // the text gets the 40 pixels from y = 20; without text the icon is centred at (32, 22). Beside
  // the text it is at (4, 22) and the text starts at x = 20, 60 wide and left-aligned.
  const bool icon = static_cast<bool>(entry.picture);
  const UiSize item = itemSize_, size = iconSize_;
  UiPoint at = iconAbove_ ? UiPoint{(item.width - size.width) / 2,
                                    entry.text.empty() ? (item.height - size.height) / 2 : 4}
                          : UiPoint{4, (item.height - size.height) / 2};
  CanvasGraphics graphics(canvas_);
  SetSmoothingMode(graphics.get(), Gdiplus::SmoothingModeHighQuality);
  if (icon)
    DrawImage(graphics.get(), entry.picture.get(), static_cast<float>(r.x + at.x),
              static_cast<float>(r.y + at.y), static_cast<float>(size.width),
              static_cast<float>(size.height));
  if (entry.text.empty()) return;
  // Without a picture the text has the whole entry; below the icon it keeps inside it.
  UiRect text = r;
  if (icon && iconAbove_) {
    text.y += at.y + size.height;
    text.height -= at.y + size.height;
  } else if (icon) {
    text.x += 4 + size.width;
    text.width -= 4 + size.width;
  }
  const auto centre = Gdiplus::StringAlignmentCenter;
  DrawText(graphics.get(), entry.text, ToF(text), style_,
           icon && !iconAbove_ ? Gdiplus::StringAlignmentNear : centre, centre, false);
}

void UiCategoryList::PaintArrow(int which, int state) {
  if (!canvas_.GetDC()) return;
  const UiRect r = ArrowRect(which);
  FillBack(r);
  // Looks 0..2 map to frames 1..3. On a strip of two frames a pressed arrow has no skin behind it,
  // but its picture is still drawn.
  if (state + 1 <= StripFrameCount(frames_))
    DrawStripFrame(canvas_.GetDC(), skin_, frames_, state + 1, r.x, r.y, r.width, r.height, 255,
                   true);
  const UiImage& arrow = which == kPreviousArrow ? previousArrow_ : nextArrow_;
  if (!arrow) return;
  CanvasGraphics graphics(canvas_);
  SetSmoothingMode(graphics.get(), Gdiplus::SmoothingModeHighQuality);
  DrawImage(graphics.get(), arrow.get(), static_cast<float>(r.x), static_cast<float>(r.y),
            static_cast<float>(r.width), static_cast<float>(r.height));
}

void UiCategoryList::Paint() {
  // Stopped before the canvas is repainted, so that no fade puts older pixels over the new
  // picture.
  StopCrossFade(this);
  if (!canvas_.GetDC()) return;
  canvas_.Clear(backColour_);
  for (int k = firstVisible_; k <= lastVisible_; ++k) PaintEntry(k, LookOf(k));
  // While the pointer is inside, the arrows belong to the look (a held arrow repaints all).
  if (inside_ && ArrowsNeeded()) {
    PaintArrow(kPreviousArrow, ArrowLook(kPreviousArrow));
    PaintArrow(kNextArrow, ArrowLook(kNextArrow));
  }
}

void UiCategoryList::DrawItem(int index, int state, std::optional<bool> animate) {
  // Index 0 passes through here harmlessly: firstVisible_ is never below 1, so it is not shown.
  // Callers rely on this and hand over an old or new entry without testing for none.
  if (!CanDraw() || !IsShown(index)) return;
  const UiRect r = ItemRect(index);
  std::optional<UiCanvas> old;
  // The snapshot has to be taken before PaintEntry, as it is the picture the fade starts from.
  // Without animation only the canvas changes, and the caller must invalidate the rectangle
  // itself.
  if (animate.value_or(true))
    old = SnapshotCanvas(this, r);
  else
    StopCrossFade(this, index);  // a fade left running would paint its old look back
  PaintEntry(index, state);
  if (animate.value_or(true)) CrossFadeOrShow(this, index, std::move(old), r);
}

void UiCategoryList::DrawScrollArrow(int state, int which) {
  if (!CanDraw() || !ArrowsNeeded()) return;
  which = which == kPreviousArrow ? kPreviousArrow : kNextArrow;
  const UiRect r = ArrowRect(which);
  std::optional<UiCanvas> old = SnapshotCanvas(this, r);
  PaintArrow(which, state);
  CrossFadeOrShow(this, FadeIdOf(which), std::move(old), r);
}

void UiCategoryList::RedrawItem(int index) {
  if (!CanDraw() || !IsShown(index)) return;
  // The event comes back through OnMessage, which draws the entry into the canvas without a fade;
  // the invalidation after it brings the result to the screen.
  SendEvent(kEventRedrawItem, index, 0);
  const UiRect r = ItemRect(index);
  InvalidateRect(r.x, r.y, r.width, r.height);
}

// --- entries ---

int UiCategoryList::InsertItem(int index, std::span<const std::uint8_t> image,
                               std::string_view text) {
  if (!IsCreated()) return 0;
  if (index == 0) index = Count() + 1;
  if (index < 1 || index > Count() + 1) return 0;
  const int oldFirst = firstVisible_, oldLast = lastVisible_;
  const bool oldArrows = ArrowsNeeded();
  Entry entry{{image.begin(), image.end()}, std::string(text), LoadImageFromBytes(image)};
  items_.insert(items_.begin() + (index - 1), std::move(entry));
  // Indices at or after the insertion point move up: with entry 3 selected, inserting at 2 or at 3
  // makes it 4, inserting at 4 leaves it. A value of 0 stays 0 because index is at least 1.
  for (int* i : {&selected_, &hotItem_, &pressedItem_})
    if (*i >= index) ++*i;
  Layout();
  RefreshAfterChange(index, oldFirst, oldLast, oldArrows);
  return index;
}

void UiCategoryList::DeleteItem(int index) {
  if (!IsCreated() || !InRange(index)) return;
  const int oldFirst = firstVisible_, oldLast = lastVisible_;
  const bool oldArrows = ArrowsNeeded();
  items_.erase(items_.begin() + (index - 1));
  // The deleted entry's selection goes with it; a later one moves down. No handler runs: the
  // application deleted it and knows.
  for (int* i : {&selected_, &hotItem_, &pressedItem_}) {
    if (*i == index)
      *i = 0;
    else if (*i > index)
      --*i;
  }
  Layout();
  RefreshAfterChange(index, oldFirst, oldLast, oldArrows);
}

void UiCategoryList::RefreshAfterChange(int from, int oldFirst, int oldLast, bool oldArrows) {
  if (!CanDraw()) return;
  // A shorter range leaves a vacated position that only a full redraw clears, and a new start or a
  // change of the arrows alters the strip beyond the entries after `from`.
  if (firstVisible_ != oldFirst || lastVisible_ < oldLast || ArrowsNeeded() != oldArrows) {
    Redraw();
    return;
  }
  // The range kept its start and lost nothing: entries from `from` on moved or appeared.
  UiRect dirty;
  // Example: an insert at 2 while 1..4 of 10 are shown redraws 2..4. A change behind the shown
  // range draws nothing.
  for (int k = std::max(from, firstVisible_); k <= lastVisible_; ++k) {
    DrawItem(k, LookOf(k), false);
    dirty = Cover(dirty, ItemRect(k));
  }
  if (!IsEmpty(dirty)) InvalidateRect(dirty.x, dirty.y, dirty.width, dirty.height);
}

std::string UiCategoryList::ItemText(int index, std::optional<std::string_view> text) {
  if (!IsCreated() || !InRange(index)) return {};
  if (text) {
    items_[index - 1].text = *text;
    RedrawItem(index);
  }
  // Read after the optional change, so a setting call returns the new text.
  return items_[index - 1].text;
}

std::vector<std::uint8_t> UiCategoryList::ItemImage(
    int index, std::optional<std::span<const std::uint8_t>> bytes) {
  if (!IsCreated() || !InRange(index)) return {};
  Entry& entry = items_[index - 1];
  if (bytes) {
    entry.bytes.assign(bytes->begin(), bytes->end());
    // Decoded again here because painting uses the stored picture, not the bytes.
    entry.picture = LoadImageFromBytes(entry.bytes);
    RedrawItem(index);
  }
  return entry.bytes;
}

// --- selection and scrolling ---

int UiCategoryList::Selected(std::optional<int> index) {
  // This does not scroll: an entry out of view is selected and the handler runs, but nothing is
  // drawn. The return value is read after the handler, so it includes a selection the handler
  // made.
  if (index && IsCreated() && InRange(*index) && *index != selected_) ChangeSelection(*index);
  return selected_;
}

void UiCategoryList::ClearSelection() {
  if (!IsCreated() || selected_ == 0) return;
  // Cleared before drawing, because FrameFor compares against selected_ and would otherwise choose
  // the selected frame again.
  const int old = std::exchange(selected_, 0);
  DrawItem(old, LookOf(old));
}

void UiCategoryList::SetSelectHandler(UiSelectHandler handler) {
  selectHandler_ = std::move(handler);
}

void UiCategoryList::ChangeSelection(int index) {
  // selected_ changes before either entry is drawn, so the old one gets its normal frame and the
  // new one its selected frame. The handler is called through a local copy, which stays valid if
  // the handler replaces selectHandler_ or the strip's destruction clears it.
  const int old = selected_;
  selected_ = index;
  DrawItem(old, LookOf(old));
  DrawItem(index, LookOf(index));
  // Last: the handler may delete entries or destroy the strip.
  if (UiSelectHandler handler = selectHandler_) handler(this, index);
}

void UiCategoryList::ScrollBy(int direction) {
  if (!IsCreated()) return;
  const int shown = static_cast<int>(positions_.size());
  if (direction == kForward) {
    // Example: 4 of 10 shown from 7 on give 7 + 4 = 11, which is past 10, so the end is reached
    // and the repeat stops.
    if (firstVisible_ + shown > Count()) {
      KillControlTimer(this, kRepeatTimer);
      return;
    }
    ++firstVisible_;
  } else if (direction == kBack) {
    if (firstVisible_ < 2) {
      KillControlTimer(this, kRepeatTimer);
      return;
    }
    --firstVisible_;
  } else {
    return;
  }
  hotItem_ = 0;  // the entries moved under the pointer; its next move finds the hot one
  Layout();
  Redraw();
}

void UiCategoryList::ScrollIntoView(int index) {
  const int fit = std::max(VisibleCount(), 1);
  // Moves the range as little as possible. With 4 shown from 1 on, entry 6 gives the limits 3..6
  // and the range becomes 3..6; with the range at 5..8, entry 3 makes it start at 3.
  const int first = std::clamp(firstVisible_, index - fit + 1, index);
  if (first == firstVisible_) return;
  firstVisible_ = first;
  hotItem_ = 0;
  Layout();
  Redraw();
}

bool UiCategoryList::StepSelection(int delta) {
  // Without a selection the first shown entry is taken, whatever delta is. In an empty strip that
  // is 1, which InRange refuses.
  const int target = selected_ ? selected_ + delta : firstVisible_;
  if (!InRange(target) || target == selected_) return false;
  // Scrolled first, since ChangeSelection draws the target only when it is shown.
  ScrollIntoView(target);
  ChangeSelection(target);
  return true;
}

// --- pointer and keys ---

void UiCategoryList::Enter() {
  inside_ = true;
  DrawScrollArrow(ArrowLook(kPreviousArrow), kPreviousArrow);
  DrawScrollArrow(ArrowLook(kNextArrow), kNextArrow);
}

void UiCategoryList::Leave() {
  KillControlTimer(this, kRepeatTimer);
  // The held state is dropped even when the pointer already counts as outside; the early return
  // below skips only the drawing.
  pressedItem_ = heldArrow_ = 0;
  if (!inside_) return;
  inside_ = false;
  const int hot = std::exchange(hotItem_, 0);
  DrawItem(hot, kNormal);
  hotArrow_ = 0;
  if (!ArrowsNeeded() || !CanDraw()) return;
  // Both arrows disappear in one fade over their common area, run under the next arrow's id. Their
  // separate fades have to end first, or they would paint an arrow back into it.
  StopCrossFade(this, kNextArrowFade);
  StopCrossFade(this, kPreviousArrowFade);
  const UiRect area = ArrowArea();
  std::optional<UiCanvas> old = SnapshotCanvas(this, area);
  FillBack(area);
  CrossFadeOrShow(this, kNextArrowFade, std::move(old), area);
}

void UiCategoryList::Hover(int x, int y) {
  // A move or press that arrives without an enter event still brings up the arrows.
  if (!inside_) Enter();
  const int arrow = ArrowAt(x, y);
  if (arrow != hotArrow_) {
    // The field is exchanged before drawing, so ArrowLook already returns normal for the arrow
    // just left. The entries below follow the same order.
    const int old = std::exchange(hotArrow_, arrow);
    if (old) DrawScrollArrow(ArrowLook(old), old);
    if (arrow) DrawScrollArrow(ArrowLook(arrow), arrow);
  }
  // Only the new look is drawn on a change, and nothing while the pointer stays put.
  const int hit = arrow ? 0 : EntryAt(x, y);
  if (hit == hotItem_) return;
  const int old = std::exchange(hotItem_, hit);
  DrawItem(old, LookOf(old));
  DrawItem(hit, LookOf(hit));
}

void UiCategoryList::Press(int x, int y) {
  Hover(x, y);  // the press point decides, whatever the last move said
  if (hotArrow_) {
    // Set before scrolling, so that a repaint caused by the scroll shows the arrow as held.
    heldArrow_ = hotArrow_;
    DrawScrollArrow(kPressed, heldArrow_);
    const int direction = heldArrow_ == kPreviousArrow ? kBack : kForward;
    ScrollBy(direction);
    // The direction travels as the timer's value and returns to ScrollBy through OnMessage. The
    // timer starts after the first step, even at an end; the next tick then finds the end and
    // stops it.
    SetControlTimer(this, kRepeatTimer, kRepeatMs, direction);
    return;
  }
  // A press beside the entries changes nothing: the selection stays what the window saved.
  if (!hotItem_) return;
  // Set before the selection changes, so that LookOf gives the pressed look there. Pressing the
  // entry already selected only draws that look and does not call the handler.
  pressedItem_ = hotItem_;
  if (hotItem_ != selected_)
    ChangeSelection(hotItem_);
  else
    DrawItem(hotItem_, kPressed);
}

void UiCategoryList::Release(int x, int y) {
  KillControlTimer(this, kRepeatTimer);
  // Both fields are emptied before drawing, so the part under the pointer falls back to its
  // hovered look.
  const int arrow = std::exchange(heldArrow_, 0);
  const int entry = std::exchange(pressedItem_, 0);
  // (-1, -1): released outside; the host sends no leave after a press, so this is the leave.
  if (x == -1 && y == -1) {
    Leave();
    return;
  }
  if (arrow) DrawScrollArrow(ArrowLook(arrow), arrow);
  DrawItem(entry, LookOf(entry));
}

int UiCategoryList::OnKeyDown(int key) {
  if (!HasFocus() || disabled_) return 0;
  const bool column = direction_ == kColumn;
  // The result is 1 only when the selection moved; at either end of the list the key gives 0.
  if (key == (column ? VK_UP : VK_LEFT)) return StepSelection(-1) ? 1 : 0;
  if (key == (column ? VK_DOWN : VK_RIGHT)) return StepSelection(1) ? 1 : 0;
  return 0;
}

void UiCategoryList::ClearFields() {
  items_.clear();
  itemSize_ = iconSize_ = {};
  skin_ = nullptr;
  frames_.clear();
  arrowBytes_.clear();
  nextArrow_.reset();
  previousArrow_.reset();
  // The range 1..1 names an entry that does not exist; ItemRect catches this through the empty
  // positions_.
  firstVisible_ = lastVisible_ = 1;
  selected_ = hotArrow_ = hotItem_ = pressedItem_ = heldArrow_ = 0;
  backColour_ = 0;
  iconAbove_ = inside_ = false;
  startOffset_ = 0;
  direction_ = kRow;
  positions_.clear();
  // The handler goes with the other fields, so a strip created again needs it set again.
  selectHandler_ = nullptr;
}

int UiCategoryList::OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam) {
  // For the pointer events these are coordinates; for a redraw x is the entry's index, and for a
  // key it is the key code.
  const int x = static_cast<int>(wparam), y = static_cast<int>(lparam);
  switch (event) {
    case kEventPaint:
      Paint();
      break;
    case kEventRedrawItem:
      DrawItem(x, LookOf(x), false);
      break;
    case kEventMouseMove:
      Hover(x, y);
      break;
    case kEventMouseEnter:
      Enter();
      break;
    case kEventMouseLeave:
      Leave();
      break;
    case kEventLButtonDown:
      Press(x, y);
      break;
    case kEventLButtonUp:
      Release(x, y);
      break;
    case kEventTimer:
      if (wparam == kRepeatTimer) ScrollBy(static_cast<int>(lparam));
      break;
    case kEventKeyDown:
      return OnKeyDown(x);
    case kEventSize:
      // Only the range and the positions are recomputed here; no drawing happens in this case.
      Layout();
      break;
    case kEventDestroy:
      ClearFields();
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace voru
