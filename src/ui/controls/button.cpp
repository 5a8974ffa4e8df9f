/*
 * Paints a skinned button into its canvas and moves changes of look to the screen. Setters store
 * their value and ask for a redraw, while pointer events call Draw with a look state. Draw lets
 * FrameFor pick the skin frame, then paints skin, icon and caption in that order, and hands a
 * snapshot of the old canvas to the cross-fade. The icon is kept as encoded bytes and decoded when
 * it is drawn. Its left margin is derived from caption, icon size and button width, so changes to
 * the caption or icon recompute it.
 */
#include "ui/controls/button.h"

#include <algorithm>

#include "ui/core/cross_fade.h"
#include "ui/draw/draw.h"

namespace voru {

UiSize PictureBytesSize(std::span<const std::uint8_t> bytes) {
  UiImage picture = LoadImageFromBytes(bytes);
  return picture ? ImageSize(picture.get()) : UiSize{};
}

UiSize CutToSize(UiSize size, UiSize limit) {
  return {std::min(size.width, limit.width), std::min(size.height, limit.height)};
}

// With width 100, a caption 40 wide and an icon of 16 the margin is (100 - 40 - 16) / 2 = 22. At
// width 50 the result would be -3, so the icon starts at 2 instead.
int IconLeftFor(std::string_view caption, const TextStyle& style, int width, int iconWidth) {
  float captionWidth = 0;
  if (!caption.empty()) {
    // The large box keeps the button's own width from limiting the measurement. If measuring
    // fails, the caption counts as 0 wide.
    const auto box = MeasureText(caption, {0, 0, 32767, 32767}, style, Gdiplus::StringAlignmentNear,
                                 Gdiplus::StringAlignmentNear, true);
    if (box) captionWidth = box->width;
  }
  const int left = static_cast<int>((static_cast<float>(width) - captionWidth - iconWidth) / 2);
  return left <= 1 ? 2 : left;
}

bool DrawPictureBytes(Gdiplus::GpGraphics* graphics, std::span<const std::uint8_t> bytes,
                      UiRect rect) {
  if (bytes.empty()) return false;
  UiImage picture = LoadImageFromBytes(bytes);
  return picture &&
         DrawImage(graphics, picture.get(), static_cast<float>(rect.x), static_cast<float>(rect.y),
                   static_cast<float>(rect.width), static_cast<float>(rect.height));
}

// The canvas must already hold the new look, and `old` the picture from before it was painted.
void CrossFadeOrShow(UiControl* control, int animationId, std::optional<UiCanvas> old,
                     UiRect rect) {
  if (!StartCrossFade(control, animationId, std::move(old), rect))
    control->InvalidateRect(rect.x, rect.y, rect.width, rect.height);
}

// Text given before creation is dropped, and the current caption is returned either way.
std::string UiCaptionedButton::Caption(std::optional<std::string_view> text) {
  if (text && IsCreated()) {
    caption_ = *text;
    RecomputeIconLeft();
    Redraw();
  }
  return caption_;
}

std::vector<std::uint8_t> UiCaptionedButton::Icon(
    std::optional<std::span<const std::uint8_t>> bytes, std::optional<UiSize> iconSize) {
  if (!IsCreated() || (!bytes && !iconSize)) return icon_;
  if (bytes) icon_.assign(bytes->begin(), bytes->end());
  // The natural size is used only while no size is set; a later icon is drawn at the size the
  // earlier one had.
  if (!iconSize && !icon_.empty() && iconSize_ == UiSize{}) iconSize = PictureBytesSize(icon_);
  if (iconSize) {
    // IconSize asks for a redraw of its own, which is held back here in favour of the one below.
    // Redrawing resumes only if it was enabled on entry, so a caller's own suspension stays in
    // force.
    const bool redraw = IsRedrawEnabled();
    SuspendRedraw();
    IconSize(iconSize);
    if (redraw) ResumeRedraw();
  }
  RecomputeIconLeft();
  Redraw();
  return icon_;
}

UiSize UiCaptionedButton::IconSize(std::optional<UiSize> size) {
  if (size && IsCreated()) {
    iconSize_ = CutToSize(*size, {bounds_.width, bounds_.height});
    RecomputeIconLeft();
    Redraw();
  }
  return iconSize_;
}

// Virtual, so that RecomputeIconLeft and StoreCaptionAndIcon follow the button's own layout.
int UiCaptionedButton::ComputeIconLeft() {
  return IconLeftFor(caption_, style_, bounds_.width, iconSize_.width);
}

// Needs the bounds and style that UiControl::Create sets. Without icon bytes a given size is
// ignored, and size and margin keep their values.
void UiCaptionedButton::StoreCaptionAndIcon(std::string_view caption,
                                            std::span<const std::uint8_t> icon,
                                            std::optional<UiSize> iconSize) {
  caption_ = caption;
  icon_.assign(icon.begin(), icon.end());
  if (!icon_.empty()) {
    iconSize_ =
        CutToSize(iconSize.value_or(PictureBytesSize(icon_)), {bounds_.width, bounds_.height});
    iconLeft_ = ComputeIconLeft();
  }
}

void UiCaptionedButton::ClearCaptionAndIcon() {
  caption_.clear();
  icon_.clear();
  iconSize_ = {};
  iconLeft_ = 0;
}

void UiCaptionedButton::RecomputeIconLeft() {
  // Without an icon the margin is not used: the caption is centred over the whole button.
  if (!icon_.empty()) iconLeft_ = ComputeIconLeft();
}

UiButton::~UiButton() {
  Destroy();  // while the button's own members still live
}

bool UiButton::Create(UiParent parent, std::string_view name, int x, int y, int width, int height,
                      std::string_view caption, std::span<const std::uint8_t> icon,
                      std::optional<UiSize> iconSize, bool iconOnTop, Gdiplus::GpImage* skin,
                      std::string_view tooltip, const TextStyle& style, bool disabled,
                      std::optional<bool> visible) {
  // The skin is checked before the base control is created, so a refused strip leaves nothing to
  // undo.
  if (!skin || IsCreated()) return false;
  // A strip of two frames or fewer cannot show normal, hovered and pressed: no button.
  StripTable frames = SplitStrip(skin);
  if (StripFrameCount(frames) <= 2) return false;
  if (!UiControl::Create(parent, name, x, y, width, height, style, kKindButton,
                         visible.value_or(true), disabled, true, true))
    return false;
  text_ = name;
  // Must be set before StoreCaptionAndIcon, whose margin calculation reads it.
  iconOnTop_ = iconOnTop;
  skin_ = skin;
  skinFrames_ = std::move(frames);
  StoreCaptionAndIcon(caption, icon, iconSize);
  Tooltip(tooltip);
  // Sent last, when skin, caption and icon are in place for whoever handles it.
  SendEvent(kEventCreate, 0, 0);
  return true;
}

int UiButton::ComputeIconLeft() {
  return iconOnTop_ ? 0 : UiCaptionedButton::ComputeIconLeft();
}

// Hover and press outrank the disabled and toggled looks. A toggled button with four frames shows
// frame 3 at rest but 2 under the pointer; a disabled one with three frames falls back to frame 1.
// The focus rule comes last because it overrides the earlier choice.
int UiButton::FrameFor(int state) const {
  const int frames = StripFrameCount(skinFrames_);
  int frame = 1;
  if (state == kHovered) {
    frame = 2;
  } else if (state == kPressed) {
    frame = 3;
  } else if (disabled_) {
    frame = frames >= 4 ? 4 : 1;
  } else if (toggled_) {
    frame = 3;
  }
  // The focus frame replaces the resting and hovered looks; a press (by the pointer or by
  // Space) still shows as one.
  if (HasFocus() && frames > 4 && state != kPressed) frame = 5;
  return frame;
}

// An icon on top sits 5 pixels down when a caption follows, and is centred when alone. Beside the
// caption, a 16-pixel icon in a button 40 high starts at y 12.
UiPoint UiButton::IconPosition() const {
  const int w = bounds_.width, h = bounds_.height;
  if (iconOnTop_)
    return {(w - iconSize_.width) / 2, caption_.empty() ? (h - iconSize_.height) / 2 : 5};
  return {iconLeft_, (h - iconSize_.height) / 2};
}

void UiButton::Draw(int state, bool animate) {
  if (!IsCreated() || !canvas_.GetDC()) return;
  const int w = bounds_.width, h = bounds_.height;
  std::optional<UiCanvas> old;
  // Taken before anything is painted, or the fade would start from the new look.
  if (animate) old = SnapshotCanvas(this, {0, 0, w, h});
  const UiPoint icon = IconPosition();
  drawnFrame_ = FrameFor(state);
  DrawStripFrame(canvas_.GetDC(), skin_, skinFrames_, drawnFrame_, 0, 0, w, h, 255, false);
  {
    // This object lives only in the inner block, so GDI+ has finished with the canvas before the
    // fade uses it.
    CanvasGraphics graphics(canvas_);
    SetSmoothingMode(graphics.get(), Gdiplus::SmoothingModeHighQuality);
    if (!icon_.empty())
      DrawPictureBytes(graphics.get(), icon_, {icon.x, icon.y, iconSize_.width, iconSize_.height});
    if (!caption_.empty()) {
      const auto centre = Gdiplus::StringAlignmentCenter;
      if (iconOnTop_) {
        const int top = icon_.empty() ? 0 : icon.y + iconSize_.height;
        const int height = icon_.empty() ? h : h - iconSize_.height;
        DrawText(graphics.get(), caption_,
                 {0, static_cast<float>(top), static_cast<float>(w), static_cast<float>(height)},
                 style_, centre, centre, true);
      } else {
        // The caption is centred in what the icon leaves: in a button 100 wide, an icon 16 wide at
        // x 22 gives it 62 pixels from x 38.
        const int left = icon_.empty() ? 0 : icon.x + iconSize_.width;
        DrawText(graphics.get(), caption_,
                 {static_cast<float>(left), 0, static_cast<float>(w - left), static_cast<float>(h)},
                 style_, centre, centre, false);
      }
    }
  }
  // Without animate the canvas is painted but not presented from here.
  if (animate) CrossFadeOrShow(this, 1, std::move(old), {0, 0, w, h});
}

// A null picture counts as a read. Picture and frame table change together, since the table holds
// the frame positions of that one picture.
Gdiplus::GpImage* UiButton::Skin(std::optional<Gdiplus::GpImage*> skin) {
  if (skin && *skin && IsCreated()) {
    // A strip that cannot show the three basic looks is refused, as at creation.
    StripTable frames = SplitStrip(*skin);
    if (StripFrameCount(frames) > 2) {
      skin_ = *skin;
      skinFrames_ = std::move(frames);
      Redraw();
    }
  }
  return skin_;
}

bool UiButton::Toggled(std::optional<bool> flag) {
  if (flag && IsCreated()) {
    toggled_ = *flag;
    Redraw();
  }
  return toggled_;
}

// The skin is borrowed, so its pointer is dropped without freeing the picture.
void UiButton::ClearFields() {
  ClearCaptionAndIcon();
  iconOnTop_ = toggled_ = false;
  skinFrames_.clear();
  skin_ = nullptr;
  drawnFrame_ = 0;
}

int UiButton::OnMessage(int event, std::intptr_t wparam, std::intptr_t) {
  switch (event) {
    case kEventPaint:
      // A fade still running would draw its older look over this paint.
      StopCrossFade(this);
      Draw(kNormal, false);
      break;
    case kEventMouseEnter:
      Draw(kHovered, true);
      break;
    case kEventMouseLeave:
      Draw(kNormal, true);
      break;
    case kEventLButtonDown:
      Draw(kPressed, true);
      break;
    case kEventLButtonUp:
      // A wparam of -1 means the pointer was released outside, so the button goes back to rest
      // instead of hovered.
      Draw(wparam == -1 ? kNormal : kHovered, true);
      break;
    case kEventKillFocus:
      // Takes the focus frame off again.
      Redraw();
      break;
    case kEventDestroy:
      // The fade ends before the fields it was showing are cleared.
      StopCrossFade(this);
      ClearFields();
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace voru
