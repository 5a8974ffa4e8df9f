// The host through size changes: controls that shrink below a pixel and grow back, minimise and
// restore, non-layered windows, switching between layered and not, and the frame's resize zones
// and dragging.
#include "window_test_fixture.h"

namespace voru {
namespace {

using testing_support::HostFixture;
using testing_support::MakeTopLevel;
using testing_support::Options;
using testing_support::PumpUntil;
using testing_support::Received;
using testing_support::RecordingControl;

// Reads the style from the window itself, so the tests check what the system holds and not what
// the host reports about itself.
bool IsLayered(HWND hwnd) {
  return (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
}

// The outer size, taken as a difference of screen edges, so it does not depend on where the window
// stands.
UiSize WindowSizeOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// Opens no window of its own: each test calls Open first, with the size and options it needs.
class SizeTest : public HostFixture {};

TEST_F(SizeTest, AControlShrunkBelowAPixelGetsItsCanvasBackWhenItGrows) {
  Open(300, 200, Options(1));
  struct Case {
    int width, height;
  };
  // Zero or negative in one dimension is enough to lose the canvas, so each dimension fails alone
  // before both do. The control lives for one pass, so every case starts from a fresh 60 x 40 one.
  for (const Case& c : {Case{0, 40}, Case{60, 0}, Case{60, -12}, Case{-3, -3}}) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    RecordingControl control(0xFF20A040);
    ASSERT_TRUE(control.Make(hwnd, 20, 20, 60, 40));
    // The empty optionals leave the position as it was; only the size changes.
    control.Move(std::nullopt, std::nullopt, c.width, c.height);
    EXPECT_EQ(control.GetCanvasDC(), nullptr);
    control.Move(std::nullopt, std::nullopt, 70, 50);
    ASSERT_NE(control.GetCanvasDC(), nullptr);
    EXPECT_EQ(control.Canvas().Size(), (UiSize{70, 50}));
    // Painted at the new size, and on the screen again.
    EXPECT_EQ(control.Canvas().PixelAt(69, 49), 0xFF20A040u);
    // The offset 65, 45 lies beyond the original 60 x 40 in both directions, so an image left on
    // screen from before the shrink could not satisfy this.
    const UiPoint o = control.HostOrigin();
    EXPECT_EQ(host.ComposeCanvas().PixelAt(o.x + 65, o.y + 45), 0xFF20A040u);
  }
  // A control made without a canvas stays without one.
  RecordingControl bare;
  ASSERT_TRUE(bare.Create(hwnd, "c", 0, 0, 10, 10, TextStyle{}, kKindPanel, true, false, false));
  bare.Move(std::nullopt, std::nullopt, 30, 30);
  EXPECT_EQ(bare.GetCanvasDC(), nullptr);
}

TEST_F(SizeTest, MinimiseHidesEveryControlAndRestoreRebuildsAtTheWindowSize) {
  Open(300, 200, Options(0, 255));
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  RecordingControl a(0xFF3050D0), child(0xFFD05030);
  ASSERT_TRUE(a.Make(hwnd, 10, 40, 120, 80));
  ASSERT_TRUE(child.Make(&a, 10, 10, 30, 30));
  ShowWindow(hwnd, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(hwnd));
  // The child must get its own hide event, not just the parent. The null check comes first because
  // the next line dereferences the recorded event.
  for (RecordingControl* c : {&a, &child}) {
    ASSERT_NE(c->Last(kEventShow), nullptr);
    EXPECT_EQ(c->Last(kEventShow)->wparam, 0);
  }
  ShowWindow(hwnd, SW_RESTORE);
  ASSERT_FALSE(IsIconic(hwnd));
  for (RecordingControl* c : {&a, &child}) EXPECT_EQ(c->Last(kEventShow)->wparam, 1);
  EXPECT_EQ(WindowSizeOf(hwnd), (UiSize{300, 200}));
  EXPECT_EQ(host.ComposeCanvas().Size(), (UiSize{300, 200}));
  // This spot lies in the child and so also within its parent. Finding the child's colour shows
  // that both were composed again, in the right order.
  const UiPoint o = child.HostOrigin();
  EXPECT_EQ(host.ComposeCanvas().PixelAt(o.x + 5, o.y + 5), 0xFFD05030u);
}

TEST_F(SizeTest, AResizedLayeredWindowIsRebuiltAtItsNewSizeBeforeItIsPresented) {
  Open(300, 200, Options(0, 255));
  RecordingControl c(0xFF3050D0);
  ASSERT_TRUE(c.Make(hwnd, 10, 40, 60, 60));
  // Grows from 300 x 200 first, then shrinks below the starting size; the control fits inside
  // both.
  for (UiSize size : {UiSize{420, 260}, UiSize{200, 150}}) {
    // SetWindowPos delivers the size messages before it returns, and nothing is pumped afterwards,
    // so the canvases have to be rebuilt within this call.
    SetWindowPos(hwnd, nullptr, 0, 0, size.width, size.height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(host.ComposeCanvas().Size(), size);
    EXPECT_EQ(host.BaseCanvas().Size(), size);
    EXPECT_EQ(WindowSizeOf(hwnd), size);  // presenting kept the new size
    c.SetColour(0xFF10C0C0);
    EXPECT_EQ(host.ComposeCanvas().PixelAt(c.HostOrigin().x + 5, c.HostOrigin().y + 5),
              0xFF10C0C0u);
    // Puts the first colour back so that the next pass makes a real colour change again.
    c.SetColour(0xFF3050D0);
  }
}

TEST_F(SizeTest, ANonLayeredWindowThatShrinksKeepsComposingAndIsPaintedAgain) {
  Open(400, 300, Options(0));
  ASSERT_FALSE(IsLayered(hwnd));
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  RecordingControl c(0xFF3050D0);
  ASSERT_TRUE(c.Make(hwnd, 20, 40, 60, 60));
  // Lets the window reach its first full composition, so that the shrink below starts from an
  // existing 400 x 300 buffer.
  ASSERT_TRUE(PumpUntil([&] { return host.ComposeCanvas().Size() == UiSize{400, 300}; }));
  SetWindowPos(hwnd, nullptr, 0, 0, 250, 180, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Before any paint: the back buffer is there at the new size and takes composes.
  EXPECT_EQ(host.ComposeCanvas().Size(), (UiSize{250, 180}));
  c.SetColour(0xFFC03030);
  EXPECT_EQ(host.ComposeCanvas().PixelAt(c.HostOrigin().x + 5, c.HostOrigin().y + 5), 0xFFC03030u);
  // And the paint that presents it is on its way.
  EXPECT_TRUE(GetUpdateRect(hwnd, nullptr, FALSE));
  // The update region empties once the pumped WM_PAINT has been handled; the pixel is then read
  // again to show that painting kept the composed content.
  ASSERT_TRUE(PumpUntil([&] { return !GetUpdateRect(hwnd, nullptr, FALSE); }));
  EXPECT_EQ(host.ComposeCanvas().PixelAt(c.HostOrigin().x + 5, c.HostOrigin().y + 5), 0xFFC03030u);
}

TEST_F(SizeTest, AlphaSwitchesBetweenLayeredAndPaintedWindows) {
  UiAttachOptions options = Options(0, 255);
  options.backColour = 0xFF204060;
  Open(300, 200, options);
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  RecordingControl c(0xFFE0E0E0);
  ASSERT_TRUE(c.Make(hwnd, 20, 40, 50, 50));
  const UiPoint inControl{c.HostOrigin().x + 5, c.HostOrigin().y + 5};
  // Clear of the control, which is only 50 x 50, so it shows the bare background.
  const UiPoint inBackground{200, 150};
  struct Step {
    int alpha;
    bool layered;
    Argb background;  // premultiplied
  };
  // Starts layered at 255, so the steps leave layering, enter it, change alpha within it and leave
  // again. At alpha 128 each background channel is scaled by 128/255: 0x20, 0x40, 0x60 become
  // 0x10, 0x20, 0x30, which gives 0x80102030.
  for (const Step& step : {Step{-1, false, 0xFF204060}, Step{128, true, 0x80102030},
                           Step{255, true, 0xFF204060}, Step{-1, false, 0xFF204060}}) {
    SCOPED_TRACE(step.alpha);
    EXPECT_EQ(host.Alpha(step.alpha), step.alpha);
    EXPECT_EQ(IsLayered(hwnd), step.layered);
    ASSERT_TRUE(PumpUntil([&] { return host.ComposeCanvas().Size() == UiSize{300, 200}; }));
    const Argb bg = host.ComposeCanvas().PixelAt(inBackground.x, inBackground.y);
    // Compares the four channels one by one, alpha included, and allows a difference of 1 for
    // rounding in the premultiplication.
    for (int shift = 0; shift < 32; shift += 8)
      EXPECT_NEAR((bg >> shift) & 0xFF, (step.background >> shift) & 0xFF, 1) << std::hex << bg;
    // The controls stay opaque whatever the window's alpha.
    EXPECT_EQ(host.ComposeCanvas().PixelAt(inControl.x, inControl.y), 0xFFE0E0E0u);
  }
}

// Windows of the zone tests record the system's move and size requests instead of running the
// system's modal loop.
WPARAM lastNcHit = HTNOWHERE;

// The default handling of this message with a sizing or caption hit code stays in a loop until the
// mouse is released, so SendMessageW in PressAt would not return. Keeping the hit code and
// returning 0 avoids that.
LRESULT CALLBACK RecordingNcProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCLBUTTONDOWN) {
    lastNcHit = wparam;
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Creates its window by hand because the class procedure must be RecordingNcProc, in place before
// the host attaches.
class FrameZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = RecordingNcProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VoruFrameZoneTest";
    // Runs for every test. After the first one the class already exists and the call fails
    // harmlessly, so its result is not checked.
    RegisterClassExW(&wc);
    hwnd = CreateWindowExW(0, wc.lpszClassName, L"zones", WS_POPUP, 10, 10, 300, 200, nullptr,
                           nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(host.Attach(hwnd, Options(0)));
    lastNcHit = HTNOWHERE;
  }
  // The window goes before the host member is destructed, so the host is still there for the
  // destroy messages.
  void TearDown() override { DestroyWindow(hwnd); }
  // Plays a whole click, with a move first so that the host has seen the pointer at the spot
  // before the press. The reset means HTNOWHERE comes back when the press led to no system
  // request, never a hit left from an earlier call.
  WPARAM PressAt(int x, int y) {
    lastNcHit = HTNOWHERE;
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    return lastNcHit;
  }

  HWND hwnd = nullptr;
  UiWindow host;
};

TEST_F(FrameZoneTest, APressInEachResizeZoneStartsTheSystemsSizingWithItsHitCode) {
  const UiInsets f = host.FrameInsets();
  const int left = static_cast<int>(f.left), top = static_cast<int>(f.top);
  // The last pixel column inside the frame: with a right inset of 8 it would be 300 - 8 - 1 = 291.
  const int right = 300 - static_cast<int>(f.right) - 1;
  const int bottom = 200 - static_cast<int>(f.bottom) - 1;
  struct Case {
    int x, y, zone;
    WPARAM hit;
  };
  // Zones are numbered clockwise from the top-left corner. Corner points lie within two pixels of
  // both edges; side points use the middle of the side, far from any corner.
  const Case cases[] = {
      {left + 1, top + 1, 1, HTTOPLEFT},       {150, top + 2, 2, HTTOP},
      {right - 1, top + 1, 3, HTTOPRIGHT},     {right - 2, 100, 4, HTRIGHT},
      {right, bottom, 5, HTBOTTOMRIGHT},       {150, bottom - 3, 6, HTBOTTOM},
      {left + 2, bottom - 2, 7, HTBOTTOMLEFT}, {left, 100, 8, HTLEFT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PressAt(c.x, c.y), c.hit) << "zone " << c.zone;
    EXPECT_EQ(host.ResizeZone(), c.zone);
  }
  // Outside the frame's inside edge, or on a control, there is no zone.
  EXPECT_EQ(PressAt(left - 2, 100), static_cast<WPARAM>(HTNOWHERE));
  RecordingControl corner;  // covers the content's top-left corner, inside the left zone
  ASSERT_TRUE(corner.Make(hwnd, 0, 0, 20, 20));
  EXPECT_EQ(PressAt(left + 1, top + 8), static_cast<WPARAM>(HTNOWHERE));
  EXPECT_EQ(host.ResizeZone(), 0);
  // A window that does not resize has none either.
  host.Resizable(false);
  // The same point gave zone 6 above, so only the switch can account for the different result.
  EXPECT_EQ(PressAt(150, bottom - 3), static_cast<WPARAM>(HTNOWHERE));
}

TEST_F(FrameZoneTest, AnEmptySpotDragsTheWindowOnlyWithDragAnywhere) {
  // The middle of the window lies outside all resize zones, so without the option the press asks
  // the system for nothing.
  EXPECT_EQ(PressAt(150, 100), static_cast<WPARAM>(HTNOWHERE));
  host.DragAnywhere(true);
  // HTCAPTION makes the system treat the press as one on a title bar, which moves the window.
  EXPECT_EQ(PressAt(150, 100), static_cast<WPARAM>(HTCAPTION));
  // A press on a control is the control's, not a drag.
  RecordingControl c;
  ASSERT_TRUE(c.Make(hwnd, 100, 60, 80, 40));
  // Dragging is still switched on here, so this shows that the control takes precedence. PressAt
  // also releases the button, which completes the click checked next.
  EXPECT_EQ(PressAt(c.HostOrigin().x + 5, c.HostOrigin().y + 5), static_cast<WPARAM>(HTNOWHERE));
  EXPECT_TRUE(c.Got(kEventClick));
}

}  // namespace
}  // namespace voru
