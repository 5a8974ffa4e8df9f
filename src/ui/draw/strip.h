// Image strips: several state frames of a skin picture side by side.
//
// Frames are separated by one-pixel marker columns whose top and bottom pixels are opaque
// purple (kStripMarker). The strip table lists the boundaries {0, m1 + 1, m2 + 1, ..., W + 1}
// for markers at m1, m2, ...; frame k (from 1) spans b(k-1) .. b(k) - 2, so markers are never
// drawn. Frames are drawn as nine-patches (nine_patch.h). UI thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "ui/draw/colour.h"
#include "ui/draw/gdiplus_handles.h"

namespace voru {

inline constexpr Argb kStripMarker = 0xFF7F007F;

using StripTable = std::vector<std::int32_t>;

// Empty table for a null image.
StripTable SplitStrip(Gdiplus::GpImage* image);
// Number of frames (boundaries - 1); 0 for an empty table.
int StripFrameCount(const StripTable& strip);
// Width of frame `frame` (from 1), 0 when there is no such frame.
int StripFrameWidth(const StripTable& strip, int frame);

// Frame `frame` (from 1) as a nine-patch into {x, y, width or the frame's width, height or the
// image's height}. constantAlpha 0 or less means 255. With useSourceAlpha the frame is blended
// over the destination; without it (and alpha 255) its pixels, alpha included, replace the
// destination's. False (nothing drawn) for a frame outside the strip or a null image.
bool DrawStripFrame(HDC destination, Gdiplus::GpImage* image, const StripTable& strip, int frame,
                    int x, int y, std::optional<int> width, std::optional<int> height,
                    int constantAlpha, bool useSourceAlpha);

}  // namespace voru
