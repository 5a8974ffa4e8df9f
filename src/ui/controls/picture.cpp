/*
 * A picture control that draws an image inside a frame and plays animated images. Create measures
 * how far the frame skin reaches inwards, and Draw clips the back colour and image to that area
 * before laying the skin on top. StartAnimation loads the frame delays and arms a timer; each tick
 * goes through OnMessage to Advance, which selects the next frame, draws it and arms the timer
 * again. Image and skin are borrowed pointers that must stay valid while the control holds them.
 */
#include "ui/controls/picture.h"

#include <algorithm>
#include <cstring>

#include "ui/core/control_timers.h"
#include "ui/draw/draw.h"
#include "ui/draw/window_frame.h"

namespace voru {

namespace {

constexpr int kAnimationTimer = 1;

}  // namespace

FrameClip AnalysePictureFrame(int width, int height, const std::function<Argb(int, int)>& pixel) {
  FrameClip clip;
  if (width <= 0 || height <= 0) return clip;
  const auto [row, column] = SamplingLines(width, height, pixel);
  // Where a scan stops; one past the picture when it runs off it.
  auto scan = [](int from, int step, int count, const std::function<Argb(int)>& at) {
    // A scan without a stop counts the whole side as frame: for a width of 10 the left scan gives
    // 10, the right one 9 - 10 = -1, and so right = 10 - 1 + 1 = 10.
    return ScanFrameEdge(from, step, count, at).value_or(from + step * count);
  };
  // The inner lambda copies y because it runs after the outer one has returned, when a reference
  // to y would dangle.
  auto alongRow = [&](int y) { return [&, y](int x) { return pixel(x, y); }; };
  auto alongColumn = [&](int x) { return [&, x](int y) { return pixel(x, y); }; };
  clip.left = scan(0, 1, width, alongRow(row));
  clip.right = width - 1 - scan(width - 1, -1, width, alongRow(row));
  clip.top = scan(0, 1, height, alongColumn(column));
  clip.bottom = height - 1 - scan(height - 1, -1, height, alongColumn(column));
  // Follows the body's topmost row, where a rounded corner pushes the first body pixel inwards. A
  // stop at 8 gives a radius of 5; a stop at 3 or less gives none, and Draw uses a plain
  // rectangle. The clamp covers a top scan that ran off the picture.
  clip.radius = scan(0, 1, width, alongRow(std::clamp(clip.top, 0, height - 1))) - 3;
  return clip;
}

UiPicture::~UiPicture() {
  Destroy();  // while the picture's own members still live
}

bool UiPicture::Create(UiParent parent, std::string_view name, int x, int y, int width, int height,
                       Gdiplus::GpImage* image, std::optional<int> imageAlpha, bool stretch,
                       Argb backColour, std::optional<Gdiplus::GpImage*> frameSkin, bool animate,
                       std::string_view tooltip, std::optional<bool> visible, bool disabled) {
  if (!UiControl::Create(parent, name, x, y, width, height, TextStyle{"", 0, 0, 0, 0, 0, 0, 0},
                         kKindPicture, visible.value_or(true), disabled, true, false))
    return false;
  image_ = image;
  // Here a null skin means the built-in frame too, whereas FrameSkin stores null as given.
  frameSkin_ = frameSkin && *frameSkin ? *frameSkin : EmbeddedPicture(Picture::kPictureFrame);
  Gdiplus::GpImage* skin = frameSkin_;
  frameClip_ = AnalysePictureFrame(ImageWidth(skin), ImageHeight(skin),
                                   [skin](int px, int py) { return ImagePixel(skin, px, py); });
  backColour_ = backColour;
  stretch_ = stretch;
  animate_ = animate;
  // Clamped before the cast, as 300 would otherwise wrap to 44.
  imageAlpha_ = static_cast<std::uint8_t>(std::clamp(imageAlpha.value_or(255), 0, 255));
  Tooltip(tooltip);
  // Counted from 1, and set before StartAnimation because ArmTimer looks up the delay by it.
  frameIndex_ = 1;
  StartAnimation();
  SendEvent(kEventCreate, 0, 0);
  return true;
}

// Clears animate_ when the image cannot be played, so Animate(true) can return false.
void UiPicture::StartAnimation() {
  if (!animate_ || !IsCreated()) return;
  if (FrameCount(image_, kTimeDimension) < 2) {
    animate_ = false;
    return;
  }
  frameDelays_.clear();
  if (const auto delays = GetPropertyItem(image_, kPropertyFrameDelay)) {
    // Each delay takes 4 bytes; an incomplete one at the end is dropped, so 42 bytes give 10
    // delays and the copy stays inside the data.
    frameDelays_.resize(delays->value.size() / 4);
    if (!frameDelays_.empty())
      std::memcpy(frameDelays_.data(), delays->value.data(), frameDelays_.size() * 4);
  }
  if (frameDelays_.empty()) {
    animate_ = false;  // frames without timing cannot be played
    return;
  }
  if (IsShownChain()) ArmTimer();  // a hidden picture starts when it is shown
}

// Needs a non-empty frameDelays_, which both callers check. A frame beyond the table gets the
// first delay. GDI+ gives delays in hundredths of a second, so 5 becomes 50 ms and 0 becomes 10
// ms.
void UiPicture::ArmTimer() {
  const std::size_t at = static_cast<std::size_t>(frameIndex_ - 1);
  const int delay = at < frameDelays_.size() ? frameDelays_[at] : frameDelays_.front();
  // Pictures that ask for no delay at all would otherwise spin the timer at its minimum.
  timerInterval_ = std::max(delay, 1) * 10;
  SetControlTimer(this, kAnimationTimer, timerInterval_, 0);
}

void UiPicture::Advance() {
  if (frameDelays_.empty()) return;
  frameIndex_ += 1;
  // Wraps at the number of delays, not of image frames: three delays play 1, 2, 3, 1.
  if (frameIndex_ > static_cast<int>(frameDelays_.size())) frameIndex_ = 1;
  SelectFrame(image_, kTimeDimension, frameIndex_ - 1);
  Draw(image_, true);
  // Armed anew for each frame, since each may have its own delay.
  ArmTimer();
}

void UiPicture::Draw(Gdiplus::GpImage* image, std::optional<bool> invalidate) {
  if (!canvas_.GetDC()) return;
  const int w = bounds_.width, h = bounds_.height;
  canvas_.Clear(0);
  {
    CanvasGraphics graphics(canvas_);
    SetSmoothingMode(graphics.get(), Gdiplus::SmoothingModeHighQuality);
    const FrameClip& c = frameClip_;
    const UiRectF inside{static_cast<float>(c.left), static_cast<float>(c.top),
                         static_cast<float>(w - c.right - c.left),
                         static_cast<float>(h - c.bottom - c.top)};
    UiPath path = NewPath();
    if (c.radius <= 0)
      AddPathRectangle(path.get(), inside);
    else
      AddRoundRect(path.get(), inside.x, inside.y, inside.width, inside.height,
                   static_cast<float>(c.radius));
    SetClipPath(graphics.get(), path.get());
    // Clearing respects the clip, so canvas pixels outside the path stay transparent.
    GraphicsClear(graphics.get(), backColour_);
    if (image) {
      const UiSize natural = ImageSize(image);
      // Unstretched, the image keeps its own size from the top left corner and the clip cuts what
      // is too large. Stretched, it fills the whole bounds, so its rim falls outside the clip.
      const UiSize size = stretch_ ? UiSize{w, h} : natural;
      DrawImageFaded(graphics.get(), image, 0, 0, static_cast<float>(size.width),
                     static_cast<float>(size.height), imageAlpha_);
    }
  }
  DrawNinePatch(canvas_.GetDC(), frameSkin_, 0, 0, w, h);
  if (invalidate.value_or(false)) Invalidate();
}

Gdiplus::GpImage* UiPicture::FrameSkin(std::optional<Gdiplus::GpImage*> picture) {
  if (!IsCreated()) return nullptr;
  // An absent value only reads, while a null pointer is a value and is stored. The clip measured
  // in Create stays in force.
  if (picture) {
    frameSkin_ = *picture;
    Redraw();
  }
  return frameSkin_;
}

Argb UiPicture::BackColour(std::optional<Argb> argb) {
  if (!IsCreated()) return 0;
  if (argb) {
    backColour_ = *argb;
    Redraw();
  }
  return backColour_;
}

Gdiplus::GpImage* UiPicture::Image(std::optional<Gdiplus::GpImage*> image) {
  if (!IsCreated()) return nullptr;
  if (image) {
    // Stopped first, so no tick steps the new image with the old image's delays.
    KillControlTimer(this, kAnimationTimer);
    image_ = *image;
    // A new picture plays from its first frame.
    frameIndex_ = 1;
    SelectFrame(image_, kTimeDimension, 0);
    Redraw();
    // Does nothing if an earlier still image cleared animate_; Animate(true) turns it on again.
    StartAnimation();
  }
  return image_;
}

bool UiPicture::Stretch(std::optional<bool> flag) {
  if (!IsCreated()) return false;
  if (flag) {
    stretch_ = *flag;
    Redraw();
  }
  return stretch_;
}

bool UiPicture::Animate(std::optional<bool> flag) {
  if (!IsCreated()) return false;
  if (flag && *flag) {
    animate_ = true;
    frameIndex_ = 1;
    StartAnimation();
  } else if (flag) {
    // No frame is selected here, so the picture stays on the one it had reached.
    animate_ = false;
    KillControlTimer(this, kAnimationTimer);
    if (IsRedrawEnabled()) Redraw();
  }
  return animate_;
}

int UiPicture::OnMessage(int event, std::intptr_t wparam, std::intptr_t) {
  switch (event) {
    case kEventPaint:
      Draw(image_);
      break;
    case kEventTimer:
      if (wparam == kAnimationTimer) Advance();
      break;
    // frameIndex_ is kept while hidden, so playing goes on from the same frame.
    case kEventShow:
      if (wparam)
        StartAnimation();
      else
        KillControlTimer(this, kAnimationTimer);
      break;
    case kEventDestroy:
      image_ = nullptr;
      frameSkin_ = nullptr;
      backColour_ = 0;
      stretch_ = animate_ = false;
      frameIndex_ = 0;
      // With no delays left, a late timer tick returns at once from Advance.
      frameDelays_.clear();
      timerInterval_ = 0;
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace voru
