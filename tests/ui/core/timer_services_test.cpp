// Control timers, cross-fades and the tooltip, on real windows with real system timers.
#include "ui/core/control_timers.h"
#include "ui/core/cross_fade.h"
#include "ui/core/tooltip.h"
#include "window_test_fixture.h"

namespace voru {
namespace {

using testing_support::HostFixture;
using testing_support::Options;
using testing_support::PumpFor;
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
  ASSERT_TRUE(PumpUntil([&] { return Ticks(a, 1) >= 3 && Ticks(b, 1) >= 3 && Ticks(b, 2) >= 3; }));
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
  ASSERT_TRUE(PumpUntil([&] { return Ticks(a, 1) >= aAt + 3 && Ticks(b, 2) >= b2At + 3; }));
  EXPECT_EQ(Ticks(b, 1), stoppedAt);
  // Destroying a control stops all its timers; no id stops all of them too.
  a.Destroy();
  EXPECT_EQ(ControlTimerCount(&a), 0);
  KillControlTimer(&b);
  EXPECT_EQ(ControlTimerCount(&b), 0);
  EXPECT_FALSE(SetControlTimer(&a, 1, 20, 0));  // not created
}

TEST_F(ServicesTest, ACrossFadeBlendsToTheNewLookAndASixteenthDoesNotStart) {
  std::vector<std::unique_ptr<RecordingControl>> controls;
  for (int i = 0; i < 16; ++i) {
    controls.push_back(std::make_unique<RecordingControl>(0xFF0000FF));
    ASSERT_TRUE(controls.back()->Make(hwnd, i * 20, 0, 16, 16));
  }
  const UiRect whole{0, 0, 16, 16};
  for (int i = 0; i < 16; ++i) {
    RecordingControl& c = *controls[i];
    auto old = SnapshotCanvas(&c, whole);
    ASSERT_TRUE(old);
    c.Canvas().Clear(0xFFFF0000);  // the new look
    EXPECT_EQ(StartCrossFade(&c, 5, std::move(old), whole), i < 15) << i;
  }
  EXPECT_EQ(RunningCrossFades(), 15);
  EXPECT_EQ(controls[15]->Canvas().PixelAt(3, 3), 0xFFFF0000u);  // shown at once
  // The first tick shows mostly the old look; a restart of the same fade takes the same slot.
  ASSERT_TRUE(PumpUntil([&] { return controls[0]->Canvas().PixelAt(3, 3) != 0xFFFF0000u; }, 10000));
  const Argb mixed = controls[0]->Canvas().PixelAt(3, 3);
  EXPECT_GT(mixed & 0xFF, (mixed >> 16) & 0xFF) << std::hex << mixed;
  EXPECT_TRUE(
      StartCrossFade(controls[1].get(), 5, SnapshotCanvas(controls[1].get(), whole), whole));
  EXPECT_EQ(RunningCrossFades(), 15);
  ASSERT_TRUE(PumpUntil([&] { return RunningCrossFades() == 1; }, 10000)) << RunningCrossFades();
  EXPECT_EQ(controls[0]->Canvas().PixelAt(3, 3), 0xFFFF0000u);
  EXPECT_TRUE(StopCrossFade(controls[1].get()));
  EXPECT_FALSE(StopCrossFade(controls[1].get()));
  EXPECT_EQ(RunningCrossFades(), 0);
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
  ASSERT_TRUE(PumpUntil([] { return TooltipWindow() != nullptr; }));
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
  Mouse(WM_MOUSEMOVE, At(quick, 5, 5));
  EXPECT_EQ(TooltipHost(), hwnd);
  PumpFor(200);
  Mouse(WM_MOUSEMOVE, At(silent, 5, 5));
  PumpFor(900);
  EXPECT_EQ(TooltipWindow(), nullptr);
  EXPECT_FALSE(AnyTooltipWindow());
  // A press hides an armed tooltip as well.
  Mouse(WM_MOUSEMOVE, At(quick, 5, 5));
  Mouse(WM_LBUTTONDOWN, At(quick, 5, 5), MK_LBUTTON);
  Mouse(WM_LBUTTONUP, At(quick, 5, 5));
  EXPECT_EQ(TooltipHost(), nullptr);
}

}  // namespace
}  // namespace voru
