/*
 * Draws the whole button anew for each mouse event instead of storing a current look. Draw stacks
 * the layers in a fixed order: the frame for the state, the focus overlay, the icon, then the
 * caption. Mouse events fade from the previous picture to the new one, while a paint event ends
 * any fade and shows the normal look at once.
 */
#include "ui/controls/text_button.h"

#include "ui/controls/button.h"
#include "ui/core/cross_fade.h"
#include "ui/draw/draw.h"

namespace voru {

namespace {
// Frames count from 1 and Draw uses state + 1, so states 0 to 2 give frames 1 to 3 and kDisabled
// (4) gives 5. Frame 4 is skipped that way and serves only as the overlay.
constexpr int kFocusFrame = 4;
}  // namespace

UiTextButton::~UiTextButton() {
  Destroy();  // while the button's own members still live
}

bool UiTextButton::Create(UiParent parent, std::string_view name, int x, int y, int width,
                          int height, std::string_view caption, std::span<const std::uint8_t> icon,
                          std::optional<UiSize> iconSize, std::string_view tooltip,
                          const TextStyle& style, std::optional<bool> visible, bool disabled) {
  if (!UiControl::Create(parent, name, x, y, width, height, style, kKindTextButton,
                         visible.value_or(true), disabled, true, true))
    return false;
  StoreCaptionAndIcon(caption, icon, iconSize);
  Tooltip(tooltip);
  // Sent last, so whoever handles it finds the caption, icon and tooltip in place.
  SendEvent(kEventCreate, 0, 0);
  return true;
}

void UiTextButton::Draw(int state, bool animate) {
  if (!IsCreated() || !canvas_.GetDC()) return;
  const int w = bounds_.width, h = bounds_.height;
  std::optional<UiCanvas> old;
  if (animate) old = SnapshotCanvas(this, {0, 0, w, h});
  Gdiplus::GpImage* picture = EmbeddedPicture(Picture::kTextButton);
  const StripTable& frames = EmbeddedStrip(Picture::kTextButton);
  // Overrides the caller's state, so mouse events cannot make a disabled button look active.
  if (disabled_) state = kDisabled;
  drawnFrame_ = state + 1;
  DrawStripFrame(canvas_.GetDC(), picture, frames, drawnFrame_, 0, 0, w, h, 255, false);
  drewFocus_ = HasFocus();
  if (drewFocus_)
    DrawStripFrame(canvas_.GetDC(), picture, frames, kFocusFrame, 0, 0, w, h, 255, true);
  {
    // Scoped so that the GDI+ object is gone before the cross-fade uses the canvas.
    CanvasGraphics graphics(canvas_);
    SetSmoothingMode(graphics.get(), Gdiplus::SmoothingModeHighQuality);
    const bool hasIcon = !icon_.empty();
    if (hasIcon)
      DrawPictureBytes(graphics.get(), icon_,
                       {iconLeft_, (h - iconSize_.height) / 2, iconSize_.width, iconSize_.height});
    if (!caption_.empty()) {
      // The caption is centred in the room right of the icon: an icon 16 wide at 20 in a button
      // 100 wide leaves 36 to 100.
      const float x0 = hasIcon ? static_cast<float>(iconLeft_ + iconSize_.width) : 0.0f;
      DrawText(graphics.get(), caption_, {x0, 0, static_cast<float>(w) - x0, static_cast<float>(h)},
               style_, Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentCenter, true);
    }
  }
  if (animate) CrossFadeOrShow(this, 1, std::move(old), {0, 0, w, h});
}

int UiTextButton::OnMessage(int event, std::intptr_t, std::intptr_t) {
  switch (event) {
    case kEventPaint:
      StopCrossFade(this, 1);
      Draw(kNormal, false);
      break;
    case kEventMouseEnter:
      Draw(kHovered);
      break;
    case kEventMouseLeave:
    case kEventLButtonUp:  // after a click the button rests, even under the pointer
      Draw(kNormal);
      break;
    case kEventLButtonDown:
      Draw(kPressed);
      break;
    case kEventKillFocus:
      // The overlay is part of the canvas, so losing it takes a new drawing.
      Redraw();
      break;
    case kEventDestroy:
      StopCrossFade(this, 1);
      ClearCaptionAndIcon();
      // 0 stands for nothing drawn, as real frames start at 1.
      drawnFrame_ = 0;
      drewFocus_ = false;
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace voru
