// Image strips: the strip tables of the built-in pictures and drawing single frames.
#include <gtest/gtest.h>

#include "draw_test_support.h"

namespace voru {
namespace {

using test::BlankCanvas;
using test::kPalette;
using test::PictureFromRows;

// Checks how a picture with several frames side by side is cut into a strip table and how one
// frame is drawn from it. SplitStrip looks for marker columns and returns the left edge of each
// frame, followed by the image width plus 1, as if one more marker stood past the right edge.
// Frame k, counted from 1, therefore starts at strip[k - 1] and is strip[k] - strip[k - 1] - 1
// wide. The same table is then passed to DrawStripFrame together with the image, and the two have
// to match.
std::vector<int> FrameWidths(const StripTable& strip) {
  std::vector<int> widths;
  for (int k = 1; k <= StripFrameCount(strip); ++k) widths.push_back(StripFrameWidth(strip, k));
  return widths;
}

std::vector<int> Repeat(int width, int count) {
  return std::vector<int>(count, width);
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(DrawStrip, BuiltInPicturesHaveTheirSizesAndFrames) {
  struct Expect {
    int width, height;
    std::vector<int> frames;
  };
  // Rows stand in the order of the picture numbers, from 1. The frame widths plus one marker
  // between neighbours add up to the picture's width: 13 + 13 + 11 + 13 + 12 + 4 = 66 for the
  // third row.
  const Expect table[] = {
      {29, 32, {29}},
      {19, 77, {19}},
      {66, 24, {13, 13, 11, 13, 12}},
      {75, 18, Repeat(18, 4)},
      {79, 19, Repeat(19, 4)},
      {12, 12, {12}},
      {63, 22, {63}},
      {44, 29, Repeat(14, 3)},
      {35, 24, Repeat(11, 3)},
      {38, 15, {14, 11, 11}},
      {157, 16, Join(Repeat(16, 7), Repeat(12, 3))},
      {168, 16, {16, 16, 16, 16, 15, 16, 16, 16, 16, 16}},
      {185, 17, {163, 10, 10}},
      {650, 20, Join(Repeat(42, 3), Repeat(28, 18))},
      {153, 69, {3, 74, 74}},
      {81, 22, {57, 11, 5, 5}},
      {69, 26, {69}},
      {47, 57, {47}},
      {47, 57, {47}},
      {47, 57, {47}},
      {47, 57, {47}},
      {19, 11, {9, 9}},
  };
  for (int number = 1; number <= kPictureCount; ++number) {
    const Expect& e = table[number - 1];
    const UiImage image = LoadImageFromBytes(EmbeddedPictureBytes(static_cast<Picture>(number)));
    ASSERT_TRUE(image) << "picture " << number;
    EXPECT_EQ(ImageSize(image.get()), (UiSize{e.width, e.height})) << "picture " << number;
    const StripTable strip = SplitStrip(image.get());
    EXPECT_EQ(FrameWidths(strip), e.frames) << "picture " << number;
    if (number <= kDecodedPictures) {  // the pictures decoded at start, with their tables
      EXPECT_EQ(EmbeddedStrip(static_cast<Picture>(number)), strip) << "picture " << number;
      EXPECT_EQ(ImageWidth(EmbeddedPicture(static_cast<Picture>(number))), e.width);
    } else {  // decoded each time they are shown
      EXPECT_EQ(EmbeddedPicture(static_cast<Picture>(number)), nullptr) << "picture " << number;
    }
  }
}

TEST(DrawStrip, StripTablesOfTheCaptionButtonsAndTheTextButton) {
  // Boundaries {0, m1 + 1, ..., W + 1}: markers of picture 14 lie 29 apart after the three
  // close frames.
  StripTable caption{0, 43, 86, 129};
  for (int k = 1; k <= 18; ++k) caption.push_back(129 + 29 * k);
  EXPECT_EQ(EmbeddedStrip(Picture::kCaptionButtons), caption);
  EXPECT_EQ(caption.back(), 651);
  EXPECT_EQ(EmbeddedStrip(Picture::kTextButton), (StripTable{0, 14, 28, 40, 54, 67}));
}

TEST(DrawStrip, AStripWithoutMarkersIsOneFrame) {
  const UiImage image = PictureFromRows({"abc", "abc"});
  const StripTable strip = SplitStrip(image.get());
  EXPECT_EQ(strip, (StripTable{0, 4}));
  EXPECT_EQ(StripFrameCount(strip), 1);
  UiCanvas canvas = BlankCanvas(5, 5);
  EXPECT_TRUE(DrawStripFrame(canvas.GetDC(), image.get(), strip, 1, 0, 0, std::nullopt,
                             std::nullopt, 255, false));
  EXPECT_EQ(canvas.PixelAt(2, 1), kPalette.at('c'));
  // With a single frame only number 1 is valid, so zero, a negative number and one past the end
  // must each be refused.
  for (int frame : {0, 2, -1}) {
    EXPECT_FALSE(DrawStripFrame(canvas.GetDC(), image.get(), strip, frame, 0, 0, std::nullopt,
                                std::nullopt, 255, false))
        << frame;
  }
}

TEST(DrawStrip, DrawsOneFrameWithoutTheMarkers) {
  // Frames "|a", "bbb", "c": a marker in the first column is not a boundary.
  const UiImage image = PictureFromRows({"|a|bbb|c", "|a|bbb|c"});
  const StripTable strip = SplitStrip(image.get());
  // Markers stand at x 0, 2 and 6 of 8. The one at 0 is skipped, the others start frames at 3 and
  // 7, and 9 closes the table.
  EXPECT_EQ(strip, (StripTable{0, 3, 7, 9}));
  EXPECT_EQ(StripFrameWidth(strip, 2), 3);
  UiCanvas canvas = BlankCanvas(10, 4);
  // Frame 2 covers source x 3 to 5 and lands on x 1 to 3. The probes at x 0 and 4 would catch a
  // marker or a neighbouring frame drawn along with it.
  ASSERT_TRUE(DrawStripFrame(canvas.GetDC(), image.get(), strip, 2, 1, 1, std::nullopt,
                             std::nullopt, 255, true));
  EXPECT_EQ(canvas.PixelAt(0, 1), 0u);
  for (int x = 1; x <= 3; ++x) EXPECT_EQ(canvas.PixelAt(x, 1), kPalette.at('b')) << x;
  EXPECT_EQ(canvas.PixelAt(4, 1), 0u);
  EXPECT_EQ(canvas.PixelAt(1, 3), 0u);  // natural height 2
  // Stretched to a given size.
  ASSERT_TRUE(DrawStripFrame(canvas.GetDC(), image.get(), strip, 3, 0, 0, 10, 4, 255, false));
  EXPECT_EQ(canvas.PixelAt(9, 3), kPalette.at('c'));
  // A table that does not fit the image fails.
  EXPECT_FALSE(DrawStripFrame(canvas.GetDC(), image.get(), StripTable{0, 20}, 1, 0, 0, std::nullopt,
                              std::nullopt, 255, false));
  EXPECT_FALSE(DrawStripFrame(canvas.GetDC(), image.get(), StripTable{}, 1, 0, 0, std::nullopt,
                              std::nullopt, 255, false));
  EXPECT_FALSE(DrawStripFrame(canvas.GetDC(), nullptr, strip, 1, 0, 0, std::nullopt, std::nullopt,
                              255, false));
}

}  // namespace
}  // namespace voru
