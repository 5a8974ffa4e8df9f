/*
 * Works out hits, overlaps, bounds and areas of integer rectangles, with IsEmpty deciding what
 * counts as nothing.
 */
#include "ui/draw/geometry.h"

#include <algorithm>

namespace voru {

bool Contains(const UiRect& r, UiPoint p) {
  return !IsEmpty(r) && p.x >= r.x && p.y >= r.y && p.x < Right(r) && p.y < Bottom(r);
}

UiRect Intersect(const UiRect& a, const UiRect& b) {
  const int left = std::max(a.x, b.x);
  const int top = std::max(a.y, b.y);
  const UiRect r{left, top, std::min(Right(a), Right(b)) - left,
                 std::min(Bottom(a), Bottom(b)) - top};
  // Rectangles that lie apart give a negative size and touching ones give 0; both become {}.
  return IsEmpty(r) ? UiRect{} : r;
}

UiRect Cover(const UiRect& a, const UiRect& b) {
  // Empty inputs are skipped, or a {} would stretch the result to the origin.
  if (IsEmpty(a)) return IsEmpty(b) ? UiRect{} : b;
  if (IsEmpty(b)) return a;
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  return {left, top, std::max(Right(a), Right(b)) - left, std::max(Bottom(a), Bottom(b)) - top};
}

UiRect ClipToSize(const UiRect& r, UiSize size) {
  return Intersect(r, UiRect{0, 0, size.width, size.height});
}

std::size_t Area(const UiRect& r) {
  // Widened before multiplying, so the product is not computed in int.
  return IsEmpty(r) ? 0 : static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height);
}

}  // namespace voru
