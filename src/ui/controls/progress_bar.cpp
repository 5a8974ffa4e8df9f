/*
 * Cuts a skin strip into one PNG per frame and draws a bar from them: the track over the full
 * length, then a fill on top whose length follows the value. CreateProgressBar splits the strip
 * before it creates the base control, then stores the range and the sizes measured from the
 * frames, which FillLength and Paint read later. A new value is stored and followed by a redraw,
 * and a paint event reaches Paint through OnMessage. The destroy event empties the frames, after
 * which Paint returns early.
 */
#include "ui/controls/progress_bar.h"

#include <algorithm>

#include "ui/draw/draw.h"

namespace voru {

namespace {

// The strip's frames as separate PNG pictures, turned clockwise for a vertical bar (the
// track's right end becomes its bottom end).
std::vector<std::vector<std::uint8_t>> SplitIntoFrames(std::span<const std::uint8_t> strip,
                                                       bool vertical) {
  std::vector<std::vector<std::uint8_t>> frames;
  UiImage image = LoadImageFromBytes(strip);
  if (!image) return frames;
  const StripTable table = SplitStrip(image.get());
  const int height = ImageHeight(image.get());
  for (int frame = 1; frame <= StripFrameCount(table); ++frame) {
    // Frames count from 1 but the table from 0, so entry frame - 1 is the left edge of this frame.
    UiImage piece =
        CloneArea(image.get(), {table[frame - 1], 0, StripFrameWidth(table, frame), height});
    if (!piece) return {};
    // The turn swaps the sides: a 30 x 10 frame becomes 10 x 30, so its length along the bar is
    // then its height.
    if (vertical) RotateFlip(piece.get(), Gdiplus::Rotate90FlipNone);
    frames.push_back(EncodePng(piece.get()));
    // One failed frame discards the whole list, so the caller gets a complete set or none.
    if (frames.back().empty()) return {};
  }
  return frames;
}

}  // namespace

UiProgressBar::~UiProgressBar() {
  // In the base destructor a virtual call would no longer reach this class's OnMessage, and
  // frames_ would be gone.
  Destroy();  // while the bar's own members still live
}

bool UiProgressBar::CreateProgressBar(UiParent parent, std::string_view name, int x, int y,
                                      int width, int height, int value, std::optional<int> minimum,
                                      int maximum, int vertical,
                                      std::span<const std::uint8_t> strip, bool visible,
                                      bool disabled) {
  const bool isVertical = vertical > 0;
  // Done before the base creation, so an unusable strip returns false with no control created.
  auto frames = SplitIntoFrames(strip.empty() ? EmbeddedPictureBytes(Picture::kProgressBar) : strip,
                                isVertical);
  if (frames.empty()) return false;
  if (!UiControl::Create(parent, name, x, y, width, height, TextStyle{"", 0, 0, 0, 0, 0, 0, 0},
                         kKindProgressBar, visible, disabled, true, false))
    return false;
  maximum_ = maximum > 0 ? maximum : 1;
  // Limited by the maximum as given, then by 0: maximum 50 with minimum 80 stores 50, and maximum
  // -5 stores 0 beside a maximum_ of 1.
  minimum_ = std::max(std::min(maximum, minimum.value_or(0)), 0);
  value_ = std::min(std::max(value, 0), maximum_);
  vertical_ = isVertical ? 1 : 0;
  frames_ = std::move(frames);
  const UiImage track = LoadImageFromBytes(frames_[0]);
  // Measured on the already turned frame, hence height for length and width for thickness on a
  // vertical bar.
  minFill_ = isVertical ? ImageHeight(track.get()) : ImageWidth(track.get());
  thickness_ = isVertical ? ImageWidth(track.get()) : ImageHeight(track.get());
  tipLength_ = frames_.size() >= 3 ? TipLength(frames_[2], isVertical) : 0;
  // Sent last, so whoever handles the event finds the fields filled.
  SendEvent(kEventCreate, 0, 0);
  return true;
}

int UiProgressBar::TipLength(std::span<const std::uint8_t> frame, bool vertical) {
  const UiImage image = LoadImageFromBytes(frame);
  if (!image) return 0;
  Gdiplus::GpImage* picture = image.get();
  const int w = ImageWidth(picture), h = ImageHeight(picture);
  // A guide column has magenta top and bottom pixels; a guide row magenta end pixels.
  const int lines = vertical ? h : w;
  for (int i = lines - 1; i >= 0; --i) {
    const bool guide = vertical ? ImagePixel(picture, 0, i) == kNinePatchGuide &&
                                      ImagePixel(picture, w - 1, i) == kNinePatchGuide
                                : ImagePixel(picture, i, 0) == kNinePatchGuide &&
                                      ImagePixel(picture, i, h - 1) == kNinePatchGuide;
    // In a frame 20 wide with its last guide at column 14 the result is 12; guides further from
    // the far end are not reached.
    if (guide) return i - 2;
  }
  return 0;
}

int UiProgressBar::FillLength() const {
  const int length = vertical_ ? bounds_.height : bounds_.width;
  if (length <= 0) return 0;
  // 64-bit from here on, so neither the subtraction nor value times length can overflow an int.
  const std::int64_t range = std::int64_t{maximum_} - minimum_;
  // An empty range has no proportion to show: nothing, or all from the maximum on.
  if (range <= 0) return value_ >= maximum_ ? length : 0;
  // With value 30, range 100 and length 200 the fill is 60. Value 1 gives 2, which a minFill_ of
  // 12 raises to 12; value 150 gives 300, cut to 200 below.
  std::int64_t fill = std::int64_t{value_} * length / range;
  if (value_ > 0 && fill < minFill_) fill = minFill_;
  return static_cast<int>(std::clamp<std::int64_t>(fill, 0, length));
}

int UiProgressBar::Value(std::optional<int> value) {
  // Before creation a new value is ignored and the stored one returned.
  if (value && IsCreated()) {
    value_ = *value;
    Redraw();
  }
  return value_;
}

void UiProgressBar::Paint() {
  // Reset first, so a paint that returns early or draws no fill reports 0.
  drawnFillFrame_ = 0;
  if (!canvas_.GetDC() || frames_.empty()) return;
  canvas_.Clear(0);
  const HDC dc = canvas_.GetDC();
  const int w = bounds_.width, h = bounds_.height;
  const int fill = FillLength();
  // Frame 3 shows while the fill's end stays more than the tip length from the far end.
  auto fillFrame = [&](int length) {
    if (frames_.size() < 3) return 2;
    // With length 200 and tip length 12, a fill of 188 still takes frame 3 and 189 takes frame 2.
    return fill > length - tipLength_ ? 2 : 3;
  };
  if (!vertical_) {
    DrawNinePatchBytes(dc, frames_[0], 0, 0, w, h);
    if (fill > 0 && frames_.size() >= 2) {
      drawnFillFrame_ = fillFrame(w);
      DrawNinePatchBytes(dc, frames_[drawnFillFrame_ - 1], 0, 0, fill, h);
    }
    return;
  }
  // A vertical track keeps the strip's thickness, centred across the bar.
  const int across = std::min(w, thickness_);
  // A bar 20 wide with a track 8 thick starts at 6; a bar narrower than the track uses its whole
  // width from 0.
  const int x0 = (w - across) / 2;
  DrawNinePatchBytes(dc, frames_[0], x0, 0, across, h);
  if (fill > 0 && frames_.size() >= 2) {
    drawnFillFrame_ = fillFrame(h);
    DrawNinePatchBytes(dc, frames_[drawnFillFrame_ - 1], x0, 0, across, fill);
  }
}

int UiProgressBar::OnMessage(int event, std::intptr_t, std::intptr_t) {
  switch (event) {
    case kEventPaint:
      Paint();
      break;
    case kEventDestroy:
      minimum_ = value_ = maximum_ = vertical_ = 0;
      minFill_ = tipLength_ = thickness_ = drawnFillFrame_ = 0;
      frames_.clear();
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace voru
