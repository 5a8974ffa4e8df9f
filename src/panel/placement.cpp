/*
 * Two paths meet the system here. For opening, the monitors' work areas are collected, converted
 * to 96 DPI units when a scale applies, and passed with the stored rectangle to a rule that makes
 * no system call of its own. For storing, the window's restored rectangle is read in pixels, moved
 * to screen coordinates and only then divided by the scale.
 */
#include "panel/placement.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/system.h"

namespace voru {
namespace {

// Disjoint ranges give a negative difference, which counts as 0.
long Overlap(long a0, long a1, long b0, long b1) {
  return std::max(0L, std::min(a1, b1) - std::max(a0, b0));
}

// True when one work area holds a piece of the title bar large enough to grab it.
bool TitleGrabbable(const config::WindowBounds& b, const RECT& area) {
  // A left of 1850 on a work area ending at 1920 leaves 70 units, below 120, so that area does not
  // count.
  const long width = Overlap(b.left, b.left + b.width, area.left, area.right);
  const long height = Overlap(b.top, b.top + kTitleBarHeight, area.top, area.bottom);
  return width >= std::min(kGrabbableTitleWidth, b.width) && height >= kGrabbableTitleHeight;
}

// The minimum is applied last and wins: size 1000 with 700 available and minimum 800 gives 800.
int Shrunk(int size, long available, int minimum) {
  return std::max(minimum, static_cast<int>(std::min<long>(size, available)));
}

RECT InUnits(const RECT& r, float scale) {
  auto u = [scale](long v) { return std::lround(v / scale); };
  return {u(r.left), u(r.top), u(r.right), u(r.bottom)};
}

BOOL CALLBACK CollectWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM areas) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info))
    reinterpret_cast<std::vector<RECT>*>(areas)->push_back(info.rcWork);
  return TRUE;
}

bool RestoredPixels(HWND hwnd, RECT* rect) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!GetWindowPlacement(hwnd, &placement)) return false;
  *rect = placement.rcNormalPosition;
  // The restored rectangle is in work-area coordinates (for windows that are not tool windows):
  // shift it by the offset of the work area of the window's monitor.
  if (!(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)) {
    // With a 40 pixel taskbar at the monitor's top, the rectangle moves down by 40.
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(MonitorFromRect(rect, MONITOR_DEFAULTTONEAREST), &info))
      OffsetRect(rect, info.rcWork.left - info.rcMonitor.left,
                 info.rcWork.top - info.rcMonitor.top);
  }
  return true;
}

}  // namespace

config::WindowBounds PlaceOnMonitors(const config::WindowBounds& stored, SIZE screen,
                                     std::span<const RECT> workAreas, const RECT& primary) {
  config::WindowBounds b = config::PlaceMainWindow(stored, screen);
  const RECT* home = nullptr;
  for (const RECT& area : workAreas) {
    if (TitleGrabbable(b, area)) {
      home = &area;
      break;
    }
  }
  // With a home found, left and top stay as they are, so the window may still reach past that
  // area's edge.
  const RECT& area = home ? *home : primary;
  b.width = Shrunk(b.width, area.right - area.left, 800);
  b.height = Shrunk(b.height, area.bottom - area.top, 600);
  if (!home) {
    // Uses the shrunk width; a minimum wider than the area sticks out equally on both sides.
    b.left = static_cast<int>(area.left + (area.right - area.left - b.width) / 2);
    b.top = static_cast<int>(area.top + (area.bottom - area.top - b.height) / 2);
  }
  return b;
}

config::WindowBounds MainWindowPlacement(float scale) {
  std::vector<RECT> areas;
  EnumDisplayMonitors(nullptr, nullptr, &CollectWorkArea, reinterpret_cast<LPARAM>(&areas));
  MONITORINFO primary{};
  primary.cbSize = sizeof primary;
  GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &primary);
  SIZE screen = ScreenSize();
  if (scale > 0.0f && scale != 1.0f) {
    for (RECT& area : areas) area = InUnits(area, scale);
    primary.rcWork = InUnits(primary.rcWork, scale);
    screen = {std::lround(screen.cx / scale), std::lround(screen.cy / scale)};
  }
  return PlaceOnMonitors(config::StoredWindowLocation(), screen, areas, primary.rcWork);
}

bool RestoredWindowRect(HWND hwnd, RECT* rect, float scale) {
  // On failure *rect is left untouched.
  if (!RestoredPixels(hwnd, rect)) return false;
  if (scale > 0.0f && scale != 1.0f) *rect = InUnits(*rect, scale);
  return true;
}

}  // namespace voru
