// Small value types for positions and sizes in the drawing layer and the controls.
//
// Integer rectangles address pixels of canvases and pictures; float rectangles are what
// GDI+ takes for text, paths and fills. Insets are the margins of a frame picture. The
// rectangle rules (intersection, cover, hit) serve the display list and the window host.
// Plain values, copied freely, any thread.
#pragma once

#include <cstddef>

namespace voru {

struct UiSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const UiSize&, const UiSize&) = default;
};

struct UiRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

struct UiRectF {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  friend bool operator==(const UiRectF&, const UiRectF&) = default;
};

struct UiPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const UiPoint&, const UiPoint&) = default;
};

// Six floats: {left, top, right, bottom} margins plus a corner (or radius) size.
struct UiInsets {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
  float cornerX = 0;
  float cornerY = 0;
  friend bool operator==(const UiInsets&, const UiInsets&) = default;
};

// A rectangle with a width or height below 1 covers nothing: never hit, drawn or invalidated.
constexpr bool IsEmpty(const UiRect& r) {
  return r.width < 1 || r.height < 1;
}
constexpr int Right(const UiRect& r) {
  return r.x + r.width;
}
constexpr int Bottom(const UiRect& r) {
  return r.y + r.height;
}

// Left and top inclusive, right and bottom exclusive.
bool Contains(const UiRect& r, UiPoint p);
// The overlap of two rectangles; {} (empty) when they do not overlap.
UiRect Intersect(const UiRect& a, const UiRect& b);
// The smallest rectangle covering both; an empty rectangle adds nothing.
UiRect Cover(const UiRect& a, const UiRect& b);
// The part of `r` inside {0, 0, size}.
UiRect ClipToSize(const UiRect& r, UiSize size);
std::size_t Area(const UiRect& r);

}  // namespace voru
