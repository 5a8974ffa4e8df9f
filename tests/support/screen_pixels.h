// Pixels as tests read them: the screen's under a window, other processes' windows included, as
// the user sees them (rather than a host's own canvas), and where a canvas holds ink.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "ui/draw/canvas.h"

namespace voru::testing_support {

// An opaque copy of the screen under `window`'s rectangle.
inline UiCanvas ScreenPixelsOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  UiCanvas canvas;
  if (!canvas.Create(r.right - r.left, r.bottom - r.top)) return canvas;
  const HDC screen = GetDC(nullptr);
  BitBlt(canvas.GetDC(), 0, 0, canvas.Width(), canvas.Height(), screen, r.left, r.top, SRCCOPY);
  ReleaseDC(nullptr, screen);
  GdiFlush();
  auto* bits = static_cast<std::uint8_t*>(canvas.GetBits());
  for (int i = 0; i < canvas.Width() * canvas.Height(); ++i) bits[4 * i + 3] = 255;
  return canvas;
}

// How many pixels of a rectangle of the canvas are dark, as text is, and how many light, as a
// page's background is.
inline int PixelsWhere(const UiCanvas& canvas, const RECT& area, bool dark) {
  int count = 0;
  for (long y = std::max(0L, area.top); y < std::min<long>(canvas.Height(), area.bottom); ++y)
    for (long x = std::max(0L, area.left); x < std::min<long>(canvas.Width(), area.right); ++x) {
      const Argb p = canvas.PixelAt(static_cast<int>(x), static_cast<int>(y));
      const int sum = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
      if (dark ? sum < 3 * 110 : sum > 3 * 230) ++count;
    }
  return count;
}
inline int DarkPixels(const UiCanvas& canvas, const RECT& area) {
  return PixelsWhere(canvas, area, true);
}
inline int LightPixels(const UiCanvas& canvas, const RECT& area) {
  return PixelsWhere(canvas, area, false);
}

// Rows of the canvas (its own pixels) in which some pixel has alpha; {first, last}, or
// {-1, -1} when none.
inline std::pair<int, int> InkRows(const UiCanvas& canvas) {
  int first = -1, last = -1;
  for (int y = 0; y < canvas.PixelHeight(); ++y)
    for (int x = 0; x < canvas.PixelWidth(); ++x)
      if (canvas.PixelAt(x, y) >> 24) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return {first, last};
}

}  // namespace voru::testing_support
