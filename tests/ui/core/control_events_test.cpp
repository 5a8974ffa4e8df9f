// Pointer, button, focus and delivery rules, driven by real messages to a real host window.
#include "window_test_fixture.h"

namespace voru {
namespace {

using testing_support::HostFixture;
using testing_support::Options;
using testing_support::Received;
using testing_support::RecordingControl;

class EventsTest : public HostFixture {
 protected:
  void SetUp() override { Open(400, 300, Options(1)); }
};

TEST_F(EventsTest, PressMoveOffReleaseElsewhereGivesNoClickAndNoLeave) {
  RecordingControl a, b;
  ASSERT_TRUE(a.Make(hwnd, 10, 10, 50, 50));
  ASSERT_TRUE(b.Make(hwnd, 100, 10, 50, 50));
  // This move makes a the hovered control, so a leave event would be due later if the press did
  // not hold it back.
  Mouse(WM_MOUSEMOVE, At(a, 5, 6));
  Mouse(WM_LBUTTONDOWN, At(a, 5, 6), MK_LBUTTON);
  EXPECT_EQ(host.PressedControl(), &a);
  Mouse(WM_MOUSEMOVE, At(b, 1, 1), MK_LBUTTON);
  Mouse(WM_LBUTTONUP, At(b, 2, 2));
  // Moves are left out of the filter; what remains is compared in order of arrival, so an extra
  // click or leave would fail the test.
  const std::vector<int> seen = a.Events(
      {kEventMouseEnter, kEventLButtonDown, kEventLButtonUp, kEventClick, kEventMouseLeave});
  EXPECT_EQ(seen, (std::vector<int>{kEventMouseEnter, kEventLButtonDown, kEventLButtonUp}));
  EXPECT_EQ(*a.Last(kEventLButtonDown), (Received{kEventLButtonDown, 5, 6}));
  // The release goes to the control that took the press, not to the one under the pointer, and -1,
  // -1 tells it that the pointer was outside.
  EXPECT_EQ(*a.Last(kEventLButtonUp), (Received{kEventLButtonUp, -1, -1}));
  EXPECT_TRUE(b.Got(kEventMouseEnter));
  EXPECT_FALSE(b.Got(kEventLButtonUp));
  EXPECT_EQ(host.PressedControl(), nullptr);
}

TEST_F(EventsTest, ReleaseOverThePressedControlClicksWithLocalCoordinates) {
  RecordingControl parent, child;
  ASSERT_TRUE(parent.Make(hwnd, 20, 30, 100, 100));
  ASSERT_TRUE(child.Make(&parent, 10, 10, 40, 40));
  Mouse(WM_LBUTTONDOWN, At(child, 3, 4), MK_LBUTTON);
  Mouse(WM_LBUTTONUP, At(child, 7, 8));
  EXPECT_EQ(child.Events({kEventLButtonUp, kEventClick}),
            (std::vector<int>{kEventLButtonUp, kEventClick}));
  // The click carries the point of the release, 7, 8, and not that of the press, 3, 4.
  EXPECT_EQ(*child.Last(kEventClick), (Received{kEventClick, 7, 8}));
  // The press goes to the innermost control and is not passed up to its parent.
  EXPECT_FALSE(parent.Got(kEventLButtonDown));
  // Right button: 516, 517 and 2003 only for the control of the right press.
  Mouse(WM_RBUTTONDOWN, At(child, 1, 1));
  Mouse(WM_RBUTTONUP, At(child, 2, 2));
  EXPECT_EQ(*child.Last(kEventRightClick), (Received{kEventRightClick, 2, 2}));
  Mouse(WM_RBUTTONDOWN, At(child, 1, 1));
  // The child covers 10 to 50 in the parent, so 80, 80 hits the parent alone. Unlike the left
  // button, a right release goes to the control under the pointer, but it becomes a right click
  // only where the press was taken too.
  Mouse(WM_RBUTTONUP, At(parent, 80, 80));
  EXPECT_TRUE(parent.Got(kEventRButtonUp));
  EXPECT_FALSE(parent.Got(kEventRightClick));
}

TEST_F(EventsTest, TheLaterControlGetsThePointerAndDisabledOnesLetItThrough) {
  RecordingControl below, above;
  ASSERT_TRUE(below.Make(hwnd, 10, 10, 100, 100));
  ASSERT_TRUE(above.Make(hwnd, 50, 50, 100, 100));
  // 10 + 60 = 70 on both axes, which lies within below (10 to 110) and above (50 to 150).
  const LPARAM overlap = At(below, 60, 60);
  Mouse(WM_LBUTTONDOWN, overlap, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, overlap);
  EXPECT_TRUE(above.Got(kEventClick));
  EXPECT_FALSE(below.Got(kEventLButtonDown));
  above.Disabled(true);
  Mouse(WM_LBUTTONDOWN, overlap, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, overlap);
  EXPECT_TRUE(below.Got(kEventClick));
  // A hidden control is not hit either, nor are the children of a hidden one.
  above.Disabled(false);
  // above is enabled again first, so that only its being hidden can let the point through.
  above.Visible(false);
  EXPECT_EQ(host.Controls().HitTest({70, 70}), &below);
}

TEST_F(EventsTest, BindEventKeepsTheLaterHandlerWhicheverWayTheEventArrives) {
  RecordingControl c;
  ASSERT_TRUE(c.Make(hwnd, 10, 10, 50, 50));
  std::vector<std::pair<std::string, UiControl*>> calls;
  c.BindEvent(kEventClick, [&](UiControl* h, std::intptr_t, std::intptr_t) {
    calls.emplace_back("first", h);
    return 0;
  });
  // A second binding for the same event replaces the first instead of adding to it.
  c.BindEvent(kEventClick, [&](UiControl* h, std::intptr_t, std::intptr_t) {
    calls.emplace_back("second", h);
    return 0;
  });
  Mouse(WM_LBUTTONDOWN, At(c, 1, 1), MK_LBUTTON);
  Mouse(WM_LBUTTONUP, At(c, 1, 1));  // host dispatch
  c.SendEvent(kEventClick, 0, 0);    // synchronous delivery
  ASSERT_TRUE(c.PostEvent(kEventClick, 0, 0));
  // A posted event is delivered only once messages are pumped, so the third call is waited for;
  // the two before it have already been made.
  ASSERT_TRUE(testing_support::PumpUntil([&] { return calls.size() == 3; }));
  using Calls = std::vector<std::pair<std::string, UiControl*>>;
  EXPECT_EQ(calls, (Calls{{"second", &c}, {"second", &c}, {"second", &c}}));
}

TEST_F(EventsTest, AConsumedEventReachesNeitherHookNorHandler) {
  RecordingControl c;
  ASSERT_TRUE(c.Make(hwnd, 10, 10, 50, 50));
  int hooked = 0, handled = 0;
  host.SetEventHook([&](int event, HWND window, UiControl* control, std::intptr_t, std::intptr_t) {
    EXPECT_EQ(window, hwnd);
    EXPECT_EQ(control, &c);
    if (event == kEventLButtonDown) ++hooked;
    // A nonzero result stops the dispatch before the bound handler, which is why handled stays 0.
    return event == kEventLButtonDown ? 1 : 0;  // the hook ends the dispatch
  });
  c.BindEvent(kEventLButtonDown,
              [&](UiControl*, std::intptr_t, std::intptr_t) { return ++handled; });
  Mouse(WM_LBUTTONDOWN, At(c, 1, 1), MK_LBUTTON);
  EXPECT_EQ(hooked, 1);
  EXPECT_EQ(handled, 0);
  // Now the control itself consumes the press, ahead of the hook, so hooked stays at 1. The order
  // is control, hook, bound handler.
  c.consume = true;
  Mouse(WM_LBUTTONDOWN, At(c, 1, 1), MK_LBUTTON);
  EXPECT_EQ(hooked, 1);
  // Ends the press still open, so that the test does not finish with a button held down.
  Mouse(WM_LBUTTONUP, At(c, 1, 1));
}

TEST_F(EventsTest, FocusFollowsPressesOnlyToFocusableControls) {
  RecordingControl first, second, plain;
  ASSERT_TRUE(first.Make(hwnd, 10, 10, 50, 50));
  ASSERT_TRUE(second.Make(hwnd, 100, 10, 50, 50));
  ASSERT_TRUE(plain.Make(hwnd, 200, 10, 50, 50));
  plain.Focusable(false);
  auto press = [&](const UiControl& c) {
    Mouse(WM_LBUTTONDOWN, At(c, 1, 1), MK_LBUTTON);
    Mouse(WM_LBUTTONUP, At(c, 1, 1));
  };
  press(first);
  EXPECT_TRUE(first.HasFocus());
  EXPECT_EQ(host.CurrentFocus(), &first);
  // Pressing a control that cannot take the focus does not clear it either: first keeps it, while
  // plain becomes the active control.
  press(plain);
  EXPECT_TRUE(first.HasFocus());
  EXPECT_FALSE(plain.Got(kEventSetFocus));
  EXPECT_EQ(host.ActiveControl(), &plain);  // keys still go to the focus (host_input_test)
  press(second);
  EXPECT_FALSE(first.HasFocus());
  EXPECT_TRUE(first.Got(kEventKillFocus));
  EXPECT_TRUE(second.HasFocus());
  // The press is delivered before the focus moves, so a press handler runs while the control does
  // not yet have the focus.
  EXPECT_EQ(second.Events({kEventLButtonDown, kEventSetFocus}),
            (std::vector<int>{kEventLButtonDown, kEventSetFocus}));
  // SetFocus takes the same road, then repaints.
  first.SetFocus();
  EXPECT_TRUE(first.HasFocus());
  EXPECT_FALSE(second.HasFocus());
}

TEST_F(EventsTest, DeactivationKeepsTheFocusOnlyForToolkitPopups) {
  RecordingControl c;
  ASSERT_TRUE(c.Make(hwnd, 10, 10, 50, 50));
  Mouse(WM_LBUTTONDOWN, At(c, 1, 1), MK_LBUTTON);
  Mouse(WM_LBUTTONUP, At(c, 1, 1));
  ASSERT_TRUE(c.HasFocus());
  // The two windows differ only in the name passed here, so the name must account for the
  // different outcome.
  HWND menu = testing_support::MakeTopLevel(20, 20, L"Qsu_Menu");
  HWND other = testing_support::MakeTopLevel(20, 20, L"SomeOtherWindow");
  // With WA_INACTIVE, lParam holds the window that is being activated. The message is sent by
  // hand, so the test does not depend on which window the system really activates.
  SendMessageW(hwnd, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(menu));
  EXPECT_TRUE(c.HasFocus());
  EXPECT_FALSE(c.Got(kEventMouseLeave));
  SendMessageW(hwnd, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(other));
  EXPECT_FALSE(c.HasFocus());
  // Losing the focus comes first, then the end of the hover.
  EXPECT_EQ(c.Events({kEventKillFocus, kEventMouseLeave}),
            (std::vector<int>{kEventKillFocus, kEventMouseLeave}));
  DestroyWindow(menu);
  DestroyWindow(other);
}

TEST_F(EventsTest, CaptureSendsEveryMoveToTheCapturingControl) {
  RecordingControl c, other;
  ASSERT_TRUE(c.Make(hwnd, 10, 10, 50, 50));
  ASSERT_TRUE(other.Make(hwnd, 100, 10, 50, 50));
  CaptureMouse(&c);
  Mouse(WM_MOUSEMOVE, At(other, 5, 5));
  EXPECT_FALSE(other.Got(kEventMouseMove));
  // Captured moves keep the local coordinates of the capturing control, even beyond its edge: 100
  // + 5 - 10 = 95 across and 10 + 5 - 10 = 5 down.
  EXPECT_EQ(*c.Last(kEventMouseMove), (Received{kEventMouseMove, 95, 5}));
  // The cast packs the negative x into the low word, from which it has to be read back as signed.
  // A position left of the control is reported as -1, not as its real distance.
  Mouse(WM_MOUSEMOVE, MAKELPARAM(static_cast<WORD>(-3), 20));  // left of the window
  EXPECT_EQ(c.Last(kEventMouseMove)->wparam, -1);
  ReleaseMouse(&c);
  // The same point as under the capture, now found by hit testing again.
  Mouse(WM_MOUSEMOVE, At(other, 5, 5));
  EXPECT_TRUE(other.Got(kEventMouseMove));
}

TEST_F(EventsTest, DestroyingAControlInItsOwnHandlerIsSafe) {
  RecordingControl c;
  ASSERT_TRUE(c.Make(hwnd, 10, 10, 50, 50));
  // The control goes away while the host is still dispatching its press, so the rest of the
  // dispatch must cope with a control that is no longer in the list.
  c.BindEvent(kEventLButtonDown, [](UiControl* h, std::intptr_t, std::intptr_t) {
    h->Destroy();
    return 0;
  });
  // Makes c the hovered control beforehand; without it the null check on the hover below would
  // prove nothing.
  Mouse(WM_MOUSEMOVE, At(c, 1, 1));
  Mouse(WM_LBUTTONDOWN, At(c, 1, 1), MK_LBUTTON);
  // The release comes after the control has gone and must find no pressed control to deliver to.
  Mouse(WM_LBUTTONUP, At(c, 1, 1));
  EXPECT_FALSE(c.IsCreated());
  // The host keeps hover, active control and focus separately, so each one has to be cleared when
  // the control is destroyed.
  EXPECT_EQ(host.HoverControl(), nullptr);
  EXPECT_EQ(host.ActiveControl(), nullptr);
  EXPECT_EQ(host.CurrentFocus(), nullptr);
}

}  // namespace
}  // namespace voru
