// UiTextButton: the toolkit's own push button, drawn from built-in picture 3.
//
// Picture 3 holds five nine-patch frames: normal, hovered, pressed, a focus overlay and the
// disabled look. An optional icon and the caption are laid out as one group. Unlike UiButton
// the look needs nothing from the application. Clicks arrive as event 2002 through BindEvent.
// UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls/button.h"

namespace voru {

class UiTextButton : public UiCaptionedButton {
 public:
  ~UiTextButton() override;
  static constexpr int kNormal = 0;
  static constexpr int kHovered = 1;
  static constexpr int kPressed = 2;
  static constexpr int kDisabled = 4;

  bool Create(UiParent parent, std::string_view name, int x, int y, int width, int height,
              std::string_view caption, std::span<const std::uint8_t> icon,
              std::optional<UiSize> iconSize, std::string_view tooltip, const TextStyle& style,
              std::optional<bool> visible = std::nullopt, bool disabled = false);
  void Draw(int state, bool animate = true);

  int OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam) override;

  // The frame of picture 3 (from 1) the last Draw used for the state, and whether it laid
  // the focus overlay over it.
  int DrawnFrame() const { return drawnFrame_; }
  bool DrewFocus() const { return drewFocus_; }

 private:
  int drawnFrame_ = 0;
  bool drewFocus_ = false;
};

}  // namespace voru
