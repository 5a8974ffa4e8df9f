// UiTitleBar as window hosts make it: layout of the caption buttons, clicks through the
// caption handler and the default actions, dragging, double clicks and the title text.
#include "button_test_support.h"
#include "ui/controls/title_bar.h"

namespace voru {
namespace {

using testing_support::MakeTopLevel;
using testing_support::PumpPending;
using testing_support::PumpUntil;
using testing_support::SettleFades;

// Windows of these tests answer a caption drag by counting it instead of starting the
// system's move loop.
int captionDrags = 0;
constexpr wchar_t kClass[] = L"VoruTitleBarTest";

// Only a press with HTCAPTION stops here. Passing it to DefWindowProcW would start a modal move
// loop inside SendMessageW and hold up the test. Every other message takes the default path, so
// maximising, minimising and closing still work on these windows.
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCLBUTTONDOWN && wparam == HTCAPTION) {
    ++captionDrags;
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// One recorded call of the caption handler. The defaulted comparison covers both members, so a
// test also checks which window was named.
struct Call {
  HWND window;
  int flag;
  friend bool operator==(const Call&, const Call&) = default;
};

class TitleBarTest : public ::testing::Test {
 protected:
  // The class is registered once for the whole suite, before the first window is made.
  static void SetUpTestSuite() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = CountingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    RegisterClassExW(&wc);
  }
  void SetUp() override { captionDrags = 0; }  // counted afresh by every test
  void TearDown() override {
    // Some tests close or destroy the window themselves, so the handle may be stale by now. This
    // runs before the fixture's members are destroyed, so host still exists while its window goes
    // away.
    if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
  }
  // Makes a window, attaches the shared host to it and returns the host's bar, or null when
  // attaching fails, so callers assert on the result first. It overwrites hwnd, and TearDown
  // destroys only the last window, so a test that opens twice must destroy the first one itself.
  UiTitleBar* Open(std::uint32_t flags = kCaptionAll) {
    hwnd = MakeTopLevel(400, 300, kClass);
    UiAttachOptions options;
    options.frameMode = 1;
    options.captionFlags = flags;
    host.SetCaptionHandler([this](HWND w, int flag) {
      calls.push_back({w, flag});
      // Read at the time of the click, not when the handler is set: 1 keeps the default action
      // from running, 0 lets it run.
      return handlerResult;
    });
    if (!host.Attach(hwnd, options)) return nullptr;
    return dynamic_cast<UiTitleBar*>(host.TitleBar());
  }
  LPARAM At(const UiControl& c, int x, int y) const {
    return MAKELPARAM(c.HostOrigin().x + x, c.HostOrigin().y + y);
  }
  // SendMessageW returns after the window procedure has run, so direct effects can be checked on
  // the next line. Posted work still needs a pump.
  void Mouse(UINT message, LPARAM at) { SendMessageW(hwnd, message, 0, at); }
  // Reads the bar's present layout, so the point is good only until the next resize. A close
  // button at {w - 42, 0, 42, 20} gives x = w - 42 + 21 = w - 21 and y = 10 within the bar. The y
  // leaves out rect.y, which relies on buttons starting at the bar's top. An absent flag fails the
  // test but still returns point 0, 0.
  LPARAM ButtonCentre(const UiTitleBar& bar, int flag) const {
    for (const auto& b : bar.Buttons())
      if (b.flag == flag) return At(bar, b.rect.x + b.rect.width / 2, b.rect.height / 2);
    ADD_FAILURE() << "no button " << flag;
    return 0;
  }
  void Click(const UiTitleBar& bar, int flag) {
    const LPARAM at = ButtonCentre(bar, flag);
    Mouse(WM_MOUSEMOVE, at);
    Mouse(WM_LBUTTONDOWN, at);
    Mouse(WM_LBUTTONUP, at);
  }
  // The premultiplied pixels of a rectangle of the bar's canvas.
  static std::vector<Argb> Pixels(const UiTitleBar& bar, UiRect r) {
    std::vector<Argb> out;
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x) out.push_back(bar.Canvas().PixelAt(x, y));
    return out;
  }

  HWND hwnd = nullptr;
  UiWindow host;
  std::vector<Call> calls;
  int handlerResult = 1;
};

TEST_F(TitleBarTest, CaptionButtonsLineUpFromTheRightAndTheTitleTakesTheRest) {
  UiTitleBar* bar = Open(kCaptionClose | kCaptionTitle);
  ASSERT_NE(bar, nullptr);
  const int w = host.ClientSize().width;
  EXPECT_EQ(bar->Width(), w);
  EXPECT_EQ(bar->Height(), 30);
  EXPECT_EQ(bar->Kind(), kKindTitleBar);
  EXPECT_FALSE(bar->Focusable());
  using Button = UiTitleBar::CaptionButton;
  EXPECT_EQ(bar->Buttons(), (std::vector<Button>{{kCaptionClose, {w - 42, 0, 42, 20}}}));
  EXPECT_EQ(bar->TitleRect(), (UiRect{0, 0, w - 42, 30}));
  // The same host is attached again below, so the first window has to go before Open replaces its
  // handle.
  DestroyWindow(hwnd);

  bar = Open(kCaptionAll);
  ASSERT_NE(bar, nullptr);
  const std::vector<Button>& buttons = bar->Buttons();
  ASSERT_EQ(buttons.size(), 6u);
  const int order[] = {kCaptionClose, kCaptionMaximise, kCaptionMinimise,
                       kCaptionMenu,  kCaptionSettings, kCaptionSkin};
  // Runs leftwards: each button must end where the one before it began, which rules out gaps and
  // overlaps. After the loop it holds the left edge of the last button, where the title has to
  // end.
  int right = w;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    EXPECT_EQ(buttons[i].flag, order[i]);
    EXPECT_EQ(buttons[i].rect.x + buttons[i].rect.width, right) << i;
    EXPECT_GT(buttons[i].rect.width, 0);
    right = buttons[i].rect.x;
  }
  EXPECT_EQ(bar->TitleRect(), (UiRect{28, 0, right - 28, 30}));  // after the icon
}

TEST_F(TitleBarTest, EachCaptionButtonCallsTheHandlerWhichCanStopTheDefault) {
  UiTitleBar* bar = Open();
  ASSERT_NE(bar, nullptr);
  const int flags[] = {kCaptionClose, kCaptionMaximise, kCaptionMinimise,
                       kCaptionMenu,  kCaptionSettings, kCaptionSkin};
  for (int flag : flags) {
    Click(*bar, flag);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), (Call{hwnd, flag}));
  }
  // Together with the check in the loop, this shows that no click reached the handler twice.
  EXPECT_EQ(calls.size(), 6u);
  // Lets any posted close or resize take effect before the window's state is checked.
  ASSERT_TRUE(PumpPending());
  EXPECT_TRUE(IsWindow(hwnd));  // the handler answered 1 every time
  EXPECT_FALSE(IsZoomed(hwnd));
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_EQ(captionDrags, 0);
}

TEST_F(TitleBarTest, WithoutTheHandlerButtonsMaximiseRestoreMinimiseAndClose) {
  handlerResult = 0;
  UiTitleBar* bar = Open();
  ASSERT_NE(bar, nullptr);
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  Click(*bar, kCaptionMaximise);
  ASSERT_TRUE(PumpUntil([&] { return IsZoomed(hwnd) != FALSE; }, "the window to maximise"));
  // The bar follows the window's new width, with the restore button in place of maximise.
  ASSERT_TRUE(PumpUntil([&] { return bar->Width() == host.ClientSize().width; },
                        "the bar to take the window's new width"))
      << bar->Width() << " " << host.ClientSize().width;
  EXPECT_GT(bar->Width(), 400);
  // The click is aimed from the bar's current rectangles, so it must come after the wait for the
  // new width.
  Click(*bar, kCaptionMaximise);
  ASSERT_TRUE(PumpUntil([&] { return !IsZoomed(hwnd); }, "the window to be restored"));
  Click(*bar, kCaptionMinimise);
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(hwnd) != FALSE; }, "the window to minimise"));
  ShowWindow(hwnd, SW_RESTORE);
  ASSERT_TRUE(PumpUntil([&] { return !IsIconic(hwnd); }, "the window to come back"));
  Click(*bar, kCaptionClose);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(hwnd); }, "the window to close"));
  // One call for each of the four clicks: the handler is asked even when the default action
  // follows.
  EXPECT_EQ(calls.size(), 4u);
}

TEST_F(TitleBarTest, ReleasingAwayFromAPressedButtonClicksNothingAndRedrawsItNormal) {
  handlerResult = 0;
  UiTitleBar* bar = Open();
  ASSERT_NE(bar, nullptr);
  const UiRect close = bar->Buttons().front().rect;
  // Taken before the pointer reaches the button, as the look to compare with after the release.
  const std::vector<Argb> normal = Pixels(*bar, close);
  const LPARAM at = ButtonCentre(*bar, kCaptionClose);
  Mouse(WM_MOUSEMOVE, at);
  Mouse(WM_LBUTTONDOWN, at);
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(bar->PressedButton(), 1);
  EXPECT_NE(Pixels(*bar, close), normal);
  // The bar is 30 high, so y = 200 lies well below it.
  Mouse(WM_MOUSEMOVE, At(*bar, 5, 200));
  Mouse(WM_LBUTTONUP, At(*bar, 5, 200));  // over no control
  ASSERT_TRUE(SettleFades());
  // With a handler result of 0 a stray click would close the window, so pending messages are run
  // before checking that it is still there.
  ASSERT_TRUE(PumpPending());
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(bar->PressedButton(), 0);
  EXPECT_EQ(Pixels(*bar, close), normal);
}

TEST_F(TitleBarTest, DoubleClicksOnTheTitleToggleMaximisationAndAPressDragsTheWindow) {
  handlerResult = 0;
  UiTitleBar* bar = Open();
  ASSERT_NE(bar, nullptr);
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  // Right of the icon's 28 pixels and left of the buttons, at half the bar's height.
  const LPARAM title = At(*bar, 60, 15);
  Mouse(WM_MOUSEMOVE, title);
  Mouse(WM_LBUTTONDOWN, title);
  EXPECT_EQ(captionDrags, 1);
  // The press was passed on as a caption press, so no window of this thread may keep the mouse
  // captured.
  EXPECT_EQ(GetCapture(), nullptr);
  Mouse(WM_LBUTTONUP, title);
  Mouse(WM_LBUTTONDBLCLK, title);
  ASSERT_TRUE(PumpUntil([&] { return IsZoomed(hwnd) != FALSE; }, "the window to maximise"));
  Mouse(WM_LBUTTONDBLCLK, title);
  ASSERT_TRUE(PumpUntil([&] { return !IsZoomed(hwnd); }, "the window to be restored"));
  // Double clicks on the title bypass the caption handler.
  EXPECT_TRUE(calls.empty());
}

TEST_F(TitleBarTest, TheTitleFollowsTheWindowTextAndTheBarIsReusedOnTheNextAttach) {
  UiTitleBar* bar = Open(kCaptionTitle | kCaptionClose);
  ASSERT_NE(bar, nullptr);
  const UiRect title = bar->TitleRect();
  SetWindowTextW(hwnd, L"");
  const std::vector<Argb> empty = Pixels(*bar, title);
  // Without text the title area is fully transparent, which makes it a clean base for the
  // comparison below.
  for (Argb p : empty) ASSERT_EQ(p, 0u);
  SetWindowTextW(hwnd, L"岚舟桌面");
  const std::vector<Argb> text = Pixels(*bar, title);
  EXPECT_NE(text, empty);
  bar->Redraw();
  EXPECT_EQ(Pixels(*bar, title), text);  // a full paint draws the same title
  DestroyWindow(hwnd);
  // The bar object outlives its window, so the pointer can still be asked and compared after the
  // next attach.
  EXPECT_FALSE(bar->IsCreated());

  UiTitleBar* again = Open(kCaptionClose);
  EXPECT_EQ(again, bar);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->CaptionFlags(), static_cast<std::uint32_t>(kCaptionClose));
  Click(*again, kCaptionClose);
  EXPECT_EQ(calls, (std::vector<Call>{{hwnd, kCaptionClose}}));
}

}  // namespace
}  // namespace voru
