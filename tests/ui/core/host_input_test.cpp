// The host's input routing: which control a release, a key and the wheel reach, what the
// pointer leaving the window and a lost capture end, and whose cursor stays on screen.
#include "ui/core/tooltip.h"
#include "window_test_fixture.h"

namespace voru {
namespace {

using testing_support::HostFixture;
using testing_support::Options;
using testing_support::PumpUntil;
using testing_support::Received;
using testing_support::RecordingControl;

class InputTest : public HostFixture {
 protected:
  void SetUp() override { Open(400, 300, Options(1)); }
  void TearDown() override {
    if (GetCapture() == hwnd) ReleaseCapture();
    HideTooltip();
    HostFixture::TearDown();
  }
  void Click(const UiControl& c) {
    Mouse(WM_LBUTTONDOWN, At(c, 1, 1), MK_LBUTTON);
    Mouse(WM_LBUTTONUP, At(c, 1, 1));
  }
  // A wheel message as the system sends it: the pointer in screen coordinates.
  void Wheel(POINT client, int delta) {
    ClientToScreen(hwnd, &client);
    SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)),
                 MAKELPARAM(client.x, client.y));
  }
};

TEST_F(InputTest, AReleaseReachesOnlyTheControlThatReceivedThePress) {
  RecordingControl button;
  ASSERT_TRUE(button.Make(hwnd, 100, 100, 80, 30));
  int clicks = 0;
  button.BindEvent(kEventClick, [&](UiControl*, std::intptr_t, std::intptr_t) { return ++clicks; });
  // Pressed on an empty spot, released over the button: no release and no click for it.
  Mouse(WM_LBUTTONDOWN, MAKELPARAM(20, 250), MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, At(button, 5, 5), MK_LBUTTON);
  Mouse(WM_LBUTTONUP, At(button, 5, 5));
  EXPECT_FALSE(button.Got(kEventLButtonUp));
  EXPECT_FALSE(button.Got(kEventClick));
  EXPECT_EQ(clicks, 0);
  // The same after an earlier click on the button made it the active control.
  Click(button);
  ASSERT_EQ(clicks, 1);
  button.log.clear();
  Mouse(WM_LBUTTONDOWN, MAKELPARAM(20, 250), MK_LBUTTON);
  Mouse(WM_LBUTTONUP, At(button, 5, 5));
  EXPECT_EQ(button.Events({kEventLButtonUp, kEventClick}), std::vector<int>{});
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, KeysGoToTheFocusedControlBeforeTheControlLastPressed) {
  RecordingControl edit, bar;
  ASSERT_TRUE(edit.Make(hwnd, 10, 40, 200, 24));
  ASSERT_TRUE(bar.Make(hwnd, 0, 0, 400, 30));
  bar.Focusable(false);  // as a title bar: pressing it drags the window
  // Before anything has the focus, keys go to the control of the last press.
  Click(bar);
  SendMessageW(hwnd, WM_KEYDOWN, 'Q', 1);
  ASSERT_NE(bar.Last(kEventKeyDown), nullptr);
  EXPECT_EQ(*bar.Last(kEventKeyDown), (Received{kEventKeyDown, 'Q', 1}));
  Click(edit);
  ASSERT_TRUE(edit.HasFocus());
  Click(bar);
  ASSERT_EQ(host.ActiveControl(), &bar);
  bar.log.clear();
  struct Key {
    UINT message;
    int event;
  };
  for (const Key& k : {Key{WM_KEYDOWN, kEventKeyDown}, Key{WM_CHAR, kEventChar},
                       Key{WM_KEYUP, kEventKeyUp}, Key{WM_IME_COMPOSITION, kEventImeComposition}}) {
    SendMessageW(hwnd, k.message, 'a', 7);
    ASSERT_NE(edit.Last(k.event), nullptr) << k.event;
    EXPECT_EQ(*edit.Last(k.event), (Received{k.event, 'a', 7}));
  }
  EXPECT_TRUE(bar.log.empty());
}

TEST_F(InputTest, TheWheelGoesToTheControlUnderThePointerElseToTheFocus) {
  RecordingControl tab, grid, label;
  ASSERT_TRUE(tab.Make(hwnd, 10, 10, 80, 24));
  ASSERT_TRUE(grid.Make(hwnd, 10, 50, 300, 200));
  ASSERT_TRUE(label.Make(&grid, 10, 10, 50, 20));  // a child over the grid gets its own wheel
  // Nothing under the pointer and no focus: nobody.
  Wheel({350, 280}, 120);
  for (const RecordingControl* c : {&tab, &grid, &label}) EXPECT_FALSE(c->Got(kEventMouseWheel));
  Click(tab);  // the category tab takes the focus and becomes the active control
  Wheel({150, 200}, -120);
  ASSERT_TRUE(grid.Got(kEventMouseWheel));
  EXPECT_EQ(grid.Last(kEventMouseWheel)->wparam, 2);
  EXPECT_FALSE(tab.Got(kEventMouseWheel));
  Wheel({label.HostOrigin().x + 5, label.HostOrigin().y + 5}, 120);
  ASSERT_TRUE(label.Got(kEventMouseWheel));
  EXPECT_EQ(label.Last(kEventMouseWheel)->wparam, 1);
  // Over an empty spot the focused control gets it.
  Wheel({350, 280}, 120);
  ASSERT_TRUE(tab.Got(kEventMouseWheel));
  EXPECT_EQ(tab.Last(kEventMouseWheel)->wparam, 1);
}

TEST_F(InputTest, LeavingTheWindowEndsTheHoverAndTheTooltip) {
  RecordingControl c, pressed;
  ASSERT_TRUE(c.Make(hwnd, 10, 10, 50, 50));
  ASSERT_TRUE(pressed.Make(hwnd, 100, 10, 50, 50));
  c.Tooltip("hello");
  Mouse(WM_MOUSEMOVE, At(c, 5, 5));
  ASSERT_EQ(host.HoverControl(), &c);
  ASSERT_EQ(TooltipHost(), hwnd);
  Mouse(WM_MOUSELEAVE, 0);
  EXPECT_EQ(host.HoverControl(), nullptr);
  EXPECT_TRUE(c.Got(kEventMouseLeave));
  EXPECT_EQ(TooltipHost(), nullptr);
  // A control that holds the press keeps its look until its release.
  Mouse(WM_MOUSEMOVE, At(pressed, 5, 5));
  Mouse(WM_LBUTTONDOWN, At(pressed, 5, 5), MK_LBUTTON);
  Mouse(WM_MOUSELEAVE, 0);
  EXPECT_FALSE(pressed.Got(kEventMouseLeave));
  Mouse(WM_LBUTTONUP, MAKELPARAM(300, 250));
  ASSERT_NE(pressed.Last(kEventLButtonUp), nullptr);
  EXPECT_EQ(*pressed.Last(kEventLButtonUp), (Received{kEventLButtonUp, -1, -1}));
}

TEST_F(InputTest, TheSystemReportsWhenThePointerLeaves) {
  // The real pointer over the window, then away from it: the host asked to be told.
  POINT saved{};
  GetCursorPos(&saved);
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  RecordingControl c;
  ASSERT_TRUE(c.Make(hwnd, 10, 10, 100, 100));
  RECT r{};
  GetWindowRect(hwnd, &r);
  SetCursorPos(r.left + 50, r.top + 50);
  Mouse(WM_MOUSEMOVE, At(c, 40, 40));
  ASSERT_EQ(host.HoverControl(), &c);
  SetCursorPos(r.right + 100, r.bottom + 100);
  const bool left = PumpUntil([&] { return host.HoverControl() == nullptr; });
  SetCursorPos(saved.x, saved.y);
  EXPECT_TRUE(left) << "no WM_MOUSELEAVE arrived";
  EXPECT_TRUE(c.Got(kEventMouseLeave));
}

TEST_F(InputTest, ALostCaptureEndsThePressWithoutAClick) {
  RecordingControl c;
  ASSERT_TRUE(c.Make(hwnd, 10, 10, 50, 50));
  int clicks = 0;
  c.BindEvent(kEventClick, [&](UiControl*, std::intptr_t, std::intptr_t) { return ++clicks; });
  CaptureMouse(&c);
  Mouse(WM_LBUTTONDOWN, At(c, 5, 5), MK_LBUTTON);
  ASSERT_EQ(GetCapture(), hwnd);
  HWND other = testing_support::MakeTopLevel(20, 20, L"VoruCaptureThief");
  SetCapture(other);  // a menu or a drag loop takes the pointer
  ASSERT_NE(c.Last(kEventLButtonUp), nullptr) << "the interrupted press did not end";
  EXPECT_EQ(*c.Last(kEventLButtonUp), (Received{kEventLButtonUp, -1, -1}));
  EXPECT_EQ(host.PressedControl(), nullptr);
  EXPECT_EQ(host.CaptureControl(), nullptr);
  ReleaseCapture();
  DestroyWindow(other);
  Mouse(WM_LBUTTONUP, At(c, 5, 5));  // the release the interrupted press never had
  EXPECT_EQ(c.Events({kEventLButtonUp, kEventClick}), std::vector<int>{kEventLButtonUp});
  EXPECT_EQ(clicks, 0);
  // A release of the host's own capture is no interruption.
  Click(c);
  EXPECT_EQ(clicks, 1);
}

TEST(InputCursor, TheCursorOfTheControlOrResizeZoneStaysWhereTheClassArrowWouldReplaceIt) {
  HWND hwnd = testing_support::MakeTopLevel(300, 200);
  UiWindow host;
  ASSERT_TRUE(host.Attach(hwnd, Options(0)));
  RecordingControl field;
  ASSERT_TRUE(field.Make(hwnd, 40, 60, 100, 24));
  const HCURSOR beam = LoadCursorW(nullptr, IDC_IBEAM);
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  field.Cursor(beam);
  auto setCursor = [&](LPARAM at) {
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, at);
    SetCursor(nullptr);
    return SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
                        MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  };
  EXPECT_TRUE(setCursor(MAKELPARAM(field.HostOrigin().x + 5, field.HostOrigin().y + 5)));
  EXPECT_EQ(GetCursor(), beam);
  const UiInsets frame = host.FrameInsets();
  EXPECT_TRUE(setCursor(MAKELPARAM(static_cast<int>(frame.left) + 1, 100)));  // left edge zone
  EXPECT_EQ(host.ResizeZone(), 8);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_SIZEWE));
  // Elsewhere the window's class cursor.
  setCursor(MAKELPARAM(200, 100));
  EXPECT_EQ(GetCursor(), arrow);
  DestroyWindow(hwnd);
}

}  // namespace
}  // namespace voru
