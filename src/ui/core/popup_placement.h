// Where a popup window opens: menu levels and their submenus, and later the tooltip and the
// combo box's list.
//
// A popup opens with its top-left corner at a point. When it would run past the right or the
// bottom edge of the work area of the monitor under that point, it flips to the other side:
// its right (or bottom) edge goes to a flip point (the point itself for a menu opened at the
// pointer; the far side of the parent item for a submenu, or of the box for a list). Then it
// is pushed inside the work area, so no popup is ever off that monitor; one larger than the
// work area keeps its top-left corner inside it. PlacePopup is a pure function (any thread);
// WorkAreaAt asks the system (UI thread).
#pragma once

#include "ui/draw/geometry.h"

namespace voru {

// `flip` is where the popup's right edge goes when it flips left, and its bottom edge when it
// flips up; each axis flips on its own.
UiPoint PlacePopup(UiPoint point, UiSize size, const UiRect& workArea, UiPoint flip);
// A popup that flips around the point itself.
inline UiPoint PlacePopup(UiPoint point, UiSize size, const UiRect& workArea) {
  return PlacePopup(point, size, workArea, point);
}

// The work area (the monitor less the taskbar and other docked bars) of the monitor under the
// screen point, or of the nearest monitor when no monitor holds it.
UiRect WorkAreaAt(UiPoint point);

}  // namespace voru
