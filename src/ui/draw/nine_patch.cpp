/*
 * Finds the guide lines in a picture and draws the picture in up to nine pieces, keeping the
 * corners at their size and stretching the parts between. The source rectangle is first copied to
 * a scratch canvas, because the guides are read from canvas pixels and the pieces are blended from
 * the canvas's DC. Guides are therefore relative to the source rectangle, so a part of a larger
 * picture can carry its own. Both public functions end in DrawNinePatchWithAlpha and differ in
 * where the image comes from and how they treat the constant alpha.
 */
#include "ui/draw/nine_patch.h"

#include "ui/draw/gdi.h"
#include "ui/draw/image.h"
#include "ui/draw/image_draw.h"

namespace voru {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

std::optional<NinePatchGuides> FindNinePatchGuides(const UiCanvas& canvas) {
  const int w = canvas.Width();
  const int h = canvas.Height();
  if (w <= 0 || h <= 0) return std::nullopt;
  // A guide on the first column or row is ignored: the next one counts as the first.
  int columns = 0, rows = 0;
  NinePatchGuides g;
  // Stops at the second guide; later ones are not looked at. In a width of 10, guides at 3 and 6
  // give left 3 and right 10 - 1 - 6 = 3.
  for (int x = 1; x < w && columns < 2; ++x) {
    if (canvas.PixelAt(x, 0) == kNinePatchGuide && canvas.PixelAt(x, h - 1) == kNinePatchGuide) {
      if (columns++ == 0) {
        g.left = x;
      } else {
        g.right = w - 1 - x;
      }
    }
  }
  for (int y = 1; y < h && rows < 2; ++y) {
    if (canvas.PixelAt(0, y) == kNinePatchGuide && canvas.PixelAt(w - 1, y) == kNinePatchGuide) {
      if (rows++ == 0) {
        g.top = y;
      } else {
        g.bottom = h - 1 - y;
      }
    }
  }
  if (columns == 0 && rows == 0) return std::nullopt;
  // With left equal to the whole width and right 0, the middle and right pieces come out empty and
  // the left ones carry the full source width, unstretched.
  if (columns == 0) g.left = w;
  // A single guide counts for both sides: one at 3 gives left 3 and right 3.
  if (columns == 1) g.right = g.left;
  if (rows == 0) g.top = h;
  if (rows == 1) g.bottom = g.top;
  return g;
}

namespace {

// The source rectangle of the image copied pixel for pixel into a fresh canvas.
bool CopyToCanvas(GpImage* image, UiRect source, UiCanvas& canvas) {
  if (!canvas.Create(source.width, source.height)) return false;
  CanvasGraphics graphics(canvas);
  if (!graphics) return false;
  // Source copy, nearest neighbour and the half-pixel offset carry colour and alpha over unmixed;
  // a smoothed or blended guide pixel would no longer equal kNinePatchGuide.
  GdipSetCompositingMode(graphics.get(), CompositingModeSourceCopy);
  GdipSetInterpolationMode(graphics.get(), InterpolationModeNearestNeighbor);
  GdipSetPixelOffsetMode(graphics.get(), PixelOffsetModeHalf);
  const float w = static_cast<float>(source.width);
  const float h = static_cast<float>(source.height);
  return DrawImageRect(graphics.get(), image, {0, 0, w, h},
                       {static_cast<float>(source.x), static_cast<float>(source.y), w, h});
}

bool DrawNinePatchWithAlpha(HDC destination, GpImage* image, int x, int y, int width, int height,
                            std::optional<UiRect> source, int constantAlpha, bool useSourceAlpha,
                            bool stretch) {
  if (!destination || !image) return false;
  const UiRect src = source.value_or(UiRect{0, 0, ImageWidth(image), ImageHeight(image)});
  if (src.width <= 0 || src.height <= 0) return false;
  UiCanvas scratch;
  if (!CopyToCanvas(image, src, scratch)) return false;
  HDC s = scratch.GetDC();
  const int sw = src.width;
  const int sh = src.height;
  const auto guides = FindNinePatchGuides(scratch);
  if (!guides) {
    const int dw = stretch ? width : sw;
    const int dh = stretch ? height : sh;
    return Blend(destination, x, y, dw, dh, s, 0, 0, sw, sh, constantAlpha, useSourceAlpha);
  }
  // Bound by position, so the names depend on the field order left, top, right, bottom in
  // NinePatchGuides.
  const auto [l, t, r, b] = *guides;
  struct Piece {
    UiRect to;
    UiRect from;
  };
  // The middle takes what the insets leave. A target narrower than left + right makes midW
  // negative, and the middle pieces are skipped.
  const int midW = width - l - r, midH = height - t - b;
  // The 2 stands for the two guide lines: a source width of 10 with insets 3 and 3 leaves 2
  // columns, read from left + 1 = 4, so guide columns 3 and 6 are left out.
  const int srcMidW = sw - l - r - 2, srcMidH = sh - t - b - 2;
  const Piece pieces[] = {
      {{x, y, l, t}, {0, 0, l, t}},
      {{x + l, y, midW, t}, {l + 1, 0, srcMidW, t}},
      {{x + width - r, y, r, t}, {sw - r, 0, r, t}},
      {{x, y + t, l, midH}, {0, t + 1, l, srcMidH}},
      {{x, y + height - b, l, b}, {0, sh - b, l, b}},
      {{x + l, y + height - b, midW, b}, {l + 1, sh - b, srcMidW, b}},
      {{x + width - r, y + height - b, r, b}, {sw - r, sh - b, r, b}},
      {{x + width - r, y + t, r, midH}, {sw - r, t + 1, r, srcMidH}},
      {{x + l, y + t, midW, midH}, {l + 1, t + 1, srcMidW, srcMidH}},
  };
  for (const Piece& p : pieces) {
    // A piece that comes out empty is skipped; the others are still drawn.
    if (p.to.width <= 0 || p.to.height <= 0 || p.from.width <= 0 || p.from.height <= 0) continue;
    Blend(destination, p.to.x, p.to.y, p.to.width, p.to.height, s, p.from.x, p.from.y, p.from.width,
          p.from.height, constantAlpha, useSourceAlpha);
  }
  return true;
}

}  // namespace

bool DrawNinePatch(HDC destination, GpImage* image, int x, int y, int width, int height,
                   std::optional<UiRect> source, int constantAlpha, bool useSourceAlpha,
                   bool stretch) {
  return DrawNinePatchWithAlpha(destination, image, x, y, width, height, source,
                                constantAlpha <= 0 ? 255 : constantAlpha, useSourceAlpha, stretch);
}

bool DrawNinePatchBytes(HDC destination, std::span<const std::uint8_t> picture, int x, int y,
                        int width, int height, int constantAlpha, bool useSourceAlpha,
                        bool stretch) {
  // Has to live until the draw returns, as only the raw pointer is passed on.
  UiImage image = LoadImageFromBytes(picture);
  return DrawNinePatchWithAlpha(destination, image.get(), x, y, width, height, std::nullopt,
                                constantAlpha, useSourceAlpha, stretch);
}

}  // namespace voru
