// The canvas's own pixel work against what GDI and GDI+ draw for the same call: filling and
// clearing, a picture put in place pixel by pixel, and one canvas blended over another.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <functional>

#include "draw_test_support.h"
#include "ui/draw/gdi.h"

namespace voru {
namespace {

using namespace Gdiplus::DllExports;

constexpr int kSide = 24;
constexpr Argb kUnder = 0x80336699;  // a half-transparent canvas below what is drawn

// Premultiplied pixels that a canvas may hold: no channel above the alpha.
Argb ValidPixel(unsigned seed) {
  const Argb alpha = (seed * 37u) % 256u;
  auto channel = [&](unsigned k) { return alpha == 0 ? 0u : (seed * k) % (alpha + 1); };
  return (alpha << 24) | (channel(11) << 16) | (channel(23) << 8) | channel(5);
}

// A canvas whose every pixel comes from `pixel(x, y)` (premultiplied).
UiCanvas CanvasOf(const std::function<Argb(int, int)>& pixel) {
  UiCanvas canvas = test::BlankCanvas(kSide, kSide);
  auto* bits = static_cast<Argb*>(canvas.GetBits());
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) bits[(kSide - 1 - y) * kSide + x] = pixel(x, y);
  return canvas;
}

// Every channel of every pixel within one step of the other canvas's (rounding).
void ExpectSamePixels(const UiCanvas& ours, const UiCanvas& theirs, const char* what) {
  GdiFlush();
  int worst = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const Argb a = ours.PixelAt(x, y), b = theirs.PixelAt(x, y);
      for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                         static_cast<int>((b >> shift) & 0xFF)));
    }
  }
  EXPECT_LE(worst, 1) << what;
}

// A 10 x 10 picture with every kind of alpha: clear, faint, half, nearly and fully opaque.
UiImage AlphaPicture(Gdiplus::PixelFormat format) {
  UiImage picture = NewBitmap(10, 10, format);
  constexpr std::uint8_t kAlphas[] = {0, 1, 128, 254, 255};
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      GdipBitmapSetPixel(
          static_cast<Gdiplus::GpBitmap*>(picture.get()), x, y,
          (Argb{kAlphas[(x + y) % 5]} << 24) | ((x * 25u) << 16) | ((y * 25u) << 8) | 0x40u);
  return picture;
}

TEST(DrawPixels, ClearAndFillGiveWhatGdiPlusGives) {
  for (Argb colour : {0x00000000u, 0xFF20A0E0u, 0x80336699u, 0x01FFFFFFu}) {
    UiCanvas ours = test::BlankCanvas(kSide, kSide), theirs = test::BlankCanvas(kSide, kSide);
    ours.Clear(colour);
    {
      CanvasGraphics graphics(theirs);
      GdipGraphicsClear(graphics.get(), colour);
    }
    ExpectSamePixels(ours, theirs, "clear");
    // A fill replaces what is there, alpha included, inside the rectangle only (its part on
    // the canvas).
    const UiRect rect{5, 7, 30, 9};
    ours.Clear(0xFF102030);
    theirs.Clear(0xFF102030);
    ASSERT_TRUE(ours.Fill(rect, colour));
    {
      CanvasGraphics graphics(theirs);
      GdipSetCompositingMode(graphics.get(), Gdiplus::CompositingModeSourceCopy);
      UiBrush brush = SolidBrush(colour);
      FillRectangle(graphics.get(), brush.get(), {5, 7, 30, 9});
    }
    ExpectSamePixels(ours, theirs, "fill");
  }
}

TEST(DrawPixels, APictureInPlaceIsWhatGdiPlusDrawsAtItsSize) {
  struct Case {
    const char* what;
    Gdiplus::PixelFormat format;
    int x, y;
    UiRect clip;
  };
  const Case cases[] = {
      {"ARGB inside", PixelFormat32bppARGB, 3, 4, {0, 0, kSide, kSide}},
      {"PARGB inside", PixelFormat32bppPARGB, 3, 4, {0, 0, kSide, kSide}},
      {"RGB over the edge", PixelFormat24bppRGB, 18, -3, {0, 0, kSide, kSide}},
      {"ARGB clipped", PixelFormat32bppARGB, 2, 2, {4, 5, 6, 3}},
  };
  for (const Case& c : cases) {
    const UiImage picture = AlphaPicture(c.format);
    UiCanvas ours = test::BlankCanvas(kSide, kSide), theirs = test::BlankCanvas(kSide, kSide);
    ours.Clear(kUnder);
    theirs.Clear(kUnder);
    EXPECT_TRUE(DrawImagePixels(ours, picture.get(), c.x, c.y, c.clip)) << c.what;
    {
      CanvasGraphics graphics(theirs);
      SetClipRect(graphics.get(),
                  {static_cast<float>(c.clip.x), static_cast<float>(c.clip.y),
                   static_cast<float>(c.clip.width), static_cast<float>(c.clip.height)});
      DrawImage(graphics.get(), picture.get(), static_cast<float>(c.x), static_cast<float>(c.y), 10,
                10);
    }
    ExpectSamePixels(ours, theirs, c.what);
  }
}

TEST(DrawPixels, ACanvasOverAnotherIsWhatAlphaBlendGives) {
  const UiCanvas top = CanvasOf([](int x, int y) { return ValidPixel(x * 31 + y * 7 + 1); });
  UiCanvas ours = CanvasOf([](int x, int y) { return ValidPixel(x * 3 + y * 29 + 5); });
  UiCanvas theirs = CanvasOf([](int x, int y) { return ValidPixel(x * 3 + y * 29 + 5); });
  ASSERT_TRUE(BlendCanvasOver(ours, 4, 2, top, 1, 3, 17, 19));
  ASSERT_TRUE(Blend(theirs.GetDC(), 4, 2, 17, 19, top.GetDC(), 1, 3, 17, 19, 255, true));
  ExpectSamePixels(ours, theirs, "blend");
}

TEST(DrawPixels, WhatTheyDoNotTakeIsLeftToGdi) {
  // A scaled canvas, a picture in palette pixels, a rectangle beyond a canvas: false, and the
  // canvas keeps its pixels.
  UiCanvas scaled;
  ASSERT_TRUE(scaled.Create(kSide, kSide, 1.5f));
  const UiImage picture = AlphaPicture(PixelFormat32bppARGB);
  EXPECT_FALSE(scaled.Fill({0, 0, 4, 4}, 0xFFFFFFFF));
  EXPECT_FALSE(DrawImagePixels(scaled, picture.get(), 0, 0, {0, 0, kSide, kSide}));
  UiCanvas plain = test::BlankCanvas(kSide, kSide);
  EXPECT_FALSE(BlendCanvasOver(plain, 0, 0, scaled, 0, 0, 4, 4));
  EXPECT_FALSE(BlendCanvasOver(plain, 20, 0, plain, 0, 0, 8, 8));
  const UiImage palette = NewBitmap(4, 4, PixelFormat8bppIndexed);
  EXPECT_FALSE(DrawImagePixels(plain, palette.get(), 0, 0, {0, 0, kSide, kSide}));
  EXPECT_FALSE(DrawImagePixels(plain, nullptr, 0, 0, {0, 0, kSide, kSide}));
  GdiFlush();
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) ASSERT_EQ(plain.PixelAt(x, y), 0u);
}

}  // namespace
}  // namespace voru
