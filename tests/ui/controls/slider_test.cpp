// UiSlider on a real window, driven with real mouse messages: the knob's place read back from
// the canvas with solid strips made in memory (red track, green knob, blue knob under the
// pointer, yellow knob pressed), the default strip's looks, drags past both ends, the refused
// range changes, a one-value range, a lost capture, and what a drag step recomposes.
#include "button_test_support.h"
#include "ui/controls/slider.h"

#include <cmath>

namespace voru {
namespace {

using testing_support::FrameColourAt;
using testing_support::HostFixture;
using testing_support::Options;
using testing_support::SettleFades;
using testing_support::StripOf;

constexpr int kKnob = 8;  // the frame width of StripOf

// The knob's left edge as the canvas shows it: the first green, blue or yellow column of the
// middle row; -1 when there is none.
int DrawnKnobX(const UiSlider& s) {
  for (int x = 0; x < s.Canvas().Width(); ++x)
    if (FrameColourAt(s.Canvas(), x, s.Canvas().Height() / 2) >= 2) return x;
  return -1;
}
int DrawnKnobFrame(const UiSlider& s) {
  const int x = DrawnKnobX(s);
  return x < 0 ? 0 : FrameColourAt(s.Canvas(), x + kKnob / 2, s.Canvas().Height() / 2);
}

class SliderTest : public HostFixture {
 protected:
  void SetUp() override { Open(600, 200, Options(1)); }
  // A slider at (20, 30), 8 pixels high.
  ::testing::AssertionResult Make(UiSlider& s, int width, int value, int minimum, int maximum,
                                  const UiImage& strip) {
    if (!s.CreateSlider(hwnd, "滑块", 20, 30, width, 8, value, minimum, maximum, strip.get()))
      return ::testing::AssertionFailure() << "not created";
    s.SetChangeHandler([this](UiSlider*, int v) { changes.push_back(v); });
    return ::testing::AssertionSuccess();
  }
  void Press(const UiSlider& s, int x) { Mouse(WM_LBUTTONDOWN, At(s, x, 4), MK_LBUTTON); }
  void MoveTo(const UiSlider& s, int x) { Mouse(WM_MOUSEMOVE, At(s, x, 4), MK_LBUTTON); }
  void Release(const UiSlider& s, int x) { Mouse(WM_LBUTTONUP, At(s, x, 4)); }

  UiImage strip4 = StripOf(4);
  UiImage strip3 = StripOf(3);
  std::vector<int> changes;
};

TEST_F(SliderTest, CreationTakesTheRangeRules) {
  struct Case {
    int value, minimum, maximum;
    int wantValue, wantMin, wantMax;
  } cases[] = {
      {50, 1, 255, 50, 1, 255},   {0, 1, 255, 1, 1, 255},  // below the range: raised
      {900, 1, 255, 255, 1, 255},                          // above it: lowered
      {5, 0, 0, 5, 1, 100},                                // not positive: 1 and 100
      {5, 40, 20, 20, 20, 20},  // a minimum above the maximum comes down to it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.value << " " << c.minimum << ".." << c.maximum);
    UiSlider s;
    ASSERT_TRUE(
        s.CreateSlider(hwnd, "滑块", 0, 0, 100, 8, c.value, c.minimum, c.maximum, strip4.get()));
    EXPECT_EQ(s.Kind(), kKindSlider);
    EXPECT_EQ(s.Value(), c.wantValue);
    EXPECT_EQ(s.Minimum(), c.wantMin);
    EXPECT_EQ(s.Maximum(), c.wantMax);
  }
  UiSlider oneFrame;
  const UiImage single = StripOf(1);
  EXPECT_FALSE(oneFrame.CreateSlider(hwnd, "滑块", 0, 0, 100, 8, 5, 1, 10, single.get()));
  EXPECT_FALSE(oneFrame.IsCreated());
  UiSlider byDefault;
  ASSERT_TRUE(byDefault.CreateSlider(hwnd, "滑块", 0, 0, 185, 17, 5, 1, 10));
  EXPECT_EQ(byDefault.FrameCount(), 3);
  EXPECT_EQ(byDefault.TrackRect(), (UiRect{0, 0, 185, 17}));
}

TEST_F(SliderTest, TheKnobSitsWhereTheSinglePrecisionProductRoundsUp) {
  UiSlider s;
  ASSERT_TRUE(Make(s, 400, 1, 1, 255, strip4));
  const double step = (400.0 - kKnob) / 254.0;
  for (int value : {1, 2, 100, 128, 200, 254, 255}) {
    SCOPED_TRACE(value);
    s.Value(value);
    const int want = static_cast<int>(std::ceil(static_cast<float>(step * (value - 1))));
    EXPECT_EQ(s.KnobRect().x, want);
    EXPECT_EQ(DrawnKnobX(s), want);
    if (want > 0) EXPECT_EQ(FrameColourAt(s.Canvas(), want - 1, 4), 1);  // the track before it
  }
  EXPECT_EQ(s.KnobRect().x, 400 - kKnob);  // the maximum puts it at the right end
}

TEST_F(SliderTest, AChangeShowsTheLastFrameAndCallsTheHandlerOnce) {
  UiSlider s;
  ASSERT_TRUE(Make(s, 108, 1, 1, 101, strip3));
  EXPECT_EQ(DrawnKnobFrame(s), 2);
  EXPECT_EQ(s.Value(30), 30);
  EXPECT_EQ(DrawnKnobFrame(s), 3);  // the strip's last frame: the knob just moved
  EXPECT_EQ(s.Value(30), 0);        // the same value: nothing happens
  EXPECT_EQ(s.Value(500), 101);     // limited to the range
  EXPECT_EQ(changes, (std::vector<int>{30, 101}));
  s.SuspendRedraw();
  const int before = DrawnKnobX(s);
  EXPECT_EQ(s.Value(50), 50);
  EXPECT_EQ(DrawnKnobX(s), before);  // not repainted while redraw is suspended
  s.ResumeRedraw();
}

TEST_F(SliderTest, TheDefaultStripHasNoPressedLookAndShowsFrame3AfterAChange) {
  UiSlider s, hovered;
  ASSERT_TRUE(s.CreateSlider(hwnd, "滑块", 20, 30, 185, 17, 50, 1, 100));
  ASSERT_TRUE(hovered.CreateSlider(hwnd, "参照", 20, 80, 185, 17, 60, 1, 100));
  const UiRect knob = s.KnobRect();
  ASSERT_TRUE(SettleFades());
  const UiCanvas& canvas = s.Canvas();
  std::vector<Argb> before;
  for (int x = 0; x < canvas.Width(); ++x) before.push_back(canvas.PixelAt(x, knob.y + 8));
  Mouse(WM_LBUTTONDOWN, At(s, knob.x + 3, 8), MK_LBUTTON);
  EXPECT_EQ(s.KnobState(), UiSlider::kPressed);
  ASSERT_TRUE(SettleFades());
  for (int x = 0; x < canvas.Width(); ++x) EXPECT_EQ(canvas.PixelAt(x, knob.y + 8), before[x]) << x;
  Mouse(WM_LBUTTONUP, At(s, knob.x + 3, 8));
  // After a change the knob looks like a knob under the pointer (frame 3) at the same place.
  s.Value(60);
  Mouse(WM_MOUSEMOVE, At(hovered, hovered.KnobRect().x + 3, 8));
  EXPECT_EQ(hovered.KnobState(), UiSlider::kHovered);
  ASSERT_TRUE(SettleFades());
  ASSERT_EQ(s.KnobRect().x, hovered.KnobRect().x);
  int differing = 0;
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 185; ++x)
      differing += canvas.PixelAt(x, y) != hovered.Canvas().PixelAt(x, y);
  EXPECT_EQ(differing, 0);
}

TEST_F(SliderTest, HoverPressAndReleaseChangeTheKnobsLook) {
  UiSlider s;
  ASSERT_TRUE(Make(s, 108, 11, 1, 101, strip4));
  const int kx = s.KnobRect().x;
  Mouse(WM_MOUSEMOVE, At(s, kx, 0));  // the left and top edges are inside
  EXPECT_EQ(s.KnobState(), UiSlider::kHovered);
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(DrawnKnobFrame(s), 3);
  Mouse(WM_MOUSEMOVE, At(s, kx + kKnob, 4));  // just right of it
  EXPECT_EQ(s.KnobState(), UiSlider::kNormal);
  Press(s, kx + 2);
  EXPECT_EQ(s.KnobState(), UiSlider::kPressed);
  EXPECT_EQ(host.CaptureControl(), &s);
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(DrawnKnobFrame(s), 4);
  Release(s, kx + 2);
  EXPECT_EQ(s.KnobState(), UiSlider::kNormal);
  EXPECT_EQ(host.CaptureControl(), nullptr);
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(DrawnKnobFrame(s), 2);
  EXPECT_TRUE(changes.empty());
}

TEST_F(SliderTest, ADragKeepsItsOffsetAndStopsAtBothEnds) {
  UiSlider s;
  ASSERT_TRUE(Make(s, 108, 11, 1, 101, strip4));  // one pixel per value
  // A press far right of the knob starts a drag there; the knob does not jump.
  Press(s, 80);
  EXPECT_EQ(s.Value(), 11);
  MoveTo(s, 85);
  EXPECT_EQ(s.Value(), 16);
  MoveTo(s, 0);  // further left than the travel: the minimum
  EXPECT_EQ(s.Value(), 1);
  MoveTo(s, -40);  // past the left end at the minimum: nothing
  MoveTo(s, 60);
  EXPECT_EQ(s.Value(), 1);  // the offset is 70: 60 - 70 < 0
  MoveTo(s, 300);
  EXPECT_EQ(s.Value(), 101);
  changes.clear();
  MoveTo(s, 400);  // past the right end at the maximum: nothing
  EXPECT_TRUE(changes.empty());
  Release(s, 400);
  EXPECT_EQ(s.KnobState(), UiSlider::kNormal);
  MoveTo(s, 10);  // no drag after the release
  EXPECT_EQ(s.Value(), 101);
}

TEST_F(SliderTest, ALostCaptureEndsTheDrag) {
  UiSlider s;
  ASSERT_TRUE(Make(s, 108, 11, 1, 101, strip4));
  Press(s, 12);
  ASSERT_EQ(s.KnobState(), UiSlider::kPressed);
  const HWND other = testing_support::MakeTopLevel(50, 50);
  SendMessageW(hwnd, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(other));
  EXPECT_EQ(s.KnobState(), UiSlider::kNormal);
  EXPECT_EQ(host.CaptureControl(), nullptr);
  MoveTo(s, 60);
  EXPECT_EQ(s.Value(), 11);
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(DrawnKnobFrame(s), 2);
  DestroyWindow(other);
}

TEST_F(SliderTest, RefusedRangeChangesReturn0AndAcceptedOnesKeepTheValueInside) {
  UiSlider s;
  ASSERT_TRUE(Make(s, 108, 80, 10, 100, strip4));
  for (int refused : {5, 100, 0, -3}) EXPECT_EQ(s.Maximum(refused), 0) << refused;
  for (int refused : {101, 10, 0, -3}) EXPECT_EQ(s.Minimum(refused), 0) << refused;
  EXPECT_EQ(s.Maximum(), 100);
  EXPECT_EQ(s.Minimum(), 10);
  EXPECT_EQ(s.Maximum(50), 50);
  EXPECT_EQ(s.Value(), 50);  // lowered with the maximum, so the knob stays on the track
  EXPECT_EQ(s.KnobRect().x, 100);
  EXPECT_EQ(DrawnKnobX(s), 100);
  EXPECT_EQ(s.Minimum(30), 30);
  EXPECT_EQ(s.Maximum(40), 40);
  EXPECT_EQ(s.Minimum(40), 40);  // the minimum may reach the maximum
  EXPECT_EQ(s.Value(), 40);
  EXPECT_TRUE(changes.empty());  // range changes call no handler
}

TEST_F(SliderTest, ARangeOfOneValueOrANarrowTrackLeavesTheKnobAt0) {
  struct Case {
    const char* what;
    int width, minimum, maximum;
  } cases[] = {{"one value", 108, 5, 5}, {"no travel", kKnob, 1, 100}, {"too narrow", 4, 1, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiSlider s;
    ASSERT_TRUE(Make(s, c.width, 5, c.minimum, c.maximum, strip4));
    EXPECT_EQ(s.KnobRect().x, 0);
    Press(s, 1);
    MoveTo(s, 60);
    MoveTo(s, -60);
    Release(s, -60);
    EXPECT_EQ(s.Value(), 5);
    EXPECT_EQ(s.KnobRect().x, 0);
  }
  EXPECT_TRUE(changes.empty());
}

TEST_F(SliderTest, ADragStepRecomposesAtMostTwiceTheSlidersArea) {
  UiSlider s;
  ASSERT_TRUE(Make(s, 400, 1, 1, 255, strip4));
  Press(s, 2);
  ASSERT_TRUE(SettleFades());
  for (int x : {40, 41, 120, 390}) {
    host.ResetComposeStats();
    MoveTo(s, x);
    EXPECT_GT(host.ComposeStats().composes, 0u) << x;
    EXPECT_LE(host.ComposeStats().rectPixels, 2u * 400 * 8) << x;
  }
  Release(s, 390);
}

}  // namespace
}  // namespace voru
