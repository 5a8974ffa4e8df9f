// UiProgressBar: a track and a fill whose length follows a value, drawn from a skin strip.
//
// Strip frames (from 1): 1 the track, 2 the fill, 3 (optional) the fill while its end is more
// than the tip length away from the far end, so a strip can give the fill a round tip only
// where it meets the end of the track. The strip is split once, at creation, into one PNG per
// frame (rotated a quarter turn for a vertical bar, whose fill grows downwards); the default
// strip is built-in picture 22. The value is kept as given, also outside the range; only the
// drawn fill is limited to the bar. The bar takes no mouse input and no focus. The update
// window shows the download's progress in one. UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ui/core/control.h"

namespace voru {

class UiProgressBar : public UiControl {
 public:
  ~UiProgressBar() override;

  // maximum: at least 1 (else 1); minimum: at most the maximum and at least 0 (a missing one
  // counts as 0); value: at least 0 and at most the maximum; vertical: 0 or 1. `strip` empty
  // takes the default strip. False when the base creation fails or the strip has no frame.
  bool CreateProgressBar(UiParent parent, std::string_view name, int x, int y, int width,
                         int height, int value, std::optional<int> minimum, int maximum,
                         int vertical, std::span<const std::uint8_t> strip = {},
                         bool visible = true, bool disabled = false);
  // Full repaint into the canvas.
  void Paint();
  // The fill's length along the bar: value · length / (maximum − minimum), at least the first
  // frame's length for a value above 0, and never beyond the bar's ends. With maximum equal
  // to minimum the bar is empty below the maximum and full from it on.
  int FillLength() const;
  // Setting stores the value as given (not clamped) and redraws.
  int Value(std::optional<int> value = std::nullopt);
  // The tip length of a fill frame: scanning from the far end (the right edge; the bottom edge
  // for a frame of a vertical bar, `vertical` true), the first column (row) whose end pixels
  // are opaque magenta nine-patch guides gives its index minus 2; 0 when there is none.
  static int TipLength(std::span<const std::uint8_t> frame, bool vertical = false);

  int OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam) override;

  // Read access for layout code and tests.
  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }
  bool IsVertical() const { return vertical_ != 0; }
  int MinFill() const { return minFill_; }
  int TipLengthOfStrip() const { return tipLength_; }
  const std::vector<std::vector<std::uint8_t>>& Frames() const { return frames_; }
  // The frame (from 1) the last Paint drew as the fill; 0 for none.
  int DrawnFillFrame() const { return drawnFillFrame_; }

 private:
  int minimum_ = 0;
  int value_ = 0;
  int maximum_ = 0;
  int vertical_ = 0;
  std::vector<std::vector<std::uint8_t>> frames_;
  int minFill_ = 0;
  int tipLength_ = 0;
  int thickness_ = 0;  // the track's natural size across the bar
  int drawnFillFrame_ = 0;
};

}  // namespace voru
