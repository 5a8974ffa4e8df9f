// UiPicture: a picture inside a skinned frame, optionally stretched, faded and animated.
//
// The picture is clipped to the inside of the frame picture (a rectangle, or a rounded one
// when the frame has round corners), laid over a back colour, and the frame is drawn over
// everything as a nine-patch. A picture with several frames in time (an animated GIF) plays
// them with the delays it carries while the control is visible. The picture and the frame
// picture are borrowed: the application keeps them alive while the control shows them; the
// animation changes the picture's active frame. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/core/control.h"

namespace voru {

// The inside of a frame picture: insets from each side, and the radius of its round corners
// (0 or less: square corners).
struct FrameClip {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int radius = 0;
  friend bool operator==(const FrameClip&, const FrameClip&) = default;
};

// Finds the inside of a width x height frame picture from its pixels (pixel(x, y) gives ARGB):
// from each side a scan along the middle row or column moves inward over faint pixels (alpha
// 200 or less) and stops at the first strong pixel, or at a clear pixel once the faint shadow
// has been passed. A magenta nine-patch guide on the middle row or column moves the sampling
// line one pixel up or left.
FrameClip AnalysePictureFrame(int width, int height, const std::function<Argb(int, int)>& pixel);

class UiPicture : public UiControl {
 public:
  ~UiPicture() override;
  bool Create(UiParent parent, std::string_view name, int x, int y, int width, int height,
              Gdiplus::GpImage* image, std::optional<int> imageAlpha, bool stretch, Argb backColour,
              std::optional<Gdiplus::GpImage*> frameSkin, bool animate, std::string_view tooltip,
              std::optional<bool> visible = std::nullopt, bool disabled = false);
  void StartAnimation();
  void Draw(Gdiplus::GpImage* image, std::optional<bool> invalidate = std::nullopt);
  Gdiplus::GpImage* FrameSkin(std::optional<Gdiplus::GpImage*> picture = std::nullopt);
  Argb BackColour(std::optional<Argb> argb = std::nullopt);
  Gdiplus::GpImage* Image(std::optional<Gdiplus::GpImage*> image = std::nullopt);
  bool Stretch(std::optional<bool> flag = std::nullopt);
  bool Animate(std::optional<bool> flag = std::nullopt);

  int OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam) override;

  // Read access for tests and layout code.
  const FrameClip& Clip() const { return frameClip_; }
  const std::vector<std::int32_t>& FrameDelays() const { return frameDelays_; }
  int FrameIndex() const { return frameIndex_; }
  int ImageAlpha() const { return imageAlpha_; }
  // The interval in milliseconds the animation timer was last set to; 0 before any.
  int TimerInterval() const { return timerInterval_; }

 private:
  // Arms timer 1 with the delay of the current frame.
  void ArmTimer();
  void Advance();

  Gdiplus::GpImage* image_ = nullptr;
  bool stretch_ = false;
  bool animate_ = false;
  Gdiplus::GpImage* frameSkin_ = nullptr;
  Argb backColour_ = 0;
  std::uint8_t imageAlpha_ = 255;
  FrameClip frameClip_;
  std::vector<std::int32_t> frameDelays_;
  int frameIndex_ = 1;
  int timerInterval_ = 0;
};

}  // namespace voru
