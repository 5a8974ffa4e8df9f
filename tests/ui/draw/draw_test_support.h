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

// An 11 x 11 nine-patch picture with guides at x 3, 6 and y 2, 7: L 3, R 4, T 2, B 3; the
// middle source bands are x 4..5 and y 3..6. Each piece has its own colour ("a" … "i").
inline std::vector<std::string> NinePicture() {
  std::vector<std::string> rows;
  auto row = [](char l, char m, char r) {
    return std::string(3, l) + l + std::string(2, m) + m + std::string(4, r);
  };
  for (int y = 0; y < 11; ++y) {
    const char* band = y < 2 ? "abc" : y < 7 ? "dei" : "fgh";
    if (y == 2 || y == 7) band = y == 2 ? "abc" : "dei";  // guide rows copy the band above
    rows.push_back(row(band[0], band[1], band[2]));
  }
  for (int y : {0, 10}) rows[y][3] = rows[y][6] = '#';
  for (int y : {2, 7}) rows[y][0] = rows[y][10] = '#';
  return rows;
}

// A canvas of the given size, all transparent.
inline UiCanvas BlankCanvas(int width, int height) {
  UiCanvas canvas;
  canvas.Create(width, height);
  return canvas;
}

}  // namespace voru::test
