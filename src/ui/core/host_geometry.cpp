/*
 * Computes window hit zones, size limits, fade levels and tooltip rectangles from plain values,
 * keeping no state. Tooltip placement adds its pointer offsets and leaves flipping and clamping to
 * PlacePopup.
 */
#include "ui/core/host_geometry.h"

#include <algorithm>

#include "ui/core/popup_placement.h"

namespace voru {

int ResizeZoneAt(UiPoint p, UiSize window, const UiInsets& frame) {
  const int left = static_cast<int>(frame.left);
  const int top = static_cast<int>(frame.top);
  const int right = window.width - static_cast<int>(frame.right);
  const int bottom = window.height - static_cast<int>(frame.bottom);
  const int b = kResizeBand;
  // Below 16 pixels either way opposite corners would overlap and the inner lengths go negative,
  // so no zone is reported.
  if (right - left < 2 * b || bottom - top < 2 * b) return 0;
  const int innerW = right - left - 2 * b;
  const int innerH = bottom - top - 2 * b;
  const UiRect zones[8] = {
      {left, top, b, b},                  // 1 top-left
      {left + b, top, innerW, b},         // 2 top
      {right - b, top, b, b},             // 3 top-right
      {right - b, top + b, b, innerH},    // 4 right
      {right - b, bottom - b, b, b},      // 5 bottom-right
      {left + b, bottom - b, innerW, b},  // 6 bottom
      {left, bottom - b, b, b},           // 7 bottom-left
      {left, top + b, b, innerH},         // 8 left
  };
  for (int i = 0; i < 8; ++i) {
    if (Contains(zones[i], p)) return i + 1;
  }
  return 0;
}

UiSize MaxTrackSize(UiSize screen, int displayHeight, std::optional<UiRect> taskbar) {
  UiSize size = screen;
  // Needs a bar that starts below the top and reaches the bottom: on a 1080-high display, one at y
  // 1040 takes 40 off the height.
  if (taskbar && taskbar->y > 0 && Bottom(*taskbar) >= displayHeight && taskbar->y < displayHeight)
    size.height = screen.height - (displayHeight - taskbar->y);
  return size;
}

int NextFadeLevel(int level, int maxAlpha) {
  const int next = static_cast<int>(static_cast<double>(level) + maxAlpha / 20.0);
  // With maxAlpha 255 the levels run 0, 12, 24, 36; below 20 the truncated step would be zero, so
  // level + 1 keeps the fade moving.
  return std::min(std::max(next, level + 1), maxAlpha);
}

UiSize TooltipSize(UiSize text) {
  const TooltipPadding& pad = kTooltipPadding;
  return {text.width + pad.left + pad.right, text.height + pad.top + pad.bottom};
}

UiRect TooltipTextRect(UiSize text) {
  return {kTooltipPadding.left, kTooltipPadding.top, text.width, text.height};
}

// With the work area ending at 1040, a pointer at y 1000 and height 24 would reach 1048, so the
// bottom goes to 995.
UiPoint TooltipPosition(UiPoint pointer, UiSize tooltip, UiRect workArea) {
  // Near the right edge it moves left (its right edge goes to the work area's); near the
  // bottom it flips above the pointer.
  return PlacePopup({pointer.x, pointer.y + kTooltipBelowPointer}, tooltip, workArea,
                    {Right(workArea), pointer.y - kTooltipAbovePointer});
}

}  // namespace voru
