// UiScrollBar on a real layered window: geometry of both built-in strips, creation defaults and
// setter clamps, hover and press looks, holding arrows and the track (ticks stepped by the test,
// and once on real timers), the thumb drag under capture, the wheel, resizing, destruction, a
// bar inside another control, and a screenshot of every look for people to look at.
#include <functional>
#include <string>
#include <vector>

#include "button_test_support.h"
#include "ui/controls/scroll_bar.h"
#include "ui/core/control_timers.h"

namespace voru {
namespace {

using testing_support::HostFixture;
using testing_support::MakeStrip;
using testing_support::Options;
using testing_support::PumpUntil;
using testing_support::RecordingControl;
using testing_support::SettleFades;

// Frame k of the colour strips is painted kColours[k - 1]: 1 track; 2-4 first arrow, 5-7
// second arrow, 8-10 thumb (normal, hovered, pressed); 11-13 grip.
constexpr Argb kColours[] = {0xFF202020, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                             0xFF00FFFF, 0xFFFF8000, 0xFF8000FF, 0xFF008080, 0xFF80FF80,
                             0xFF404080, 0xFFC0C0C0, 0xFF603000};
// One marker column sits between neighbouring frames, so frame k starts at x = (k - 1) * 9: frame
// 1 at 0, frame 2 at 9, frame 10 at 81.
constexpr int kStripFrameWidth = 8;

// The first `frames` frames of the colour strip, 8 x 8 pixels each.
UiImage ColourStrip(int frames) {
  // The whole strip of thirteen frames is built first and then cut, so a shorter strip keeps the
  // same colour for the same frame number and FrameAt can read bars made with a strip of any
  // length.
  UiImage all = MakeStrip(
      {kColours[0], kColours[1], kColours[2], kColours[3], kColours[4], kColours[5], kColours[6],
       kColours[7], kColours[8], kColours[9], kColours[10], kColours[11], kColours[12]},
      kStripFrameWidth, kStripFrameWidth);
  // The last frame has no marker after it, hence the - 1: 10 frames are 10 * 9 - 1 = 89 pixels
  // wide and 13 frames are 116. One column more would leave a marker hanging at the end of a cut
  // strip.
  return CloneArea(all.get(), {0, 0, frames * (kStripFrameWidth + 1) - 1, kStripFrameWidth});
}

// The colour-strip frame (from 1) the canvas shows at a point; 0 when none.
int FrameAt(const UiControl& c, int x, int y) {
  const Argb p = c.Canvas().PixelAt(x, y);
  // The match is exact, so a colour still blending between two looks gives 0. Callers therefore
  // settle the fades before they read a look.
  for (int k = 1; k <= 13; ++k)
    if (p == kColours[k - 1]) return k;
  return 0;
}

// The division rounds down, and the result is in the same coordinates as the rectangle. The thumb
// {2, 16, 12, 106} gives (8, 69), the point the drag test presses.
UiPoint Centre(const UiRect& r) {
  return {r.x + r.width / 2, r.y + r.height / 2};
}

// The look (0 normal, 1 hovered, 2 pressed) a part of a colour-strip bar shows at its centre;
// -1 when its colour is not one of the part's frames.
int LookOf(const UiScrollBar& bar, int part) {
  // Indexed by part number, each entry is the frame of that part's normal look; entry 0 is a
  // filler, since the parts count from 1. A pressed thumb shows frame 10, and 10 - 8 = 2. A colour
  // that is no frame gives 0 - 8 = -8, which ends as -1. With a thirteen-frame skin the grip
  // covers the thumb's centre, so the thumb reads 11 - 8 = 3 and also ends as -1.
  const int base[] = {0, 2, 5, 8};
  const UiPoint c = Centre(bar.PartRect(part));
  const int look = FrameAt(bar, c.x, c.y) - base[part];
  return look >= 0 && look <= 2 ? look : -1;
}

// Drives bars through the window's mouse messages and through timer events sent by hand. The
// points given to the mouse helpers are relative to the control and may lie outside it, as the
// drag test needs; ReleaseAway alone uses a fixed point of the window.
class ScrollBarTest : public HostFixture {
 protected:
  void SetUp() override { Open(400, 300, Options(1)); }

  // A bar at (20, 20) in the window.
  bool Make(UiScrollBar& bar, int width, int height, const UiScrollBarOptions& options = {}) {
    return bar.CreateScrollBar(hwnd, "滚动条_测试", 20, 20, width, height, options);
  }
  // No MK_LBUTTON is passed, not even in the middle of a drag, so a drag in these tests has to
  // rest on the bar's own pressed state and the capture, not on the key flags of the move.
  void MoveTo(const UiControl& c, UiPoint p) { Mouse(WM_MOUSEMOVE, At(c, p.x, p.y)); }
  void Press(const UiControl& c, UiPoint p) { Mouse(WM_LBUTTONDOWN, At(c, p.x, p.y), MK_LBUTTON); }
  void Release(const UiControl& c, UiPoint p) { Mouse(WM_LBUTTONUP, At(c, p.x, p.y)); }
  // The point (390, 290) is inside the 400 x 300 window but clear of the bars at (20, 20), so the
  // release comes while the pointer is over no part of them.
  void ReleaseAway() { Mouse(WM_LBUTTONUP, MAKELPARAM(390, 290)); }
  // One expiry of the bar's repeat timer, as the timer registry delivers it.
  static void Tick(UiScrollBar& bar, int timer, int value) {
    // The timer number is the part whose step is repeated: kFirstArrow goes back, kSecondArrow
    // goes forward. The value is 0 for a held arrow; for a held track it is the pressed coordinate
    // along the bar, which tells the bar when to stop paging.
    bar.SendEvent(kEventTimer, timer, value);
  }
  // Records every change the bar reports.
  static void Record(UiScrollBar& bar, std::vector<int>& changes) {
    // The handler keeps references to the vector and the bar, so both must still be alive whenever
    // a change is reported. It also checks that the bar passes itself as the sender.
    bar.SetChangeHandler([&changes, &bar](UiScrollBar* from, int position) {
      EXPECT_EQ(from, &bar);
      changes.push_back(position);
    });
  }
};

// Where there is a track, the expected thumb length fits track * track / (track + maximum -
// minimum), rounded to the nearest pixel and at least 16. A 200-pixel bar has a track of 200 - 32
// = 168: for 1..100 that is 28224 / 267 = 105.7, so 106, and for 1..101 it is 28224 / 268 = 105.3,
// so 105. For 1..2001 it is 13, raised to 16.
TEST_F(ScrollBarTest, GeometryOfBothBuiltInStripsWithTheThumbAtBothEndsOfTheTrack) {
  struct Case {
    const char* what;
    // Empty leaves the choice to the bar, which then stands vertical; 8 is horizontal.
    std::optional<int> orientation;
    int width, height, minimum, maximum, position;
    // All three are relative to the bar's own corner. Across the bar each part is centred by
    // itself: on a 30-pixel width the 16-pixel arrows start at 7 and the 12-pixel thumb at 9.
    UiRect first, second, thumb;
    // The pixels the thumb can move, which is the track less the thumb: 168 - 106 = 62. Position
    // 50 of 1..100 puts the thumb 49 * 62 / 99 = 30 pixels into the track, rounded down, so at 16
    // + 30 = 46.
    int travel;
  };
  // Picture 11: arrows 16 x 16, thumb 12 wide, smallest thumb 16 long. Picture 12: arrows and
  // thumb 16 high, smallest thumb 16 long (frame 8's width).
  // clang-format off
  const Case cases[] = {
      {"vertical at the minimum",             {}, 16, 200, 1, 100, 1,
       {0, 0, 16, 16}, {0, 184, 16, 16}, {2, 16, 12, 106}, 62},
      {"vertical in the middle",              {}, 16, 200, 1, 100, 50,
       {0, 0, 16, 16}, {0, 184, 16, 16}, {2, 46, 12, 106}, 62},
      {"vertical at the maximum",             {}, 16, 200, 1, 100, 100,
       {0, 0, 16, 16}, {0, 184, 16, 16}, {2, 78, 12, 106}, 62},
      {"a thumb rounded down, at the maximum", {}, 16, 200, 1, 101, 101,
       {0, 0, 16, 16}, {0, 184, 16, 16}, {2, 79, 12, 105}, 63},
      {"a range above 1 at its minimum",      {}, 16, 200, 5, 15, 5,
       {0, 0, 16, 16}, {0, 184, 16, 16}, {2, 16, 12, 159}, 9},
      {"a range above 1 at its maximum",      {}, 16, 200, 5, 15, 15,
       {0, 0, 16, 16}, {0, 184, 16, 16}, {2, 25, 12, 159}, 9},
      {"the smallest thumb at the maximum",   {}, 16, 200, 1, 2001, 2001,
       {0, 0, 16, 16}, {0, 184, 16, 16}, {2, 168, 12, 16}, 152},
      {"one position: the thumb fills the track", {}, 16, 200, 1, 1, 1,
       {0, 0, 16, 16}, {0, 184, 16, 16}, {2, 16, 12, 168}, 0},
      {"wider than the arrows",               {}, 30, 100, 1, 100, 1,
       {7, 0, 16, 16}, {7, 84, 16, 16},  {9, 16, 12, 28}, 40},
      {"shorter than its arrows: no track, no thumb", {}, 16, 20, 1, 100, 50,
       {0, 0, 16, 16}, {0, 4, 16, 16},   {2, 16, 12, 0}, 0},
      {"horizontal at the minimum",           8, 200, 16, 1, 100, 1,
       {0, 0, 16, 16}, {184, 0, 16, 16}, {16, 0, 106, 16}, 62},
      {"horizontal at the maximum",           8, 200, 16, 1, 100, 100,
       {0, 0, 16, 16}, {184, 0, 16, 16}, {78, 0, 106, 16}, 62},
      {"horizontal, taller than the arrows",  8, 200, 30, 1, 100, 1,
       {0, 7, 16, 16}, {184, 7, 16, 16}, {16, 7, 106, 16}, 62},
      {"horizontal, the smallest thumb at the maximum", 8, 200, 16, 1, 2001, 2001,
       {0, 0, 16, 16}, {184, 0, 16, 16}, {168, 0, 16, 16}, 152},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiScrollBar bar;
    ASSERT_TRUE(Make(bar, c.width, c.height,
                     {.minimum = c.minimum,
                      .maximum = c.maximum,
                      .position = c.position,
                      .orientation = c.orientation}));
    EXPECT_EQ(bar.PartRect(UiScrollBar::kFirstArrow), c.first);
    EXPECT_EQ(bar.PartRect(UiScrollBar::kSecondArrow), c.second);
    EXPECT_EQ(bar.PartRect(UiScrollBar::kThumb), c.thumb);
    EXPECT_EQ(bar.Layout().travel, c.travel);
    // An empty optional compares unequal to 8, so the cases without an orientation are measured
    // along y.
    const bool horizontal = c.orientation == 8;
    const UiRect& track = bar.Layout().track;
    const int trackStart = horizontal ? track.x : track.y;
    const int trackEnd = horizontal ? Right(track) : Bottom(track);
    const UiRect thumb = bar.PartRect(UiScrollBar::kThumb);
    const int thumbStart = horizontal ? thumb.x : thumb.y;
    const int thumbEnd = horizontal ? Right(thumb) : Bottom(thumb);
    // This ties the thumb to the track the bar itself reports, apart from the table's numbers, so
    // a rounding gap at an end shows up. With one position the minimum is also the maximum; both
    // checks then run and the thumb must fill the track exactly.
    if (c.position == c.minimum) {
      EXPECT_EQ(thumbStart, trackStart);
    }
    if (c.position == c.maximum) {
      EXPECT_EQ(thumbEnd, trackEnd);
    }
    bar.Destroy();
  }
}

// The limits are settled before the position. A minimum below 1 becomes 1; a maximum below the
// minimum is dropped for the default 100, and if that is still too low it is raised to the
// minimum. So 5 and 3 give 5..100, while a minimum of 150 alone gives 150..150. The position is
// then clamped into the result. The Maximum setter differs: it clamps a low value to the minimum.
TEST_F(ScrollBarTest, CreationDefaultsAndClampsAsATable) {
  struct Case {
    const char* what;
    UiScrollBarOptions options;
    int minimum, maximum, position, step, orientation;
    // The built-in strip follows the orientation after it has been settled, so 3 and -8 both bring
    // the vertical one.
    Picture skin;
  };
  const Case cases[] = {
      {"nothing given", {}, 1, 100, 1, 10, 4, Picture::kScrollVertical},
      {"minimum below 1", {.minimum = 0}, 1, 100, 1, 10, 4, Picture::kScrollVertical},
      {"maximum below the minimum",
       {.minimum = 5, .maximum = 3},
       5,
       100,
       5,
       10,
       4,
       Picture::kScrollVertical},
      {"position below the minimum takes the minimum",
       {.minimum = 5, .position = 2},
       5,
       100,
       5,
       10,
       4,
       Picture::kScrollVertical},
      {"position above the maximum",
       {.maximum = 20, .position = 50},
       1,
       20,
       20,
       10,
       4,
       Picture::kScrollVertical},
      {"minimum above the default maximum",
       {.minimum = 150},
       150,
       150,
       150,
       10,
       4,
       Picture::kScrollVertical},
      {"step below 1", {.step = 0}, 1, 100, 1, 10, 4, Picture::kScrollVertical},
      {"all given",
       {.minimum = 2, .maximum = 9, .position = 4, .step = 3},
       2,
       9,
       4,
       3,
       4,
       Picture::kScrollVertical},
      {"horizontal", {.orientation = 8}, 1, 100, 1, 10, 8, Picture::kScrollHorizontal},
      {"any other orientation is vertical",
       {.orientation = 3},
       1,
       100,
       1,
       10,
       4,
       Picture::kScrollVertical},
      {"a negative orientation is vertical",
       {.orientation = -8},
       1,
       100,
       1,
       10,
       4,
       Picture::kScrollVertical},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiScrollBar bar;
    // The horizontal case gets the same 16 x 100 size, because only stored values are checked here
    // and no geometry.
    ASSERT_TRUE(Make(bar, 16, 100, c.options));
    EXPECT_EQ(bar.Minimum(), c.minimum);
    EXPECT_EQ(bar.Maximum(), c.maximum);
    EXPECT_EQ(bar.Position(), c.position);
    EXPECT_EQ(bar.Step(), c.step);
    EXPECT_EQ(bar.Orientation(), c.orientation);
    // A comparison of pointers: without a skin of its own the bar must hold the shared built-in
    // picture itself, not a copy of it.
    EXPECT_EQ(bar.Skin(), EmbeddedPicture(c.skin));
    EXPECT_EQ(bar.Kind(), kKindScrollBar);
    EXPECT_FALSE(bar.IsFocusable());
    bar.Destroy();
  }
}

// A setter returns the value it ended up storing, except that Position returns 0 when nothing
// changed. Moving a limit past the position drags the position along without a report: Maximum(30)
// takes 50 to 30 and the handler stays silent. The step is left alone when the range shrinks, so
// after Maximum(-5) it is still 10 on a range of one position.
TEST_F(ScrollBarTest, SettersClampAndOnlyAPositionChangeCallsTheHandler) {
  struct Case {
    const char* what;
    std::function<int(UiScrollBar&)> call;
    // The setter's return value first, then the bar's whole state after it, so that a side effect
    // on another value is caught as well.
    int result, minimum, maximum, position, step;
    std::vector<int> changes;
  };
  // Each case starts from a bar over 1..100 at 50 with step 10.
  const Case cases[] = {
      {"Position below the range",
       [](UiScrollBar& b) { return b.Position(0); },
       1,
       1,
       100,
       1,
       10,
       {1}},
      {"Position above the range",
       [](UiScrollBar& b) { return b.Position(500); },
       100,
       1,
       100,
       100,
       10,
       {100}},
      {"Position unchanged", [](UiScrollBar& b) { return b.Position(50); }, 0, 1, 100, 50, 10, {}},
      {"Maximum below the position",
       [](UiScrollBar& b) { return b.Maximum(30); },
       30,
       1,
       30,
       30,
       10,
       {}},
      {"Maximum below the minimum",
       [](UiScrollBar& b) { return b.Maximum(-5); },
       1,
       1,
       1,
       1,
       10,
       {}},
      {"Minimum below 1", [](UiScrollBar& b) { return b.Minimum(0); }, 1, 1, 100, 50, 10, {}},
      {"Minimum above the position",
       [](UiScrollBar& b) { return b.Minimum(60); },
       60,
       60,
       100,
       60,
       10,
       {}},
      {"Minimum above the maximum",
       [](UiScrollBar& b) { return b.Minimum(200); },
       100,
       100,
       100,
       100,
       10,
       {}},
      {"Step below 1", [](UiScrollBar& b) { return b.Step(0); }, 1, 1, 100, 50, 1, {}},
      {"Step above the range", [](UiScrollBar& b) { return b.Step(1000); }, 99, 1, 100, 50, 99, {}},
      {"Step on a range of one position",
       [](UiScrollBar& b) {
         // This makes the range 1..1, whose length is 0. The step is limited to the length of the
         // range but is at least 1, so 5 becomes 1 and not 0.
         b.Maximum(1);
         return b.Step(5);
       },
       1,
       1,
       1,
       1,
       1,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiScrollBar bar;
    ASSERT_TRUE(Make(bar, 16, 200, {.position = 50}));
    std::vector<int> changes;
    Record(bar, changes);
    EXPECT_EQ(c.call(bar), c.result);
    EXPECT_EQ(bar.Minimum(), c.minimum);
    EXPECT_EQ(bar.Maximum(), c.maximum);
    EXPECT_EQ(bar.Position(), c.position);
    EXPECT_EQ(bar.Step(), c.step);
    EXPECT_EQ(changes, c.changes);
    bar.Destroy();
  }
}

// Each entry must come back as 0. Calls whose own result is not an int of interest, such as Paint,
// report the canvas width instead, which stays 0 as long as drawing makes no canvas.
TEST_F(ScrollBarTest, CallsBeforeCreationAndAfterDestroyDoNothing) {
  struct Call {
    const char* what;
    std::function<int(UiScrollBar&)> call;
  };
  const Call calls[] = {
      {"Position", [](UiScrollBar& b) { return b.Position(); }},
      {"Position (5)", [](UiScrollBar& b) { return b.Position(5); }},
      {"Maximum (50)", [](UiScrollBar& b) { return b.Maximum(50); }},
      {"Minimum (3)", [](UiScrollBar& b) { return b.Minimum(3); }},
      {"Step", [](UiScrollBar& b) { return b.Step(); }},
      {"Step (4)", [](UiScrollBar& b) { return b.Step(4); }},
      {"Orientation", [](UiScrollBar& b) { return b.Orientation(); }},
      {"DrawPart",
       [](UiScrollBar& b) {
         b.DrawPart(UiScrollBar::kThumb, 2);
         return static_cast<int>(b.Canvas().Width());
       }},
      {"Paint",
       [](UiScrollBar& b) {
         b.Paint();
         return static_cast<int>(b.Canvas().Width());
       }},
      {"DrawThumb",
       [](UiScrollBar& b) {
         b.DrawThumb(1);
         return static_cast<int>(b.Canvas().Width());
       }},
      {"wheel", [](UiScrollBar& b) { return b.SendEvent(kEventMouseWheel, 2, 0); }},
      {"a part's rectangle", [](UiScrollBar& b) { return b.PartRect(UiScrollBar::kThumb).height; }},
  };
  // The two bars reach the same state by different ways: one has held nothing yet, the other must
  // have let go of its position 50, its canvas and its parts.
  UiScrollBar never;
  UiScrollBar destroyed;
  ASSERT_TRUE(Make(destroyed, 16, 200, {.position = 50}));
  int changes = 0;
  // Set before Destroy on purpose: the counter serves both the calls on the destroyed bar and the
  // check on the bar created again at the end.
  destroyed.SetChangeHandler([&](UiScrollBar*, int) { ++changes; });
  ASSERT_TRUE(destroyed.Destroy());
  for (UiScrollBar* bar : {&never, &destroyed}) {
    for (const Call& c : calls) {
      SCOPED_TRACE(::testing::Message()
                   << (bar == &never ? "never created: " : "destroyed: ") << c.what);
      EXPECT_EQ(c.call(*bar), 0);
      EXPECT_FALSE(bar->IsCreated());
    }
  }
  EXPECT_EQ(changes, 0);
  // A destroyed bar has left the window's list of controls, and the failed calls have not put
  // either bar into it.
  EXPECT_TRUE(host.Controls().Empty());
  // A destroyed bar is created again from scratch.
  ASSERT_TRUE(Make(destroyed, 16, 200, {.maximum = 7}));
  // The old position 50 would have been clamped to 7 if it had survived; position 1 shows that
  // creation starts from the defaults.
  EXPECT_EQ(destroyed.Maximum(), 7);
  EXPECT_EQ(destroyed.Position(), 1);
  EXPECT_EQ(destroyed.Position(3), 3);
  // Position(3) was a real change from 1 to 3, so a count still at 0 means that Destroy dropped
  // the handler. Code that creates a bar again has to set its handler again.
  EXPECT_EQ(changes, 0);
}

// Ten is the track plus three looks for each of the two arrows and the thumb: 1 + 3 * 3. The grip
// frames after them are optional.
TEST_F(ScrollBarTest, CreationFailsWithFewerThanTenFrames) {
  UiImage nine = ColourStrip(9), ten = ColourStrip(10);
  UiScrollBar bar;
  EXPECT_FALSE(Make(bar, 8, 100, {.skin = nine.get()}));
  EXPECT_FALSE(bar.IsCreated());
  EXPECT_TRUE(host.Controls().Empty());
  // The same object is used again, so the failed creation must not have left anything that blocks
  // a good one. With 8-pixel arrows the track runs from 8 to 91 and the thumb covers rows 8 to 46,
  // which leaves row 80 to the track.
  ASSERT_TRUE(Make(bar, 8, 100, {.skin = ten.get()}));
  EXPECT_EQ(StripFrameCount(bar.SkinFrames()), 10);
  EXPECT_EQ(LookOf(bar, UiScrollBar::kFirstArrow), 0);
  EXPECT_EQ(FrameAt(bar, 4, 80), 1);  // the track below the thumb
}

TEST_F(ScrollBarTest, TheSamePositionReturnsZeroAndComposesNothing) {
  UiScrollBar bar;
  ASSERT_TRUE(Make(bar, 16, 200, {.position = 50}));
  std::vector<int> changes;
  Record(bar, changes);
  // Creation composes too, so the counters are cleared here. They are not cleared again before
  // Position(60), which works because the unchanged call in between must add nothing.
  host.ResetComposeStats();
  EXPECT_EQ(bar.Position(50), 0);
  EXPECT_EQ(host.ComposeStats().composes, 0u);
  EXPECT_TRUE(changes.empty());
  // A change recomposes the track only, once.
  EXPECT_EQ(bar.Position(60), 60);
  EXPECT_EQ(host.ComposeStats().composes, 1u);
  EXPECT_EQ(host.ComposeStats().rectPixels, Area(bar.Layout().track));
  EXPECT_EQ(changes, std::vector<int>{60});
}

TEST_F(ScrollBarTest, HoldingAnArrowStepsEveryTickToTheEndThenNoMore) {
  struct Case {
    const char* what;
    int part;
    int start;
    // The positions after each tick in turn. The whole change list is compared with it at the end,
    // so a report too many or a missing one fails as well.
    std::vector<int> steps;
  };
  const Case cases[] = {
      {"second arrow", UiScrollBar::kSecondArrow, 1, {2, 3, 4, 5}},
      {"first arrow", UiScrollBar::kFirstArrow, 5, {4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiScrollBar bar;
    ASSERT_TRUE(Make(bar, 16, 200, {.maximum = 5, .position = c.start, .step = 1}));
    std::vector<int> changes;
    Record(bar, changes);
    Press(bar, Centre(bar.PartRect(c.part)));
    // The first step comes after the first period, not at the press.
    EXPECT_EQ(bar.PressedPart(), c.part);
    EXPECT_EQ(bar.Position(), c.start);
    EXPECT_EQ(ControlTimerCount(&bar), 1);
    for (int expected : c.steps) {
      // The tick is delivered directly, so each step can be checked without waiting for the real
      // period. The value is 0 because an arrow has no point at which to stop.
      Tick(bar, c.part, 0);
      EXPECT_EQ(bar.Position(), expected);
      EXPECT_EQ(changes.back(), expected);
    }
    for (int i = 0; i < 3; ++i) Tick(bar, c.part, 0);  // at the end: nothing more
    EXPECT_EQ(changes, c.steps);
    // An arrow at the end of the range keeps its timer for as long as it is held; here the release
    // is what stops it. Paging on the track differs and stops by itself.
    EXPECT_EQ(ControlTimerCount(&bar), 1);
    Release(bar, Centre(bar.PartRect(c.part)));
    EXPECT_EQ(ControlTimerCount(&bar), 0);
    EXPECT_EQ(bar.PressedPart(), 0);
    bar.Destroy();
  }
}

// The thumb first covers rows 16 to 121. At position 41 it starts at 16 + 40 * 62 / 99 = 41 and
// ends at 146, short of the pressed 150; at 51 it starts at 47 and ends at 152, so five pages are
// needed. On the way back to row 20, position 11 still starts at 22, and position 1 starts at 16
// and covers the point.
TEST_F(ScrollBarTest, TrackPagingStopsOnceTheThumbCoversThePressedPoint) {
  UiScrollBar bar;
  ASSERT_TRUE(Make(bar, 16, 200));  // 1..100, step 10; thumb 106 long over a 62-pixel travel
  std::vector<int> changes;
  Record(bar, changes);
  struct Phase {
    const char* what;
    int pressedY;
    int timer;
    std::vector<int> steps;
  };
  // Both phases use one bar, and the order matters: the second starts at position 51, where the
  // first one stopped.
  const Phase phases[] = {
      {"below the thumb", 150, UiScrollBar::kSecondArrow, {11, 21, 31, 41, 51}},
      {"above the thumb", 20, UiScrollBar::kFirstArrow, {41, 31, 21, 11, 1}},
  };
  for (const Phase& p : phases) {
    SCOPED_TRACE(p.what);
    changes.clear();
    Press(bar, {8, p.pressedY});
    // The track does not count as a pressed part, so a running timer with PressedPart at 0 is the
    // normal state while paging.
    EXPECT_EQ(bar.PressedPart(), 0);
    EXPECT_EQ(ControlTimerCount(&bar), 1);
    for (int expected : p.steps) {
      // Read before the tick, since the tick moves the thumb. Each page is thus shown to have been
      // needed, because the thumb did not yet cover the point.
      const UiRect before = bar.PartRect(UiScrollBar::kThumb);
      EXPECT_FALSE(Contains(before, {8, p.pressedY}));
      Tick(bar, p.timer, p.pressedY);
      EXPECT_EQ(bar.Position(), expected);
    }
    EXPECT_TRUE(Contains(bar.PartRect(UiScrollBar::kThumb), {8, p.pressedY}));
    Tick(bar, p.timer, p.pressedY);  // the thumb covers the point: the paging ends here
    EXPECT_EQ(ControlTimerCount(&bar), 0);
    EXPECT_EQ(changes, p.steps);
    Release(bar, {8, p.pressedY});
  }
}

TEST_F(ScrollBarTest, HeldTrackAndArrowRepeatOnRealTimers) {
  UiScrollBar bar;
  ASSERT_TRUE(Make(bar, 16, 200));
  std::vector<int> changes;
  Record(bar, changes);
  int ticks = 0;
  // Counts the real ticks beside the bar's own handling of the event, which goes on moving the
  // position. The count feeds the failure messages and the check that a held arrow still ticks at
  // the end.
  bar.BindEvent(kEventTimer, [&](UiControl*, std::intptr_t, std::intptr_t) { return ++ticks; });
  Press(bar, {8, 150});
  // The button is still down here, so the timer can reach 0 only because the paging ended by
  // itself.
  ASSERT_TRUE(PumpUntil([&] { return ControlTimerCount(&bar) == 0; }, 10000))
      << "the track still pages after " << ticks << " ticks, at " << bar.Position();
  EXPECT_EQ(changes, (std::vector<int>{11, 21, 31, 41, 51}));
  Release(bar, {8, 150});

  changes.clear();
  Press(bar, Centre(bar.PartRect(UiScrollBar::kSecondArrow)));
  ASSERT_TRUE(PumpUntil([&] { return bar.Position() == 100; }, 10000))
      << "the arrow reached only " << bar.Position() << " after " << ticks << " ticks";
  // From 51 the arrow goes 61, 71, 81, 91, and then 101 is cut to 100. Three further ticks are
  // awaited so that the change list can show they reported nothing.
  const int ticksAtTheEnd = ticks;
  ASSERT_TRUE(PumpUntil([&] { return ticks >= ticksAtTheEnd + 3; }, 10000))
      << "the held arrow stopped ticking at " << ticks;
  EXPECT_EQ(changes, (std::vector<int>{61, 71, 81, 91, 100}));
  Release(bar, Centre(bar.PartRect(UiScrollBar::kSecondArrow)));
  EXPECT_EQ(ControlTimerCount(&bar), 0);
}

TEST_F(ScrollBarTest, TheThumbDragFollowsThePointerAndGoesPastBothEnds) {
  for (const int orientation : {UiScrollBar::kVertical, UiScrollBar::kHorizontal}) {
    SCOPED_TRACE(orientation == UiScrollBar::kVertical ? "vertical" : "horizontal");
    const bool horizontal = orientation == UiScrollBar::kHorizontal;
    // Turns a distance along the bar into a point on its middle line, so one set of numbers serves
    // both directions.
    auto along = [&](int a) { return horizontal ? UiPoint{a, 8} : UiPoint{8, a}; };
    UiScrollBar bar;
    ASSERT_TRUE(
        Make(bar, horizontal ? 200 : 16, horizontal ? 16 : 200, {.orientation = orientation}));
    std::vector<int> changes;
    Record(bar, changes);
    Press(bar, along(69));  // 53 pixels into the 106-pixel thumb
    EXPECT_TRUE(bar.Dragging());
    EXPECT_EQ(host.CaptureControl(), &bar);
    // The thumb keeps the 53 pixels between its start and the pointer, so its start goes to 100 -
    // 53 = 47, which is 31 past the track's start. 31 * 99 / 62 is 49.5, cut to 49, and that gives
    // 50.
    MoveTo(bar, along(100));  // 31 of 62 pixels of travel: 1 + 31 * 99 / 62
    EXPECT_EQ(bar.Position(), 50);
    EXPECT_EQ(bar.PartRect(UiScrollBar::kThumb), bar.Layout().thumb);
    // These moves arrive although the pointer has left the bar, because the bar holds the capture.
    // The position is clamped at each end, and a later move counts from the pointer again, with
    // nothing left over from the overshoot.
    MoveTo(bar, along(1000));  // far past the end, outside the window
    EXPECT_EQ(bar.Position(), 100);
    MoveTo(bar, along(-500));  // far before the start
    EXPECT_EQ(bar.Position(), 1);
    EXPECT_EQ(changes, (std::vector<int>{50, 100, 1}));
    ReleaseAway();
    EXPECT_FALSE(bar.Dragging());
    EXPECT_EQ(host.CaptureControl(), nullptr);
    // The same point gave position 50 during the drag; now it must change nothing.
    MoveTo(bar, along(100));  // hovering again, no longer dragging
    EXPECT_EQ(bar.Position(), 1);
    bar.Destroy();
  }
}

// A drag turns pixels into a position by dividing by the travel, so a bar with a travel of 0 must
// not enter one.
TEST_F(ScrollBarTest, NoDragAndNoDivisionWhereTheThumbCannotTravel) {
  struct Case {
    const char* what;
    int height;
    int maximum;
  };
  const Case cases[] = {
      {"one position", 200, 1},
      {"shorter than its arrows, one position", 20, 1},
      {"shorter than its arrows", 20, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiScrollBar bar;
    ASSERT_TRUE(Make(bar, 16, c.height, {.maximum = c.maximum}));
    EXPECT_EQ(bar.Layout().travel, 0);
    // With one position on the tall bar this hits the thumb, which fills the track. On the
    // 20-pixel bars it hits an arrow, and the position still stays at 1, since a held arrow takes
    // its first step only on a tick and none is sent here.
    Press(bar, {8, c.height / 2});
    EXPECT_FALSE(bar.Dragging());
    EXPECT_EQ(host.CaptureControl(), nullptr);
    MoveTo(bar, {8, c.height});
    EXPECT_EQ(bar.Position(), 1);
    ReleaseAway();
    bar.Destroy();
  }
}

TEST_F(ScrollBarTest, HoverMovesFromPartToPartAndAHeldPartStaysPressedUntilTheRelease) {
  // Ten frames mean no grip, so a part's centre shows the frame of its look directly.
  UiImage skin = ColourStrip(10);
  UiScrollBar bar;
  ASSERT_TRUE(Make(bar, 8, 100, {.skin = skin.get()}));
  const UiPoint first = Centre(bar.PartRect(UiScrollBar::kFirstArrow));
  const UiPoint second = Centre(bar.PartRect(UiScrollBar::kSecondArrow));
  const UiPoint track{4, 70};
  ASSERT_FALSE(Contains(bar.PartRect(UiScrollBar::kThumb), track));

  MoveTo(bar, first);
  // A look changes by a cross-fade, and the colours on the way match no frame. Without this wait
  // LookOf could return -1.
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(LookOf(bar, UiScrollBar::kFirstArrow), 1);
  // Straight from one arrow to the other: the first rests, the second is hovered.
  MoveTo(bar, second);
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(LookOf(bar, UiScrollBar::kFirstArrow), 0);
  EXPECT_EQ(LookOf(bar, UiScrollBar::kSecondArrow), 1);
  // A move inside the hovered part draws and composes nothing.
  host.ResetComposeStats();
  // One pixel off the centre of an 8 x 8 arrow is still inside it, so the hovered part does not
  // change.
  MoveTo(bar, {second.x + 1, second.y - 1});
  EXPECT_EQ(RunningCrossFades(), 0);
  EXPECT_EQ(host.ComposeStats().composes, 0u);
  MoveTo(bar, track);
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(LookOf(bar, UiScrollBar::kSecondArrow), 0);
  // Being over the track counts as hovering no part.
  EXPECT_EQ(bar.HoverPart(), 0);

  // Held, the arrow stays pressed while the pointer leaves it and comes back.
  MoveTo(bar, first);
  Press(bar, first);
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(LookOf(bar, UiScrollBar::kFirstArrow), 2);
  MoveTo(bar, track);
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(LookOf(bar, UiScrollBar::kFirstArrow), 2);
  MoveTo(bar, first);
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(LookOf(bar, UiScrollBar::kFirstArrow), 2);

  // The look after a release depends on where the pointer is at that moment, not on where the
  // press began.
  struct Ending {
    const char* what;
    std::function<void()> release;
    int look;
  };
  const Ending endings[] = {
      {"released on the part: hovered", [&] { Release(bar, first); }, 1},
      {"released on the track: normal", [&] { Release(bar, track); }, 0},
      {"released outside the bar: normal", [&] { ReleaseAway(); }, 0},
  };
  for (const Ending& r : endings) {
    SCOPED_TRACE(r.what);
    // Each ending leaves the arrow in a different look, so every round first hovers and presses it
    // again.
    MoveTo(bar, first);
    Press(bar, first);
    r.release();
    ASSERT_TRUE(SettleFades());
    EXPECT_EQ(LookOf(bar, UiScrollBar::kFirstArrow), r.look);
    EXPECT_EQ(bar.PressedPart(), 0);
    EXPECT_EQ(ControlTimerCount(&bar), 0);
  }
  // What reaches the screen is the settled look too.
  const UiPoint onScreen{bar.HostOrigin().x + first.x, bar.HostOrigin().y + first.y};
  // kColours[1] is frame 2, the first arrow at rest: the last ending released outside the bar.
  EXPECT_EQ(host.ComposeCanvas().PixelAt(onScreen.x, onScreen.y), kColours[1]);
}

TEST_F(ScrollBarTest, TheGripShowsWithThirteenFramesAndNotWithTwelve) {
  struct Case {
    int frames;
    bool grip;
  };
  // Twelve frames hold only two of the grip's three looks, and the grip is then left out
  // altogether.
  for (const Case& c : {Case{10, false}, Case{12, false}, Case{13, true}}) {
    SCOPED_TRACE(::testing::Message() << c.frames << " frames");
    UiImage skin = ColourStrip(c.frames);
    UiScrollBar bar;
    ASSERT_TRUE(Make(bar, 8, 100, {.skin = skin.get()}));
    const UiRect thumb = bar.PartRect(UiScrollBar::kThumb);
    // The track is 100 - 16 = 84 long, and 84 * 84 / (84 + 99) = 38.6 makes a thumb of 39. The
    // grip starts at 8 + (39 - 8) / 2 = 23.
    ASSERT_EQ(thumb, (UiRect{0, 8, 8, 39}));
    // The grip is as high as the strip, centred on the thumb: rows 23 to 30.
    const UiPoint middle{4, 27}, edge{4, 10};
    // The looks build on each other: at rest, then hovered, then pressed without a release, so the
    // order cannot be changed.
    for (int look = 0; look <= 2; ++look) {
      SCOPED_TRACE(::testing::Message() << "look " << look);
      if (look == 1) MoveTo(bar, middle);
      if (look == 2) Press(bar, middle);
      ASSERT_TRUE(SettleFades());
      // The grip follows the thumb's look with frames of its own: 11, 12 and 13 beside the thumb's
      // 8, 9 and 10. Rows 22 and 31, just above and below the grip, must still show the thumb.
      EXPECT_EQ(FrameAt(bar, middle.x, middle.y), c.grip ? 11 + look : 8 + look);
      EXPECT_EQ(FrameAt(bar, edge.x, edge.y), 8 + look);
      EXPECT_EQ(FrameAt(bar, middle.x, 22), 8 + look);
      EXPECT_EQ(FrameAt(bar, middle.x, 31), 8 + look);
    }
    ReleaseAway();
    bar.Destroy();
  }
}

TEST_F(ScrollBarTest, TheWheelStepsForItsTwoDirectionsOnly) {
  struct Case {
    int direction;
    int position;
  };
  // Direction 1 takes one step of 10 back and 2 takes one forward; any other number is ignored
  // rather than taken for one of them.
  for (const Case& c : {Case{1, 40}, Case{2, 60}, Case{0, 50}, Case{3, 50}, Case{-1, 50}}) {
    SCOPED_TRACE(::testing::Message() << "direction " << c.direction);
    UiScrollBar bar;
    ASSERT_TRUE(Make(bar, 16, 200, {.position = 50}));
    bar.SendEvent(kEventMouseWheel, c.direction, 0);
    EXPECT_EQ(bar.Position(), c.position);
    bar.Destroy();
  }
  // And through the host: the wheel turned away from the user over the bar after a click on it.
  UiScrollBar bar;
  ASSERT_TRUE(Make(bar, 16, 200, {.position = 50}));
  const UiPoint thumb = Centre(bar.PartRect(UiScrollBar::kThumb));
  // A press and release on the thumb without a move leaves the position at 50, so the wheel below
  // starts from a known value.
  Press(bar, thumb);
  Release(bar, thumb);
  POINT screen{bar.HostOrigin().x + thumb.x, bar.HostOrigin().y + thumb.y};
  // WM_MOUSEWHEEL carries screen coordinates, unlike the button and move messages, which use the
  // window's client area.
  ClientToScreen(hwnd, &screen);
  // A positive delta means the wheel turned away from the user, which arrives as direction 1 and
  // goes back by one step, from 50 to 40.
  SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
  EXPECT_EQ(bar.Position(), 40);
  SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(screen.x, screen.y));
  EXPECT_EQ(bar.Position(), 50);
}

TEST_F(ScrollBarTest, ResizingPlacesTheThumbForTheNewSizeAtOnce) {
  UiScrollBar bar;
  ASSERT_TRUE(Make(bar, 16, 200, {.position = 100}));
  EXPECT_EQ(Bottom(bar.PartRect(UiScrollBar::kThumb)), 184);
  // The thumb length is 268 * 268 / 367 = 195.7, so 196, and at the maximum it starts at 16 + 72 =
  // 88. The rectangles must be right with no paint or move in between.
  bar.Height(300);  // track 268: thumb 196 long, 72 of travel
  EXPECT_EQ(bar.PartRect(UiScrollBar::kSecondArrow), (UiRect{0, 284, 16, 16}));
  EXPECT_EQ(bar.PartRect(UiScrollBar::kThumb), (UiRect{2, 88, 12, 196}));
  EXPECT_EQ(bar.Layout().travel, 72);
  EXPECT_EQ(bar.Position(), 100);
  // The width lies across a vertical bar, so only x changes: (30 - 12) / 2 = 9.
  bar.Width(30);
  EXPECT_EQ(bar.PartRect(UiScrollBar::kThumb), (UiRect{9, 88, 12, 196}));
}

TEST_F(ScrollBarTest, ADeactivatedWindowEndsAHeldArrowAndADrag) {
  // The release never comes when another window takes the activation in the middle of a press.
  UiScrollBar bar;
  ASSERT_TRUE(Make(bar, 16, 200));
  HWND other = testing_support::MakeTopLevel(50, 50);
  ASSERT_NE(other, nullptr);
  // The two parts hold different things while pressed: the arrow a repeat timer, the thumb the
  // mouse capture. Both must be let go.
  for (const int part : {UiScrollBar::kSecondArrow, UiScrollBar::kThumb}) {
    SCOPED_TRACE(::testing::Message() << "part " << part);
    const UiPoint at = Centre(bar.PartRect(part));
    MoveTo(bar, at);
    Press(bar, at);
    ASSERT_EQ(bar.PressedPart(), part);
    // The message is sent directly, so the result does not depend on which window the desktop
    // really activates.
    SendMessageW(hwnd, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(other));
    EXPECT_EQ(bar.PressedPart(), 0);
    // The hover is dropped too, although the pointer has not moved; otherwise the part would
    // settle in its hovered look instead of the normal one.
    EXPECT_EQ(bar.HoverPart(), 0);
    EXPECT_FALSE(bar.Dragging());
    EXPECT_EQ(ControlTimerCount(&bar), 0);
    EXPECT_EQ(host.CaptureControl(), nullptr);
    ASSERT_TRUE(SettleFades());
    EXPECT_EQ(bar.PartState(part), UiScrollBar::kNormal);
    // The release that comes late must find nothing to end, and the next round starts with the
    // button up.
    ReleaseAway();
  }
  DestroyWindow(other);
}

TEST_F(ScrollBarTest, DestroyDuringADragOrFromItsOwnTickLeavesNothingBehind) {
  UiScrollBar bar;
  ASSERT_TRUE(Make(bar, 16, 200));
  Press(bar, Centre(bar.PartRect(UiScrollBar::kThumb)));
  ASSERT_EQ(host.CaptureControl(), &bar);
  ASSERT_TRUE(bar.Destroy());
  EXPECT_EQ(host.CaptureControl(), nullptr);
  EXPECT_FALSE(bar.Dragging());
  EXPECT_EQ(bar.HoverPart(), 0);
  EXPECT_EQ(bar.PressedPart(), 0);
  EXPECT_EQ(bar.Skin(), nullptr);
  EXPECT_TRUE(bar.SkinFrames().empty());
  EXPECT_EQ(bar.PartRect(UiScrollBar::kFirstArrow), UiRect{});
  // Mouse messages that come after the destruction must not reach the bar or bring its state back.
  MoveTo(bar, {8, 150});
  ReleaseAway();

  // The change handler of a held arrow destroys the bar in the middle of its repeat.
  ASSERT_TRUE(Make(bar, 16, 200));
  // The handler runs inside the bar's own handling of the tick, so after calling it the bar has to
  // allow for being destroyed already. Only the control goes away; the C++ object belongs to the
  // test and can still be asked for its state.
  bar.SetChangeHandler([](UiScrollBar* b, int) { b->Destroy(); });
  Press(bar, Centre(bar.PartRect(UiScrollBar::kSecondArrow)));
  ASSERT_EQ(ControlTimerCount(&bar), 1);
  Tick(bar, UiScrollBar::kSecondArrow, 0);
  EXPECT_FALSE(bar.IsCreated());
  EXPECT_EQ(ControlTimerCount(&bar), 0);
  ReleaseAway();
  EXPECT_TRUE(host.Controls().Empty());
}

TEST_F(ScrollBarTest, ABarInsideAnotherControlIsClippedToItAndWorks) {
  UiImage skin = ColourStrip(10);
  RecordingControl panel(0xFFF0F0F0);
  ASSERT_TRUE(panel.Make(hwnd, 40, 40, 200, 150));
  UiScrollBar bar;
  // The position is relative to the panel. At 190 with a width of 8 the bar ends at 198, inside
  // the panel's 200.
  ASSERT_TRUE(bar.CreateScrollBar(&panel, "滚动条_子", 190, 0, 8, 150, {.skin = skin.get()}));
  EXPECT_EQ(bar.GetParent(), &panel);
  const UiPoint origin = panel.HostOrigin();
  EXPECT_EQ(bar.HostOrigin(), (UiPoint{origin.x + 190, origin.y}));
  const UiPoint second = Centre(bar.PartRect(UiScrollBar::kSecondArrow));
  MoveTo(bar, second);
  Press(bar, second);
  EXPECT_EQ(host.PressedControl(), &bar);
  Tick(bar, UiScrollBar::kSecondArrow, 0);
  EXPECT_EQ(bar.Position(), 11);
  ASSERT_TRUE(SettleFades());
  // kColours[6] is frame 7, the pressed second arrow, read from the composed window to show that a
  // nested bar gets there too.
  EXPECT_EQ(
      host.ComposeCanvas().PixelAt(bar.HostOrigin().x + second.x, bar.HostOrigin().y + second.y),
      kColours[6]);
  Release(bar, second);

  // Moved half out of its parent, it composes only its visible part.
  bar.Left(196);
  // The bar would reach 196 + 8 = 204, so 4 of its 8 columns remain inside the 200-pixel panel.
  EXPECT_EQ(bar.HostBounds(), (UiRect{origin.x + 196, origin.y, 4, 150}));
  host.ResetComposeStats();
  bar.Position(50);
  EXPECT_EQ(host.ComposeStats().composes, 1u);
  EXPECT_LE(host.ComposeStats().rectPixels, 4u * 150u);
}

// Not a check of behaviour: every look of the bars on one window, saved as scroll-bars.png in
// the build folder (two levels above the test's bin folder) for people to look at.
TEST_F(ScrollBarTest, ScreenshotOfEveryLook) {
  UiImage grip = LoadImageFromFile("fixtures/skin/ScrollbarGrip.png");
  ASSERT_TRUE(grip);
  struct Look {
    int part;
    int state;
  };
  // Entry 0 is the bar at rest, which the comparison below relies on; the others give each arrow
  // and the thumb a hovered and a pressed look.
  const Look looks[] = {{0, 0}, {1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}};
  // Held by pointer so that a bar keeps its address when the vector grows; the window refers to
  // the bars as long as they exist.
  std::vector<std::unique_ptr<UiScrollBar>> bars;
  auto make = [&](int x, int y, int w, int h, int orientation, int position, Look look,
                  Gdiplus::GpImage* skin) {
    auto bar = std::make_unique<UiScrollBar>();
    ASSERT_TRUE(bar->CreateScrollBar(
        hwnd, "", x, y, w, h, {.position = position, .orientation = orientation, .skin = skin}));
    // Draws the look straight onto the bar without any mouse input, so many bars can show
    // different looks at once. Part 0 leaves the bar as it was created.
    if (look.part) bar->DrawPart(look.part, look.state);
    bars.push_back(std::move(bar));
  };
  const int positions[] = {1, 1, 1, 50, 50, 50, 100};
  for (int i = 0; i < 7; ++i)
    make(10 + i * 24, 10, 16, 200, UiScrollBar::kVertical, positions[i], looks[i], nullptr);
  // The second group shows the three thumb looks with the grip, at positions 1, 50 and 99.
  for (int i = 0; i < 3; ++i)
    make(190 + i * 24, 10, 16, 200, UiScrollBar::kVertical, 1 + i * 49, Look{3, i}, grip.get());
  for (int i = 0; i < 7; ++i)
    make(270, 10 + i * 24, 120, 16, UiScrollBar::kHorizontal, positions[i], looks[i], nullptr);
  // Both the comparison and the picture need finished looks, not colours in the middle of a fade.
  ASSERT_TRUE(SettleFades());
  // Every look differs from the resting one.
  const UiScrollBar& resting = *bars[0];
  for (int i = 1; i < 7; ++i) {
    const UiPoint c = Centre(bars[i]->PartRect(looks[i].part));
    EXPECT_NE(bars[i]->Canvas().PixelAt(c.x, c.y), resting.Canvas().PixelAt(c.x, c.y)) << i;
  }
  EXPECT_TRUE(SaveCanvasPng(host.ComposeCanvas(), L"../../scroll-bars.png"));
}

}  // namespace
}  // namespace voru
