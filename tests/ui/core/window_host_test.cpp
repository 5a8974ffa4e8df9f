// The window host: attaching, frame analysis, composing, fades and cross-thread messages.
#include <atomic>
#include <thread>

#include "ui/core/timer_ids.h"
#include "ui/core/title_bar_seam.h"
#include "ui/draw/embedded_pictures.h"
#include "ui/draw/graphics.h"
#include "ui/draw/image.h"
#include "window_test_fixture.h"

namespace voru {
namespace {

using testing_support::HostFixture;
using testing_support::MakeTopLevel;
using testing_support::Options;
using testing_support::PumpPending;
using testing_support::PumpUntil;
using testing_support::RecordingControl;

bool IsLayered(HWND hwnd) {
  return (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
}

TEST(WindowAttach, AlphaIsClampedAndDecidesLayering) {
  // The toolkit's start registers the title bar; this test looks at hosts without one.
  const UiTitleBarMaker maker = TitleBarMaker();
  SetTitleBarMaker(nullptr);
  struct Case {
    int frameMode;
    std::optional<int> alpha;
    int stored;
  };
  const Case cases[] = {
      {0, 300, 255}, {0, -5, -1}, {1, std::nullopt, 255}, {0, std::nullopt, -1}, {2, 128, 128}};
  for (const Case& c : cases) {
    HWND hwnd = MakeTopLevel(200, 150);
    UiWindow host;
    ASSERT_TRUE(host.Attach(hwnd, Options(c.frameMode, c.alpha)));
    EXPECT_EQ(host.Alpha(), c.stored) << c.frameMode;
    EXPECT_EQ(IsLayered(hwnd), c.stored >= 0) << c.frameMode;
    EXPECT_EQ(UiWindow::FromHwnd(hwnd), &host);
    EXPECT_EQ(host.TitleBar(), nullptr);  // no title bar maker registered
    EXPECT_FALSE(host.Attach(hwnd)) << "a second attach";
    DestroyWindow(hwnd);
    EXPECT_EQ(host.GetHwnd(), nullptr);
  }
  UiWindow host;
  EXPECT_FALSE(host.Attach(nullptr));
  SetTitleBarMaker(maker);
}

TEST(WindowAttach, FrameInsetsComeFromTheBuiltInFramePicture) {
  HWND hwnd = MakeTopLevel(300, 200);
  UiWindow host;
  ASSERT_TRUE(host.Attach(hwnd));
  // Picture 1 (29 x 32): an opaque one-pixel border line at x 5 and x 23 of row 16 and at
  // y 4 and y 26 of column 14, with a faint shadow outside it.
  const UiInsets frame = host.FrameInsets();
  EXPECT_EQ(frame.left, 6);
  EXPECT_EQ(frame.right, 5);
  EXPECT_EQ(frame.top, 5);
  EXPECT_EQ(frame.bottom, 5);
  const UiInsets content = host.ContentInsets();  // the same border colour on both sides
  EXPECT_EQ(content.left, 7);
  EXPECT_EQ(content.top, 6);
  EXPECT_EQ(content.right, 6);
  EXPECT_EQ(content.bottom, 6);
  EXPECT_EQ(content.cornerX, frame.cornerX + 1 - frame.left);
  EXPECT_EQ(host.ContentOrigin(), (UiPoint{7, 6}));
  EXPECT_EQ(host.ClientSize(), (UiSize{300 - 13, 200 - 12}));
  // The rounded corner (radius 6 around (11, 10)) first turns opaque at x 7 of row 5 and at
  // y 6 of column 6; the corner sizes are those positions less 2.
  EXPECT_EQ(frame.cornerX, 5);
  EXPECT_EQ(frame.cornerY, 4);
  DestroyWindow(hwnd);
}

TEST(WindowAttach, DestructionResetsEveryControlAndDetaches) {
  HWND hwnd = MakeTopLevel(200, 150);
  UiWindow host;
  ASSERT_TRUE(host.Attach(hwnd, Options(1)));
  RecordingControl a, b;
  ASSERT_TRUE(a.Make(hwnd, 0, 0, 20, 20));
  ASSERT_TRUE(b.Make(&a, 0, 0, 20, 20));
  DestroyWindow(hwnd);
  for (RecordingControl* c : {&a, &b}) {
    EXPECT_FALSE(c->IsCreated());
    EXPECT_EQ(c->Events({kEventDestroy, kEventReset}),
              (std::vector<int>{kEventDestroy, kEventReset}));
  }
  EXPECT_TRUE(host.Controls().Empty());
  EXPECT_EQ(UiWindow::FromHwnd(hwnd), nullptr);
  // The object is reusable for the next window.
  HWND again = MakeTopLevel(200, 150);
  EXPECT_TRUE(host.Attach(again, Options(1)));
  DestroyWindow(again);
}

// The smallest title bar: enough to see what the host hands over through the seam.
class SeamTitleBar : public UiTitleBarBase {
 public:
  bool CreateBar(HWND host, std::string_view name, std::uint32_t flags, int width, int height,
                 const TextStyle& style) override {
    this->flags = flags;
    return Create(host, name, 0, 0, width, height, style, kKindTitleBar, true, false, true,
                  false) != nullptr;
  }
  void SetTitle(std::string_view text) override { title = text; }
  void SetIcon(HICON) override {}
  UiCaptionHandler SetCaptionHandler(UiCaptionHandler handler) override { return handler; }
  std::uint32_t flags = 0;
  std::string title;
};

TEST(WindowAttach, CaptionFlagsCreateTheTitleBarThroughTheSeam) {
  SetTitleBarMaker(
      []() -> std::unique_ptr<UiTitleBarBase> { return std::make_unique<SeamTitleBar>(); });
  struct Case {
    int frameMode;
    std::optional<std::uint32_t> flags;
    std::uint32_t expected;  // 0: no title bar
  };
  for (const Case& c : {Case{0, std::nullopt, kCaptionAll}, Case{0, 0u, 0},
                        Case{1, std::nullopt, 0}, Case{1, kCaptionClose | kCaptionTitle, 24}}) {
    HWND hwnd = MakeTopLevel(300, 200);
    UiWindow host;
    UiAttachOptions options = Options(c.frameMode);
    options.captionFlags = c.flags;
    ASSERT_TRUE(host.Attach(hwnd, options));
    auto* bar = static_cast<SeamTitleBar*>(host.TitleBar());
    ASSERT_EQ(bar != nullptr, c.expected != 0);
    if (bar) {
      EXPECT_EQ(bar->flags, c.expected);
      EXPECT_EQ(bar->Width(), host.ClientSize().width);
      EXPECT_EQ(bar->Height(), 30);
      EXPECT_EQ(bar->Kind(), kKindTitleBar);
      SetWindowTextW(hwnd, L"abc");
      EXPECT_EQ(bar->title, "abc");
    }
    DestroyWindow(hwnd);
  }
  SetTitleBarMaker(nullptr);
}

class ComposeTest : public HostFixture {};

TEST_F(ComposeTest, ComposedPixelsAreTheControlBlendedOverTheBase) {
  UiAttachOptions options;
  options.backColour = 0xFF204060;
  Open(300, 200, options);
  RecordingControl c(0xFF10A010);
  ASSERT_TRUE(c.Make(hwnd, 20, 20, 60, 40));
  c.SetColour(0x80800000);  // half-transparent red, premultiplied
  const UiCanvas& out = host.ComposeCanvas();
  const UiCanvas& base = host.BaseCanvas();
  const UiPoint o = c.HostOrigin();
  for (UiPoint p : {UiPoint{0, 0}, UiPoint{30, 20}, UiPoint{59, 39}}) {
    const Argb expected =
        testing_support::Over(c.Canvas().PixelAt(p.x, p.y), base.PixelAt(o.x + p.x, o.y + p.y));
    const Argb got = out.PixelAt(o.x + p.x, o.y + p.y);
    for (int shift = 0; shift < 32; shift += 8)
      EXPECT_NEAR((got >> shift) & 0xFF, (expected >> shift) & 0xFF, 1) << std::hex << got;
  }
  // Outside the control the base shows, and the base itself holds no control.
  EXPECT_EQ(out.PixelAt(o.x + 70, o.y + 10), base.PixelAt(o.x + 70, o.y + 10));
  EXPECT_EQ(base.PixelAt(o.x + 30, o.y + 20), base.PixelAt(o.x + 70, o.y + 20));
  // Hidden: the area shows the base again.
  c.Visible(false);
  EXPECT_EQ(out.PixelAt(o.x + 30, o.y + 20), base.PixelAt(o.x + 30, o.y + 20));
}

// A control that changes its look on hover, as the real controls do.
class HoverControl : public RecordingControl {
 public:
  int OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam) override {
    if (event == kEventMouseEnter) SetColour(0xFFE0A020);
    if (event == kEventMouseLeave) SetColour(0xFF3060C0);
    return RecordingControl::OnMessage(event, wparam, lparam);
  }
};

TEST_F(ComposeTest, AHoverChangeComposesOnlyTheControlsItTouches) {
  Open(1280, 800, Options(0));
  std::vector<std::unique_ptr<HoverControl>> controls;
  for (int i = 0; i < 200; ++i) {
    controls.push_back(std::make_unique<HoverControl>());
    ASSERT_TRUE(controls.back()->Make(hwnd, (i % 20) * 62 + 4, (i / 20) * 76 + 4, 60, 70));
  }
  const std::size_t area = 60 * 70;
  Mouse(WM_MOUSEMOVE, At(*controls[41], 30, 30));
  host.ResetComposeStats();
  Mouse(WM_MOUSEMOVE, At(*controls[42], 30, 30));  // leave one, enter its neighbour
  ASSERT_EQ(host.HoverControl(), controls[42].get());
  const UiComposeStats stats = host.ComposeStats();
  EXPECT_EQ(stats.composes, 2u);
  EXPECT_LE(stats.rectPixels, 2 * area);
  EXPECT_LE(stats.blendedPixels, 2 * area);
  printf("hover change: %llu pixels composed, %llu blended; whole window %d\n",
         static_cast<unsigned long long>(stats.rectPixels),
         static_cast<unsigned long long>(stats.blendedPixels), 1280 * 800);
  // A move recomposes old and new place with the 5-pixel margins.
  host.ResetComposeStats();
  controls[0]->Move(10, 10);
  EXPECT_LE(host.ComposeStats().rectPixels,
            static_cast<std::uint64_t>((60 + 6 + 5) * (70 + 6 + 5)));
}

TEST_F(ComposeTest, TheComposesOfOneMessageShareOnePresentOnTheNextTurn) {
  Open(400, 300, Options(1));  // layered
  std::vector<std::unique_ptr<HoverControl>> controls;
  for (int i = 0; i < 3; ++i) {
    controls.push_back(std::make_unique<HoverControl>());
    ASSERT_TRUE(controls.back()->Make(hwnd, i * 100 + 10, 40, 60, 70));
  }
  ASSERT_TRUE(PumpPending());
  host.ResetComposeStats();
  for (auto& c : controls) c->Move(c->Left() + 5, 50);
  EXPECT_GE(host.ComposeStats().composes, 3u);
  EXPECT_EQ(host.ComposeStats().presents, 0u);  // nothing reaches the screen inside the message
  ASSERT_TRUE(PumpPending());
  EXPECT_EQ(host.ComposeStats().presents, 1u);
  // What reached the screen is the last compose: nothing is left due.
  host.ResetComposeStats();
  ASSERT_TRUE(PumpPending());
  EXPECT_EQ(host.ComposeStats().presents, 0u);
  // PresentAll presents at once, and the present already on its way finds nothing due.
  controls[0]->Move(30, 60);
  host.PresentAll();
  EXPECT_EQ(host.ComposeStats().presents, 1u);
  ASSERT_TRUE(PumpPending());
  EXPECT_EQ(host.ComposeStats().presents, 1u);
}

TEST_F(ComposeTest, HeldPresentsWaitForTheReleaseOrForTheirBound) {
  Open(400, 300, Options(1));  // layered
  HoverControl control;
  ASSERT_TRUE(control.Make(hwnd, 10, 40, 60, 70));
  ASSERT_TRUE(PumpPending());
  host.ResetComposeStats();
  host.HoldPresents(true, 60000);
  control.Move(30, 50);
  ASSERT_TRUE(PumpPending());
  host.PresentAll();
  EXPECT_EQ(host.ComposeStats().presents, 0u);  // neither the turn's present nor a direct one
  host.HoldPresents(false);
  EXPECT_EQ(host.ComposeStats().presents, 1u);  // what was held, at once
  ASSERT_TRUE(PumpPending());
  host.HoldPresents(false);  // no hold: nothing more
  EXPECT_EQ(host.ComposeStats().presents, 1u);
  // A hold that is never released ends by itself after its bound.
  host.ResetComposeStats();
  host.HoldPresents(true, 50);
  control.Move(40, 60);
  const ULONGLONG start = GetTickCount64();
  while (host.ComposeStats().presents == 0 && GetTickCount64() - start < 5000) {
    ASSERT_TRUE(PumpPending());
    Sleep(5);
  }
  EXPECT_EQ(host.ComposeStats().presents, 1u);
  EXPECT_GE(GetTickCount64() - start, 40u);
}

// Starts a fade to a green picture or to a blue colour on a window of 200 x 150.
void StartFade(UiWindow& host, bool picture, const UiImage& green) {
  if (picture) {
    host.BackImage(green.get());
  } else {
    host.BackColour(0xFF0000FF);
  }
}

UiImage GreenPicture() {
  UiImage image = NewBitmap(40, 30);
  UiGraphics g = GraphicsFromImage(image.get());
  GraphicsClear(g.get(), 0xFF00FF00);
  return image;
}

// Red is the old background's share: both new backgrounds have none.
int Red(Argb pixel) {
  return static_cast<int>((pixel >> 16) & 0xFF);
}

class FadeTest : public ::testing::TestWithParam<std::tuple<bool, std::optional<int>, int>> {};

// The test drives the fade's ticks itself (the timer's own ticks are never dispatched here)
// and checks each step on a pixel of the back buffer where no control lies.
TEST_P(FadeTest, EachTickBringsTheNewBackgroundFurtherInUntilItIsFullyIn) {
  const auto [picture, alpha, ticks] = GetParam();
  HWND hwnd = MakeTopLevel(200, 150);
  UiWindow host;
  ASSERT_TRUE(host.Attach(hwnd, Options(0, alpha)));
  const UiImage green = GreenPicture();
  std::vector<Argb> seen{host.BaseCanvas().PixelAt(100, 75)};  // the old background
  StartFade(host, picture, green);
  // The host's own timer message, one tick at a time.
  for (int tick = 1; tick <= ticks; ++tick) {
    ASSERT_TRUE(host.Fading()) << "ended before tick " << tick;
    SendMessageW(hwnd, WM_TIMER, kTimerBackgroundFade, 0);
    seen.push_back(host.BaseCanvas().PixelAt(100, 75));
  }
  EXPECT_FALSE(host.Fading());
  // Every tick shows less of the old background, and the last one shows only the new one.
  EXPECT_GT(Red(seen.front()), 0);
  for (std::size_t i = 1; i < seen.size(); ++i)
    EXPECT_LT(Red(seen[i]), Red(seen[i - 1])) << "tick " << i;
  const Argb full = static_cast<Argb>(alpha.value_or(255));
  EXPECT_EQ(seen.back(), picture ? (full << 24 | full << 8) : (full << 24 | full))
      << std::hex << seen.back();
  if (!picture) {
    EXPECT_EQ(host.ThemeColour(), RGB(0, 0, 255));
  }
  DestroyWindow(hwnd);
}

INSTANTIATE_TEST_SUITE_P(Fades, FadeTest,
                         ::testing::Values(std::make_tuple(false, std::optional<int>{}, 22),
                                           std::make_tuple(true, std::optional<int>{}, 22),
                                           std::make_tuple(true, std::optional<int>{255}, 22),
                                           std::make_tuple(true, std::optional<int>{200}, 20)));

// Answers event 4242 with its wparam + 1, so that the answer of message 1027 can be checked.
class AnsweringControl : public RecordingControl {
 public:
  int OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam) override {
    RecordingControl::OnMessage(event, wparam, lparam);
    return event == 4242 ? static_cast<int>(wparam) + 1 : 0;
  }
};

TEST(WindowFade, OnItsOwnTimerTheBackgroundFadeEndsOnTheNewBackground) {
  HWND hwnd = MakeTopLevel(200, 150);
  UiWindow host;
  ASSERT_TRUE(host.Attach(hwnd, Options(0, 255)));
  const UiImage green = GreenPicture();
  StartFade(host, true, green);
  ASSERT_TRUE(PumpUntil([&] { return !host.Fading(); }, "the background fade to end"));
  EXPECT_EQ(host.BaseCanvas().PixelAt(100, 75), 0xFF00FF00u);
  DestroyWindow(hwnd);
}

TEST_F(ComposeTest, PrivateMessagesFromAWorkerAreAppliedOnTheUiThread) {
  Open(300, 200, Options(0));
  AnsweringControl c;
  ASSERT_TRUE(c.Make(hwnd, 10, 10, 30, 30));
  DWORD handlerThread = 0;
  std::intptr_t handlerWparam = 0;
  c.BindEvent(4242, [&](UiControl*, std::intptr_t w, std::intptr_t) {
    handlerThread = GetCurrentThreadId();
    handlerWparam = w;
    return 0;
  });
  // Written by the worker and read here: atomics, published when `done` turns true.
  std::atomic<LRESULT> eventAnswer{0}, answer{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    PostMessageW(hwnd, kMsgAlpha, 0, 128);
    PostMessageW(hwnd, kMsgBackColour, 0, static_cast<LPARAM>(0xFF112233));
    UiEventRecord record{4242, 6, 0};
    eventAnswer = SendMessageW(hwnd, kMsgControlEvent, reinterpret_cast<WPARAM>(&c),
                               reinterpret_cast<LPARAM>(&record));
    answer = SendMessageW(hwnd, kMsgAlpha, 0, 128);
    PostMessageW(hwnd, kMsgRefresh, 0, 0);
    done = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return done.load(); }, "the worker's messages"));
  worker.join();
  // The posted messages may still wait behind the sent ones: run until none is left and the
  // colour fade they start has ended.
  ASSERT_TRUE(PumpUntil(
      [&] {
        MSG waiting;
        return !host.Fading() && !PeekMessageW(&waiting, hwnd, 0, 0, PM_NOREMOVE);
      },
      "the posted messages and the colour fade they start"));
  EXPECT_EQ(handlerThread, GetCurrentThreadId());
  EXPECT_EQ(handlerWparam, 6);
  EXPECT_EQ(eventAnswer, 7);  // the control's own answer, the handler's is not the message's
  EXPECT_EQ(answer, 128);
  EXPECT_EQ(host.Alpha(), 128);
  EXPECT_TRUE(IsLayered(hwnd));
  EXPECT_EQ(host.BackColour(), 0xFF112233u);
  // A control pointer that is not one of this host's controls is refused.
  RecordingControl stranger;
  UiEventRecord record{4242, 1, 0};
  EXPECT_EQ(SendMessageW(hwnd, kMsgControlEvent, reinterpret_cast<WPARAM>(&stranger),
                         reinterpret_cast<LPARAM>(&record)),
            0);
}

}  // namespace
}  // namespace voru
