// The tooltip: its text style, its placement rule, and real tooltips on a real host window,
// stepped tick by tick, whose pictures are read back pixel by pixel.
#include "ui/core/tooltip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "ui/core/host_geometry.h"
#include "ui/draw/embedded_pictures.h"
#include "ui/draw/nine_patch.h"
#include "ui/draw/text_draw.h"
#include "window_test_fixture.h"

namespace voru {
namespace {

using testing_support::HostFixture;
using testing_support::Options;
using testing_support::PumpUntil;
using testing_support::RecordingControl;
using testing_support::WindowRect;

// The live toggle button's caption style: white, bold, on a blue button.
TextStyle WhiteCaption() {
  TextStyle style = DefaultTextStyle();
  style.size = 14;
  style.fontStyle = 1;
  style.textColour = 0xFFFFFFFF;
  style.effect = kTextPlain;
  return style;
}

// A white caption with the default glow.
TextStyle GlowingCaption() {
  TextStyle style = DefaultTextStyle();
  style.size = 20;
  style.textColour = 0xFFFFFFFF;
  return style;
}

const char kShort[] = "点击切换";
const char kLong[] =
    "把常用的程序、文档、文件夹和网址放在分类里 (programs, documents, folders and web "
    "addresses), 双击即可打开。Double-click an item to open it.";

TEST(TooltipStyle, KeepsTheFontButIsFourteenPixelsPlainAndDark) {
  TextStyle outlined = DefaultTextStyle();
  outlined.fontName = "Tahoma";
  outlined.fontStyle = 2;
  outlined.size = 9;
  outlined.effect = kTextOutline;
  for (const TextStyle& owner : {WhiteCaption(), GlowingCaption(), outlined}) {
    const TextStyle style = TooltipTextStyle(owner);
    EXPECT_EQ(style.fontName, owner.fontName);
    EXPECT_EQ(style.fontStyle, owner.fontStyle);
    EXPECT_EQ(style.size, kTooltipTextSize);
    EXPECT_EQ(style.textColour, kTooltipTextColour);
    EXPECT_EQ(style.effect, kTextPlain);
  }
}

bool Inside(const UiRect& r, const UiRect& area) {
  return Intersect(r, area) == r;
}

std::string Text(const UiRect& r) {
  return "{" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
         " x " + std::to_string(r.height) + "}";
}

TEST(TooltipPlacement, BelowThePointerFlippedAboveAndMovedLeftInsideTheWorkArea) {
  const UiRect screen{0, 0, 1280, 1000};     // a taskbar below y = 1000
  const UiRect right{1280, 200, 1024, 768};  // a second monitor to the right, lower down
  const UiSize tip{120, 26};
  struct Case {
    UiPoint pointer;
    UiRect work;
    UiPoint expected;
  };
  const Case cases[] = {
      {{200, 300}, screen, {200, 300 + kTooltipBelowPointer}},
      {{200, 990}, screen, {200, 990 - kTooltipAbovePointer - 26}},  // flipped above
      {{1250, 300}, screen, {1280 - 120, 300 + kTooltipBelowPointer}},
      {{1279, 999}, screen, {1280 - 120, 999 - kTooltipAbovePointer - 26}},
      {{1300, 210}, right, {1300, 210 + kTooltipBelowPointer}},
      {{2300, 960}, right, {2304 - 120, 960 - kTooltipAbovePointer - 26}},
      {{1270, 300}, right, {1280, 300 + kTooltipBelowPointer}},  // pointer left of the area
  };
  for (const Case& c : cases) {
    const UiPoint at = TooltipPosition(c.pointer, tip, c.work);
    EXPECT_EQ(at, c.expected) << c.pointer.x << "," << c.pointer.y;
    const UiRect placed{at.x, at.y, tip.width, tip.height};
    EXPECT_TRUE(Inside(placed, c.work)) << c.pointer.x << "," << c.pointer.y;
    // Clear of the pointer's arrow: wholly below it or wholly above it.
    EXPECT_TRUE(placed.y >= c.pointer.y + kTooltipBelowPointer ||
                Bottom(placed) <= c.pointer.y - kTooltipAbovePointer)
        << c.pointer.x << "," << c.pointer.y;
  }
  // A tooltip larger than the work area keeps its top-left corner on screen.
  EXPECT_EQ(TooltipPosition({50, 50}, {500, 400}, {0, 0, 300, 200}), (UiPoint{0, 0}));
}

// ---- pictures ----

struct Rgb {
  int r, g, b;
};

Rgb RgbAt(const UiCanvas& c, int x, int y) {
  const Argb p = c.PixelAt(x, y);
  return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
          static_cast<int>(p & 0xFF)};
}

double Luminance(Rgb c) {
  auto linear = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double Contrast(Rgb a, Rgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Where a picture differs from its background: the text's pixels.
struct TextPixels {
  UiRect box;                 // bounding box; empty when there is no text pixel
  int lineBands = 0;          // runs of rows that hold text, separated by empty rows
  double bestContrast = 1.0;  // the strongest text pixel against the background under it
};

TextPixels FindText(const UiCanvas& picture, const UiCanvas& background) {
  TextPixels t;
  int left = picture.Width(), top = picture.Height(), right = -1, bottom = -1;
  bool previousRowHadText = false;
  for (int y = 0; y < picture.Height(); ++y) {
    bool rowHasText = false;
    for (int x = 0; x < picture.Width(); ++x) {
      const Rgb p = RgbAt(picture, x, y), b = RgbAt(background, x, y);
      if (std::abs(p.r - b.r) + std::abs(p.g - b.g) + std::abs(p.b - b.b) <= 60) continue;
      rowHasText = true;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      t.bestContrast = std::max(t.bestContrast, Contrast(p, b));
    }
    if (rowHasText && !previousRowHadText) ++t.lineBands;
    previousRowHadText = rowHasText;
  }
  if (right >= 0) t.box = {left, top, right - left + 1, bottom - top + 1};
  return t;
}

// The tooltip's background alone, at the given size.
UiCanvas Background(UiSize size) {
  UiCanvas canvas;
  canvas.Create(size.width, size.height);
  DrawNinePatchBytes(canvas.GetDC(), EmbeddedPictureBytes(Picture::kTooltip), 0, 0, size.width,
                     size.height);
  return canvas;
}

// The text drawn with nothing to cut it off: on white, with all the height it wants, laid out
// `width` wide (wrapping there unless it is a single line).
TextPixels UnclippedText(std::string_view text, const TextStyle& style, int width,
                         bool singleLine) {
  UiCanvas white;
  white.Create(width + 40, 400);
  white.Clear(0xFFFFFFFF);
  UiCanvas canvas;
  canvas.Create(width + 40, 400);
  canvas.Clear(0xFFFFFFFF);
  CanvasGraphics graphics(canvas);
  EXPECT_TRUE(DrawText(graphics.get(), text, {20, 20, static_cast<float>(width), 360}, style,
                       Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentNear, singleLine));
  return FindText(canvas, white);
}

UiRect WorkAreaAt(POINT p) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfoW(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST), &info);
  const RECT& w = info.rcWork;
  return {w.left, w.top, w.right - w.left, w.bottom - w.top};
}

// A host window and a pointer parked away from it; the tooltip and the pointer are put back
// at the end.
class TooltipOnHostTest : public HostFixture {
 protected:
  void SetUp() override {
    GetCursorPos(&savedPointer_);
    Open(400, 300, Options(1));
    ASSERT_NO_FATAL_FAILURE(MovePointer({700, 500}));
  }
  void TearDown() override {
    HideTooltip();
    SetCursorPos(savedPointer_.x, savedPointer_.y);
    HostFixture::TearDown();
  }
  static void MovePointer(POINT p) {
    ASSERT_TRUE(SetCursorPos(p.x, p.y));
    POINT now{};
    GetCursorPos(&now);
    ASSERT_EQ(now.x, p.x);
    ASSERT_EQ(now.y, p.y);
  }
  // Arms a tooltip for `text` and takes its first step: the window appears.
  void FirstStep(std::string_view text, const TextStyle& owner) {
    ShowTooltip(hwnd, text, owner);
    ASSERT_EQ(TooltipHost(), hwnd);
    ASSERT_EQ(TooltipWindow(), nullptr);  // armed: no window yet
    ASSERT_EQ(TooltipAlpha(), 0);
    TooltipTick();
    ASSERT_NE(TooltipWindow(), nullptr);
    ASSERT_EQ(TooltipAlpha(), kTooltipAlphaStep);
    ASSERT_NE(TooltipCanvas().GetDC(), nullptr);
  }
  // The picture of the tooltip on screen is wholly readable: all its text lies inside the
  // border, none of it is cut off, and it stands out from the background.
  void ExpectWholeReadableText(std::string_view text, const TextStyle& owner) {
    SCOPED_TRACE(std::string(text));
    const UiCanvas& picture = TooltipCanvas();
    const UiSize size = picture.Size();
    const UiRect window = WindowRect(TooltipWindow());
    EXPECT_EQ((UiSize{window.width, window.height}), size);
    EXPECT_LE(size.width, kTooltipMaxWidth);
    const TextPixels drawn = FindText(picture, Background(size));
    ASSERT_FALSE(IsEmpty(drawn.box)) << "no text in the tooltip";
    // Nothing on or next to the border, the shadow or the last rows and columns.
    constexpr int kEdge = 3;
    EXPECT_GE(drawn.box.x, kEdge);
    EXPECT_GE(drawn.box.y, kEdge);
    EXPECT_LE(Right(drawn.box), size.width - kEdge);
    EXPECT_LE(Bottom(drawn.box), size.height - kEdge);
    // Every line and every row of the glyphs is there: the text has the extent it has when
    // drawn with all the room it wants, at the width the tooltip wraps at.
    const TextStyle style = TooltipTextStyle(owner);
    const TextPixels unclipped = UnclippedText(text, style, kTooltipTextMaxWidth, false);
    EXPECT_EQ(drawn.lineBands, unclipped.lineBands);
    EXPECT_NEAR(drawn.box.height, unclipped.box.height, 1);
    EXPECT_NEAR(drawn.box.width, unclipped.box.width, 1);
    // Dark on light: at least the 4.5 : 1 that body text needs.
    EXPECT_GE(drawn.bestContrast, 4.5);
  }

 private:
  POINT savedPointer_{};
};

TEST_F(TooltipOnHostTest, ShortChineseTextIsOneReadableLineWithNothingCutOff) {
  for (const TextStyle& owner : {WhiteCaption(), GlowingCaption()}) {
    ASSERT_NO_FATAL_FAILURE(FirstStep(kShort, owner));
    ExpectWholeReadableText(kShort, owner);
    // One line, and no wider than the text needs.
    const TextPixels one = UnclippedText(kShort, TooltipTextStyle(owner), 1000, true);
    EXPECT_EQ(one.lineBands, 1);
    EXPECT_LE(TooltipCanvas().Width(), one.box.width + 24);
    HideTooltip();
  }
}

TEST_F(TooltipOnHostTest, LongMixedTextWrapsAtTheLargestWidthAndTheTooltipGrows) {
  ASSERT_NO_FATAL_FAILURE(FirstStep(kShort, WhiteCaption()));
  const int oneLineHeight = TooltipCanvas().Height();
  HideTooltip();
  ASSERT_NO_FATAL_FAILURE(FirstStep(kLong, WhiteCaption()));
  ExpectWholeReadableText(kLong, WhiteCaption());
  const TextPixels lines = FindText(TooltipCanvas(), Background(TooltipCanvas().Size()));
  EXPECT_GE(lines.lineBands, 3);
  EXPECT_GT(TooltipCanvas().Width(), kTooltipMaxWidth - 40);  // it uses the width it has
  EXPECT_GE(TooltipCanvas().Height(), oneLineHeight + 2 * kTooltipTextSize);
}

TEST_F(TooltipOnHostTest, EachStepRaisesTheAlphaAndPlacesTheTooltipByThePointer) {
  const UiRect work = WorkAreaAt({700, 500});
  const POINT corner{Right(work) - 2, Bottom(work) - 2};
  ASSERT_NO_FATAL_FAILURE(MovePointer(corner));
  ASSERT_NO_FATAL_FAILURE(FirstStep(kLong, WhiteCaption()));
  const HWND tip = TooltipWindow();
  EXPECT_TRUE(IsWindowVisible(tip));
  EXPECT_EQ(GetWindow(tip, GW_OWNER), hwnd);
  EXPECT_NE(GetForegroundWindow(), tip);
  // In the bottom-right corner the tooltip stays inside the work area, above the pointer.
  UiRect r = WindowRect(tip);
  EXPECT_TRUE(Inside(r, work)) << Text(r) << " outside the work area " << Text(work);
  EXPECT_LE(Bottom(r), corner.y - kTooltipAbovePointer);
  EXPECT_EQ(Right(r), Right(work));
  // It follows the pointer while it fades in: below it in the middle of the screen.
  const POINT middle{work.x + work.width / 2, work.y + work.height / 2};
  ASSERT_NO_FATAL_FAILURE(MovePointer(middle));
  int alpha = kTooltipAlphaStep;
  while (alpha < 255) {
    TooltipTick();
    alpha += kTooltipAlphaStep;
    ASSERT_EQ(TooltipAlpha(), alpha);
    r = WindowRect(tip);
    EXPECT_EQ(r.x, middle.x);
    EXPECT_GE(r.y, middle.y + kTooltipBelowPointer);
    EXPECT_EQ(TooltipCanvas().GetDC() == nullptr, alpha == 255);  // freed once fully shown
  }
  // Fully shown: a further step changes nothing.
  TooltipTick();
  EXPECT_EQ(TooltipAlpha(), 255);
  EXPECT_EQ(TooltipWindow(), tip);
  EXPECT_TRUE(IsWindowVisible(tip));
}

TEST_F(TooltipOnHostTest, MissingFontShowsNoTooltip) {
  TextStyle missing = WhiteCaption();
  missing.fontName = "没有这种字体";
  ShowTooltip(hwnd, kShort, missing);
  TooltipTick();
  EXPECT_EQ(TooltipWindow(), nullptr);
  EXPECT_EQ(TooltipHost(), nullptr);
  EXPECT_EQ(FindWindowW(kTooltipClass, nullptr), nullptr);
}

// The real timers, end to end: hovering a control shows its whole tooltip in the end.
TEST_F(TooltipOnHostTest, HoveringAControlFadesItsTooltipInOnTheRealTimers) {
  RecordingControl c;
  ASSERT_TRUE(c.Make(hwnd, 10, 10, 120, 40));
  c.Style(std::nullopt, 14, 1, 0xFFFFFFFF);
  c.Tooltip(kShort);
  Mouse(WM_MOUSEMOVE, At(c, 5, 5));
  ASSERT_EQ(TooltipHost(), hwnd);
  HWND tip = nullptr;
  int lastAlpha = 0;
  const bool shown = PumpUntil(
      [&] {
        if (!tip) tip = TooltipWindow();
        lastAlpha = TooltipAlpha();
        return tip && lastAlpha == 255;
      },
      10000);
  ASSERT_TRUE(shown) << "after 10 s: window " << (tip ? "made" : "missing") << ", alpha "
                     << lastAlpha;
  EXPECT_TRUE(IsWindowVisible(tip));
  EXPECT_EQ(TooltipCanvas().GetDC(), nullptr);
  const UiRect r = WindowRect(tip);
  EXPECT_TRUE(Inside(r, WorkAreaAt({700, 500}))) << Text(r);
  EXPECT_GE(r.y, 500 + kTooltipBelowPointer);
  Mouse(WM_MOUSEMOVE, MAKELPARAM(300, 250));  // off the control
  EXPECT_FALSE(IsWindow(tip));
  EXPECT_EQ(TooltipHost(), nullptr);
}

}  // namespace
}  // namespace voru
