// UiSlider: a horizontal track with a knob that the user drags to pick a whole value in a
// range. The skin window sets the panel's transparency with one.
//
// The skin strip has 2 to 4 frames: 1 the track (a nine-patch, stretched over the control's
// width), 2 the knob, 3 the knob under the pointer, 4 (optional) the knob pressed; the default
// is built-in picture 13, which has no pressed frame. The strip is borrowed: its owner keeps it
// alive while the slider shows it. The knob's x follows the value (KnobX); a press anywhere on
// the slider starts a drag that keeps the distance between the pointer and the knob, so the
// knob never jumps to the press. A range of one value, or a track no wider than the knob,
// leaves the knob at 0, and dragging then changes nothing. A lost capture ends the drag (the
// host reports it as a release). A value change repaints at once with the strip's last frame
// (the look of a knob just moved) and calls the change handler; look changes on hover and
// press cross-fade (animation 1). UI thread only.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "ui/core/control.h"
#include "ui/draw/gdiplus_handles.h"
#include "ui/draw/strip.h"

namespace voru {

class UiSlider;

// handler(slider, new value)
using UiSliderChangeHandler = std::function<void(UiSlider*, int)>;

class UiSlider : public UiControl {
 public:
  static constexpr int kNormal = 0;
  static constexpr int kHovered = 1;
  static constexpr int kPressed = 2;
  static constexpr int kFadeId = 1;

  ~UiSlider() override;

  // maximum: given if positive, else 100; minimum: given if positive, else 1, and at most the
  // maximum; value limited to the range. False when the base creation fails or the strip
  // (given or default) has fewer than 2 frames.
  bool CreateSlider(UiParent parent, std::string_view name, int x, int y, int width, int height,
                    int value, int minimum, int maximum, Gdiplus::GpImage* skin = nullptr,
                    bool visible = true, bool disabled = false);
  // The track, then the knob in its normal look.
  void Paint();
  // The knob in state s (frame s + 2) over the track it covers; nothing when the strip has no
  // such frame. With `animate` the change cross-fades.
  void DrawKnob(int state, bool animate);
  // After a value change: the track and the knob with the strip's last frame, recomposed.
  void RepaintAfterChange();
  // Limits v to the range; the same value returns 0 and does nothing; otherwise stores it,
  // moves the knob, repaints (unless redraw is suspended) and calls the handler.
  int Value(std::optional<int> value = std::nullopt);
  // Set when positive, not below the minimum and different; the value is lowered to it (no
  // handler call). Returns the maximum, 0 when the set was refused.
  int Maximum(std::optional<int> value = std::nullopt);
  // Set when positive, not above the maximum and different; the value is raised to it (no
  // handler call). Returns the minimum, 0 when the set was refused.
  int Minimum(std::optional<int> value = std::nullopt);
  void SetChangeHandler(UiSliderChangeHandler handler) { changeHandler_ = std::move(handler); }
  // A given strip with at least 2 frames replaces the current one and is drawn.
  Gdiplus::GpImage* Image(std::optional<Gdiplus::GpImage*> image = std::nullopt);

  int OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam) override;

  // Read access for tests and layout code.
  int KnobState() const { return knobState_; }
  const UiRect& KnobRect() const { return knobRect_; }
  const UiRect& TrackRect() const { return trackRect_; }
  int FrameCount() const { return StripFrameCount(frames_); }
  // The knob's x for a value: ceiling of the single-precision product
  // (width - knob width) / (maximum - minimum) * (value - minimum); 0 for an empty range or a
  // track no wider than the knob.
  int KnobX(int value) const;

 private:
  void Layout();
  // The travel of the knob per value step; none when the knob cannot move.
  std::optional<double> StepWidth() const;
  void Drag(int x);
  void SetKnobState(int state);
  void ClearFields();

  Gdiplus::GpImage* skin_ = nullptr;
  StripTable frames_;
  int value_ = 0;
  int minimum_ = 0;
  int maximum_ = 0;
  int knobState_ = kNormal;
  UiRect knobRect_;
  UiRect trackRect_;
  int dragOffset_ = 0;
  UiSliderChangeHandler changeHandler_;
};

}  // namespace voru
