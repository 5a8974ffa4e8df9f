// Geometry and schedules of the control host that need no window.
//
// The frame's resize zones, the largest window size the taskbar leaves, the step schedules of
// the background fade, the cross-fade and the tooltip, and the tooltip's size and place. Pure
// functions on plain values, any thread; the host and the services call them so that tests can
// check the rules without a window.
#pragma once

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

// Tooltip: 600 ms until it appears, then 50 ms steps of 51 alpha up to 255. Its text, 14 pixels
// high, is measured as drawn and sits inside the padding, which keeps it off the border and the
// soft shadow at the right and bottom of the background picture. One line up to the largest
// width; a longer text wraps there and the tooltip grows in height.
inline constexpr int kTooltipDelayMs = 600;
inline constexpr int kTooltipStepMs = 50;
inline constexpr int kTooltipAlphaStep = 51;
inline constexpr int kTooltipTextSize = 14;
inline constexpr int kTooltipMaxWidth = 400;
struct TooltipPadding {
  int left, top, right, bottom;
};
inline constexpr TooltipPadding kTooltipPadding{6, 4, 8, 6};
// The widest a tooltip's text is laid out before it wraps.
inline constexpr int kTooltipTextMaxWidth =
    kTooltipMaxWidth - kTooltipPadding.left - kTooltipPadding.right;
// The tooltip around text of the given size, and where that text goes inside it.
UiSize TooltipSize(UiSize text);
UiRect TooltipTextRect(UiSize text);

// Where a tooltip goes for the pointer at `pointer` (screen coordinates): its top-left corner
// just below the pointer's arrow, or above the pointer when it would cross the bottom of the
// work area, and moved left (or right) as far as it takes to stay inside the work area.
inline constexpr int kTooltipBelowPointer = 24;  // clears the arrow (about 20 pixels tall)
inline constexpr int kTooltipAbovePointer = 5;
UiPoint TooltipPosition(UiPoint pointer, UiSize tooltip, UiRect workArea);

}  // namespace voru
