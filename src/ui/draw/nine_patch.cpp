#include "ui/draw/nine_patch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

// The scale of the DC's world transform: a canvas made for a display scale (canvas.h).
float DeviceScale(HDC dc) {
  if (GetGraphicsMode(dc) != GM_ADVANCED) return 1.0f;
  XFORM transform{};
  if (!GetWorldTransform(dc, &transform) || !(transform.eM11 > 0.0f)) return 1.0f;
  return transform.eM11;
}

// Corners and edges at a display scale grow by whole or half steps of their own pixels (1.25
// keeps them as they are, 1.5 and 1.75 take one and a half, 2 doubles them); the middles take
// what is left.
float CornerScale(float scale) {
  return std::max(1.0f, std::floor(scale * 2.0f + 0.01f) / 2.0f);
}

// One axis of a nine-patch: the near edge, the middle and the far edge in the picture (the
// guide lines left out) and their offsets there.
struct PatchAxis {
  int nearSize, middle, farSize;
  int middleFrom, farFrom;
};

PatchAxis AxisOf(int size, int nearInset, int farInset) {
  if (nearInset >= size) return {size, 0, 0, size, size};
  return {nearInset, std::max(0, size - nearInset - farInset - 2), farInset, nearInset + 1,
          size - farInset};
}

// The nine pieces of the picture (its guide lines left out) side by side at the corner scale,
// each scaled on its own so that no piece takes colour from its neighbours: whole steps repeat
// pixels, half steps blend the nearest ones. `xEdges` and `yEdges` are the pieces' edges.
bool ScaledPieces(const UiCanvas& scratch, const PatchAxis& h, const PatchAxis& v, float corner,
                  UiCanvas& out, int (&xEdges)[4], int (&yEdges)[4]) {
  auto cs = [corner](int n) { return static_cast<int>(std::lround(n * corner)); };
  const int xs[3][2] = {{0, h.nearSize}, {h.middleFrom, h.middle}, {h.farFrom, h.farSize}};
  const int ys[3][2] = {{0, v.nearSize}, {v.middleFrom, v.middle}, {v.farFrom, v.farSize}};
  const int xSum[4] = {0, h.nearSize, h.nearSize + h.middle, h.nearSize + h.middle + h.farSize};
  const int ySum[4] = {0, v.nearSize, v.nearSize + v.middle, v.nearSize + v.middle + v.farSize};
  for (int i = 0; i < 4; ++i) {
    xEdges[i] = cs(xSum[i]);
    yEdges[i] = cs(ySum[i]);
  }
  if (!out.Create(xEdges[3], yEdges[3])) return false;
  GdiFlush();
  auto* bits = static_cast<std::uint32_t*>(out.GetBits());
  const int outWidth = out.PixelWidth(), outHeight = out.PixelHeight();
  const bool whole = corner == std::floor(corner);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const int w = xs[col][1], hgt = ys[row][1];
      const int tw = xEdges[col + 1] - xEdges[col], th = yEdges[row + 1] - yEdges[row];
      if (w <= 0 || hgt <= 0 || tw <= 0 || th <= 0) continue;
      // Each target pixel from the piece's own pixels only (clamped at its edges): repeated
      // for whole steps, blended between the two nearest in each direction for half steps.
      auto at = [&](int x, int y) {
        return scratch.PixelAt(xs[col][0] + std::clamp(x, 0, w - 1),
                               ys[row][0] + std::clamp(y, 0, hgt - 1));
      };
      for (int ty = 0; ty < th; ++ty) {
        const float sy = (ty + 0.5f) * hgt / th - 0.5f;
        for (int tx = 0; tx < tw; ++tx) {
          const float sx = (tx + 0.5f) * w / tw - 0.5f;
          std::uint32_t pixel;
          if (whole) {
            pixel = at(static_cast<int>(std::lround(sx)), static_cast<int>(std::lround(sy)));
          } else {
            const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
            const float fx = sx - x0, fy = sy - y0;
            const std::uint32_t p00 = at(x0, y0), p10 = at(x0 + 1, y0), p01 = at(x0, y0 + 1),
                                p11 = at(x0 + 1, y0 + 1);
            pixel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
              auto c = [shift](std::uint32_t p) { return static_cast<float>((p >> shift) & 0xFF); };
              const float top = c(p00) + (c(p10) - c(p00)) * fx;
              const float bottom = c(p01) + (c(p11) - c(p01)) * fx;
              const float v = top + (bottom - top) * fy;
              pixel |= static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)) << shift;
            }
          }
          const int ox = xEdges[col] + tx, oy = yEdges[row] + ty;
          if (ox < outWidth && oy < outHeight)
            bits[static_cast<std::size_t>(outHeight - 1 - oy) * outWidth + ox] = pixel;
        }
      }
    }
  }
  return true;
}

// A nine-patch into a DC with a world transform: drawn in the DC's pixels, the corners and
// edges at the corner scale and crisp, the middles stretched over the rest.
bool DrawScaledNinePatch(HDC destination, const UiCanvas& scratch, const NinePatchGuides& g,
                         UiRect to, float scale, int constantAlpha, bool useSourceAlpha) {
  const float corner = CornerScale(scale);
  const PatchAxis h = AxisOf(scratch.Width(), g.left, g.right);
  const PatchAxis v = AxisOf(scratch.Height(), g.top, g.bottom);
  UiCanvas pieces;
  int sxs[4], sys[4];
  if (!ScaledPieces(scratch, h, v, corner, pieces, sxs, sys)) return false;
  auto px = [scale](int n) { return static_cast<int>(std::lround(n * scale)); };
  const int dx = px(to.x), dy = px(to.y);
  const int dw = px(to.x + to.width) - dx, dh = px(to.y + to.height) - dy;
  // Along each axis: the near edge, the middle and the far edge in the destination and in the
  // scaled pieces.
  const int dxs[4] = {dx, dx + (sxs[1] - sxs[0]), dx + dw - (sxs[3] - sxs[2]), dx + dw};
  const int dys[4] = {dy, dy + (sys[1] - sys[0]), dy + dh - (sys[3] - sys[2]), dy + dh};
  XFORM saved{};
  GetWorldTransform(destination, &saved);
  ModifyWorldTransform(destination, nullptr, MWT_IDENTITY);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const int tw = dxs[col + 1] - dxs[col], th = dys[row + 1] - dys[row];
      const int fw = sxs[col + 1] - sxs[col], fh = sys[row + 1] - sys[row];
      if (tw <= 0 || th <= 0 || fw <= 0 || fh <= 0) continue;
      Blend(destination, dxs[col], dys[row], tw, th, pieces.GetDC(), sxs[col], sys[row], fw, fh,
            constantAlpha, useSourceAlpha);
    }
  }
  SetWorldTransform(destination, &saved);
  return true;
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
  if (const float scale = DeviceScale(destination); scale != 1.0f)
    return DrawScaledNinePatch(destination, scratch, *guides, {x, y, width, height}, scale,
                               constantAlpha, useSourceAlpha);
  const auto [l, t, r, b] = *guides;
  struct Piece {
    UiRect to;
    UiRect from;
  };
  const int midW = width - l - r, midH = height - t - b;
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
