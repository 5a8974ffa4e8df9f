// Canvases made for a display scale: drawing in units lands on the display's pixels, text and
// pictures drawn for the scale are copied pixel for pixel, and nine-patch corners grow by whole
// or half steps of their own pixels while the middles stretch.
#include <gtest/gtest.h>

#include <cmath>

#include "draw_test_support.h"
#include "screen_pixels.h"

namespace voru {
namespace {

using test::kPalette;
using test::NinePicture;
using test::PictureFromRows;

// How many pixels of the row (or of the column) have exactly the colour.
int RowRun(const UiCanvas& canvas, int y, Argb colour) {
  int n = 0;
  for (int x = 0; x < canvas.PixelWidth(); ++x) n += canvas.PixelAt(x, y) == colour ? 1 : 0;
  return n;
}
int ColumnRun(const UiCanvas& canvas, int x, Argb colour) {
  int n = 0;
  for (int y = 0; y < canvas.PixelHeight(); ++y) n += canvas.PixelAt(x, y) == colour ? 1 : 0;
  return n;
}

TEST(ScaledCanvas, KeepsItsUnitsAndHoldsTheDisplaysPixels) {
  UiCanvas canvas;
  ASSERT_TRUE(canvas.Create(10, 8, 1.5f));
  EXPECT_EQ(canvas.Size(), (UiSize{10, 8}));
  EXPECT_EQ(canvas.PixelSize(), (UiSize{15, 12}));
  EXPECT_EQ(canvas.Scale(), 1.5f);
  UiCanvas exact;
  ASSERT_TRUE(exact.CreateForPixels({601, 451}, 1.5f));
  EXPECT_EQ(exact.PixelSize(), (UiSize{601, 451}));
  EXPECT_EQ(exact.Size(), (UiSize{401, 301}));
  // Scale 1 is the plain canvas.
  UiCanvas plain;
  ASSERT_TRUE(plain.Create(10, 8, 1.0f));
  EXPECT_EQ(plain.PixelSize(), plain.Size());
  EXPECT_EQ(plain.Scale(), 1.0f);
}

TEST(ScaledCanvas, DrawingInUnitsCoversTheScaledPixels) {
  UiCanvas canvas;
  ASSERT_TRUE(canvas.Create(20, 20, 2.0f));
  {
    // GDI+ through the canvas's graphics: units (2, 3, 4, 5) are pixels (4, 6, 8, 10).
    CanvasGraphics graphics(canvas);
    UiBrush brush = SolidBrush(0xFFFF0000);
    ASSERT_TRUE(FillRectangle(graphics.get(), brush.get(), {2, 3, 4, 5}));
  }
  EXPECT_EQ(RowRun(canvas, 10, 0xFFFF0000), 8);
  EXPECT_EQ(ColumnRun(canvas, 6, 0xFFFF0000), 10);
  EXPECT_EQ(canvas.PixelAt(4, 6), 0xFFFF0000u);
  EXPECT_EQ(canvas.PixelAt(3, 6), 0u);
  // GDI through the DC: a copy from another canvas of the same scale, pixel for pixel.
  UiCanvas other;
  ASSERT_TRUE(other.Create(20, 20, 2.0f));
  ASSERT_TRUE(Blit(other.GetDC(), 0, 0, 20, 20, canvas.GetDC(), 0, 0));
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(other.PixelAt(x, y), canvas.PixelAt(x, y));
}

TEST(ScaledCanvas, APictureForTheScaleIsCopiedPixelForPixel) {
  // A 3 x 3 picture made at 1.5 pixels a unit, drawn at units (1, 1): pixels (2, 2) to (4, 4)
  // (1.5 goes to the nearest pixel), each picture pixel once.
  const UiImage picture = PictureFromRows({"abc", "def", "ghi"});
  UiCanvas canvas;
  ASSERT_TRUE(canvas.Create(6, 6, 1.5f));
  {
    CanvasGraphics graphics(canvas);
    ASSERT_TRUE(DrawImageAtScale(graphics.get(), picture.get(), 1, 1, 1.5f));
  }
  const char* rows[] = {"abc", "def", "ghi"};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(canvas.PixelAt(2 + x, 2 + y), kPalette.at(rows[y][x])) << x << "," << y;
  EXPECT_EQ(canvas.PixelAt(1, 2), 0u);
  EXPECT_EQ(canvas.PixelAt(5, 2), 0u);
}

TEST(ScaledCanvas, TextIsDrawnAtTheDisplaysSize) {
  TextStyle style = DefaultTextStyle();
  style.size = 16;
  auto inkHeight = [&](float scale) {
    UiCanvas canvas;
    EXPECT_TRUE(canvas.Create(120, 30, scale));
    {
      CanvasGraphics graphics(canvas);
      EXPECT_TRUE(DrawText(graphics.get(), "岚舟 Ag", {0, 0, 120, 30}, style));
    }
    const auto [first, last] = testing_support::InkRows(canvas);
    return first < 0 ? 0 : last - first + 1;
  };
  const int plain = inkHeight(1.0f), half = inkHeight(1.5f), twice = inkHeight(2.0f);
  ASSERT_GT(plain, 8);
  EXPECT_NEAR(half, plain * 1.5, 3) << plain << " " << half;
  EXPECT_NEAR(twice, plain * 2.0, 3) << plain << " " << twice;
}

TEST(ScaledNinePatch, WholeStepsRepeatTheCornerPixels) {
  const UiImage image = PictureFromRows(NinePicture());
  UiCanvas canvas;
  ASSERT_TRUE(canvas.Create(60, 50, 2.0f));
  // Units {5, 5, 40, 30} are pixels {10, 10, 80, 60}: corners and edges doubled (L 6, R 8,
  // T 4, B 6), the middles stretched over the rest.
  ASSERT_TRUE(DrawNinePatch(canvas.GetDC(), image.get(), 5, 5, 40, 30, std::nullopt, 255, false));
  struct Probe {
    int x, y;
    char piece;
  };
  const Probe probes[] = {
      {10, 10, 'a'}, {15, 13, 'a'}, {16, 10, 'b'}, {81, 13, 'b'}, {82, 10, 'c'}, {89, 13, 'c'},
      {10, 14, 'd'}, {15, 63, 'd'}, {16, 14, 'e'}, {81, 63, 'e'}, {82, 14, 'i'}, {89, 63, 'i'},
      {10, 64, 'f'}, {15, 69, 'f'}, {16, 64, 'g'}, {81, 69, 'g'}, {82, 64, 'h'}, {89, 69, 'h'},
      {9, 10, '.'},  {90, 10, '.'}, {10, 9, '.'},  {10, 70, '.'},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(canvas.PixelAt(p.x, p.y), kPalette.at(p.piece)) << p.x << "," << p.y;
  for (int y = 0; y < canvas.PixelHeight(); ++y)
    for (int x = 0; x < canvas.PixelWidth(); ++x)
      ASSERT_NE(canvas.PixelAt(x, y), kNinePatchGuide) << x << "," << y;
}

TEST(ScaledNinePatch, CornersTakeHalfStepsAndQuarterStepsKeepThem) {
  const UiImage image = PictureFromRows(NinePicture());
  struct Case {
    float scale;
    int left, right;  // the pixels of the left and right corners along the top row
  } cases[] = {{1.5f, 5, 6}, {1.75f, 5, 6}, {1.25f, 3, 4}};
  for (const Case& c : cases) {
    UiCanvas canvas;
    ASSERT_TRUE(canvas.Create(60, 50, c.scale));
    ASSERT_TRUE(DrawNinePatch(canvas.GetDC(), image.get(), 4, 4, 40, 30, std::nullopt, 255, false));
    const int x0 = static_cast<int>(std::lround(4 * c.scale));
    const int x1 = static_cast<int>(std::lround(44 * c.scale));
    const int y = static_cast<int>(std::lround(4 * c.scale));
    // The outer corner pixels are the picture's own; the corners span their steps (a smooth
    // half step blends at most one pixel into its neighbour).
    EXPECT_EQ(canvas.PixelAt(x0, y), kPalette.at('a')) << c.scale;
    EXPECT_EQ(canvas.PixelAt(x1 - 1, y), kPalette.at('c')) << c.scale;
    EXPECT_EQ(canvas.PixelAt(x0 - 1, y), 0u) << c.scale;
    EXPECT_EQ(canvas.PixelAt(x1, y), 0u) << c.scale;
    EXPECT_NEAR(RowRun(canvas, y, kPalette.at('a')), c.left, 1) << c.scale;
    EXPECT_NEAR(RowRun(canvas, y, kPalette.at('c')), c.right, 1) << c.scale;
    EXPECT_GE(RowRun(canvas, y, kPalette.at('b')), x1 - x0 - c.left - c.right - 2) << c.scale;
    // Every piece is opaque, so is every pixel of the rectangle: no seam between pieces.
    const int y1 = static_cast<int>(std::lround(34 * c.scale));
    for (int py = y; py < y1; ++py)
      for (int px = x0; px < x1; ++px)
        ASSERT_EQ(canvas.PixelAt(px, py) >> 24, 0xFFu) << c.scale << ": " << px << "," << py;
  }
}

}  // namespace
}  // namespace voru
