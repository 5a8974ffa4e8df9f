// Reading a window frame picture, and the soft edges of a background picture.
//
// AnalyseFrame finds, on the frame skin, the transparent shadow margins and the corner size
// (frameInsets) and where the opaque inside begins (contentInsets). EdgeGradients lists the
// three 50-pixel gradients that blend a background picture smaller than its window into the
// theme colour. Pure functions over a pixel reader, so tests can feed them made-up pictures;
// any thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "ui/draw/colour.h"
#include "ui/draw/geometry.h"

namespace voru {

struct FrameAnalysis {
  UiInsets frame;    // {left, top, right, bottom, cornerWidth, cornerHeight}
  UiInsets content;  // {left, top, right, bottom, radiusX, radiusY}
  friend bool operator==(const FrameAnalysis&, const FrameAnalysis&) = default;
};

// The scan both frame readers use (the window host's and the picture box's): walks from
// `start` by `step` over pixels of alpha 200 or less, stopping at a fully transparent pixel
// once a partly opaque one was passed. Returns where it stopped, or none when it ran off the
// picture.
std::optional<int> ScanFrameEdge(int start, int step, int count,
                                 const std::function<Argb(int)>& at);

// The row and column a frame picture is sampled along: its middle, moved off a nine-patch
// guide when one lies there.
struct FrameSamplingLines {
  int row = 0;
  int column = 0;
};
FrameSamplingLines SamplingLines(int width, int height, const std::function<Argb(int, int)>& pixel);

// pixel(x, y) gives the ARGB (not premultiplied) of the frame picture of width x height.
// None when the picture cannot be analysed (too small, or a scan finds no edge).
std::optional<FrameAnalysis> AnalyseFrame(int width, int height,
                                          const std::function<Argb(int, int)>& pixel);

enum class GradientDirection { kHorizontal = 0, kVertical = 1, kDiagonal = 2 };

struct EdgeGradient {
  UiRect rect;
  GradientDirection direction;
  std::uint8_t fromAlpha;
  std::uint8_t toAlpha;
};

// The right edge, the bottom edge and the corner of a picture drawn at (0, 0).
std::array<EdgeGradient, 3> EdgeGradients(UiSize picture);
inline constexpr int kEdgeGradientWidth = 50;

}  // namespace voru
