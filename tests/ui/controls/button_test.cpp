// UiButton on a real layered window: which skin frame each state shows, the cross-fade between
// looks, icon layout, the strip rules at creation and the click.
#include "button_test_support.h"
#include "ui/controls/button.h"

namespace voru {
namespace {

using testing_support::Blended;
using testing_support::FixtureBytes;
using testing_support::FrameColourAt;
using testing_support::HostFixture;
using testing_support::kFrameColours;
using testing_support::MakeStrip;
using testing_support::Near;
using testing_support::Options;
using testing_support::SettleFades;
using testing_support::StripOf;

// The frame whose colour fills the middle of the canvas; 0 when none does.
int FrameShown(const UiControl& c) {
  return FrameColourAt(c.Canvas(), c.Bounds().width / 2, c.Bounds().height / 2);
}

class ButtonTest : public HostFixture {
 protected:
  void SetUp() override { Open(400, 300, Options(1)); }
  bool Make(UiButton& b, Gdiplus::GpImage* skin, bool disabled = false,
            std::string_view caption = "") {
    return b.Create(hwnd, "按钮_测试", 20, 20, 100, 30, caption, {}, std::nullopt, false, skin, "",
                    TextStyle{}, disabled);
  }
};

TEST_F(ButtonTest, EachStateShowsItsFrameWithTheDisabledToggledAndFocusRules) {
  enum Action { kIdle, kHover, kPress };
  struct Case {
    int frames;
    bool disabled;
    bool toggled;
    bool focused;
    Action action;
    int expected;
  };
  const Case cases[] = {
      {3, true, false, false, kIdle, 1},   // no disabled frame: the normal one
      {4, true, false, false, kIdle, 4},   //
      {5, true, false, false, kIdle, 4},   //
      {3, false, true, false, kIdle, 3},   // a toggled button rests pressed
      {3, false, true, false, kHover, 2},  // and still shows the hover
      {3, false, false, false, kPress, 3},
      {5, false, false, true, kIdle, 5},  // the focus frame replaces the state frame
      {5, false, false, true, kHover, 5},
      {5, false, false, true, kPress, 3},  // but a press still shows as one
      {4, false, false, true, kIdle, 1},   // four frames: no focus frame
      {4, false, false, true, kHover, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.frames << " frames, action " << c.action);
    UiImage skin = StripOf(c.frames);
    UiButton b;
    ASSERT_TRUE(Make(b, skin.get(), c.disabled));
    EXPECT_EQ(FrameShown(b), c.disabled && c.frames >= 4 ? 4 : 1);
    if (c.toggled) b.Toggled(true);
    if (c.focused) b.SetFocus();
    if (c.action == kHover) Mouse(WM_MOUSEMOVE, At(b, 10, 10));
    if (c.action == kPress) Mouse(WM_LBUTTONDOWN, At(b, 10, 10));
    ASSERT_TRUE(SettleFades());
    EXPECT_EQ(FrameShown(b), c.expected);
    EXPECT_EQ(b.DrawnFrame(), c.expected);
    Mouse(WM_LBUTTONUP, MAKELPARAM(390, 290));  // away, for the next case
    Mouse(WM_MOUSEMOVE, MAKELPARAM(390, 290));
    b.Destroy();
  }
}

TEST_F(ButtonTest, ReleaseOverTheButtonHoversAndClicksReleaseOutsideRestsNormal) {
  UiImage skin = StripOf(3);
  UiButton b;
  ASSERT_TRUE(Make(b, skin.get()));
  int clicks = 0;
  b.BindEvent(kEventClick, [&](UiControl*, std::intptr_t, std::intptr_t) { return ++clicks; });
  Mouse(WM_MOUSEMOVE, At(b, 10, 10));
  Mouse(WM_LBUTTONDOWN, At(b, 10, 10));
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(FrameShown(b), 3);
  Mouse(WM_LBUTTONUP, At(b, 10, 10));
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(FrameShown(b), 2);
  EXPECT_EQ(clicks, 1);
  Mouse(WM_LBUTTONDOWN, At(b, 10, 10));
  Mouse(WM_LBUTTONUP, MAKELPARAM(390, 290));  // released elsewhere
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(FrameShown(b), 1);
  EXPECT_EQ(clicks, 1);
  // What reaches the screen is the settled look too.
  const Argb onScreen = host.ComposeCanvas().PixelAt(b.HostOrigin().x + 50, b.HostOrigin().y + 15);
  EXPECT_EQ(onScreen, kFrameColours[0]);
}

TEST_F(ButtonTest, AChangeOfLookCrossFadesOnTheScreenAndAPressMidwayFadesOnFromThere) {
  UiImage skin = StripOf(3);
  UiButton b;
  ASSERT_TRUE(Make(b, skin.get()));
  const UiPoint o = b.HostOrigin();
  auto shown = [&] { return b.Canvas().PixelAt(50, 15); };
  auto onScreen = [&] { return host.ComposeCanvas().PixelAt(o.x + 50, o.y + 15); };
  Mouse(WM_MOUSEMOVE, At(b, 10, 10));
  EXPECT_EQ(RunningCrossFades(), 1);
  EXPECT_EQ(onScreen(), kFrameColours[0]);  // the fade, not the drawing, brings the new look
  // The fade's ticks, stepped by hand: normal to hovered in five steps of 51.
  for (int step = 1; step <= 2; ++step) {
    ASSERT_TRUE(StepCrossFade(&b, 1));
    EXPECT_TRUE(Near(shown(), Blended(kFrameColours[0], kFrameColours[1], 51 * step)))
        << step << " " << std::hex << shown();
    EXPECT_EQ(onScreen(), shown());
  }
  // Pressed halfway: the fade starts again from the look on the screen towards frame 3.
  const Argb midway = shown();
  Mouse(WM_LBUTTONDOWN, At(b, 10, 10));
  EXPECT_EQ(RunningCrossFades(), 1);
  for (int step = 1; step <= 5; ++step) {
    ASSERT_TRUE(StepCrossFade(&b, 1));
    EXPECT_TRUE(Near(shown(), Blended(midway, kFrameColours[2], 51 * step)))
        << step << " " << std::hex << shown();
    EXPECT_EQ(onScreen(), shown());
  }
  EXPECT_FALSE(StepCrossFade(&b, 1));
  EXPECT_EQ(FrameShown(b), 3);
}

TEST_F(ButtonTest, AStripOfFewerThanThreeFramesOrNoSkinMakesNoButton) {
  UiImage one = StripOf(1), two = StripOf(2);
  for (Gdiplus::GpImage* skin : {static_cast<Gdiplus::GpImage*>(nullptr), one.get(), two.get()}) {
    UiButton b;
    EXPECT_FALSE(Make(b, skin));
    EXPECT_FALSE(b.IsCreated());
  }
  EXPECT_TRUE(host.Controls().Empty());
  // Nor does a later skin of two frames replace a working one.
  UiImage three = StripOf(3);
  UiButton b;
  ASSERT_TRUE(Make(b, three.get()));
  EXPECT_EQ(b.Skin(two.get()), three.get());
  EXPECT_EQ(b.Skin(one.get()), three.get());
  UiImage five = StripOf(5);
  EXPECT_EQ(b.Skin(five.get()), five.get());
  EXPECT_EQ(StripFrameCount(b.SkinFrames()), 5);
}

TEST_F(ButtonTest, TheIconSitsBesideACentredCaptionOrAboveIt) {
  UiImage skin = StripOf(3);
  const std::vector<std::uint8_t> icon16 = FixtureBytes("icon16.png");
  const std::vector<std::uint8_t> icon64 = FixtureBytes("icon64.png");
  ASSERT_FALSE(icon16.empty());
  ASSERT_FALSE(icon64.empty());
  TextStyle style;
  style.effect = kTextPlain;
  // A caption exactly 40 pixels wide: three ideographs of the 12-pixel font and the
  // measuring box's padding of a third of the size.
  style.size = 12;
  const std::string caption = "确定键";
  struct Case {
    int width;
    std::string caption;
    int expected;
  };
  for (const Case& c : {Case{100, caption, 22}, Case{60, caption, 2}, Case{100, "", 42}}) {
    UiButton b;
    ASSERT_TRUE(b.Create(hwnd, "b", 0, 0, c.width, 30, c.caption, icon16, std::nullopt, false,
                         skin.get(), "", style, false));
    EXPECT_EQ(b.IconSize(), (UiSize{16, 16}));
    EXPECT_EQ(b.IconLeft(), c.expected) << c.width << " " << c.caption.size();
    // The icon is drawn there, vertically centred.
    EXPECT_EQ(b.Canvas().PixelAt(c.expected + 8, 15), 0xFF2070E0u);
    EXPECT_EQ(b.Canvas().PixelAt(c.expected + 8, 6), kFrameColours[0]);
    b.Destroy();
  }
  // An icon larger than the button is cut to it; on top, it is centred and the caption is below.
  UiButton big;
  ASSERT_TRUE(big.Create(hwnd, "b", 0, 0, 40, 30, "", icon64, std::nullopt, true, skin.get(), "",
                         style, false));
  EXPECT_EQ(big.IconSize(), (UiSize{40, 30}));
  EXPECT_EQ(big.IconLeft(), 0);
  EXPECT_EQ(big.Canvas().PixelAt(1, 1), 0xFFE07020u);
  EXPECT_EQ(big.Canvas().PixelAt(38, 28), 0xFFE07020u);
  big.IconSize(UiSize{16, 16});
  big.Caption("文字");
  EXPECT_EQ(big.Canvas().PixelAt(20, 5 + 8), 0xFFE07020u);  // x (40 - 16) / 2, y 5
  EXPECT_EQ(big.Canvas().PixelAt(20, 3), kFrameColours[0]);
}

}  // namespace
}  // namespace voru
