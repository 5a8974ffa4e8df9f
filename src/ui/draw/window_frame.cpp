/*
 * Measures a frame picture through a pixel reader. SamplingLines picks one row and one column,
 * AnalyseFrame scans inward along them from the four sides with ScanFrameEdge, and two more scans
 * just inside the found edges size the corners. EdgeGradients stands apart and only computes
 * rectangles from a picture's size.
 */
#include "ui/draw/window_frame.h"

#include "ui/draw/nine_patch.h"

namespace voru {

std::optional<int> ScanFrameEdge(int start, int step, int count,
                                 const std::function<Argb(int)>& at) {
  bool seenAlpha = false;
  for (int i = start, n = 0; n < count; i += step, ++n) {
    const int alpha = AlphaOf(at(i));
    // Alphas 0, 0, 40, 120, 230 stop at index 4, the first nearly opaque pixel; 0, 40, 0 stop at
    // index 2, the clear pixel behind a faint line.
    if (alpha > 200) return i;
    if (alpha == 0 && seenAlpha) return i;
    if (alpha > 0) seenAlpha = true;
  }
  return std::nullopt;
}

FrameSamplingLines SamplingLines(int width, int height,
                                 const std::function<Argb(int, int)>& pixel) {
  FrameSamplingLines lines{height / 2, width / 2};
  if (pixel(1, lines.row) == kNinePatchGuide) --lines.row;
  if (pixel(lines.column, 1) == kNinePatchGuide) --lines.column;
  return lines;
}

std::optional<FrameAnalysis> AnalyseFrame(int width, int height,
                                          const std::function<Argb(int, int)>& pixel) {
  // With 3 pixels the middle is 1, so SamplingLines can probe index 1 and step back to 0 without
  // leaving the picture.
  if (width < 3 || height < 3) return std::nullopt;
  const auto [row, column] = SamplingLines(width, height, pixel);

  auto alongRow = [&](int y) { return [&, y](int x) { return pixel(x, y); }; };
  auto alongColumn = [&](int x) { return [&, x](int y) { return pixel(x, y); }; };
  const auto left = ScanFrameEdge(0, 1, width, alongRow(row));
  const auto right = ScanFrameEdge(width - 1, -1, width, alongRow(row));
  const auto top = ScanFrameEdge(0, 1, height, alongColumn(column));
  const auto bottom = ScanFrameEdge(height - 1, -1, height, alongColumn(column));
  if (!left || !right || !top || !bottom || *left >= *right || *top >= *bottom) return std::nullopt;

  FrameAnalysis a;
  a.frame.left = static_cast<float>(*left + 1);
  // In a picture 100 wide, a right edge at 90 gives 9, the pixels beyond it; a left edge at 9
  // gives 10, the edge pixel included.
  a.frame.right = static_cast<float>(width - *right - 1);
  a.frame.top = static_cast<float>(*top + 1);
  a.frame.bottom = static_cast<float>(height - *bottom - 1);
  const int topRow = *top + 1;
  const int leftColumn = *left + 1;
  const auto cornerX =
      topRow < height ? ScanFrameEdge(0, 1, width, alongRow(topRow)) : std::nullopt;
  const auto cornerY =
      leftColumn < width ? ScanFrameEdge(0, 1, height, alongColumn(leftColumn)) : std::nullopt;
  // A scan that finds nothing counts as 2 and so gives a corner of 0; a stop at 12 gives 10.
  a.frame.cornerX = static_cast<float>(cornerX.value_or(2) - 2);
  a.frame.cornerY = static_cast<float>(cornerY.value_or(2) - 2);

  // A border line drawn the same on opposite sides makes the inside start one pixel further.
  const bool symmetric =
      pixel(*left, row) == pixel(*right, row) && pixel(column, *top) == pixel(column, *bottom);
  const float extra = symmetric ? 1.0f : 0.0f;
  a.content = {a.frame.left + extra,
               a.frame.top + extra,
               a.frame.right + extra,
               a.frame.bottom + extra,
               a.frame.cornerX + 1 - a.frame.left,
               a.frame.cornerY + 1 - a.frame.top};
  return a;
}

std::array<EdgeGradient, 3> EdgeGradients(UiSize picture) {
  const int w = kEdgeGradientWidth;
  return {{
      {{picture.width - w, 0, w, picture.height}, GradientDirection::kHorizontal, 0, 255},
      {{0, picture.height - (w - 1), picture.width, w}, GradientDirection::kVertical, 0, 255},
      {{picture.width - (w - 1), picture.height - (w - 1), w, w},
       GradientDirection::kDiagonal,
       0,
       1},
  }};
}

}  // namespace voru
