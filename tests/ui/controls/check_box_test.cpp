// UiCheckBox on a real layered window: which strip frames each look shows (read back from the
// canvas), the toggle at the press, disabled boxes, the cross-fade of the box, what a change
// composes, the label's full paint, teardown, and the box of a 20-pixel switch.
#include "button_test_support.h"
#include "ui/controls/check_box.h"

namespace voru {
namespace {

using testing_support::Blended;
using testing_support::HostFixture;
using testing_support::InkBox;
using testing_support::kFrameColours;
using testing_support::MakeStrip;
using testing_support::Near;
using testing_support::Options;
using testing_support::PumpPending;
using testing_support::SetPixelOf;
using testing_support::SettleFades;

constexpr Argb kTickColour = 0xFF202020;

// Box, hovered and disabled frames in the first three frame colours, 18 x 18 each, and a tick
// frame that is transparent but for a square in its middle (6..11): a corner pixel of the box
// tells the box frame, its middle whether the tick is drawn.
UiImage TestStrip() {
  UiImage strip = MakeStrip({kFrameColours[0], kFrameColours[1], kFrameColours[2], 0}, 18, 18);
  const int tickLeft = 3 * 19;
  for (int y = 6; y < 12; ++y)
    for (int x = 6; x < 12; ++x) SetPixelOf(strip, tickLeft + x, y, kTickColour);
  return strip;
}

class CheckBoxTest : public HostFixture {
 protected:
  void SetUp() override {
    Open(400, 300, Options(1));
    strip = TestStrip();
  }
  bool Make(UiCheckBox& box, int checked, bool disabled = false, int height = 30,
            std::string_view label = "") {
    return box.CreateCheckBox(hwnd, "开关", 20, 20, 200, height, label, checked, TextStyle{},
                              strip.get(), "", true, disabled);
  }
  // The box frame (1 to 3) at the box's corner and whether its middle shows the tick.
  static int BoxFrame(const UiCheckBox& box) {
    const UiRect r = box.BoxRect();
    const Argb corner = box.Canvas().PixelAt(r.x + 1, r.y + 1);
    for (int k = 1; k <= 3; ++k)
      if (corner == kFrameColours[k - 1]) return k;
    return 0;
  }
  static bool Ticked(const UiCheckBox& box) {
    const UiRect r = box.BoxRect();
    return box.Canvas().PixelAt(r.x + 9, r.y + 9) == kTickColour;
  }
  void Away() {
    Mouse(WM_LBUTTONUP, MAKELPARAM(390, 290));
    Mouse(WM_MOUSEMOVE, MAKELPARAM(390, 290));
  }

  UiImage strip;
};

TEST_F(CheckBoxTest, EachLookShowsItsFramesWithTheTickOverThem) {
  struct Case {
    bool disabled;
    int checked;
    bool hovered;
    int frame;
  } cases[] = {
      {false, 0, false, 1},
      {false, 1, false, 1},
      {false, 0, true, 2},
      {false, 1, true, 2},
      // A disabled box is not hit: the pointer over it leaves frame 3.
      {true, 0, false, 3},
      {true, 1, false, 3},
      {true, 0, true, 3},
      {true, 1, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "disabled " << c.disabled << " checked " << c.checked
                                      << " hover " << c.hovered);
    UiCheckBox box;
    ASSERT_TRUE(Make(box, c.checked, c.disabled));
    if (c.hovered) Mouse(WM_MOUSEMOVE, At(box, 5, 5));
    ASSERT_TRUE(SettleFades());
    EXPECT_EQ(BoxFrame(box), c.frame);
    EXPECT_EQ(Ticked(box), c.checked == 1);
    EXPECT_EQ(box.CheckState(), c.checked);
    // What reaches the screen is the same look.
    const UiPoint o = box.HostOrigin();
    const UiRect r = box.BoxRect();
    EXPECT_EQ(host.ComposeCanvas().PixelAt(o.x + r.x + 1, o.y + r.y + 1),
              kFrameColours[c.frame - 1]);
    Away();
    box.Destroy();
  }
}

TEST_F(CheckBoxTest, TheDefaultStripIsBuiltInPictureFourAndItsBoxIsDrawnAsIs) {
  UiCheckBox box;
  ASSERT_TRUE(box.CreateCheckBox(hwnd, "开关", 20, 20, 200, 30, "", 0, TextStyle{}));
  EXPECT_EQ(box.Kind(), kKindCheckBox);
  EXPECT_FALSE(box.IsFocusable());
  EXPECT_EQ(box.Strip(), EmbeddedPicture(Picture::kCheckBox));
  ASSERT_EQ(StripFrameCount(box.Frames()), 4);
  // (30 - 18) / 2 - 2 = 4; frame 1 is 18 wide.
  EXPECT_EQ(box.BoxRect(), (UiRect{0, 4, 18, 18}));
  // Every opaque pixel of frame 1 of the picture is on the canvas where the box is.
  Gdiplus::GpImage* picture = EmbeddedPicture(Picture::kCheckBox);
  int compared = 0;
  for (int y = 0; y < 18; ++y) {
    for (int x = 0; x < 18; ++x) {
      const Argb p = ImagePixel(picture, x, y);
      if ((p >> 24) != 0xFF) continue;
      ++compared;
      EXPECT_TRUE(Near(box.Canvas().PixelAt(x, 4 + y), p)) << x << "," << y;
    }
  }
  EXPECT_GT(compared, 20);
}

TEST_F(CheckBoxTest, APressTogglesAtOnceAndLeavingBeforeTheReleaseKeepsIt) {
  UiCheckBox box;
  ASSERT_TRUE(Make(box, 0));
  Mouse(WM_MOUSEMOVE, At(box, 5, 5));
  Mouse(WM_LBUTTONDOWN, At(box, 5, 5));
  EXPECT_EQ(box.CheckState(), 1);  // at the press, not the release
  Mouse(WM_MOUSEMOVE, MAKELPARAM(390, 290));
  Mouse(WM_LBUTTONUP, MAKELPARAM(390, 290));
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(box.CheckState(), 1);
  EXPECT_TRUE(Ticked(box));
  EXPECT_EQ(BoxFrame(box), 1);
  // A press on the label toggles back.
  Mouse(WM_MOUSEMOVE, At(box, 100, 15));
  Mouse(WM_LBUTTONDOWN, At(box, 100, 15));
  Mouse(WM_LBUTTONUP, At(box, 100, 15));
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(box.CheckState(), 0);
  EXPECT_FALSE(Ticked(box));
  EXPECT_EQ(BoxFrame(box), 2);
}

TEST_F(CheckBoxTest, ADisabledBoxIgnoresTheMouseButCheckStateShowsTheTickOverFrameThree) {
  UiCheckBox box;
  ASSERT_TRUE(Make(box, 0, true));
  Mouse(WM_MOUSEMOVE, At(box, 5, 5));
  Mouse(WM_LBUTTONDOWN, At(box, 5, 5));
  Mouse(WM_LBUTTONUP, At(box, 5, 5));
  EXPECT_EQ(box.CheckState(), 0);
  EXPECT_EQ(RunningCrossFades(), 0);
  EXPECT_EQ(box.CheckState(1), 1);
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(BoxFrame(box), 3);
  EXPECT_TRUE(Ticked(box));
}

TEST_F(CheckBoxTest, TheBoxCrossFadesAsAnimationZeroStepByStep) {
  UiCheckBox box;
  ASSERT_TRUE(Make(box, 0));
  const UiRect r = box.BoxRect();
  Mouse(WM_MOUSEMOVE, At(box, 5, 5));
  ASSERT_EQ(RunningCrossFades(), 1);
  EXPECT_FALSE(StepCrossFade(&box, 1));  // the box's fade is animation 0
  for (int step = 1; step <= 2; ++step) {
    ASSERT_TRUE(StepCrossFade(&box, 0));
    EXPECT_TRUE(Near(box.Canvas().PixelAt(r.x + 1, r.y + 1),
                     Blended(kFrameColours[0], kFrameColours[1], 51 * step)))
        << step;
  }
  for (int step = 3; step <= 5; ++step) ASSERT_TRUE(StepCrossFade(&box, 0));
  EXPECT_EQ(BoxFrame(box), 2);
  EXPECT_FALSE(StepCrossFade(&box, 0));  // ended with the fifth step
}

TEST_F(CheckBoxTest, SettingTheCurrentStateComposesNothingAndANewOneFadesTheBoxOnly) {
  UiCheckBox box;
  ASSERT_TRUE(Make(box, 1));
  ASSERT_TRUE(SettleFades());
  ASSERT_TRUE(PumpPending());
  host.ResetComposeStats();
  EXPECT_EQ(box.CheckState(1), 1);
  EXPECT_EQ(box.CheckState(7), 1);  // any non-zero value is "checked"
  ASSERT_TRUE(PumpPending());
  EXPECT_EQ(host.ComposeStats().composes, 0u);
  EXPECT_EQ(RunningCrossFades(), 0);

  EXPECT_EQ(box.CheckState(0), 0);
  EXPECT_EQ(RunningCrossFades(), 1);
  ASSERT_TRUE(SettleFades());
  EXPECT_FALSE(Ticked(box));
  EXPECT_GT(host.ComposeStats().composes, 0u);
  // Only the box's rectangle went to the screen: 18 x 18 per compose at most.
  EXPECT_LE(host.ComposeStats().rectPixels, host.ComposeStats().composes * 18u * 18u);
}

TEST_F(CheckBoxTest, TheLabelIsDrawnOnlyByAFullPaint) {
  UiCheckBox box;
  ASSERT_TRUE(Make(box, 0, false, 30, "开机自动启动"));
  const UiRect labelArea{18, 0, 182, 30};
  auto labelInk = [&] {
    for (int y = labelArea.y; y < Bottom(labelArea); ++y)
      for (int x = labelArea.x; x < Right(labelArea); ++x)
        if (box.Canvas().PixelAt(x, y) >> 24) return true;
    return false;
  };
  ASSERT_TRUE(labelInk());
  box.Canvas().ClearRect(labelArea);
  Mouse(WM_MOUSEMOVE, At(box, 5, 5));
  Mouse(WM_LBUTTONDOWN, At(box, 5, 5));
  Mouse(WM_LBUTTONUP, At(box, 5, 5));
  box.CheckState(0);
  Away();
  ASSERT_TRUE(SettleFades());
  EXPECT_FALSE(labelInk());
  box.Redraw();
  EXPECT_TRUE(labelInk());
  EXPECT_EQ(box.Label("打开程序后自动退出"), "打开程序后自动退出");
  EXPECT_TRUE(labelInk());
}

TEST_F(CheckBoxTest, DestroyResetsEverythingAndTheBoxCanBeCreatedAgain) {
  UiCheckBox box;
  ASSERT_TRUE(Make(box, 1, false, 30, "开关"));
  EXPECT_FALSE(Make(box, 0));  // once created, not again
  Mouse(WM_MOUSEMOVE, At(box, 5, 5));
  ASSERT_TRUE(box.Destroy());
  EXPECT_EQ(RunningCrossFades(), 0);
  EXPECT_EQ(box.Label(), "");
  EXPECT_EQ(box.CheckState(), 0);
  EXPECT_EQ(box.Strip(), nullptr);
  EXPECT_TRUE(box.Frames().empty());
  EXPECT_EQ(box.BoxRect(), UiRect{});
  EXPECT_EQ(box.CheckState(1), 0);  // not created: nothing is set
  ASSERT_TRUE(Make(box, 0, false, 30, "又一个"));
  EXPECT_EQ(box.Label(), "又一个");
  EXPECT_EQ(BoxFrame(box), 1);
}

TEST_F(CheckBoxTest, ATwentyPixelSwitchShowsTheWholeBox) {
  UiCheckBox box;
  ASSERT_TRUE(Make(box, 1, false, 20));
  // (20 - 18) / 2 - 2 would be -1 and cut off the box's top row.
  EXPECT_EQ(box.BoxRect(), (UiRect{0, 0, 18, 18}));
  EXPECT_EQ(InkBox(box.Canvas()), (UiRect{0, 0, 18, 18}));
  for (int x : {0, 17}) {
    EXPECT_EQ(box.Canvas().PixelAt(x, 0), kFrameColours[0]) << x;
    EXPECT_EQ(box.Canvas().PixelAt(x, 17), kFrameColours[0]) << x;
  }
}

TEST_F(CheckBoxTest, AStripWithoutATickFrameIsRefused) {
  UiImage three = MakeStrip({kFrameColours[0], kFrameColours[1], kFrameColours[2]}, 18, 18);
  UiCheckBox box;
  EXPECT_FALSE(box.CreateCheckBox(hwnd, "开关", 20, 20, 200, 30, "", 0, TextStyle{}, three.get()));
  EXPECT_FALSE(box.IsCreated());
}

}  // namespace
}  // namespace voru
