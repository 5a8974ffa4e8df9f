// UiButton: the image-skinned button; its look is a strip supplied by the application.
//
// The strip has at least three frames (normal, hovered, pressed); a fourth is the disabled look
// and a fifth the focused look. Frames are nine-patches stretched to the button. The button
// can carry an icon (beside or above its caption) and act as a toggle: a toggled button rests
// on its pressed frame. Each change of look cross-fades. The skin picture is borrowed: the
// application keeps it alive while the button exists. Clicks arrive as event 2002 through
// BindEvent. UI thread only.
//
// The icon helpers below are shared with UiTextButton, which lays out its icon the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/control.h"
#include "ui/draw/strip.h"

namespace voru {

// The natural size of a picture given as bytes; {0, 0} when it cannot be decoded.
UiSize PictureBytesSize(std::span<const std::uint8_t> bytes);
// `size` with each dimension cut to the limit's.
UiSize CutToSize(UiSize size, UiSize limit);
// (width - caption width - icon width) / 2, truncated; 1 or less becomes 2. The caption is
// measured on one line in `style`.
int IconLeftFor(std::string_view caption, const TextStyle& style, int width, int iconWidth);
// Decodes the picture for this call only and draws it into the rectangle; false when it
// cannot be decoded.
bool DrawPictureBytes(Gdiplus::GpGraphics* graphics, std::span<const std::uint8_t> bytes,
                      UiRect rect);

// What UiButton and UiTextButton share: a caption, an optional icon with its size as drawn,
// and the icon's left margin, which follows the caption, the icon and the button's width.
class UiCaptionedButton : public UiControl {
 public:
  // Setting recomputes the icon's margin and redraws.
  std::string Caption(std::optional<std::string_view> text = std::nullopt);
  // Setting redraws; a first icon given without a size takes its natural size.
  std::vector<std::uint8_t> Icon(std::optional<std::span<const std::uint8_t>> bytes = std::nullopt,
                                 std::optional<UiSize> iconSize = std::nullopt);
  // Each dimension is cut to the button's; redraws.
  UiSize IconSize(std::optional<UiSize> size = std::nullopt);
  virtual int ComputeIconLeft();
  // Push buttons: Space clicks the focused one.
  bool ClicksOnSpace() const override { return true; }

  int IconLeft() const { return iconLeft_; }

 protected:
  // At creation: stores caption and icon; the icon takes the given size or its natural one.
  void StoreCaptionAndIcon(std::string_view caption, std::span<const std::uint8_t> icon,
                           std::optional<UiSize> iconSize);
  void ClearCaptionAndIcon();
  void RecomputeIconLeft();

  std::string caption_;
  UiSize iconSize_;
  std::vector<std::uint8_t> icon_;
  int iconLeft_ = 0;
};

class UiButton : public UiCaptionedButton {
 public:
  ~UiButton() override;
  // Look states of Draw.
  static constexpr int kNormal = 0;
  static constexpr int kHovered = 1;
  static constexpr int kPressed = 2;

  bool Create(UiParent parent, std::string_view name, int x, int y, int width, int height,
              std::string_view caption, std::span<const std::uint8_t> icon,
              std::optional<UiSize> iconSize, bool iconOnTop, Gdiplus::GpImage* skin,
              std::string_view tooltip, const TextStyle& style, bool disabled,
              std::optional<bool> visible = std::nullopt);
  // Paints the canvas in a look state; with animate the change cross-fades onto the screen.
  void Draw(int state, bool animate);
  Gdiplus::GpImage* Skin(std::optional<Gdiplus::GpImage*> skin = std::nullopt);
  bool Toggled(std::optional<bool> flag = std::nullopt);
  // Only for an icon beside the caption; 0 for one on top.
  int ComputeIconLeft() override;

  int OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam) override;

  // Read access for layout code and tests.
  bool IconOnTop() const { return iconOnTop_; }
  const StripTable& SkinFrames() const { return skinFrames_; }
  // The skin frame (from 1) the last Draw put on the canvas.
  int DrawnFrame() const { return drawnFrame_; }

 private:
  // Which skin frame a look state shows, with the disabled, toggled and focus rules.
  int FrameFor(int state) const;
  UiPoint IconPosition() const;
  void ClearFields();

  Gdiplus::GpImage* skin_ = nullptr;
  bool iconOnTop_ = false;
  bool toggled_ = false;
  StripTable skinFrames_;
  int drawnFrame_ = 0;
};

// A look change goes to the screen through a cross-fade from `old`; when no fade can run the
// new look is shown at once.
void CrossFadeOrShow(UiControl* control, int animationId, std::optional<UiCanvas> old, UiRect rect);

}  // namespace voru
