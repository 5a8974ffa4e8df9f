// Text: fonts found through GBK names, the three effects, measuring.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "draw_test_support.h"
#include "runtime/text.h"

namespace voru {
namespace {

// Draws text onto in-memory canvases and judges it by counting pixels or by comparing two
// canvases, so no reference picture is stored. Count sums up a canvas in a Counts, whose outside
// and bluish pixels are both part of inked. StyleWithEffect changes only the effect of the default
// style, so cases differ in nothing else. Where pixels are read back, the CanvasGraphics is scoped
// to end before the reading starts.
struct Counts {
  int inked = 0;    // pixels with any alpha
  int outside = 0;  // inked pixels outside the text rectangle
  int bluish = 0;   // inked pixels whose blue clearly beats red (glow, outline)
};

// Scans the whole canvas, not just the rectangle, so that stray ink is found wherever it lands.
// The rectangle is half-open: {10, 10, 100, 20} covers x 10 to 109 and y 10 to 29.
Counts Count(const UiCanvas& canvas, UiRect rect) {
  Counts counts;
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const Argb p = canvas.PixelAt(x, y);
      if (AlphaOf(p) == 0) continue;
      ++counts.inked;
      if (x < rect.x || y < rect.y || x >= rect.x + rect.width || y >= rect.y + rect.height) {
        ++counts.outside;
      }
      // Blue is the low byte and red is bits 16 to 23. Grey pixels have equal channels and never
      // count; 0xFF2040FF does, as 255 > 32 + 40.
      if ((p & 0xFF) > ((p >> 16) & 0xFF) + 40) ++counts.bluish;
    }
  }
  return counts;
}

TextStyle StyleWithEffect(int effect) {
  TextStyle style = DefaultTextStyle();
  style.effect = effect;
  return style;
}

TEST(DrawText, TheDefaultFontIsFoundByItsGbkName) {
  EXPECT_TRUE(CreateFont("宋体", 16, 0));
  EXPECT_TRUE(CreateFont("SimSun", 16, 1));
  // An unknown name must give no font at all, not a substitute.
  EXPECT_FALSE(CreateFont("没有这种字体", 16, 0));
  UiFont font = CreateFont("宋体", 16, 0);
  UiCanvas canvas = test::BlankCanvas(4, 4);
  UiGraphics graphics = GraphicsFromDC(canvas.GetDC());
  EXPECT_GT(FontHeight(font.get(), graphics.get()), 14.0f);
}

TEST(DrawText, EachEffectInksWhereItShould) {
  // Wide enough for the text on one line in a monospaced face too.
  const UiRect rect{10, 10, 130, 20};
  const UiRectF rectF{10, 10, 130, 20};
  struct Case {
    int effect;
    bool bluish;
    bool spillsOneOut;  // the outline may reach one pixel beyond the rectangle
  };
  for (const Case c : {Case{kTextPlain, false, false}, Case{kTextGlow, true, false},
                       Case{kTextOutline, true, true}}) {
    UiCanvas canvas = test::BlankCanvas(150, 40);
    {
      CanvasGraphics graphics(canvas);
      ASSERT_TRUE(DrawText(graphics.get(), "岚舟桌面 Abc", rectF, StyleWithEffect(c.effect)));
    }
    const Counts counts = Count(canvas, rect);
    EXPECT_GT(counts.inked, 40) << c.effect;
    EXPECT_EQ(counts.bluish > 20, c.bluish) << c.effect;
    if (c.spillsOneOut) {
      EXPECT_EQ(Count(canvas, {9, 9, 132, 22}).outside, 0) << c.effect;
    } else {
      EXPECT_EQ(counts.outside, 0) << c.effect;
    }
  }
}

TEST(DrawText, ARenderedTextDrawnLaterGivesTheSamePixelsAsDrawingItThen) {
  const UiRectF rect{7, 5, 90, 42};
  for (const int effect : {kTextPlain, kTextGlow}) {
    UiCanvas direct = test::BlankCanvas(110, 60), later = test::BlankCanvas(110, 60);
    // The picture has the size of the rectangle used for direct drawing, and the same alignment,
    // so both layouts work in an equal box.
    UiImage picture = RenderText("岚舟桌面 Abc", {90, 42}, StyleWithEffect(effect),
                                 Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentCenter);
    ASSERT_TRUE(picture) << effect;
    {
      CanvasGraphics graphics(direct);
      ASSERT_TRUE(DrawText(graphics.get(), "岚舟桌面 Abc", rect, StyleWithEffect(effect),
                           Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentCenter));
      CanvasGraphics graphicsLater(later);
      ASSERT_TRUE(DrawImageAt(graphicsLater.get(), picture.get(), rect.x, rect.y));
    }
    int differing = 0, inked = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 110; ++x) {
        // Each comparison adds 0 or 1, so one differing pixel fails the test.
        differing += direct.PixelAt(x, y) != later.PixelAt(x, y);
        inked += AlphaOf(direct.PixelAt(x, y)) != 0;
      }
    EXPECT_EQ(differing, 0) << effect;
    // Two blank canvases would also be equal; this proves that something was drawn.
    EXPECT_GT(inked, 40) << effect;
  }
  // An outline lies outside the rectangle: it cannot be kept in a picture of the rectangle.
  EXPECT_FALSE(RenderText("Abc", {90, 42}, StyleWithEffect(kTextOutline)));
}

TEST(DrawText, TheGlowIsBlurredThroughAPictureShrunkByTheGlowScale) {
  EXPECT_EQ(GlowPictureSize(100, 20, 2.0f), (UiSize{50, 10}));
  // Fractions are cut off, not rounded: 101.9 / 2 = 50.95 gives 50 and 21 / 2 = 10.5 gives 10.
  EXPECT_EQ(GlowPictureSize(101.9f, 21, 2.0f), (UiSize{50, 10}));
  // A scale of zero gives an empty size instead of a division by zero.
  EXPECT_EQ(GlowPictureSize(100, 20, 0), (UiSize{}));
  // A stronger shrink spreads the glow wider: more of the rectangle is tinted.
  auto glowPixels = [](float scale) {
    TextStyle style = StyleWithEffect(kTextGlow);
    style.glowScale = scale;
    style.textColour = 0x01000000;  // almost invisible text: only the glow counts
    UiCanvas canvas = test::BlankCanvas(100, 20);
    {
      CanvasGraphics graphics(canvas);
      // A narrow centred letter leaves most of the width free, so a wider glow has room to show.
      DrawText(graphics.get(), "I", {0, 0, 100, 20}, style, Gdiplus::StringAlignmentCenter,
               Gdiplus::StringAlignmentCenter);
    }
    return Count(canvas, {0, 0, 100, 20}).bluish;
  };
  const int sharp = glowPixels(1.0f);
  const int blurred = glowPixels(4.0f);
  // Needed beside the next check, which would also pass if the sharp glow drew nothing.
  EXPECT_GT(sharp, 0);
  EXPECT_GT(blurred, sharp);
}

TEST(DrawText, EmptyRectanglesAndMissingFontsDrawNothing) {
  UiCanvas canvas = test::BlankCanvas(50, 20);
  CanvasGraphics graphics(canvas);
  // A width below one pixel counts as empty.
  EXPECT_FALSE(DrawText(graphics.get(), "abc", {0, 0, 0.5f, 20}, DefaultTextStyle()));
  TextStyle missing = DefaultTextStyle();
  missing.fontName = "没有这种字体";
  EXPECT_FALSE(DrawText(graphics.get(), "abc", {0, 0, 50, 20}, missing));
  EXPECT_FALSE(DrawText(nullptr, "abc", {0, 0, 50, 20}, DefaultTextStyle()));
  EXPECT_FALSE(MeasureText(graphics.get(), "abc", {0, 0, 50, 20}, missing));
}

TEST(DrawText, MeasureText) {
  UiCanvas canvas = test::BlankCanvas(10, 10);
  CanvasGraphics graphics(canvas);
  const UiRectF layout{0, 0, 1000, 100};
  const auto four = MeasureText(graphics.get(), "岚舟桌面", layout, DefaultTextStyle());
  const auto eight = MeasureText(graphics.get(), "岚舟桌面岚舟桌面", layout, DefaultTextStyle());
  // Both results are dereferenced below, so the test must stop here if either is missing.
  ASSERT_TRUE(four && eight);
  // Four ideographs of 16 pixels (GBK text reaches GDI+ as four characters, not eight bytes).
  EXPECT_NEAR(four->width, 64, 12);
  // The tolerance leaves room for padding at the line's ends, which doubling the short text would
  // count twice.
  EXPECT_NEAR(eight->width, 2 * four->width, 8);
  EXPECT_GE(four->height, 15);
  // Trailing spaces are measured.
  const auto spaced = MeasureText(graphics.get(), "岚舟桌面   ", layout, DefaultTextStyle());
  EXPECT_GT(spaced->width, four->width + 8);
  // Wrapping in a narrow box makes more lines; a single line stays one line high.
  const UiRectF narrow{0, 0, 40, 200};
  // At 16 pixels each, only two ideographs fit into 40 pixels, so eight need about four lines. The
  // check asks for just over two lines' height.
  const auto wrapped = MeasureText(graphics.get(), "岚舟桌面岚舟桌面", narrow, DefaultTextStyle());
  const auto single = MeasureText(graphics.get(), "岚舟桌面岚舟桌面", narrow, DefaultTextStyle(),
                                  Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentNear, true);
  EXPECT_GT(wrapped->height, 2 * four->height - 2);
  EXPECT_NEAR(single->height, four->height, 1);
}

// The glow as GDI+ draws it: the string three times in the glow colour, one pixel left, right
// and up-left, blurred through a picture shrunk by the glow scale, and the text over it.
UiImage GlowDrawnByGdiPlus(const std::wstring& text, UiSize size, const TextStyle& style) {
  using namespace Gdiplus::DllExports;
  UiImage picture = NewBitmap(size.width, size.height);
  UiGraphics g = GraphicsFromImage(picture.get());
  GdipSetTextRenderingHint(g.get(), Gdiplus::TextRenderingHintAntiAliasGridFit);
  UiFont font = CreateFont(style.fontName, static_cast<float>(style.size), style.fontStyle);
  Gdiplus::GpStringFormat* format = nullptr;
  GdipCreateStringFormat(0, 0, &format);
  GdipSetStringFormatAlign(format, Gdiplus::StringAlignmentCenter);
  GdipSetStringFormatLineAlign(format, Gdiplus::StringAlignmentCenter);
  GdipSetStringFormatFlags(format, Gdiplus::StringFormatFlagsNoFontFallback |
                                       Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
  auto draw = [&](Argb colour, float dx, float dy) {
    UiBrush brush = SolidBrush(colour);
    const Gdiplus::RectF box(dx, dy, static_cast<float>(size.width),
                             static_cast<float>(size.height));
    GdipDrawString(g.get(), text.c_str(), static_cast<INT>(text.size()), font.get(), &box, format,
                   brush.get());
  };
  for (const auto& [dx, dy] : {std::pair{-1.0f, 0.0f}, {1.0f, 0.0f}, {-1.0f, -1.0f}})
    draw(style.glowColour, dx, dy);
  const UiSize small = GlowPictureSize(static_cast<float>(size.width),
                                       static_cast<float>(size.height), style.glowScale);
  UiImage shrunk = NewBitmap(small.width, small.height);
  {
    UiGraphics s = GraphicsFromImage(shrunk.get());
    GdipSetSmoothingMode(s.get(), Gdiplus::SmoothingModeAntiAlias);
    GdipSetCompositingQuality(s.get(), Gdiplus::CompositingQualityGammaCorrected);
    GdipSetInterpolationMode(s.get(), Gdiplus::InterpolationModeHighQualityBilinear);
    GdipSetPixelOffsetMode(s.get(), Gdiplus::PixelOffsetModeNone);
    DrawImage(s.get(), picture.get(), 0, 0, static_cast<float>(small.width),
              static_cast<float>(small.height));
  }
  GdipGraphicsClear(g.get(), 0);
  DrawImage(g.get(), shrunk.get(), 0, 0, static_cast<float>(size.width),
            static_cast<float>(size.height));
  draw(style.textColour, 0, 0);
  GdipDeleteStringFormat(format);
  return picture;
}

TEST(DrawText, TheGlowFromOneDrawingOfTheGlyphsIsTheGlowOfFourDrawings) {
  const UiSize size{90, 42};
  for (const char* text : {"项目 12", "岚舟桌面", "WWW iii"}) {
    const TextStyle style = DefaultTextStyle();
    const UiImage ours = RenderText(text, size, style, Gdiplus::StringAlignmentCenter,
                                    Gdiplus::StringAlignmentCenter, false, 1.0f);
    const UiImage theirs = GlowDrawnByGdiPlus(Widen(text), size, style);
    const std::vector<Argb> a = ImagePixels(ours.get()), b = ImagePixels(theirs.get());
    ASSERT_EQ(a.size(), b.size());
    int worst = 0, inked = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      if (AlphaOf(a[i]) > 0) ++inked;
      // Premultiplied, so that the colour of a pixel nearly clear counts for as little as it
      // shows.
      const Argb pa = Premultiply(a[i]), pb = Premultiply(b[i]);
      for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((pa >> shift) & 0xFF) -
                                         static_cast<int>((pb >> shift) & 0xFF)));
    }
    EXPECT_GT(inked, 100) << text;
    EXPECT_LE(worst, 6) << text;  // rounding: the blends of unpremultiplied pixels differ a little
  }
}

}  // namespace
}  // namespace voru
