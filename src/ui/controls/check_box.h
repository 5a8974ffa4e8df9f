// UiCheckBox: a box picture followed by a label; a press toggles it.
//
// The box strip has four frames: 1 the box, 2 the box under the pointer, 3 the box of a
// disabled control, 4 the tick, drawn over the box. The default strip is built-in picture 4;
// a strip given at creation is borrowed (the application keeps it alive). The box sits at the
// left edge, centred two pixels high, but never above the control's top, so a 20-pixel switch
// shows the whole of an 18-pixel box. Changes of the box cross-fade (animation 0); the label is
// drawn only by a full paint. The control raises no event of its own: owners read CheckState
// when they need it. It takes no focus. UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/core/control.h"
#include "ui/draw/strip.h"

namespace voru {

class UiCheckBox : public UiControl {
 public:
  ~UiCheckBox() override;
  // DrawBox states.
  static constexpr int kFullPaint = -1;
  static constexpr int kNormal = 0;
  static constexpr int kHovered = 1;
  static constexpr int kToggle = 2;

  // `strip` null takes the default strip; a strip of fewer than four frames is refused.
  bool CreateCheckBox(UiParent parent, std::string_view name, int x, int y, int width, int height,
                      std::string_view label, int checkState, const TextStyle& style,
                      Gdiplus::GpImage* strip = nullptr, std::string_view tooltip = "",
                      bool visible = true, bool disabled = false);
  // -1 paints everything (no fade); 0 the box at rest, 1 hovered, 2 toggles and shows it
  // hovered; 0 to 2 cross-fade the box's rectangle.
  void DrawBox(int state);
  // Setting redraws the whole control.
  std::string Label(std::optional<std::string_view> text = std::nullopt);
  // Setting a different value (0 or 1) redraws the box at rest; the current one draws nothing.
  int CheckState(std::optional<int> value = std::nullopt);

  int OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam) override;

  // Read access for layout code and tests.
  const UiRect& BoxRect() const { return boxRect_; }
  const StripTable& Frames() const { return frames_; }
  Gdiplus::GpImage* Strip() const { return strip_; }

 private:
  // Frame 1, or frame 3 while disabled, then the tick when checked, into boxRect.
  void DrawRestingBox(int boxFrame);
  void ClearFields();

  std::string label_;
  int checkState_ = 0;
  Gdiplus::GpImage* strip_ = nullptr;
  StripTable frames_;
  UiRect boxRect_;
};

}  // namespace voru
