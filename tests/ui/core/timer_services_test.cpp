// Control timers, cross-fades and the tooltip, on real windows: stepped one tick at a time
// where a test follows the steps, on the real system timers where it waits for the end.
#include "ui/core/control_timers.h"
#include "ui/core/cross_fade.h"
#include "ui/core/timer_ids.h"
#include "ui/core/tooltip.h"
#include "window_test_fixture.h"

namespace voru {
namespace {

using testing_support::Blended;
using testing_support::HostFixture;
using testing_support::Near;
using testing_support::Options;
using testing_support::PumpPending;
using testing_support::PumpUntil;
using testing_support::Received;
using testing_support::RecordingControl;

class ServicesTest : public HostFixture {
 protected:
  void SetUp() override { Open(400, 300, Options(1)); }
  static int Ticks(const RecordingControl& c, int id) {
    int n = 0;
    for (const Received& r : c.log) n += r.event == kEventTimer && r.wparam == id;
    return n;
  }
};

TEST_F(ServicesTest, TimersOfTwoControlsWithTheSameIdRunIndependently) {
  RecordingControl a, b;
  ASSERT_TRUE(a.Make(hwnd, 0, 0, 10, 10));
  ASSERT_TRUE(b.Make(hwnd, 20, 0, 10, 10));
  ASSERT_TRUE(SetControlTimer(&a, 1, 20, 7));
  ASSERT_TRUE(SetControlTimer(&b, 0, 20, 9));  // id 0 becomes 1
  ASSERT_TRUE(SetControlTimer(&b, 2, 20, 5));
  ASSERT_TRUE(SetControlTimer(&a, 1, 20, 8));  // same entry, new value
  EXPECT_EQ(ControlTimerCount(&a), 1);
  EXPECT_EQ(ControlTimerCount(&b), 2);
  ASSERT_TRUE(PumpUntil([&] { return Ticks(a, 1) >= 3 && Ticks(b, 1) >= 3 && Ticks(b, 2) >= 3; },
                        "three ticks of each timer"))
      << Ticks(a, 1) << " " << Ticks(b, 1) << " " << Ticks(b, 2);
  EXPECT_EQ(a.Last(kEventTimer)->lparam, 8);
  for (const Received& r : b.log) {
    if (r.event == kEventTimer) {
      EXPECT_EQ(r.lparam, r.wparam == 1 ? 9 : 5);
    }
  }
  // Stopping b's id 1 leaves a's id 1 and b's id 2 running.
  KillControlTimer(&b, 1);
  const int stoppedAt = Ticks(b, 1);
  const int aAt = Ticks(a, 1), b2At = Ticks(b, 2);
  ASSERT_TRUE(PumpUntil([&] { return Ticks(a, 1) >= aAt + 3 && Ticks(b, 2) >= b2At + 3; },
                        "three more ticks of the timers left running"))
      << Ticks(a, 1) - aAt << " " << Ticks(b, 2) - b2At;
  EXPECT_EQ(Ticks(b, 1), stoppedAt);
  // Destroying a control stops all its timers; no id stops all of them too.
  a.Destroy();
  EXPECT_EQ(ControlTimerCount(&a), 0);
  KillControlTimer(&b);
  EXPECT_EQ(ControlTimerCount(&b), 0);
  EXPECT_FALSE(SetControlTimer(&a, 1, 20, 0));  // not created
}

constexpr Argb kBlue = 0xFF0000FF, kRed = 0xFFFF0000, kGreen = 0xFF00FF00;

TEST_F(ServicesTest, ACrossFadeBlendsInFiveStepsAndARestartBeginsAgainFromTheCurrentLook) {
  RecordingControl c(kBlue);
  ASSERT_TRUE(c.Make(hwnd, 20, 10, 16, 16));
  const UiRect whole{0, 0, 16, 16};
  const UiPoint o = c.HostOrigin();
  auto shown = [&] { return c.Canvas().PixelAt(3, 3); };
  auto onScreen = [&] { return host.ComposeCanvas().PixelAt(o.x + 3, o.y + 3); };
  auto old = SnapshotCanvas(&c, whole);
  ASSERT_TRUE(old);
  c.Canvas().Clear(kRed);
  ASSERT_TRUE(StartCrossFade(&c, 5, std::move(old), whole));
  EXPECT_FALSE(StepCrossFade(&c, 6));  // another id of the same control: no such fade
  // Each step blends 51 more of the new look over the old one and brings it to the screen.
  for (int step = 1; step <= 5; ++step) {
    SCOPED_TRACE(::testing::Message() << "step " << step);
    ASSERT_TRUE(StepCrossFade(&c, 5));
    EXPECT_TRUE(Near(shown(), Blended(kBlue, kRed, 51 * step))) << std::hex << shown();
    EXPECT_EQ(onScreen(), shown());
    EXPECT_EQ(RunningCrossFades(), step < 5 ? 1 : 0);
  }
  EXPECT_EQ(shown(), kRed);
  EXPECT_FALSE(StepCrossFade(&c, 5));  // ended and its slot freed

  // A second start of a running fade begins again from alpha 0, in the same slot, with what
  // the canvas holds now as the new look.
  auto red = SnapshotCanvas(&c, whole);
  c.Canvas().Clear(kBlue);
  ASSERT_TRUE(StartCrossFade(&c, 5, std::move(red), whole));
  ASSERT_TRUE(StepCrossFade(&c, 5));
  ASSERT_TRUE(StepCrossFade(&c, 5));
  const Argb mixed = shown();
  EXPECT_TRUE(Near(mixed, Blended(kRed, kBlue, 102))) << std::hex << mixed;
  auto fromMixed = SnapshotCanvas(&c, whole);
  c.Canvas().Clear(kGreen);
  ASSERT_TRUE(StartCrossFade(&c, 5, std::move(fromMixed), whole));
  EXPECT_EQ(RunningCrossFades(), 1);
  ASSERT_TRUE(StepCrossFade(&c, 5));
  EXPECT_TRUE(Near(shown(), Blended(mixed, kGreen, 51))) << std::hex << shown();
  // Stopping by id, then every fade of the control.
  EXPECT_FALSE(StopCrossFade(&c, 6));
  EXPECT_TRUE(StopCrossFade(&c, 5));
  EXPECT_FALSE(StopCrossFade(&c));
  EXPECT_EQ(RunningCrossFades(), 0);
}

TEST_F(ServicesTest, FifteenFadesRunAtOnceASixteenthShowsItsNewLookAndAllEndOnTheirTimers) {
  std::vector<std::unique_ptr<RecordingControl>> controls;
  for (int i = 0; i < 16; ++i) {
    controls.push_back(std::make_unique<RecordingControl>(kBlue));
    ASSERT_TRUE(controls.back()->Make(hwnd, i * 20, 0, 16, 16));
  }
  const UiRect whole{0, 0, 16, 16};
  auto start = [&](RecordingControl& c) {
    auto old = SnapshotCanvas(&c, whole);
    c.Canvas().Clear(kRed);
    return StartCrossFade(&c, 5, std::move(old), whole);
  };
  for (int i = 0; i < 16; ++i) EXPECT_EQ(start(*controls[i]), i < 15) << i;
  EXPECT_EQ(RunningCrossFades(), 15);
  EXPECT_EQ(controls[15]->Canvas().PixelAt(3, 3), kRed);  // shown at once
  EXPECT_FALSE(StepCrossFade(controls[15].get(), 5));
  // A fade that ends frees its slot for the next one.
  for (int step = 0; step < 5; ++step) ASSERT_TRUE(StepCrossFade(controls[0].get(), 5));
  EXPECT_EQ(RunningCrossFades(), 14);
  controls[15]->Canvas().Clear(kBlue);
  EXPECT_TRUE(start(*controls[15]));
  EXPECT_EQ(RunningCrossFades(), 15);
  // On their real timers, in whatever order they fall due, every fade ends on its new look.
  ASSERT_TRUE(PumpUntil([] { return RunningCrossFades() == 0; }, "every cross-fade to end"))
      << RunningCrossFades() << " still running";
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(controls[i]->Canvas().PixelAt(3, 3), kRed) << i;
    EXPECT_FALSE(StopCrossFade(controls[i].get())) << i;
  }
}

TEST_F(ServicesTest, DestroyingAControlStopsItsCrossFades) {
  RecordingControl c;
  ASSERT_TRUE(c.Make(hwnd, 0, 0, 16, 16));
  ASSERT_TRUE(StartCrossFade(&c, 1, SnapshotCanvas(&c, {0, 0, 16, 16}), {0, 0, 16, 16}));
  c.Destroy();
  EXPECT_EQ(RunningCrossFades(), 0);
}

class TooltipTest : public ServicesTest {
 protected:
  void TearDown() override {
    HideTooltip();
    ServicesTest::TearDown();
  }
  bool AnyTooltipWindow() const { return FindWindowW(kTooltipClass, nullptr) != nullptr; }
};

TEST_F(TooltipTest, TooltipIsALayeredPopupOfTheHostThatLeavingRemoves) {
  RecordingControl c;
  ASSERT_TRUE(c.Make(hwnd, 10, 10, 50, 50));
  c.Tooltip("0123456789");
  Mouse(WM_MOUSEMOVE, At(c, 5, 5));
  EXPECT_EQ(TooltipHost(), hwnd);
  EXPECT_EQ(TooltipWindow(), nullptr);  // armed, not shown yet
  ASSERT_TRUE(PumpUntil([] { return TooltipWindow() != nullptr; }, "the tooltip window to show"));
  HWND tip = TooltipWindow();
  EXPECT_TRUE(GetWindowLongPtrW(tip, GWL_EXSTYLE) & WS_EX_LAYERED);
  EXPECT_EQ(GetWindow(tip, GW_OWNER), hwnd);
  Mouse(WM_MOUSEMOVE, MAKELPARAM(300, 250));  // off the control
  EXPECT_FALSE(IsWindow(tip));
  EXPECT_EQ(TooltipHost(), nullptr);
}

TEST_F(TooltipTest, NoTooltipForEmptyTextOrWhenLeavingBefore600Ms) {
  RecordingControl silent, quick;
  ASSERT_TRUE(silent.Make(hwnd, 10, 10, 50, 50));
  ASSERT_TRUE(quick.Make(hwnd, 100, 10, 50, 50));
  quick.Tooltip("hello");
  Mouse(WM_MOUSEMOVE, At(silent, 5, 5));
  EXPECT_EQ(TooltipHost(), nullptr);
  EXPECT_FALSE(KillTimer(hwnd, kTimerTooltip)) << "an empty text armed the tooltip";
  Mouse(WM_MOUSEMOVE, At(quick, 5, 5));
  EXPECT_EQ(TooltipHost(), hwnd);
  // Leaving before the 600 ms are up (no message has been pumped since): the tooltip's timer
  // is gone, so it can never show. KillTimer finds nothing left to stop.
  Mouse(WM_MOUSEMOVE, At(silent, 5, 5));
  EXPECT_EQ(TooltipHost(), nullptr);
  EXPECT_FALSE(KillTimer(hwnd, kTimerTooltip)) << "the tooltip's timer still runs";
  ASSERT_TRUE(PumpPending());
  EXPECT_EQ(TooltipWindow(), nullptr);
  EXPECT_FALSE(AnyTooltipWindow());
  // A press hides an armed tooltip as well.
  Mouse(WM_MOUSEMOVE, At(quick, 5, 5));
  Mouse(WM_LBUTTONDOWN, At(quick, 5, 5), MK_LBUTTON);
  Mouse(WM_LBUTTONUP, At(quick, 5, 5));
  EXPECT_EQ(TooltipHost(), nullptr);
  EXPECT_FALSE(KillTimer(hwnd, kTimerTooltip));
}

}  // namespace
}  // namespace voru
