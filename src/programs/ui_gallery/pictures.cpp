/*
 * Paints the gallery's skins, backgrounds and icons with GDI+ instead of loading them from files.
 * Each builder draws on a fresh bitmap and hands the result to its caller as an image, as PNG
 * bytes (through DrawnPng) or as an icon handle; no state is kept between calls. GDI+ has to be
 * started before they are called. Most shapes are given as fractions of the requested size, so
 * that one drawing serves several sizes.
 */
#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace voru::gallery {

namespace {

using namespace Gdiplus::DllExports;

UiRectF ToF(UiRect r) {
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
          static_cast<float>(r.height)};
}

// Writes the exact colour without blending or anti-aliasing, which marker pixels need. The cast
// holds only for images that are bitmaps, such as those from NewBitmap.
void SetPixelOf(Gdiplus::GpImage* image, int x, int y, Argb colour) {
  GdipBitmapSetPixel(static_cast<Gdiplus::GpBitmap*>(image), x, y, colour);
}

// A rounded rectangle filled with a vertical gradient and outlined.
void RoundedPanel(Gdiplus::GpGraphics* g, UiRectF r, float radius, Argb top, Argb bottom,
                  Argb border) {
  UiPath path = NewPath();
  AddRoundRect(path.get(), r.x, r.y, r.width, r.height, radius);
  // The gradient reaches one pixel beyond the panel at top and bottom. A GDI+ gradient repeats
  // outside its rectangle, so an exact fit could show a line of the opposite colour at an edge.
  UiBrush fill = LinearGradientBrush({r.x, r.y - 1, r.width, r.height + 2}, top, bottom,
                                     Gdiplus::LinearGradientModeVertical);
  FillPath(g, fill.get(), path.get());
  UiPen pen = Pen(border, 1);
  DrawPath(g, pen.get(), path.get());
}

// `colour` moved towards `target` by `amount` (0..1), alpha kept.
Argb Mix(Argb colour, Argb target, float amount) {
  // Only the target's colour channels count, not its alpha. For example 0xFF2F7FE0 moved a quarter
  // towards black gives 35, 95 and 168, that is 0xFF235FA8. An amount outside 0..1 could push a
  // channel past its eight bits into its neighbours.
  Argb out = colour & 0xFF000000;
  for (int shift : {16, 8, 0}) {
    const float a = static_cast<float>((colour >> shift) & 0xFF);
    const float b = static_cast<float>((target >> shift) & 0xFF);
    out |= static_cast<Argb>(std::lround(a + (b - a) * amount)) << shift;
  }
  return out;
}

void FillRect(Gdiplus::GpGraphics* g, UiRectF r, Argb colour) {
  UiBrush brush = SolidBrush(colour);
  FillRectangle(g, brush.get(), r);
}

void FillRound(Gdiplus::GpGraphics* g, UiRectF r, float radius, Argb colour) {
  UiPath path = NewPath();
  AddRoundRect(path.get(), r.x, r.y, r.width, r.height, radius);
  UiBrush brush = SolidBrush(colour);
  FillPath(g, brush.get(), path.get());
}

// A picture of width x height drawn by `draw` (anti-aliased) on a transparent ground, as PNG.
std::vector<std::uint8_t> DrawnPng(int width, int height,
                                   const std::function<void(Gdiplus::GpGraphics*)>& draw) {
  UiImage image = NewBitmap(width, height);
  {
    // The inner block ends the graphics object before the bitmap is encoded, so that all drawing
    // has reached the pixels.
    UiGraphics g = GraphicsFromImage(image.get());
    SetSmoothingMode(g.get(), Gdiplus::SmoothingModeAntiAlias);
    draw(g.get());
  }
  return EncodePng(image.get());
}

}  // namespace

// Draws the five looks side by side in one strip, then writes the marker and guide pixels over the
// finished drawing, so that they keep their exact colours.
UiImage MakeButtonSkin() {
  constexpr int kW = 36, kH = 32, kCorner = 10;
  struct Look {
    Argb top, bottom, border;
  };
  const Look looks[] = {
      {0xFF5C9DEB, 0xFF3377D5, 0xFF2A66BA},  // normal
      {0xFF78B1F3, 0xFF4A8CE2, 0xFF3274D2},  // hovered
      {0xFF2C69C2, 0xFF3D7CD3, 0xFF2257A6},  // pressed
      {0xFFD9E1EB, 0xFFC7D1DD, 0xFFB4BFCC},  // disabled
      {0xFF5C9DEB, 0xFF3377D5, 0xFF1D4E96},  // focused (with an inner ring)
  };
  const int frames = static_cast<int>(std::size(looks));
  // Each frame takes 36 columns plus one marker column, except that the last has no marker after
  // it: 5 * 37 - 1 = 184 pixels. Frames start at x = 0, 37, 74, 111 and 148.
  UiImage strip = NewBitmap(frames * (kW + 1) - 1, kH);
  {
    UiGraphics g = GraphicsFromImage(strip.get());
    SetSmoothingMode(g.get(), Gdiplus::SmoothingModeAntiAlias);
    for (int k = 0; k < frames; ++k) {
      const float x = static_cast<float>(k * (kW + 1));
      // The path is inset by half a pixel, so that the one-pixel outline centred on it spans 0 to
      // 36, the frame's own width.
      RoundedPanel(g.get(), {x + 0.5f, 0.5f, kW - 1.0f, kH - 1.0f}, 5, looks[k].top,
                   looks[k].bottom, looks[k].border);
      // Index 4 is the focused look in the table above; the two must be kept in step when looks
      // are added or reordered.
      if (k == 4) {
        UiPath ring = NewPath();
        AddRoundRect(ring.get(), x + 2.5f, 2.5f, kW - 5.0f, kH - 5.0f, 3);
        UiPen pen = Pen(0xC0DDEEFF, 1);
        DrawPath(g.get(), pen.get(), ring.get());
      }
    }
  }
  for (int k = 0; k < frames; ++k) {
    const int x = k * (kW + 1);
    if (k > 0) {  // the marker column before each frame after the first
      SetPixelOf(strip.get(), x - 1, 0, kStripMarker);
      SetPixelOf(strip.get(), x - 1, kH - 1, kStripMarker);
    }
    // Nine-patch guides: corners of kCorner pixels stay as drawn.
    for (int gx : {kCorner, kW - kCorner - 1}) {
      // Guides sit at columns 10 and 25 of the frame, the first and last of the 16 columns between
      // its corners. They replace outline pixels in the top and bottom rows.
      SetPixelOf(strip.get(), x + gx, 0, kNinePatchGuide);
      SetPixelOf(strip.get(), x + gx, kH - 1, kNinePatchGuide);
    }
    // The same for the rows: 10 and 21, the ends of the 12 rows between the corners.
    for (int gy : {kCorner, kH - kCorner - 1}) {
      SetPixelOf(strip.get(), x, gy, kNinePatchGuide);
      SetPixelOf(strip.get(), x + kW - 1, gy, kNinePatchGuide);
    }
  }
  return strip;
}

// Paints back to front: ground, band, then each card's shadow and panel. Card rectangles are in
// content coordinates and `offset` moves them into the picture, so with {1, 1} a card at x = 14
// has its outline at 15.5.
UiImage MakeBackground(int width, int height, std::span<const Card> cards, UiPoint offset) {
  UiImage image = NewBitmap(width, height);
  UiGraphics g = GraphicsFromImage(image.get());
  SetSmoothingMode(g.get(), Gdiplus::SmoothingModeAntiAlias);
  const UiRectF all{0, 0, static_cast<float>(width), static_cast<float>(height)};
  UiBrush ground =
      LinearGradientBrush(all, 0xFFE4EEF9, 0xFFF6F9FD, Gdiplus::LinearGradientModeVertical);
  FillRectangle(g.get(), ground.get(), all);
  // A soft band under the title bar.
  UiBrush band = LinearGradientBrush({0, 0, all.width, 40}, 0xFFCFE1F6, 0x00CFE1F6,
                                     Gdiplus::LinearGradientModeVertical);
  // The band ends in its own colour with zero alpha, so it fades into the ground without a visible
  // edge at y = 40.
  FillRectangle(g.get(), band.get(), {0, 0, all.width, 40});
  for (const Card& card : cards) {
    UiRectF r = ToF(card.rect);
    r.x += static_cast<float>(offset.x) + 0.5f;
    r.y += static_cast<float>(offset.y) + 0.5f;
    // A faint shadow one pixel down, then the card.
    UiPath shadow = NewPath();
    // The shadow has the card's size but lies two pixels lower. The opaque card painted next
    // covers the rest, leaving a thin strip along the bottom.
    AddRoundRect(shadow.get(), r.x, r.y + 2, r.width, r.height, 8);
    UiBrush shade = SolidBrush(0x14203040);
    FillPath(g.get(), shade.get(), shadow.get());
    RoundedPanel(g.get(), r, 8, 0xFFFFFFFF, 0xFFFBFDFF, 0xFFD5E0EC);
  }
  return image;
}

UiImage MakeLandscape(int width, int height) {
  UiImage image = NewBitmap(width, height);
  UiGraphics g = GraphicsFromImage(image.get());
  SetSmoothingMode(g.get(), Gdiplus::SmoothingModeAntiAlias);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  UiBrush sky = LinearGradientBrush({0, 0, w, h}, 0xFF7DB8F0, 0xFFE3F0FC,
                                    Gdiplus::LinearGradientModeVertical);
  FillRectangle(g.get(), sky.get(), {0, 0, w, h});
  UiBrush sun = SolidBrush(0xFFFFD166);
  UiPath disc = NewPath();
  // Width and height both come from h, which keeps the sun round whatever the picture's
  // proportions.
  GdipAddPathEllipse(disc.get(), w * 0.68f, h * 0.16f, h * 0.26f, h * 0.26f);
  FillPath(g.get(), sun.get(), disc.get());
  const struct {
    float base;
    float rise;
    Argb colour;
  } hills[] = {{0.70f, 0.22f, 0xFF6FB08A}, {0.82f, 0.16f, 0xFF3E8E66}};
  // The farther hill comes first in the table, so the nearer one is painted over it.
  for (const auto& hill : hills) {
    UiPath path = NewPath();
    const int steps = 32;
    std::vector<Gdiplus::GpPointF> points;
    // The outline starts at the bottom left corner, follows 33 points of the curve and closes
    // through the bottom right corner.
    points.push_back({0, h});
    for (int i = 0; i <= steps; ++i) {
      const float x = w * static_cast<float>(i) / steps;
      // The sine term runs from 0 to 2, so the ridge stays between base - rise and base: 0.48 h to
      // 0.70 h for the first hill. The base also shifts the phase, so the two ridges do not run in
      // parallel.
      const float y = h * (hill.base - hill.rise * 0.5f *
                                           (1 + std::sin(x / w * 6.2832f * 0.9f + hill.base * 9)));
      points.push_back({x, y});
    }
    points.push_back({w, h});
    GdipAddPathPolygon(path.get(), points.data(), static_cast<INT>(points.size()));
    UiBrush fill = SolidBrush(hill.colour);
    FillPath(g.get(), fill.get(), path.get());
  }
  return image;
}

std::vector<std::uint8_t> MakeIcon(Glyph glyph, Argb colour, int size) {
  return DrawnPng(size, size, [&](Gdiplus::GpGraphics* g) {
    const float s = static_cast<float>(size);
    // A 16-pixel icon gets a stroke of about 1.8 pixels; below 13.5 pixels the minimum of 1.5
    // applies, so that small icons stay legible.
    UiPen pen = Pen(colour, std::max(1.5f, s / 9));
    GdipSetPenLineCap197819(pen.get(), Gdiplus::LineCapRound, Gdiplus::LineCapRound,
                            Gdiplus::DashCapRound);
    UiBrush brush = SolidBrush(colour);
    UiPath path = NewPath();
    switch (glyph) {
      case Glyph::kArrowDown:
        DrawLine(g, pen.get(), s / 2, s * 0.15f, s / 2, s * 0.68f);
        DrawLine(g, pen.get(), s * 0.28f, s * 0.48f, s / 2, s * 0.70f);
        DrawLine(g, pen.get(), s * 0.72f, s * 0.48f, s / 2, s * 0.70f);
        DrawLine(g, pen.get(), s * 0.2f, s * 0.86f, s * 0.8f, s * 0.86f);
        break;
      case Glyph::kGear: {
        // Eight teeth, 45 degrees apart, run from 0.2 to 0.42 of the size. The disc of radius 0.28
        // painted next hides their inner ends.
        for (int i = 0; i < 8; ++i) {
          const float a = static_cast<float>(i) * 3.14159f / 4;
          DrawLine(g, pen.get(), s / 2 + std::cos(a) * s * 0.2f, s / 2 + std::sin(a) * s * 0.2f,
                   s / 2 + std::cos(a) * s * 0.42f, s / 2 + std::sin(a) * s * 0.42f);
        }
        GdipAddPathEllipse(path.get(), s * 0.22f, s * 0.22f, s * 0.56f, s * 0.56f);
        FillPath(g, brush.get(), path.get());
        UiPath hole = NewPath();
        GdipAddPathEllipse(hole.get(), s * 0.38f, s * 0.38f, s * 0.24f, s * 0.24f);
        // The hole is opaque white, not a gap: painting with a transparent colour would leave the
        // disc unchanged.
        UiBrush clear = SolidBrush(0xFFFFFFFF);
        FillPath(g, clear.get(), hole.get());
        break;
      }
      case Glyph::kStar: {
        std::vector<Gdiplus::GpPointF> points;
        // Ten corners, 36 degrees apart, alternate between tip and notch, starting straight up
        // because y grows downwards. The centre at 0.53 puts the top tip at 0.07 and the lower
        // tips near 0.90, which balances the star vertically.
        for (int i = 0; i < 10; ++i) {
          const float a = -1.5708f + static_cast<float>(i) * 3.14159f / 5;
          const float r = (i % 2 ? 0.2f : 0.46f) * s;
          points.push_back({s / 2 + std::cos(a) * r, s * 0.53f + std::sin(a) * r});
        }
        GdipAddPathPolygon(path.get(), points.data(), static_cast<INT>(points.size()));
        FillPath(g, brush.get(), path.get());
        break;
      }
      case Glyph::kCheck:
        // Both strokes share the point (0.42, 0.76), where their round caps close the corner.
        DrawLine(g, pen.get(), s * 0.18f, s * 0.52f, s * 0.42f, s * 0.76f);
        DrawLine(g, pen.get(), s * 0.42f, s * 0.76f, s * 0.84f, s * 0.26f);
        break;
    }
  });
}

std::vector<std::uint8_t> MakeItemIcon(ItemKind kind, Argb colour, int size) {
  return DrawnPng(size, size, [&](Gdiplus::GpGraphics* g) {
    const float s = static_cast<float>(size);
    const Argb dark = Mix(colour, 0xFF000000, 0.25f);
    switch (kind) {
      case ItemKind::kProgram: {
        // A rounded tile with a small window on it: title band and two panes.
        RoundedPanel(g, {s * 0.06f, s * 0.06f, s * 0.88f, s * 0.88f}, s * 0.2f,
                     Mix(colour, 0xFFFFFFFF, 0.25f), colour, dark);
        const UiRectF w{s * 0.24f, s * 0.28f, s * 0.52f, s * 0.44f};
        FillRound(g, w, s * 0.05f, 0xFFFFFFFF);
        FillRect(g, {w.x, w.y + w.height * 0.28f, w.width, s * 0.03f}, dark);
        FillRect(g,
                 {w.x + w.width * 0.1f, w.y + w.height * 0.45f, w.width * 0.3f, w.height * 0.42f},
                 Mix(colour, 0xFFFFFFFF, 0.55f));
        break;
      }
      case ItemKind::kDocument: {
        // A page with a folded corner and lines of text.
        const float l = s * 0.18f, t = s * 0.06f, r = s * 0.82f, b = s * 0.94f, fold = s * 0.2f;
        // The top right corner is cut off along a diagonal; the triangle drawn below shares that
        // edge and forms the fold.
        const Gdiplus::GpPointF page[] = {{l, t}, {r - fold, t}, {r, t + fold}, {r, b}, {l, b}};
        UiPath path = NewPath();
        GdipAddPathPolygon(path.get(), page, 5);
        UiBrush white = SolidBrush(0xFFFDFEFF);
        FillPath(g, white.get(), path.get());
        UiPen edge = Pen(0xFF9AA8B8, std::max(1.0f, s / 40));
        DrawPath(g, edge.get(), path.get());
        const Gdiplus::GpPointF corner[] = {{r - fold, t}, {r - fold, t + fold}, {r, t + fold}};
        UiPath dog = NewPath();
        GdipAddPathPolygon(dog.get(), corner, 3);
        UiBrush shade = SolidBrush(0xFFD9E2EC);
        FillPath(g, shade.get(), dog.get());
        DrawPath(g, edge.get(), dog.get());
        FillRect(g, {l + s * 0.1f, t + s * 0.3f, s * 0.34f, s * 0.07f}, colour);
        // Four lines, 0.11 of the size apart; the last is shorter, like the end of a paragraph.
        for (int i = 0; i < 4; ++i)
          FillRect(g,
                   {l + s * 0.1f, t + s * (0.46f + 0.11f * static_cast<float>(i)),
                    s * (i == 3 ? 0.26f : 0.44f), s * 0.04f},
                   Mix(colour, 0xFFFFFFFF, 0.45f));
        break;
      }
      case ItemKind::kFolder: {
        // A folder: the back with its tab, a sheet of paper, the front flap.
        UiPath back = NewPath();
        const Gdiplus::GpPointF tab[] = {{s * 0.06f, s * 0.2f},  {s * 0.38f, s * 0.2f},
                                         {s * 0.46f, s * 0.28f}, {s * 0.94f, s * 0.28f},
                                         {s * 0.94f, s * 0.84f}, {s * 0.06f, s * 0.84f}};
        GdipAddPathPolygon(back.get(), tab, 6);
        UiBrush backFill = SolidBrush(dark);
        FillPath(g, backFill.get(), back.get());
        // The flap painted next starts at 0.38, so only the sheet's top part, from 0.30 to 0.38,
        // stays visible.
        FillRect(g, {s * 0.16f, s * 0.3f, s * 0.68f, s * 0.4f}, 0xFFFFFFFF);
        RoundedPanel(g, {s * 0.06f, s * 0.38f, s * 0.88f, s * 0.48f}, s * 0.06f,
                     Mix(colour, 0xFFFFFFFF, 0.3f), colour, dark);
        break;
      }
    }
  });
}

std::vector<std::uint8_t> MakeSkinThumbnail(int width, int height, Argb accent) {
  return DrawnPng(width, height, [&](Gdiplus::GpGraphics* g) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    UiBrush ground = LinearGradientBrush({0, 0, w, h}, Mix(accent, 0xFFFFFFFF, 0.15f),
                                         Mix(accent, 0xFF000000, 0.2f),
                                         Gdiplus::LinearGradientModeForwardDiagonal);
    FillRectangle(g, ground.get(), {0, 0, w, h});
    // The panel's title band, a row of tabs and a grid of icons.
    FillRect(g, {0, 0, w, h * 0.16f}, Mix(accent, 0xFF000000, 0.35f));
    FillRect(g, {w * 0.06f, h * 0.04f, w * 0.3f, h * 0.07f}, 0xC0FFFFFF);
    for (int i = 0; i < 4; ++i)
      FillRound(g, {w * (0.06f + 0.16f * static_cast<float>(i)), h * 0.24f, w * 0.14f, h * 0.12f},
                2, i == 0 ? 0xF0FFFFFF : 0x70FFFFFF);
    // Ten tiles in two rows. Their height also comes from the width, which keeps them square; the
    // lower row starts at 0.72 h, so it fits only while 0.1 w is at most 0.28 h. At 120 x 80 the
    // tiles are 12 pixels and end at 69.6.
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 5; ++col)
        FillRound(g,
                  {w * (0.08f + 0.18f * static_cast<float>(col)),
                   h * (0.48f + 0.24f * static_cast<float>(row)), w * 0.1f, w * 0.1f},
                  2, Mix(accent, 0xFFFFFFFF, 0.7f));
  });
}

// Draws at a fixed 16 x 16 in absolute coordinates. The caller owns the returned handle and has to
// release it with DestroyIcon.
HICON MakeWindowIcon() {
  UiImage image = NewBitmap(16, 16);
  {
    UiGraphics g = GraphicsFromImage(image.get());
    SetSmoothingMode(g.get(), Gdiplus::SmoothingModeAntiAlias);
    RoundedPanel(g.get(), {0.5f, 0.5f, 15, 15}, 4, 0xFF5C9DEB, 0xFF2A66BA, 0xFF1F56A0);
    UiBrush white = SolidBrush(0xFFFFFFFF);
    UiPath boat = NewPath();
    const Gdiplus::GpPointF hull[] = {{3, 9}, {13, 9}, {11, 12}, {5, 12}};
    GdipAddPathPolygon(boat.get(), hull, 4);
    // Hull and sail share one path but do not overlap (the sail ends at y = 8, the hull starts at
    // 9), so a single fill paints both solid.
    const Gdiplus::GpPointF sail[] = {{8, 3}, {8, 8}, {12, 8}};
    GdipAddPathPolygon(boat.get(), sail, 3);
    FillPath(g.get(), white.get(), boat.get());
  }
  HICON icon = nullptr;
  // The icon holds its own copy of the pixels and outlives the bitmap, which is freed on return.
  GdipCreateHICONFromBitmap(static_cast<Gdiplus::GpBitmap*>(image.get()), &icon);
  return icon;
}

}  // namespace voru::gallery
