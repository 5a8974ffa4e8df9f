// Small pictures for the drawing tests, painted from rows of letters.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ui/draw/draw.h"

namespace voru::test {

// Colours of the letters used in the test pictures: one per nine-patch piece, the guide and
// strip marker colours, and '.' for transparent.
inline const std::map<char, Argb> kPalette = {
    {'.', 0x00000000}, {'#', kNinePatchGuide}, {'|', kStripMarker}, {'a', 0xFFFF0000},
    {'b', 0xFF00FF00}, {'c', 0xFF0000FF},      {'d', 0xFFFFFF00},   {'e', 0xFF00FFFF},
    {'f', 0xFF808080}, {'g', 0xFF800000},      {'h', 0xFF008000},   {'i', 0xFF000080},
};

inline UiImage PictureFromRows(const std::vector<std::string>& rows) {
  UiImage image = NewBitmap(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
    for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
      Gdiplus::DllExports::GdipBitmapSetPixel(static_cast<Gdiplus::GpBitmap*>(image.get()), x, y,
                                              kPalette.at(rows[y][x]));
    }
  }
  return image;
}

// A canvas of the given size, all transparent.
inline UiCanvas BlankCanvas(int width, int height) {
  UiCanvas canvas;
  canvas.Create(width, height);
  return canvas;
}

}  // namespace voru::test
