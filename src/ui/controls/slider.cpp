/*
 * Turns mouse positions into a whole value and the value back into a knob position. Both ways go
 * through StepWidth, the pixels per value: KnobX multiplies by it, while Drag divides by it and
 * hands the result to Value, which limits, stores, repaints and reports. Code that changes the
 * value, range, strip or size must bring knobRect_ up to date before drawing, because the drawing
 * code reads the stored rectangles. knobState_ is both the look and the record of a drag in
 * progress.
 */
#include "ui/controls/slider.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "ui/core/cross_fade.h"
#include "ui/core/window.h"
#include "ui/draw/draw.h"

namespace voru {

UiSlider::~UiSlider() {
  Destroy();  // while the slider's own members still live
}

bool UiSlider::CreateSlider(UiParent parent, std::string_view name, int x, int y, int width,
                            int height, int value, int minimum, int maximum, Gdiplus::GpImage* skin,
                            bool visible, bool disabled) {
  if (!UiControl::Create(parent, name, x, y, width, height, TextStyle{"", 0, 0, 0, 0, 0, 0, 0},
                         kKindSlider, visible, disabled))
    return false;
  skin_ = skin ? skin : EmbeddedPicture(Picture::kSlider);
  frames_ = SplitStrip(skin_);
  if (StripFrameCount(frames_) < 2) {
    // The base control already exists at this point, so a strip without a knob frame has to take
    // it down again.
    Destroy();
    return false;
  }
  maximum_ = maximum > 0 ? maximum : 100;
  // The maximum is settled first and caps the minimum, because std::clamp needs its bounds in
  // order. A minimum of 50 with a maximum of 20 becomes the range 20..20, and the value is then
  // 20.
  minimum_ = std::min(minimum > 0 ? minimum : 1, maximum_);
  value_ = std::clamp(value, minimum_, maximum_);
  knobState_ = kNormal;
  Layout();
  SendEvent(kEventCreate, 0, 0);
  return true;
}

void UiSlider::Layout() {
  const int imageHeight = ImageHeight(skin_);
  // Track and knob keep the strip's height and are centred together: a control 30 high with a
  // strip 20 high puts both at y 5.
  trackRect_ = {0, (bounds_.height - imageHeight) / 2, bounds_.width, imageHeight};
  knobRect_ = {KnobX(value_), trackRect_.y, StripFrameWidth(frames_, 2), imageHeight};
}

std::optional<double> UiSlider::StepWidth() const {
  const int travel = bounds_.width - StripFrameWidth(frames_, 2);
  // Guards the division below and the one in Drag: a single value or no room to travel gives no
  // step at all.
  if (maximum_ <= minimum_ || travel <= 0) return std::nullopt;
  return static_cast<double>(travel) / (maximum_ - minimum_);
}

int UiSlider::KnobX(int value) const {
  const std::optional<double> step = StepWidth();
  if (!step) return 0;
  // The ceiling pairs with the truncation in Drag. With 100 pixels of travel over 1..31 the step
  // is 3.33, so value 2 sits at x 4, and dragging to 4 gives 2.2, which is 2 again; x 3 would give
  // 1.9 and fall back to 1. Narrowing to float can drop a tiny excess of the double product that
  // the ceiling would turn into a whole pixel.
  const float product = static_cast<float>(*step * (value - minimum_));
  return static_cast<int>(std::ceil(product));
}

void UiSlider::Paint() {
  if (!canvas_.GetDC()) return;
  canvas_.Clear(0);
  DrawStripFrame(canvas_.GetDC(), skin_, frames_, 1, trackRect_.x, trackRect_.y, trackRect_.width,
                 trackRect_.height, 255, false);
  DrawKnob(kNormal, false);
}

void UiSlider::DrawKnob(int state, bool animate) {
  const HDC dc = canvas_.GetDC();
  // A strip of three frames has none for kPressed (2 + 2 = 4). The knob then keeps its last look,
  // but SetKnobState has already recorded the press, so dragging still works.
  if (!dc || state + 2 > StripFrameCount(frames_)) return;
  std::optional<UiCanvas> old;
  const UiRect whole{0, 0, bounds_.width, bounds_.height};
  // Taken before any drawing, since the fade starts from this picture.
  if (animate) old = SnapshotCanvas(this, whole);
  // The track under the knob comes back first, so a knob with soft edges never piles up.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, knobRect_.x, knobRect_.y, knobRect_.x + knobRect_.width,
                    knobRect_.y + knobRect_.height);
  DrawStripFrame(dc, skin_, frames_, 1, trackRect_.x, trackRect_.y, trackRect_.width,
                 trackRect_.height, 255, false);
  RestoreDC(dc, saved);
  DrawStripFrame(dc, skin_, frames_, state + 2, knobRect_.x, knobRect_.y, knobRect_.width,
                 knobRect_.height, 255, true);
  if (animate && !StartCrossFade(this, kFadeId, std::move(old), whole)) Invalidate();
}

void UiSlider::RepaintAfterChange() {
  // Stopped first, because a running fade started from a picture with the knob at its old place.
  StopCrossFade(this, kFadeId);
  if (!canvas_.GetDC()) return;
  canvas_.Clear(0);
  DrawStripFrame(canvas_.GetDC(), skin_, frames_, 1, trackRect_.x, trackRect_.y, trackRect_.width,
                 trackRect_.height, 255, false);
  DrawStripFrame(canvas_.GetDC(), skin_, frames_, StripFrameCount(frames_), knobRect_.x,
                 knobRect_.y, knobRect_.width, knobRect_.height, 255, true);
  Invalidate();
}

int UiSlider::Value(std::optional<int> value) {
  if (!value) return value_;
  if (!IsCreated()) return 0;
  const int limited = std::clamp(*value, minimum_, maximum_);
  // Keeps a drag within one step from repainting and reporting, and ends the recursion when a
  // handler sets the value it was just given.
  if (limited == value_) return 0;
  value_ = limited;
  knobRect_.x = KnobX(value_);
  if (IsRedrawEnabled()) RepaintAfterChange();
  // Called once the value is stored and the knob moved, so the handler may read the slider or set
  // another value; the return below then gives that later value.
  if (changeHandler_) changeHandler_(this, value_);
  return value_;
}

int UiSlider::Maximum(std::optional<int> value) {
  if (!value) return maximum_;
  if (!IsCreated() || *value <= 0 || *value < minimum_ || *value == maximum_) return 0;
  maximum_ = *value;
  value_ = std::min(value_, maximum_);  // the knob stays on the track
  // The step width depends on the range, so the knob can move even when the value stays: with 200
  // pixels of travel, value 11 goes from x 20 in 1..101 to x 40 in 1..51.
  knobRect_.x = KnobX(value_);
  Redraw();
  return maximum_;
}

int UiSlider::Minimum(std::optional<int> value) {
  if (!value) return minimum_;
  if (!IsCreated() || *value <= 0 || *value > maximum_ || *value == minimum_) return 0;
  minimum_ = *value;
  value_ = std::max(value_, minimum_);
  knobRect_.x = KnobX(value_);
  Redraw();
  return minimum_;
}

Gdiplus::GpImage* UiSlider::Image(std::optional<Gdiplus::GpImage*> image) {
  if (image && *image && IsCreated()) {
    // Split into a local first, so a refused strip leaves the current skin and its frames as they
    // were.
    StripTable frames = SplitStrip(*image);
    if (StripFrameCount(frames) >= 2) {
      skin_ = *image;
      frames_ = std::move(frames);
      Layout();
      Redraw();
    }
  }
  return skin_;
}

void UiSlider::Drag(int x) {
  const std::optional<double> step = StepWidth();
  if (!step) return;  // nowhere to move
  // The x wanted for the knob: a press at 50 with the knob at 20 stores offset 30, and a move to
  // 60 then gives 30.
  const int d = x - dragOffset_;
  const int travel = bounds_.width - knobRect_.width;
  if ((d < 0 && value_ <= minimum_) || (d > travel && value_ >= maximum_)) return;
  const double target = minimum_ + d / *step;
  // Casting a double outside the int range is undefined, so the target is limited to that range
  // here; Value then limits it to the slider's own.
  Value(static_cast<int>(
      std::clamp(target, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX))));
}

void UiSlider::SetKnobState(int state) {
  knobState_ = state;
  DrawKnob(state, true);
}

void UiSlider::ClearFields() {
  skin_ = nullptr;
  frames_.clear();
  value_ = minimum_ = maximum_ = 0;
  knobState_ = kNormal;
  knobRect_ = {};
  trackRect_ = {};
  dragOffset_ = 0;
  changeHandler_ = nullptr;
}

int UiSlider::OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam) {
  const int x = static_cast<int>(wparam), y = static_cast<int>(lparam);
  switch (event) {
    case kEventPaint:
      Paint();
      break;
    case kEventMouseMove:
      // Tested before the hover cases, so a drag goes on while the pointer is off the knob.
      if (knobState_ == kPressed) {
        Drag(x);
      } else if (Contains(knobRect_, {x, y})) {
        if (knobState_ != kHovered) SetKnobState(kHovered);
      } else if (knobState_ != kNormal) {
        SetKnobState(kNormal);
      }
      break;
    case kEventMouseLeave:
      if (knobState_ != kNormal) SetKnobState(kNormal);
      break;
    case kEventLButtonDown:
      if (knobState_ != kPressed) {
        SetKnobState(kPressed);
        dragOffset_ = x - knobRect_.x;
        CaptureMouse(this);
      }
      break;
    case kEventLButtonUp:
      // Also what the host sends when the capture was lost mid-drag.
      if (knobState_ != kNormal) {
        SetKnobState(kNormal);
        dragOffset_ = 0;
        ReleaseMouse(this);
      }
      break;
    case kEventSize:
      Layout();
      break;
    case kEventDestroy:
      // The capture may belong to another control, whose drag must not end with this slider.
      if (Host() && Host()->CaptureControl() == this) ReleaseMouse(this);
      StopCrossFade(this);
      ClearFields();
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace voru
