#include "ui/core/popup_placement.h"

#include <windows.h>

#include <algorithm>

namespace voru {

namespace {

// One axis: the start at `at`, or ending at `flip` when it would pass the area's end; then
// inside the area, the start winning when the length is larger than the area.
int PlaceAlong(int at, int length, int areaStart, int areaLength, int flip) {
  const int areaEnd = areaStart + areaLength;
  int start = at + length > areaEnd ? flip - length : at;
  start = std::min(start, areaEnd - length);
  return std::max(start, areaStart);
}

}  // namespace

UiPoint PlacePopup(UiPoint point, UiSize size, const UiRect& workArea, UiPoint flip) {
  return {PlaceAlong(point.x, size.width, workArea.x, workArea.width, flip.x),
          PlaceAlong(point.y, size.height, workArea.y, workArea.height, flip.y)};
}

UiRect WorkAreaAt(UiPoint point) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  HMONITOR monitor = MonitorFromPoint(POINT{point.x, point.y}, MONITOR_DEFAULTTONEAREST);
  if (!monitor || !GetMonitorInfoW(monitor, &info)) {
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    info.rcWork = area;
  }
  const RECT& r = info.rcWork;
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

}  // namespace voru
