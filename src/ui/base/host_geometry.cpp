/*
 * Does the arithmetic behind a host window: combining rectangles, finding the resize border,
 * limiting the window size, stepping fades and sizing tooltips. The functions keep no state, so
 * they can be called in any order. Empty results of Intersect and Cover become the zero rectangle,
 * so they compare equal.
 */
#include "ui/base/host_geometry.h"

#include <algorithm>

namespace voru {

// The right and bottom edges are outside, so two rectangles that touch never both claim a point.
bool Contains(const UiRect& r, UiPoint p) {
  return !IsEmpty(r) && p.x >= r.x && p.y >= r.y && p.x < Right(r) && p.y < Bottom(r);
}

UiRect Intersect(const UiRect& a, const UiRect& b) {
  const int left = std::max(a.x, b.x);
  const int top = std::max(a.y, b.y);
  const UiRect r{left, top, std::min(Right(a), Right(b)) - left,
                 std::min(Bottom(a), Bottom(b)) - top};
  return IsEmpty(r) ? UiRect{} : r;
}

// An empty operand is ignored, which lets callers build up a dirty area starting from UiRect{}.
UiRect Cover(const UiRect& a, const UiRect& b) {
  if (IsEmpty(a)) return IsEmpty(b) ? UiRect{} : b;
  if (IsEmpty(b)) return a;
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  return {left, top, std::max(Right(a), Right(b)) - left, std::max(Bottom(a), Bottom(b)) - top};
}

UiRect ClipToSize(const UiRect& r, UiSize size) {
  return Intersect(r, UiRect{0, 0, size.width, size.height});
}

// Widened before multiplying, so a large area does not overflow int.
std::size_t Area(const UiRect& r) {
  return IsEmpty(r) ? 0 : static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height);
}

int ResizeZoneAt(UiPoint p, UiSize window, const UiInsets& frame) {
  const int left = static_cast<int>(frame.left);
  const int top = static_cast<int>(frame.top);
  const int right = window.width - static_cast<int>(frame.right);
  const int bottom = window.height - static_cast<int>(frame.bottom);
  const int b = kResizeBand;
  // Below two bands the corners would overlap; at exactly two the edge zones are empty and only
  // corners hit.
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
  // Only a taskbar along the bottom shortens the window: display height 1080 with the bar at y
  // 1040 takes 40 off.
  if (taskbar && taskbar->y > 0 && Bottom(*taskbar) >= displayHeight && taskbar->y < displayHeight)
    size.height = screen.height - (displayHeight - taskbar->y);
  return size;
}

int NextFadeLevel(int level, int maxAlpha) {
  const int next = static_cast<int>(static_cast<double>(level) + maxAlpha / 20.0);
  // At least one level per tick, or a maxAlpha below 20 would stay at 0 for ever.
  return std::min(std::max(next, level + 1), maxAlpha);
}

// Runs the real steps, so truncation counts: 255 rises by 12 a tick and needs 22 ticks, not 20.
int FadeTicks(int maxAlpha) {
  int ticks = 0;
  for (int level = 0; level < maxAlpha; level = NextFadeLevel(level, maxAlpha)) ++ticks;
  return ticks;
}

// Two bytes count as one text size of width; 8 bytes give four text sizes plus 10.
UiSize TooltipSize(std::size_t textBytes) {
  const double width = static_cast<double>(textBytes) / 2.0 * kTooltipTextSize + 10.0;
  return {static_cast<int>(width), kTooltipTextSize + 8};
}

}  // namespace voru
