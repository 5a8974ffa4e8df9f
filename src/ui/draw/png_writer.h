// Writing pictures as PNG with GDI+'s encoder: a picture to bytes (icons made in memory) and a
// canvas to a file (screenshots of a window's own pixels, with their alpha).
//
// Plain functions; failures give empty bytes or false. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/draw/canvas.h"
#include "ui/draw/gdiplus_handles.h"

namespace voru {

// The picture encoded as PNG; empty on failure.
std::vector<std::uint8_t> EncodePng(Gdiplus::GpImage* image);
// Writes a canvas (premultiplied pixels) as a PNG file; false on failure.
bool SaveCanvasPng(const UiCanvas& canvas, const std::wstring& path);

}  // namespace voru
