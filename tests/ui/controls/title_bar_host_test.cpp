// The title bar in its host: maximising and restoring through the caption button and a double
// click on the caption, on layered and on painted windows, and the host's title style.
#include "button_test_support.h"
#include "ui/controls/title_bar.h"

namespace voru {
namespace {

using testing_support::Near;
using testing_support::Over;
using testing_support::PumpUntil;
using testing_support::SettleFades;

constexpr wchar_t kFormClass[] = L"VoruTitleBarHostTest";

// A window as the form runtime makes them: with a caption and a sizing border, which the host
// takes away. The system's own maximised size would include that border.
HWND MakeFormWindow(int x, int y, int width, int height) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = kFormClass;
  RegisterClassExW(&wc);
  return CreateWindowExW(0, kFormClass, L"窗口", WS_OVERLAPPEDWINDOW, x, y, width, height, nullptr,
                         nullptr, wc.hInstance, nullptr);
}

UiRect RectOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

UiRect WorkAreaOf(HWND hwnd) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info);
  const RECT& w = info.rcWork;
  return {w.left, w.top, w.right - w.left, w.bottom - w.top};
}

// The look a caption button frame gives on its own, as the bar draws it on a clear canvas.
std::vector<Argb> FramePixels(int frame, UiSize size) {
  UiCanvas c;
  c.Create(size.width, size.height);
  DrawStripFrame(c.GetDC(), EmbeddedPicture(Picture::kCaptionButtons),
                 EmbeddedStrip(Picture::kCaptionButtons), frame, 0, 0, std::nullopt, std::nullopt,
                 255, true);
  std::vector<Argb> out;
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x) out.push_back(c.PixelAt(x, y));
  return out;
}

class TitleBarHostTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    hwnd = MakeFormWindow(60, 50, 500, 400);
    ASSERT_NE(hwnd, nullptr);
    UiAttachOptions options;
    options.alpha = GetParam();
    ASSERT_TRUE(host.Attach(hwnd, options));
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    bar = dynamic_cast<UiTitleBar*>(host.TitleBar());
    ASSERT_NE(bar, nullptr);
    restored = RectOf(hwnd);
    ASSERT_TRUE(PumpUntil([&] { return Settled(); }));
  }
  void TearDown() override {
    SettleFades();
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }
  const UiTitleBar::CaptionButton& Button(int flag) const {
    for (const auto& b : bar->Buttons())
      if (b.flag == flag) return b;
    ADD_FAILURE() << "no button " << flag;
    return bar->Buttons().front();
  }
  LPARAM Centre(int flag) const {
    const UiRect r = Button(flag).rect;
    return MAKELPARAM(bar->HostOrigin().x + r.x + r.width / 2, bar->HostOrigin().y + r.height / 2);
  }
  void ClickButton(int flag) {
    const LPARAM at = Centre(flag);
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, at);
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(hwnd, WM_LBUTTONUP, 0, at);
  }
  void DoubleClickCaption() {
    const LPARAM at = MAKELPARAM(bar->HostOrigin().x + 80, bar->HostOrigin().y + 15);
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, at);
    SendMessageW(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  }
  // The window's back buffer and title bar have caught up with the window's size.
  bool Settled() const {
    const UiRect r = RectOf(hwnd);
    return host.ComposeCanvas().Size() == UiSize{r.width, r.height} &&
           bar->Width() == host.ClientSize().width && !bar->Buttons().empty();
  }
  // Everything the layout promises for the window's current rectangle.
  void ExpectLaidOutFor(bool maximised) {
    SCOPED_TRACE(maximised ? "maximised" : "restored");
    ASSERT_TRUE(PumpUntil([&] { return Settled(); }));
    const UiSize canvas = host.ComposeCanvas().Size();
    EXPECT_EQ(bar->Width(), canvas.width - static_cast<int>(host.ContentInsets().left) -
                                static_cast<int>(host.ContentInsets().right));
    // The close button ends at the right edge of the content, and the back buffer shows its
    // pixels there, blended over the window's background.
    const UiRect close = Button(kCaptionClose).rect;
    const UiPoint o = bar->HostOrigin();
    EXPECT_EQ(o.x + close.x + close.width,
              canvas.width - static_cast<int>(host.ContentInsets().right));
    EXPECT_EQ(ButtonPixels(close), FramePixels(1, {close.width, close.height}));
    for (int y = 0; y < close.height; ++y) {
      for (int x = 0; x < close.width; ++x) {
        const Argb p = bar->Canvas().PixelAt(close.x + x, close.y + y);
        const Argb under = host.BaseCanvas().PixelAt(o.x + close.x + x, o.y + close.y + y);
        ASSERT_TRUE(Near(host.ComposeCanvas().PixelAt(o.x + close.x + x, o.y + close.y + y),
                         Over(p, under), 1))
            << x << "," << y;
      }
    }
    // Maximise shows the restore look while maximised, and the maximise look otherwise.
    const UiRect max = Button(kCaptionMaximise).rect;
    EXPECT_EQ(ButtonPixels(max), FramePixels(maximised ? 7 : 4, {max.width, max.height}));
  }
  std::vector<Argb> ButtonPixels(const UiRect& r) const {
    std::vector<Argb> out;
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x) out.push_back(bar->Canvas().PixelAt(x, y));
    return out;
  }

  HWND hwnd = nullptr;
  UiWindow host;
  UiTitleBar* bar = nullptr;
  UiRect restored;
};

TEST_P(TitleBarHostTest, TheMaximiseButtonFillsTheWorkAreaAndRestoreGivesTheOldRectangleBack) {
  ExpectLaidOutFor(false);
  ClickButton(kCaptionMaximise);
  ASSERT_TRUE(PumpUntil([&] { return IsZoomed(hwnd) != FALSE; }));
  EXPECT_EQ(RectOf(hwnd), WorkAreaOf(hwnd));
  ExpectLaidOutFor(true);
  ASSERT_TRUE(SettleFades());
  ClickButton(kCaptionMaximise);  // now the restore button
  ASSERT_TRUE(PumpUntil([&] { return !IsZoomed(hwnd); }));
  EXPECT_EQ(RectOf(hwnd), restored);
  ExpectLaidOutFor(false);
}

TEST_P(TitleBarHostTest, ADoubleClickOnTheCaptionMaximisesAndASecondOneRestores) {
  DoubleClickCaption();
  ASSERT_TRUE(PumpUntil([&] { return IsZoomed(hwnd) != FALSE; }));
  EXPECT_EQ(RectOf(hwnd), WorkAreaOf(hwnd));
  ExpectLaidOutFor(true);
  DoubleClickCaption();
  ASSERT_TRUE(PumpUntil([&] { return !IsZoomed(hwnd); }));
  EXPECT_EQ(RectOf(hwnd), restored);
  ExpectLaidOutFor(false);
}

// Layered (the default look of the program's windows) and painted.
INSTANTIATE_TEST_SUITE_P(Hosts, TitleBarHostTest, ::testing::Values(255, -1));

TEST(TitleBarStyle, TheHostsTitleStyleReachesItsTitleBarBeforeAndAfterAttach) {
  HWND hwnd = MakeFormWindow(60, 50, 400, 200);
  UiWindow host;
  host.TitleStyle(std::nullopt, 20, 1, 0xFFC00000);
  UiAttachOptions options;
  options.captionFlags = kCaptionTitle | kCaptionClose;
  ASSERT_TRUE(host.Attach(hwnd, options));
  UiTitleBar* bar = dynamic_cast<UiTitleBar*>(host.TitleBar());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Style().size, 20);
  EXPECT_EQ(bar->Style().fontStyle, 1);
  EXPECT_EQ(bar->Style().textColour, 0xFFC00000u);
  EXPECT_EQ(bar->Style().fontName, DefaultTextStyle().fontName);  // not given: the default's
  // Changed later, the bar takes it and draws its title with it.
  const TextStyle current = host.TitleStyle(std::nullopt, std::nullopt, std::nullopt, 0xFF00A000,
                                            std::nullopt, std::nullopt, std::nullopt, kTextPlain);
  EXPECT_EQ(current.textColour, 0xFF00A000u);
  EXPECT_EQ(bar->Style().textColour, 0xFF00A000u);
  EXPECT_EQ(bar->Style().size, 20);
  const UiRect title = bar->TitleRect();
  int green = 0;
  for (int y = title.y; y < title.y + title.height; ++y) {
    for (int x = title.x; x < title.x + title.width; ++x) {
      const Argb p = bar->Canvas().PixelAt(x, y);
      if (p >> 24 == 0xFF && ((p >> 8) & 0xFF) > 0x80 && ((p >> 16) & 0xFF) < 0x40) ++green;
    }
  }
  EXPECT_GT(green, 10) << "the title is not drawn in the new colour";
  DestroyWindow(hwnd);
}

}  // namespace
}  // namespace voru
