/*
 * Lays out, draws and runs a scroll bar made of two arrows, a track and a thumb, all cut from one
 * skin strip. LayOutScrollBar turns size, range and position into rectangles kept in layout_, and
 * both drawing and hit testing read them from there, so Relayout has to follow a change to any of
 * these. Mouse and timer events come in through OnMessage; wheel steps, repeats and drags all end
 * in StepBy and then Position, which moves the thumb and calls the change handler. Hover and press
 * changes redraw single parts with a cross-fade, while a moving thumb is drawn at once.
 */
#include "ui/controls/scroll_bar.h"

#include <algorithm>
#include <cmath>

#include "ui/controls/button.h"
#include "ui/core/control_timers.h"
#include "ui/core/cross_fade.h"
#include "ui/core/window.h"
#include "ui/draw/draw.h"

namespace voru {

namespace {

// The first skin frame of each part (its normal look); hovered and pressed follow it.
constexpr int kPartFrame[] = {0, 2, 5, 8};
// Optional frames 11 and up hold the grip, in the same order of looks as the parts.
constexpr int kGripFrame = 11;
// The thumb's pressed look, 8 + 2, is the last frame a bar cannot do without.
constexpr int kMinimumFrames = 10;
constexpr int kDefaultMaximum = 100;
constexpr int kDefaultStep = 10;

// Guards the index into kPartFrame, whose entry 0 belongs to no part.
bool IsPart(int part) {
  return part >= UiScrollBar::kFirstArrow && part <= UiScrollBar::kThumb;
}

}  // namespace

UiScrollBar::~UiScrollBar() {
  // Destroy has to run here, as the base destructor could no longer reach this class's OnMessage.
  Destroy();  // while the control's own members still live
}

UiScrollBarLayout LayOutScrollBar(UiSize size, bool horizontal, const StripTable& frames,
                                  int imageHeight, int minimum, int maximum, int position) {
  UiScrollBarLayout out;
  const int arrowWidth = StripFrameWidth(frames, 2);
  const int arrowHeight = imageHeight;
  const int thumbFrameWidth = StripFrameWidth(frames, 8);
  if (horizontal) {
    const int y = (size.height - arrowHeight) / 2;
    out.firstArrow = {0, y, arrowWidth, arrowHeight};
    out.secondArrow = {size.width - arrowWidth, y, arrowWidth, arrowHeight};
    // Two arrows longer than the bar would make this negative; 0 leaves no track and no travel.
    out.trackLength = std::max(size.width - 2 * arrowWidth, 0);
    out.track = {arrowWidth, y, out.trackLength, arrowHeight};
  } else {
    const int x = (size.width - arrowWidth) / 2;
    out.firstArrow = {x, 0, arrowWidth, arrowHeight};
    out.secondArrow = {x, size.height - arrowHeight, arrowWidth, arrowHeight};
    out.trackLength = std::max(size.height - 2 * arrowHeight, 0);
    out.track = {x, arrowHeight, arrowWidth, out.trackLength};
  }
  // The thumb shows the visible part L of L + R; a track shorter than the smallest thumb is
  // filled by it. The travel is what the rounded thumb leaves of the track, so the thumb ends
  // exactly at the track's end at the maximum.
  const long long track = out.trackLength;
  const long long range = std::max(static_cast<long long>(maximum) - minimum, 0LL);
  // The smallest thumb is one unstretched frame: its width when horizontal, the strip's height
  // when vertical.
  const int smallest = horizontal ? thumbFrameWidth : arrowHeight;
  int length = 0;
  if (track + range > 0)
    length = static_cast<int>(std::llround(static_cast<double>(track) * track / (track + range)));
  // The track limit is applied last and so wins over the smallest size. Track 200 and range 100
  // give a thumb of 133 and a travel of 67; range 10000 gives 4, which is raised to the smallest
  // size.
  length = std::min(std::max(length, smallest), out.trackLength);
  out.travel = out.trackLength - length;
  long long offset = 0;
  // Skips the division for an empty range, and the thumb stays at the start of the track.
  if (range > 0 && out.travel > 0) {
    // With travel 67 and range 100, a position 50 above the minimum puts the thumb 33 pixels into
    // the track.
    offset = (static_cast<long long>(position) - minimum) * out.travel / range;
    offset = std::clamp(offset, 0LL, static_cast<long long>(out.travel));
  }
  if (horizontal) {
    out.thumb = {out.track.x + static_cast<int>(offset), out.firstArrow.y, length, arrowHeight};
  } else {
    // The thumb's frame may differ in width from the arrow's, so it is centred on the arrow's
    // column.
    out.thumb = {out.firstArrow.x + (arrowWidth - thumbFrameWidth) / 2,
                 out.track.y + static_cast<int>(offset), thumbFrameWidth, length};
  }
  return out;
}

bool UiScrollBar::CreateScrollBar(UiParent parent, std::string_view name, int x, int y, int width,
                                  int height, const UiScrollBarOptions& options) {
  // A second creation is refused and leaves the existing bar as it is.
  if (IsCreated()) return false;
  const int orientation = options.orientation == kHorizontal ? kHorizontal : kVertical;
  Gdiplus::GpImage* skin = options.skin;
  if (!skin)
    skin = EmbeddedPicture(orientation == kHorizontal ? Picture::kScrollHorizontal
                                                      : Picture::kScrollVertical);
  // A strip without the three parts in their three looks cannot show a bar.
  StripTable frames = SplitStrip(skin);
  if (StripFrameCount(frames) < kMinimumFrames) return false;
  if (!UiControl::Create(parent, name, x, y, width, height, TextStyle{}, kKindScrollBar,
                         options.visible, options.disabled, true, false))
    return false;
  orientation_ = orientation;
  // Only the pointer is kept, and ClearFields drops it without freeing, so a caller's skin must
  // outlive its use here.
  skin_ = skin;
  frames_ = std::move(frames);
  minimum_ = std::max(options.minimum.value_or(1), 1);
  // A maximum that is missing or below the minimum becomes 100. The next line covers a minimum
  // above that: minimum 150 without a maximum gives the range 150 to 150.
  maximum_ = options.maximum && *options.maximum >= minimum_ ? *options.maximum : kDefaultMaximum;
  maximum_ = std::max(maximum_, minimum_);
  position_ = std::clamp(options.position.value_or(minimum_), minimum_, maximum_);
  // A step below 1 falls back to 10. Unlike Step, this does not limit it to the range.
  step_ = options.step && *options.step >= 1 ? *options.step : kDefaultStep;
  // Needs the skin, frames, range and position set above, and comes before the create event so
  // that a handler sees a finished layout.
  Relayout();
  SendEvent(kEventCreate, 0, 0);
  return true;
}

UiRect UiScrollBar::PartRect(int part) const {
  switch (part) {
    case kFirstArrow:
      return layout_.firstArrow;
    case kSecondArrow:
      return layout_.secondArrow;
    case kThumb:
      return layout_.thumb;
    default:
      return {};
  }
}

int UiScrollBar::PartState(int part) const {
  if (!IsPart(part)) return kNormal;
  // Pressed wins over hovered, so a held part keeps its pressed look under the pointer.
  if (part == pressedPart_) return kPressed;
  return part == hoverPart_ ? kHovered : kNormal;
}

int UiScrollBar::PartAt(int x, int y) const {
  // The arrows are tested before the thumb, so they win where a very short bar makes the parts
  // overlap. The bare track gives 0.
  for (int part = kFirstArrow; part <= kThumb; ++part)
    if (Contains(PartRect(part), {x, y})) return part;
  return 0;
}

int UiScrollBar::ThumbEnd() const {
  return IsHorizontal() ? Right(layout_.thumb) : Bottom(layout_.thumb);
}

// Changes rectangles only; the callers that need a new picture draw afterwards.
void UiScrollBar::Relayout() {
  layout_ = LayOutScrollBar({bounds_.width, bounds_.height}, IsHorizontal(), frames_,
                            ImageHeight(skin_), minimum_, maximum_, position_);
}

void UiScrollBar::DrawTrack() {
  const UiRect& t = layout_.track;
  if (!IsEmpty(t))
    DrawStripFrame(canvas_.GetDC(), skin_, frames_, 1, t.x, t.y, t.width, t.height, 255, false);
}

void UiScrollBar::DrawPartFrame(int part, int state, bool sourceAlpha) {
  const UiRect r = PartRect(part);
  // An empty rectangle, as for a thumb on a track of length 0, draws nothing.
  if (!IsEmpty(r))
    DrawStripFrame(canvas_.GetDC(), skin_, frames_, kPartFrame[part] + state, r.x, r.y, r.width,
                   r.height, 255, sourceAlpha);
}

void UiScrollBar::DrawGrip(int state) {
  const UiRect& t = layout_.thumb;
  if (!HasGrip() || IsEmpty(t)) return;
  // The grip takes the thumb's look, so both change together.
  const int frame = kGripFrame + state;
  const int frameWidth = StripFrameWidth(frames_, frame);
  const int imageHeight = ImageHeight(skin_);
  // Centred along the thumb at its natural size and stretched across it: a horizontal thumb at 40,
  // 60 wide, puts a grip 10 wide at 65.
  const UiRect grip = IsHorizontal()
                          ? UiRect{t.x + (t.width - frameWidth) / 2, t.y, frameWidth, t.height}
                          : UiRect{t.x, t.y + (t.height - imageHeight) / 2, t.width, imageHeight};
  CanvasGraphics graphics(canvas_);
  // A plain stretch of the frame; nearest pixels keep the marker columns beside it out.
  SetInterpolationMode(graphics.get(), Gdiplus::InterpolationModeNearestNeighbor);
  // Half-pixel offset makes nearest-neighbour sampling work from pixel centres; without it the
  // picture would shift by half a pixel and could pick up a neighbouring column.
  SetPixelOffsetMode(graphics.get(), Gdiplus::PixelOffsetModeHalf);
  const auto f = [](int v) { return static_cast<float>(v); };
  DrawImageRect(graphics.get(), skin_, {f(grip.x), f(grip.y), f(grip.width), f(grip.height)},
                {f(frames_[frame - 1]), 0, f(frameWidth), f(imageHeight)});
}

void UiScrollBar::Paint() {
  if (!IsCreated() || !canvas_.GetDC()) return;
  // Everything is redrawn in its final state, so a fade still under way has nothing left to show.
  StopCrossFade(this);
  canvas_.Clear(0);
  DrawTrack();
  // The thumb comes last of the parts because it lies on the track, and the grip goes on top of
  // it.
  for (int part = kFirstArrow; part <= kThumb; ++part) DrawPartFrame(part, PartState(part), true);
  DrawGrip(PartState(kThumb));
}

void UiScrollBar::DrawPart(int part, int state) {
  if (!IsCreated() || !canvas_.GetDC() || !IsPart(part)) return;
  state = std::clamp(state, kNormal, kPressed);
  const UiRect r = PartRect(part);
  if (IsEmpty(r)) return;
  // Must be taken before anything is drawn, as it holds the old look the fade starts from.
  std::optional<UiCanvas> old = SnapshotCanvas(this, r);
  if (part == kThumb) {
    // Redrawing the track wipes the old thumb before the new look is laid over it.
    DrawTrack();
    DrawPartFrame(part, state, true);
    DrawGrip(state);
  } else {
    DrawPartFrame(part, state, false);
  }
  CrossFadeOrShow(this, part, std::move(old), r);
}

// The version for a thumb that has moved: no fade, because old and new pictures lie at different
// places. Layout must already be up to date. Redrawing the whole track removes the thumb from its
// former place.
void UiScrollBar::DrawThumb(int state) {
  if (!IsCreated() || !canvas_.GetDC()) return;
  state = std::clamp(state, kNormal, kPressed);
  // Only the thumb's fade ends; one running on an arrow may go on.
  StopCrossFade(this, kThumb);
  DrawTrack();
  DrawPartFrame(kThumb, state, true);
  DrawGrip(state);
  // Only the track changes: the arrows are not recomposed.
  const UiRect& t = layout_.track;
  InvalidateRect(t.x, t.y, t.width, t.height);
}

void UiScrollBar::SetChangeHandler(UiScrollHandler handler) {
  changeHandler_ = std::move(handler);
}

int UiScrollBar::Position(std::optional<int> value) {
  if (!value || !IsCreated()) return position_;
  const int p = std::clamp(*value, minimum_, maximum_);
  // 0 means nothing changed and cannot be mistaken for a position, since the minimum is at least
  // 1. At 100 in a range of 1 to 100, setting 150 is limited to 100 and returns 0.
  if (p == position_) return 0;
  position_ = p;
  Relayout();
  DrawThumb(PartState(kThumb));
  // A copy: the handler may replace itself or destroy the bar.
  if (UiScrollHandler handler = changeHandler_) handler(this, p);
  // Returns the local value, since after the handler the bar's members may be gone.
  return p;
}

int UiScrollBar::Maximum(std::optional<int> value) {
  // A maximum below the minimum is raised to it, and Minimum limits its value to 1 up to the
  // maximum, so 1 <= minimum_ <= maximum_ holds.
  if (value && IsCreated()) SetRange(minimum_, std::max(*value, minimum_));
  return maximum_;
}

int UiScrollBar::Minimum(std::optional<int> value) {
  if (value && IsCreated()) SetRange(std::clamp(*value, 1, maximum_), maximum_);
  return minimum_;
}

void UiScrollBar::SetRange(int minimum, int maximum) {
  if (minimum == minimum_ && maximum == maximum_) return;
  minimum_ = minimum;
  maximum_ = maximum;
  // A position outside the new range moves to its nearest end without a call to the change
  // handler: at 80, a maximum of 50 gives 50.
  position_ = std::clamp(position_, minimum_, maximum_);
  Relayout();
  DrawThumb(PartState(kThumb));
}

int UiScrollBar::Step(std::optional<int> value) {
  if (!IsCreated()) return 0;
  if (value) {
    const long long range = static_cast<long long>(maximum_) - minimum_;
    // At least 1 and at most the range; for an empty range the upper limit is raised to 1, as
    // clamp needs its limits in order.
    step_ = static_cast<int>(std::clamp<long long>(*value, 1, std::max(range, 1LL)));
  }
  return step_;
}

void UiScrollBar::SetHover(int part) {
  if (part == hoverPart_) return;
  const int old = hoverPart_;
  // Stored before drawing, so the fields already agree with the looks drawn below.
  hoverPart_ = part;
  // A pressed part is left out on both sides: it keeps its pressed look while the pointer leaves
  // and returns.
  if (old && old != pressedPart_) DrawPart(old, kNormal);
  if (part && part != pressedPart_) DrawPart(part, kHovered);
}

void UiScrollBar::Press(int x, int y) {
  if (pressedPart_ || dragging_) EndPress(hoverPart_);  // a press whose release was lost
  const int part = PartAt(x, y);
  const int along = Along(x, y);
  if (part != hoverPart_) {  // a press that came without a move to it
    const int old = hoverPart_;
    hoverPart_ = part;
    if (old) DrawPart(old, kNormal);
  }
  if (part) {
    pressedPart_ = part;
    DrawPart(part, kPressed);
  }
  // The part number doubles as the timer's number, and value 0 tells RepeatTick that an arrow is
  // held rather than the track.
  if (part == kFirstArrow || part == kSecondArrow) SetControlTimer(this, part, kRepeatMs, 0);
  // A thumb that fills the track has nowhere to go, so it shows as pressed but starts no drag.
  if (part == kThumb && layout_.travel > 0) {
    dragging_ = true;
    CaptureMouse(this);
  }
  // The distance from pointer to thumb start, kept so the thumb does not jump to the pointer: a
  // thumb at 50 pressed at 58 gives -8.
  dragOffset_ = ThumbStart() - along;
  if (part) return;
  // The track pages towards the pressed point until the thumb covers it.
  if (along >= ThumbEnd())
    SetControlTimer(this, kSecondArrow, kRepeatMs, along);
  else if (along < ThumbStart())
    SetControlTimer(this, kFirstArrow, kRepeatMs, along);
}

// Ends a press or a drag; `hover` is the part now under the pointer, 0 for none. The fields are
// reset before drawing so that PartState no longer reports the held part as pressed.
void UiScrollBar::EndPress(int hover) {
  const int held = pressedPart_;
  const int old = hoverPart_;
  pressedPart_ = 0;
  dragging_ = false;
  KillControlTimer(this, kFirstArrow);
  KillControlTimer(this, kSecondArrow);
  // Released only while this bar still holds it, so another control's capture is left alone.
  if (Host() && Host()->CaptureControl() == this) ReleaseMouse(this);
  hoverPart_ = hover;
  if (held) DrawPart(held, PartState(held));
  // The conditions here and below keep a part from being drawn twice. Holding the thumb and
  // letting go over an arrow draws the thumb normal and then the arrow hovered.
  if (old && old != held && old != hover) DrawPart(old, kNormal);
  if (hover && hover != held && hover != old) DrawPart(hover, kHovered);
}

void UiScrollBar::StepBy(long long delta) {
  // The sum is made in 64 bits and limited before the cast, so a step near the end of the int
  // range cannot wrap.
  Position(static_cast<int>(std::clamp<long long>(position_ + delta, minimum_, maximum_)));
}

void UiScrollBar::RepeatTick(int timer, int value) {
  // Value 0: an arrow, which steps to the end of the range; else the pressed point on the track,
  // which stops the paging once the thumb covers it.
  if (timer == kFirstArrow) {
    // ThumbStart is read anew on each tick, so paging ends at the first tick that finds the thumb
    // start at or before the pressed point.
    if (value != 0 && value >= ThumbStart())
      KillControlTimer(this, kFirstArrow);
    else
      StepBy(-static_cast<long long>(step_));
  } else if (timer == kSecondArrow) {
    if (value != 0 && value < ThumbEnd())
      KillControlTimer(this, kSecondArrow);
    else
      StepBy(step_);
  }
}

void UiScrollBar::Drag(int x, int y) {
  if (layout_.travel <= 0) return;
  const int trackStart = IsHorizontal() ? layout_.track.x : layout_.track.y;
  // How far the thumb's start should lie from the track's start. It comes from the pointer's place
  // and not from the last move, so rounding does not add up over a drag.
  const long long moved = static_cast<long long>(Along(x, y)) + dragOffset_ - trackStart;
  const long long range = static_cast<long long>(maximum_) - minimum_;
  // Turns pixels back into a position: moved 33 of travel 67 in a range of 1 to 101 gives 1 + 49 =
  // 50. The current position is subtracted because StepBy takes a difference, and it also limits a
  // pointer dragged past either end.
  StepBy(minimum_ + moved * range / layout_.travel - position_);
}

void UiScrollBar::ClearFields() {
  minimum_ = maximum_ = position_ = step_ = orientation_ = 0;
  skin_ = nullptr;
  frames_.clear();
  changeHandler_ = nullptr;
  hoverPart_ = pressedPart_ = 0;
  layout_ = {};
  dragOffset_ = 0;
  dragging_ = false;
}

int UiScrollBar::OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam) {
  // Coordinates for mouse events, but for a timer event the timer's number and its value.
  const int x = static_cast<int>(wparam), y = static_cast<int>(lparam);
  switch (event) {
    case kEventPaint:
      Paint();
      break;
    case kEventMouseMove:
      // Hover is left alone during a drag, so passing over an arrow does not light it.
      if (dragging_)
        Drag(x, y);
      else
        SetHover(PartAt(x, y));
      break;
    case kEventMouseLeave:
      // Also what a deactivated host sends while a part is held: the press ends.
      EndPress(0);
      break;
    case kEventLButtonDown:
      Press(x, y);
      break;
    case kEventLButtonUp:
      // A release at -1, -1 counts as being over no part.
      EndPress(x == -1 && y == -1 ? 0 : PartAt(x, y));
      break;
    case kEventTimer:
      RepeatTick(x, y);
      break;
    case kEventMouseWheel:
      // 1: away from the user, towards the minimum; 2: towards the maximum; nothing else.
      if (wparam == 1) StepBy(-static_cast<long long>(step_));
      if (wparam == 2) StepBy(step_);
      break;
    case kEventSize:
      Relayout();
      break;
    case kEventDestroy:
      // Comes before the fields are cleared, so a bar destroyed in mid-drag does not keep the
      // mouse.
      if (Host() && Host()->CaptureControl() == this) ReleaseMouse(this);
      ClearFields();
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace voru
