// UiProgressBar on a real window: the fill's length and frame read back from the bar's canvas,
// with solid strips made in memory (so each pixel tells which frame covers it) and with the
// default strip.
#include "button_test_support.h"
#include "ui/controls/progress_bar.h"

namespace voru {
namespace {

using testing_support::FrameColourAt;
using testing_support::HostFixture;
using testing_support::MakeStrip;
using testing_support::Options;
using testing_support::SetPixelOf;
using testing_support::StripOf;

std::vector<std::uint8_t> Bytes(const UiImage& image) {
  return EncodePng(image.get());
}

// Frames red (track), green (fill) and blue (fill away from the end), 8 x 8 each; the blue
// frame is a nine-patch with guides at 2 and 5 both ways, so its tip length is 5 - 2 = 3.
std::vector<std::uint8_t> ThreeFrameStrip() {
  UiImage strip = StripOf(3);
  const int blue = 2 * 9;  // frame 3 starts after two frames and two markers
  for (int at : {2, 5}) {
    SetPixelOf(strip, blue + at, 0, kNinePatchGuide);
    SetPixelOf(strip, blue + at, 7, kNinePatchGuide);
    SetPixelOf(strip, blue, at, kNinePatchGuide);
    SetPixelOf(strip, blue + 7, at, kNinePatchGuide);
  }
  return Bytes(strip);
}

// How far along the middle row (column, for a vertical bar) the fill's colour reaches.
int FilledLength(const UiProgressBar& bar) {
  const UiCanvas& canvas = bar.Canvas();
  const bool vertical = bar.IsVertical();
  const int length = vertical ? canvas.Height() : canvas.Width();
  int filled = 0;
  for (int i = 0; i < length; ++i) {
    const int frame = vertical ? FrameColourAt(canvas, canvas.Width() / 2, i)
                               : FrameColourAt(canvas, i, canvas.Height() / 2);
    if (frame >= 2) filled = i + 1;
  }
  return filled;
}

class ProgressBarTest : public HostFixture {
 protected:
  void SetUp() override { Open(400, 300, Options(1)); }
  UiProgressBar bar;
};

TEST_F(ProgressBarTest, CreationKeepsTheRangeAndTheValueInBounds) {
  struct Case {
    int value;
    std::optional<int> minimum;
    int maximum;
    int vertical;
    int wantMin, wantValue, wantMax, wantVertical;
  } cases[] = {
      {50, 1, 100, 0, 1, 50, 100, 0},
      {-3, std::nullopt, 100, 0, 0, 0, 100, 0},  // a negative value starts at 0
      {500, 1, 100, 0, 1, 100, 100, 0},          // above the maximum: lowered to it
      {5, 1, 0, 0, 0, 1, 1, 0},                  // maximum 1; minimum from the given 0
      {5, -7, 10, 3, 0, 5, 10, 1},               // negative minimum raised; vertical kept 0..1
      {5, 20, 10, -2, 10, 5, 10, 0},             // the minimum never passes the maximum
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.value << " " << c.maximum);
    UiProgressBar b;
    ASSERT_TRUE(b.CreateProgressBar(hwnd, "进度", 10, 10, 100, 20, c.value, c.minimum, c.maximum,
                                    c.vertical));
    EXPECT_EQ(b.Kind(), kKindProgressBar);
    EXPECT_FALSE(b.IsFocusable());
    EXPECT_EQ(b.Minimum(), c.wantMin);
    EXPECT_EQ(b.Value(), c.wantValue);
    EXPECT_EQ(b.Maximum(), c.wantMax);
    EXPECT_EQ(b.IsVertical(), c.wantVertical == 1);
  }
}

TEST_F(ProgressBarTest, TheDefaultStripHasTrackAndFillAndNoTip) {
  ASSERT_TRUE(bar.CreateProgressBar(hwnd, "进度", 10, 10, 240, 20, 0, 1, 100, 0));
  ASSERT_EQ(bar.Frames().size(), 2u);
  EXPECT_EQ(bar.MinFill(), 9);
  EXPECT_EQ(bar.TipLengthOfStrip(), 0);
  // Ink everywhere along the track, and no guide or marker pixel drawn.
  bar.Paint();
  EXPECT_EQ(testing_support::InkBox(bar.Canvas()), (UiRect{0, 0, 240, 20}));
  for (int x = 0; x < 240; ++x) {
    const Argb p = bar.Canvas().PixelAt(x, 0);
    EXPECT_NE(p, kNinePatchGuide) << x;
    EXPECT_NE(p, kStripMarker) << x;
  }
}

TEST_F(ProgressBarTest, FillFollowsTheValueFromMinFillToTheEdge) {
  // Range 1 to 100 on a 240-pixel bar, as the update window has it: the fill is value · 240 / 99.
  ASSERT_TRUE(
      bar.CreateProgressBar(hwnd, "进度", 10, 10, 240, 20, 0, 1, 100, 0, Bytes(StripOf(2))));
  struct Case {
    int value, fill;
  } cases[] = {
      {0, 0},      // no fill at all
      {1, 8},      // 240 / 99 = 2, raised to the track frame's width
      {3, 8},      // 7 is still short of it
      {4, 9},      // 960 / 99
      {50, 121},   // 12000 / 99
      {99, 240},   // exactly the bar
      {100, 240},  // asks for 242: cut at the edge
      {150, 240},  // beyond the range: kept, drawn full
      {-5, 0},     // below: kept, drawn empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(bar.Value(c.value), c.value);  // stored unchanged
    EXPECT_EQ(bar.FillLength(), c.fill);
    EXPECT_EQ(FilledLength(bar), c.fill);
    EXPECT_EQ(bar.DrawnFillFrame(), c.fill > 0 ? 2 : 0);
    EXPECT_EQ(FrameColourAt(bar.Canvas(), 239, 10), c.fill == 240 ? 2 : 1);
  }
}

TEST_F(ProgressBarTest, AFullBarOfTheDefaultStripEndsInsideTheControl) {
  // Value 100 asks for 242 pixels; drawn over 240 its rounded end is whole, exactly as 99 draws.
  ASSERT_TRUE(bar.CreateProgressBar(hwnd, "进度", 10, 10, 240, 20, 99, 1, 100, 0));
  bar.Paint();
  std::vector<Argb> full;
  for (int x = 0; x < 240; ++x) full.push_back(bar.Canvas().PixelAt(x, 3));
  bar.Value(100);
  for (int x = 0; x < 240; ++x) EXPECT_EQ(bar.Canvas().PixelAt(x, 3), full[x]) << x;
  // The corner pixel of the end is softer than the middle of the fill.
  EXPECT_LT(bar.Canvas().PixelAt(239, 0) >> 24, bar.Canvas().PixelAt(120, 10) >> 24);
}

TEST_F(ProgressBarTest, AnEmptyRangeDrawsNothingBelowTheMaximumAndAllFromIt) {
  ASSERT_TRUE(bar.CreateProgressBar(hwnd, "进度", 10, 10, 100, 20, 0, 5, 5, 0, Bytes(StripOf(2))));
  ASSERT_EQ(bar.Minimum(), bar.Maximum());
  for (auto [value, fill] : {std::pair{0, 0}, {4, 0}, {5, 100}, {7, 100}}) {
    SCOPED_TRACE(value);
    bar.Value(value);
    EXPECT_EQ(bar.FillLength(), fill);
    EXPECT_EQ(FilledLength(bar), fill);
  }
}

TEST_F(ProgressBarTest, TheTipFrameShowsUntilTheFillNearsTheEnd) {
  // Range 0 to 240 on 240 pixels: the fill equals the value. Tip length 3: frame 3 while the
  // fill ends at 237 or before, frame 2 from 238 on.
  ASSERT_TRUE(
      bar.CreateProgressBar(hwnd, "进度", 10, 10, 240, 20, 0, 0, 240, 0, ThreeFrameStrip()));
  EXPECT_EQ(bar.TipLengthOfStrip(), 3);
  EXPECT_EQ(UiProgressBar::TipLength(Bytes(StripOf(1))), 0);  // no guide: no tip
  for (auto [value, frame] : {std::pair{10, 3}, {237, 3}, {238, 2}, {240, 2}}) {
    SCOPED_TRACE(value);
    bar.Value(value);
    EXPECT_EQ(bar.DrawnFillFrame(), frame);
    EXPECT_EQ(FrameColourAt(bar.Canvas(), 5, 10), frame);
    EXPECT_EQ(FilledLength(bar), value);
  }
}

TEST_F(ProgressBarTest, AVerticalBarFillsDownwardsWithTheTurnedFrames) {
  ASSERT_TRUE(
      bar.CreateProgressBar(hwnd, "进度", 10, 10, 20, 200, 0, 0, 200, 1, ThreeFrameStrip()));
  // The frames are turned: the track frame's 8-pixel width is now its height.
  EXPECT_EQ(bar.MinFill(), 8);
  EXPECT_EQ(bar.TipLengthOfStrip(), 3);  // the guide rows counted from the bottom
  for (auto [value, frame] : {std::pair{50, 3}, {198, 2}}) {
    SCOPED_TRACE(value);
    bar.Value(value);
    EXPECT_EQ(bar.DrawnFillFrame(), frame);
    EXPECT_EQ(FilledLength(bar), value);
  }
  // The track keeps the strip's 8-pixel thickness, centred across the 20-pixel bar.
  EXPECT_EQ(FrameColourAt(bar.Canvas(), 10, 199), 1);
  EXPECT_EQ(bar.Canvas().PixelAt(2, 199), 0u);
  EXPECT_EQ(bar.Canvas().PixelAt(17, 199), 0u);
}

TEST_F(ProgressBarTest, DestroyClearsTheBar) {
  ASSERT_TRUE(bar.CreateProgressBar(hwnd, "进度", 10, 10, 100, 20, 30, 0, 100, 0));
  EXPECT_TRUE(bar.Destroy());
  EXPECT_FALSE(bar.IsCreated());
  EXPECT_TRUE(bar.Frames().empty());
  EXPECT_EQ(bar.Value(), 0);
  EXPECT_EQ(bar.Value(40), 0);  // a bar that is not created keeps nothing
  EXPECT_EQ(bar.MinFill(), 0);
  // A strip that is no picture makes no bar.
  const std::uint8_t junk[] = {1, 2, 3};
  EXPECT_FALSE(bar.CreateProgressBar(hwnd, "进度", 10, 10, 100, 20, 0, 0, 100, 0, junk));
}

}  // namespace
}  // namespace voru
