// Geometry and schedules of the control host that need no window.
//
// The frame's resize zones, the largest window size the taskbar leaves, and the step
// schedules of the background fade, the cross-fade and the tooltip. Pure functions on plain values,
// any thread; the host and the services call them so that tests can check the rules without a
// window.
#pragma once

#include <cstddef>
#include <optional>

#include "ui/draw/geometry.h"

namespace voru {

// Resize zones just inside the frame insets: 1 top-left, 2 top, 3 top-right, 4 right,
// 5 bottom-right, 6 bottom, 7 bottom-left, 8 left; 0 = none. Corners are 8 x 8 squares, the
// edges 8-pixel strips between them.
inline constexpr int kResizeBand = 8;
int ResizeZoneAt(UiPoint p, UiSize window, const UiInsets& frame);

// The largest window: the screen, less the taskbar when it sits along the bottom edge of the
// display. A taskbar elsewhere (or none) takes nothing off the height.
UiSize MaxTrackSize(UiSize screen, int displayHeight, std::optional<UiRect> taskbar);

// Background fade: the level rises by maxAlpha / 20 (in real numbers, truncated after adding)
// up to maxAlpha.
int NextFadeLevel(int level, int maxAlpha);

// Cross-fade: the new look's alpha rises by 51 per 50 ms tick; the fade ends above 254.
inline constexpr int kCrossFadeStep = 51;
inline constexpr int kCrossFadePeriodMs = 50;
inline constexpr int kCrossFadeSlots = 15;

// Tooltip: 600 ms until it appears, then 50 ms steps of 51 alpha; 7 pixels per text byte
// plus 10 wide, 22 high (14-pixel text and 8 pixels of padding).
inline constexpr int kTooltipDelayMs = 600;
inline constexpr int kTooltipStepMs = 50;
inline constexpr int kTooltipTextSize = 14;
UiSize TooltipSize(std::size_t textBytes);

}  // namespace voru
