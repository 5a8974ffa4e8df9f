// Nine-patch guides and pieces, with small pictures of coloured regions and the built-in
// pictures.
#include <gtest/gtest.h>

#include "draw_test_support.h"

namespace voru {
namespace {

using test::BlankCanvas;
using test::kPalette;
using test::NinePicture;
using test::PictureFromRows;

std::optional<NinePatchGuides> GuidesOf(Gdiplus::GpImage* image, UiRect source) {
  UiCanvas canvas = BlankCanvas(source.width, source.height);
  // Drawing the source into the canvas is what DrawNinePatch scans too.
  CanvasGraphics graphics(canvas);
  // Copies the pixels as they are, alpha included, instead of blending them, so guide colours
  // reach the canvas unchanged.
  Gdiplus::DllExports::GdipSetCompositingMode(graphics.get(), Gdiplus::CompositingModeSourceCopy);
  DrawImageRect(graphics.get(), image, {0, 0, float(source.width), float(source.height)},
                {float(source.x), float(source.y), float(source.width), float(source.height)});
  // The source area was drawn at the canvas origin, so the guides come out relative to that area.
  // This lets one frame of a strip be examined by itself.
  return FindNinePatchGuides(canvas);
}

TEST(DrawNinePatch, GuidesOfATestPicture) {
  const UiImage image = PictureFromRows(NinePicture());
  // The order is L, T, R, B. Guides at x 3 and 6 give L = 3 and R = 11 - 6 - 1 = 4; those at y 2
  // and 7 give T = 2 and B = 11 - 7 - 1 = 3.
  EXPECT_EQ(GuidesOf(image.get(), {0, 0, 11, 11}), (NinePatchGuides{3, 2, 4, 3}));
}

TEST(DrawNinePatch, PiecesLandWhereTheTablePutsThem) {
  const UiImage image = PictureFromRows(NinePicture());
  UiCanvas canvas = BlankCanvas(60, 50);
  // Destination {5, 5, 40, 30}: columns 5..7 left, 8..40 middle, 41..44 right;
  // rows 5..6 top, 7..31 middle, 32..34 bottom.
  ASSERT_TRUE(DrawNinePatch(canvas.GetDC(), image.get(), 5, 5, 40, 30, std::nullopt, 255, false));
  struct Probe {
    int x, y;
    char piece;
  };
  // Two opposite corners of each piece are probed, so a border that is off by one shows up. The
  // middle piece must grow from 2 x 4 to 33 x 25, as 40 - 3 - 4 = 33 and 30 - 2 - 3 = 25. The last
  // four probes lie one pixel outside each edge of the destination.
  const Probe probes[] = {
      {5, 5, 'a'},  {7, 6, 'a'},  {8, 5, 'b'},  {40, 6, 'b'},  {41, 5, 'c'},  {44, 6, 'c'},
      {5, 7, 'd'},  {7, 31, 'd'}, {8, 7, 'e'},  {40, 31, 'e'}, {41, 7, 'i'},  {44, 31, 'i'},
      {5, 32, 'f'}, {7, 34, 'f'}, {8, 32, 'g'}, {40, 34, 'g'}, {41, 32, 'h'}, {44, 34, 'h'},
      {4, 5, '.'},  {45, 5, '.'}, {5, 4, '.'},  {5, 35, '.'},
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(canvas.PixelAt(p.x, p.y), kPalette.at(p.piece)) << p.x << "," << p.y;
  }
  // Scans the whole canvas, not only the destination, because guide pixels must not be drawn
  // anywhere. ASSERT stops at the first one found.
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 60; ++x) ASSERT_NE(canvas.PixelAt(x, y), kNinePatchGuide) << x << "," << y;
  }
}

TEST(DrawNinePatch, OnlyColumnGuidesMakeAHorizontalThreeSlice) {
  // L 2, R 3; drawn at its own height the top pieces cover everything.
  const UiImage image = PictureFromRows({"aa#b#ccc", "aaabbccc", "aaabbccc", "aa#b#ccc"});
  UiCanvas canvas = BlankCanvas(30, 10);
  // Guides at x 2 and 4 of 8 leave one source column of 'b', which is stretched over 20 - 2 - 3 =
  // 15 columns, x 2 to 16. With no row guides T is the full height of 4 and B is 0.
  ASSERT_TRUE(DrawNinePatch(canvas.GetDC(), image.get(), 0, 0, 20, 4, std::nullopt, 255, false));
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(canvas.PixelAt(0, y), kPalette.at('a'));
    EXPECT_EQ(canvas.PixelAt(1, y), kPalette.at('a'));
    EXPECT_EQ(canvas.PixelAt(2, y), kPalette.at('b'));
    EXPECT_EQ(canvas.PixelAt(16, y), kPalette.at('b'));
    EXPECT_EQ(canvas.PixelAt(17, y), kPalette.at('c'));
    EXPECT_EQ(canvas.PixelAt(19, y), kPalette.at('c'));
    EXPECT_EQ(canvas.PixelAt(20, y), 0u);
  }
  EXPECT_EQ(canvas.PixelAt(5, 4), 0u);  // nothing below the picture's height
}

TEST(DrawNinePatch, OnlyRowGuidesMakeAVerticalThreeSlice) {
  // T 1, B 2; drawn at its own width only the left column of pieces is drawn.
  const UiImage image = PictureFromRows({"aaa", "#b#", "bbb", "#c#", "ccc", "ccc"});
  UiCanvas canvas = BlankCanvas(10, 30);
  // Guides at y 1 and 3 of 6 leave one source row of 'b', which fills 20 - 1 - 2 = 17 rows, y 1 to
  // 17. With no column guides L is the full width of 3 and R is 0.
  ASSERT_TRUE(DrawNinePatch(canvas.GetDC(), image.get(), 0, 0, 3, 20, std::nullopt, 255, false));
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(canvas.PixelAt(x, 0), kPalette.at('a'));
    EXPECT_EQ(canvas.PixelAt(x, 1), kPalette.at('b'));
    EXPECT_EQ(canvas.PixelAt(x, 17), kPalette.at('b'));
    EXPECT_EQ(canvas.PixelAt(x, 18), kPalette.at('c'));
    EXPECT_EQ(canvas.PixelAt(x, 19), kPalette.at('c'));
    EXPECT_EQ(canvas.PixelAt(x, 20), 0u);
  }
  EXPECT_EQ(canvas.PixelAt(3, 5), 0u);
}

TEST(DrawNinePatch, GuideFallBacks) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::optional<NinePatchGuides> guides;
  };
  // With a single guide the far margin repeats the near one: in "a#cd" the guide at x 1 gives L =
  // R = 1. In the first-column case x 4 is marked in the top row only and does not count either,
  // so x 2 stands alone and R = L = 2. With three guides the first two decide: x 1 and 3 of 7 give
  // L = 1 and R = 7 - 3 - 1 = 3.
  const Case cases[] = {
      {"no guide", {"abcd", "abcd", "abcd"}, std::nullopt},
      {"one column guide: R = L, T = H", {"a#cd", "abcd", "a#cd"}, NinePatchGuides{1, 3, 1, 0}},
      {"one row guide: B = T, L = W", {"abcd", "#bc#", "abcd"}, NinePatchGuides{4, 1, 0, 1}},
      {"a guide on the first column is ignored",
       {"#a#b#", "aaaaa", "#a#bb"},
       NinePatchGuides{2, 3, 2, 0}},
      {"a third column guide is ignored",
       {"a#b#c#d", "abcdefg", "a#b#c#d"},
       NinePatchGuides{1, 3, 3, 0}},
  };
  for (const Case& c : cases) {
    const UiImage image = PictureFromRows(c.rows);
    const int w = static_cast<int>(c.rows[0].size()), h = static_cast<int>(c.rows.size());
    EXPECT_EQ(GuidesOf(image.get(), {0, 0, w, h}), c.guides) << c.what;
  }
}

TEST(DrawNinePatch, WithoutGuidesThePictureIsStretchedOrDrawnAtItsSize) {
  const UiImage image = PictureFromRows({"ab", "cd"});
  UiCanvas canvas = BlankCanvas(20, 20);
  // The probes stay near the corners of the enlarged picture, away from the middle, where scaling
  // may mix neighbouring colours.
  ASSERT_TRUE(DrawNinePatch(canvas.GetDC(), image.get(), 0, 0, 10, 10));
  EXPECT_EQ(canvas.PixelAt(1, 1), kPalette.at('a'));
  EXPECT_EQ(canvas.PixelAt(8, 1), kPalette.at('b'));
  EXPECT_EQ(canvas.PixelAt(8, 8), kPalette.at('d'));
  UiCanvas natural = BlankCanvas(20, 20);
  // The last argument turns stretching off, so the 2 x 2 picture covers only (3, 3) to (4, 4) of
  // its 10 x 10 destination and (5, 5) stays blank.
  ASSERT_TRUE(
      DrawNinePatch(natural.GetDC(), image.get(), 3, 3, 10, 10, std::nullopt, 255, true, false));
  EXPECT_EQ(natural.PixelAt(4, 4), kPalette.at('d'));
  EXPECT_EQ(natural.PixelAt(5, 5), 0u);
}

TEST(DrawNinePatch, SourceAlphaBlendsAndWithoutItPixelsReplace) {
  const UiImage image = PictureFromRows({"a.", ".."});
  UiCanvas blended = BlankCanvas(2, 2);
  UiCanvas replaced = BlankCanvas(2, 2);
  // Both canvases start opaque blue, so a transparent source pixel leaves blue behind when blended
  // and 0 when it replaces.
  blended.Clear(0xFF0000FF);
  replaced.Clear(0xFF0000FF);
  ASSERT_TRUE(DrawNinePatch(blended.GetDC(), image.get(), 0, 0, 2, 2, std::nullopt, 255, true));
  ASSERT_TRUE(DrawNinePatch(replaced.GetDC(), image.get(), 0, 0, 2, 2, std::nullopt, 255, false));
  EXPECT_EQ(blended.PixelAt(0, 0), 0xFFFF0000u);
  EXPECT_EQ(blended.PixelAt(1, 1), 0xFF0000FFu);
  EXPECT_EQ(replaced.PixelAt(0, 0), 0xFFFF0000u);
  EXPECT_EQ(replaced.PixelAt(1, 1), 0u);  // transparency replaces what was there
}

TEST(DrawNinePatch, ConstantAlpha) {
  const UiImage image = PictureFromRows({"aa", "aa"});
  const auto png = EmbeddedPictureBytes(Picture::kPictureFrame);
  UiCanvas half = BlankCanvas(2, 2), zero = BlankCanvas(2, 2), bytesZero = BlankCanvas(12, 12);
  ASSERT_TRUE(DrawNinePatch(half.GetDC(), image.get(), 0, 0, 2, 2, std::nullopt, 128));
  ASSERT_TRUE(DrawNinePatch(zero.GetDC(), image.get(), 0, 0, 2, 2, std::nullopt, 0));
  EXPECT_EQ(AlphaOf(half.PixelAt(0, 0)), 128);
  EXPECT_EQ(zero.PixelAt(0, 0), 0xFFFF0000u);  // 0 or less means 255
  // The byte form uses the alpha as given: 0 draws nothing visible.
  ASSERT_TRUE(DrawNinePatchBytes(bytesZero.GetDC(), png, 0, 0, 12, 12, 0));
  for (int i = 0; i < 12; ++i) EXPECT_EQ(bytesZero.PixelAt(i, 0), 0u);
  // Same canvas and same bytes, now with the default alpha. Something visible here shows that the
  // blank row above was due to the alpha of 0.
  ASSERT_TRUE(DrawNinePatchBytes(bytesZero.GetDC(), png, 0, 0, 12, 12));
  EXPECT_NE(bytesZero.PixelAt(5, 0), 0u);
}

TEST(DrawNinePatch, NullOrUndecodablePicturesDrawNothing) {
  UiCanvas canvas = BlankCanvas(4, 4);
  const std::uint8_t junk[] = {1, 2, 3, 4, 5};
  EXPECT_FALSE(DrawNinePatch(canvas.GetDC(), nullptr, 0, 0, 4, 4));
  EXPECT_FALSE(DrawNinePatchBytes(canvas.GetDC(), junk, 0, 0, 4, 4));
  EXPECT_FALSE(DrawNinePatchBytes(canvas.GetDC(), {}, 0, 0, 4, 4));
  EXPECT_EQ(canvas.PixelAt(1, 1), 0u);
}

// The guides of every built-in picture (and strip frame), as the picture table states them:
// {frame, L, T, R, B} from the guide positions x1, x2, y1, y2 of each frame.
TEST(DrawNinePatch, BuiltInPicturesCarryTheirGuides) {
  struct Expect {
    Picture picture;
    int frame;
    std::optional<NinePatchGuides> guides;
  };
  // L = x1, R = W - x2 - 1, T = y1, B = H - y2 - 1 (W, H of the frame).
  auto g = [](int w, int h, int x1, int x2, int y1, int y2) {
    // For the window frame, 29 x 32 with guides at x 13, 15 and y 15, 17, this gives L = 13, T =
    // 15, R = 29 - 15 - 1 = 13 and B = 32 - 17 - 1 = 14.
    return NinePatchGuides{x1, y1, w - x2 - 1, h - y2 - 1};
  };
  auto columnsOnly = [](int w, int h, int x1, int x2) {
    // Without row guides the top margin takes the whole height and the bottom one is 0. The
    // slider's first frame, 163 x 17 with guides at x 1 and 161, gives {1, 17, 1, 0}.
    return NinePatchGuides{x1, h, w - x2 - 1, 0};
  };
  auto rowsOnly = [](int w, int h, int y1, int y2) {
    // The same fallback turned on its side: a 16 x 16 frame with guides at y 6 and 8 gives {16, 6,
    // 0, 7}.
    return NinePatchGuides{w, y1, 0, h - y2 - 1};
  };
  const Expect table[] = {
      {Picture::kWindowFrame, 1, g(29, 32, 13, 15, 15, 17)},
      {Picture::kMessageFrame, 1, g(19, 77, 8, 10, 37, 40)},
      {Picture::kTextButton, 1, g(13, 24, 5, 7, 9, 13)},
      {Picture::kTextButton, 2, g(13, 24, 5, 7, 9, 13)},
      {Picture::kTextButton, 3, g(11, 24, 4, 6, 9, 13)},
      {Picture::kTextButton, 4, g(13, 24, 5, 7, 9, 13)},
      {Picture::kTextButton, 5, g(12, 24, 4, 6, 9, 13)},
      {Picture::kCheckBox, 1, std::nullopt},
      {Picture::kCheckBox, 4, std::nullopt},
      {Picture::kOptionButton, 2, std::nullopt},
      {Picture::kPictureFrame, 1, g(12, 12, 5, 7, 5, 7)},
      {Picture::kBar, 1, g(63, 22, 7, 9, 9, 11)},
      {Picture::kEditFrame, 1, g(14, 29, 5, 8, 6, 21)},
      {Picture::kEditFrame, 3, g(14, 29, 5, 8, 6, 21)},
      {Picture::kComboArrow, 1, std::nullopt},
      {Picture::kComboPieces, 1, g(14, 15, 5, 8, 5, 7)},
      {Picture::kComboPieces, 2, g(11, 15, 4, 6, 6, 8)},
      {Picture::kComboPieces, 3, g(11, 15, 4, 6, 6, 8)},
      {Picture::kScrollVertical, 1, rowsOnly(16, 16, 6, 8)},
      {Picture::kScrollVertical, 2, std::nullopt},
      {Picture::kScrollVertical, 7, std::nullopt},
      {Picture::kScrollVertical, 8, rowsOnly(12, 16, 6, 8)},
      {Picture::kScrollVertical, 10, rowsOnly(12, 16, 6, 8)},
      {Picture::kScrollHorizontal, 1, columnsOnly(16, 16, 7, 9)},
      {Picture::kScrollHorizontal, 5, std::nullopt},
      {Picture::kScrollHorizontal, 9, columnsOnly(16, 16, 7, 9)},
      {Picture::kSlider, 1, columnsOnly(163, 17, 1, 161)},
      {Picture::kSlider, 2, std::nullopt},
      {Picture::kCaptionButtons, 1, std::nullopt},
      {Picture::kCaptionButtons, 21, std::nullopt},
      {Picture::kIconGridItem, 1, std::nullopt},
      {Picture::kIconGridItem, 2, g(74, 69, 9, 65, 7, 59)},
      {Picture::kIconGridItem, 3, g(74, 69, 8, 64, 7, 59)},
      {Picture::kPopupMenu, 1, g(57, 22, 36, 38, 6, 8)},
      {Picture::kPopupMenu, 2, g(11, 22, 4, 6, 6, 8)},
      {Picture::kPopupMenu, 3, std::nullopt},
      {Picture::kTooltip, 1, g(69, 26, 10, 58, 5, 21)},
  };
  for (const Expect& e : table) {
    // Owns the tooltip picture, which is decoded here from its bytes rather than fetched from the
    // built-in images. It is declared outside the if so that the raw pointer stays valid for the
    // rest of the pass.
    UiImage tooltip;
    Gdiplus::GpImage* image = EmbeddedPicture(e.picture);
    if (e.picture == Picture::kTooltip) {
      tooltip = LoadImageFromBytes(EmbeddedPictureBytes(e.picture));
      image = tooltip.get();
    }
    const StripTable strip = SplitStrip(image);
    // Stops the test before a frame number beyond the strip could index past the end of the table.
    ASSERT_LE(e.frame, StripFrameCount(strip));
    // Frames count from 1, while the table holds their left edges from index 0. Frame 3 of the
    // text button starts at 28, and the next one at 40, which leaves 40 - 28 - 1 = 11 columns
    // without the marker.
    const UiRect source{strip[e.frame - 1], 0, StripFrameWidth(strip, e.frame), ImageHeight(image)};
    EXPECT_EQ(GuidesOf(image, source), e.guides)
        << "picture " << static_cast<int>(e.picture) << " frame " << e.frame;
  }
}

}  // namespace
}  // namespace voru
