// Nine-patch pictures: insets drawn into the picture itself as magenta guide lines.
//
// A guide column has magenta (kNinePatchGuide) top and bottom pixels; a guide row has magenta
// leftmost and rightmost pixels. Guides at x1 < x2 and y1 < y2 give the insets L = x1,
// R = W - x2 - 1, T = y1, B = H - y2 - 1; the guide lines themselves are never drawn. Missing
// column guides make L = W (a vertical three-slice), missing row guides T = H (a horizontal
// three-slice); a picture without guides is simply stretched. The pieces are copied with
// AlphaBlend from a scratch canvas. UI thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>

#include "ui/draw/canvas.h"
#include "ui/draw/colour.h"
#include "ui/draw/gdiplus_handles.h"
#include "ui/draw/geometry.h"

namespace voru {

inline constexpr Argb kNinePatchGuide = 0xFFFF00FF;

struct NinePatchGuides {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const NinePatchGuides&, const NinePatchGuides&) = default;
};

// Scans the canvas pixels for guides; none when the canvas has no guide at all.
std::optional<NinePatchGuides> FindNinePatchGuides(const UiCanvas& canvas);

// `source` (default: the whole image) drawn as a nine-patch into {x, y, width, height}.
// constantAlpha 0 or less means 255. Without guides the source is stretched to the rectangle,
// or drawn at its natural size when stretch is false. False for a null image or an empty source.
bool DrawNinePatch(HDC destination, Gdiplus::GpImage* image, int x, int y, int width, int height,
                   std::optional<UiRect> source = std::nullopt, int constantAlpha = 255,
                   bool useSourceAlpha = true, bool stretch = true);
// The same for a picture given as encoded bytes, decoded for this call only; the constant
// alpha is used as given.
bool DrawNinePatchBytes(HDC destination, std::span<const std::uint8_t> picture, int x, int y,
                        int width, int height, int constantAlpha = 255, bool useSourceAlpha = true,
                        bool stretch = true);

}  // namespace voru
