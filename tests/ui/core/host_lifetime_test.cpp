// Lifetimes around the host: a window destroyed inside a handler, a second host, a later
// subclass that outlives the host, a late tick of a stopped control timer, and controls that
// go away while they are still created.
#include "ui/core/control_timers.h"
#include "window_test_fixture.h"

namespace voru {
namespace {

using testing_support::HostFixture;
using testing_support::MakeTopLevel;
using testing_support::Options;
using testing_support::PumpUntil;
using testing_support::RecordingControl;

// The form runtime's procedure as far as these tests care: it counts what reaches it.
int formSaw[WM_USER + 100] = {};

LRESULT CALLBACK CountingFormProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message < std::size(formSaw)) ++formSaw[message];
  return DefWindowProcW(window, message, wparam, lparam);
}

HWND MakeCountedWindow() {
  std::fill(std::begin(formSaw), std::end(formSaw), 0);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = CountingFormProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"VoruCountedForm";
  RegisterClassExW(&wc);
  return CreateWindowExW(0, wc.lpszClassName, L"form", WS_POPUP, 10, 10, 300, 200, nullptr, nullptr,
                         wc.hInstance, nullptr);
}

TEST(HostLifetime, AHandlerThatDestroysTheWindowStillLetsTheFormSeeTheMessage) {
  HWND hwnd = MakeCountedWindow();
  UiWindow host;
  ASSERT_TRUE(host.Attach(hwnd, Options(1)));
  RecordingControl close;
  ASSERT_TRUE(close.Make(hwnd, 10, 10, 60, 24));
  close.BindEvent(kEventClick, [&](UiControl*, std::intptr_t, std::intptr_t) {
    DestroyWindow(hwnd);  // a close button
    return 0;
  });
  const LPARAM at = MAKELPARAM(close.HostOrigin().x + 5, close.HostOrigin().y + 5);
  SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(hwnd, WM_LBUTTONUP, 0, at);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(close.IsCreated());
  EXPECT_EQ(formSaw[WM_LBUTTONDOWN], 1);
  EXPECT_EQ(formSaw[WM_LBUTTONUP], 1);  // after the host had detached in its middle
  EXPECT_EQ(formSaw[WM_DESTROY], 1);
}

TEST(HostLifetime, ASecondHostForTheSameWindowIsRefused) {
  HWND hwnd = MakeCountedWindow();
  UiWindow first, second;
  ASSERT_TRUE(first.Attach(hwnd, Options(1)));
  EXPECT_FALSE(second.Attach(hwnd, Options(1)));
  EXPECT_EQ(second.GetHwnd(), nullptr);
  EXPECT_EQ(UiWindow::FromHwnd(hwnd), &first);
  SendMessageW(hwnd, WM_USER + 50, 0, 0);  // one pass through the one host
  EXPECT_EQ(formSaw[WM_USER + 50], 1);
  DestroyWindow(hwnd);
}

// A later subclass in the manner of the boss key: it keeps the procedure it replaced and
// calls it for everything.
WNDPROC beforeLater = nullptr;
int laterSaw = 0;

LRESULT CALLBACK LaterSubclass(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_USER + 50) ++laterSaw;
  return CallWindowProcW(beforeLater, window, message, wparam, lparam);
}

TEST(HostLifetime, ALaterSubclassOutlivesTheHostAndTheFormKeepsReceivingMessages) {
  HWND hwnd = MakeCountedWindow();
  laterSaw = 0;
  {
    UiWindow host;
    ASSERT_TRUE(host.Attach(hwnd, Options(1)));
    beforeLater = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LaterSubclass)));
  }  // the host goes while its window stays
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&LaterSubclass));
  EXPECT_EQ(UiWindow::FromHwnd(hwnd), nullptr);
  SendMessageW(hwnd, WM_USER + 50, 0, 0);
  EXPECT_EQ(laterSaw, 1);
  EXPECT_EQ(formSaw[WM_USER + 50], 1);  // through the old host procedure to the form's
  // A new host on the same window takes the same place in the chain, once.
  UiWindow again;
  ASSERT_TRUE(again.Attach(hwnd, Options(1)));
  RecordingControl c;
  ASSERT_TRUE(c.Make(hwnd, 10, 10, 30, 30));
  SendMessageW(hwnd, WM_USER + 50, 0, 0);
  EXPECT_EQ(laterSaw, 2);
  EXPECT_EQ(formSaw[WM_USER + 50], 2);
  DestroyWindow(hwnd);
  EXPECT_FALSE(c.IsCreated());
  EXPECT_EQ(formSaw[WM_DESTROY], 1);
}

class LateTickTest : public HostFixture {
 protected:
  void SetUp() override { Open(200, 100, Options(1)); }
  static int Ticks(const RecordingControl& c) {
    return static_cast<int>(c.Events({kEventTimer}).size());
  }
};

TEST_F(LateTickTest, ATickOfAStoppedTimerReachesNoTimerStartedAfterIt) {
  RecordingControl a, b;
  ASSERT_TRUE(a.Make(hwnd, 0, 0, 10, 10));
  ASSERT_TRUE(b.Make(hwnd, 20, 0, 10, 10));
  ASSERT_TRUE(SetControlTimer(&a, 1, 10, 0));
  // The tick waits in the queue when the timer is stopped and another one started.
  MSG late{};
  ASSERT_TRUE(
      PumpUntil([&] { return PeekMessageW(&late, hwnd, WM_TIMER, WM_TIMER, PM_NOREMOVE); }));
  const int ticksOfA = Ticks(a);  // the pump may have let earlier ticks through
  KillControlTimer(&a);
  ASSERT_TRUE(SetControlTimer(&b, 1, 60000, 5));
  DispatchMessageW(&late);
  EXPECT_EQ(Ticks(a), ticksOfA);
  EXPECT_EQ(Ticks(b), 0);
  KillControlTimer(&b);
}

// A control class that ends its own life in its destructor, as the toolkit's classes do.
class SelfEndingControl : public RecordingControl {
 public:
  ~SelfEndingControl() override { Destroy(); }
};

class ControlLifetimeTest : public HostFixture {
 protected:
  void SetUp() override { Open(300, 200, Options(1)); }
};

TEST_F(ControlLifetimeTest, AControlThatEndsItsOwnLifeIsWholeForItsDestroyHandlers) {
  bool whole = false;
  int destroyHandlers = 0;
  auto child = std::make_unique<SelfEndingControl>();
  {
    SelfEndingControl parent;
    ASSERT_TRUE(parent.Make(hwnd, 10, 10, 100, 100));
    ASSERT_TRUE(child->Make(&parent, 5, 5, 20, 20));
    parent.BindEvent(kEventDestroy, [&](UiControl* c, std::intptr_t, std::intptr_t) {
      ++destroyHandlers;
      whole = dynamic_cast<SelfEndingControl*>(c) != nullptr;
      return 0;
    });
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(parent.HostOrigin().x + 50, 60));
    ASSERT_EQ(host.HoverControl(), &parent);
  }
  EXPECT_EQ(destroyHandlers, 1);
  EXPECT_TRUE(whole);
  EXPECT_EQ(host.HoverControl(), nullptr);
  EXPECT_FALSE(child->IsCreated());  // the child went with it, destroyed as usual
  EXPECT_TRUE(child->Got(kEventDestroy));
  EXPECT_TRUE(host.Controls().Empty());
}

TEST_F(ControlLifetimeTest, AControlThatDoesNotIsTakenOutWithoutAnyHandlerSeeingItHalfGone) {
  int destroyHandlers = 0;
  RecordingControl child;
  const UiControl* gone = nullptr;
  {
    RecordingControl parent;  // no destructor of its own
    gone = &parent;
    ASSERT_TRUE(parent.Make(hwnd, 10, 10, 100, 100));
    ASSERT_TRUE(child.Make(&parent, 5, 5, 20, 20));
    parent.BindEvent(kEventDestroy,
                     [&](UiControl*, std::intptr_t, std::intptr_t) { return ++destroyHandlers; });
    ASSERT_TRUE(SetControlTimer(&parent, 1, 60000, 0));
    parent.SetFocus();
    ASSERT_EQ(host.CurrentFocus(), &parent);
  }
  EXPECT_EQ(destroyHandlers, 0);
  EXPECT_EQ(ControlTimerCount(gone), 0);
  EXPECT_EQ(host.CurrentFocus(), nullptr);
  EXPECT_TRUE(host.Controls().Empty());
  EXPECT_FALSE(child.IsCreated());  // the whole child was destroyed as usual
  EXPECT_EQ(child.Events({kEventDestroy, kEventReset}),
            (std::vector<int>{kEventDestroy, kEventReset}));
  RecordingControl next;  // the host works on
  ASSERT_TRUE(next.Make(hwnd, 10, 10, 50, 50));
  EXPECT_EQ(host.Controls().First(), &next);
}

}  // namespace
}  // namespace voru
