// Helpers of the control tests: pictures made in memory, fixture files, settling fades and
// finding what a control drew.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "ui/core/cross_fade.h"
#include "ui/draw/draw.h"
#include "window_test_fixture.h"

namespace voru::testing_support {

inline void SetPixelOf(const UiImage& image, int x, int y, Argb colour) {
  Gdiplus::DllExports::GdipBitmapSetPixel(static_cast<Gdiplus::GpBitmap*>(image.get()), x, y,
                                          colour);
}

inline UiImage SolidBitmap(int width, int height, Argb colour) {
  UiImage image = NewBitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) SetPixelOf(image, x, y, colour);
  return image;
}

// A skin strip of solid frames, one colour each, separated by purple marker columns.
inline UiImage MakeStrip(std::span<const Argb> colours, int frameWidth = 8, int height = 8) {
  const int n = static_cast<int>(colours.size());
  UiImage image = NewBitmap(n * frameWidth + n - 1, height);
  int x = 0;
  for (Argb colour : colours) {
    if (x > 0) {
      for (int y = 0; y < height; ++y) SetPixelOf(image, x, y, kStripMarker);
      ++x;
    }
    for (int i = 0; i < frameWidth; ++i, ++x)
      for (int y = 0; y < height; ++y) SetPixelOf(image, x, y, colour);
  }
  return image;
}
inline UiImage MakeStrip(std::initializer_list<Argb> colours, int frameWidth = 8, int height = 8) {
  return MakeStrip(std::span<const Argb>(colours.begin(), colours.size()), frameWidth, height);
}

// The state strips of the control tests: frame k is painted in kFrameColours[k - 1].
inline constexpr Argb kFrameColours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                                         0xFF00FFFF};
// A strip of the first `frames` (1 to 5) of those colours.
inline UiImage StripOf(int frames) {
  return MakeStrip(std::span<const Argb>(kFrameColours, std::clamp(frames, 1, 5)));
}
// The frame (1 to 5) whose colour a canvas holds at a point; 0 when none does.
inline int FrameColourAt(const UiCanvas& canvas, int x, int y) {
  const Argb p = canvas.PixelAt(x, y);
  for (int k = 1; k <= 5; ++k)
    if (p == kFrameColours[k - 1]) return k;
  return 0;
}

// A fixture file from the test's bin folder (fixtures/controls/...).
inline std::vector<std::uint8_t> FixtureBytes(const std::string& name) {
  std::ifstream in("fixtures/controls/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lets every running cross-fade end on its real timer, so canvases hold their final looks.
inline ::testing::AssertionResult SettleFades() {
  ::testing::AssertionResult settled =
      PumpUntil([] { return RunningCrossFades() == 0; }, "every cross-fade to end");
  if (!settled) settled << " (" << RunningCrossFades() << " still running)";
  return settled;
}

// The smallest rectangle holding every pixel whose alpha is above `threshold`.
inline UiRect InkBox(const UiCanvas& canvas, int threshold = 0) {
  int left = canvas.Width(), top = canvas.Height(), right = -1, bottom = -1;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      if (static_cast<int>(canvas.PixelAt(x, y) >> 24) <= threshold) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace voru::testing_support
