// UiTextButton on a real layered window: the frames of picture 3 for each state, focus and
// disabled, and the layout of icon and caption.
#include "button_test_support.h"
#include "ui/controls/text_button.h"

namespace voru {
namespace {

using testing_support::FixtureBytes;
using testing_support::HostFixture;
using testing_support::InkBox;
using testing_support::Options;
using testing_support::SettleFades;

class TextButtonTest : public HostFixture {
 protected:
  void SetUp() override { Open(400, 300, Options(1)); }
  // The look a frame of picture 3 gives a 100 x 30 button (with the focus overlay on top).
  static UiCanvas Reference(int frame, bool focus = false) {
    UiCanvas c;
    c.Create(100, 30);
    const auto* strip = &EmbeddedStrip(Picture::kTextButton);
    DrawStripFrame(c.GetDC(), EmbeddedPicture(Picture::kTextButton), *strip, frame, 0, 0, 100, 30,
                   255, false);
    if (focus)
      DrawStripFrame(c.GetDC(), EmbeddedPicture(Picture::kTextButton), *strip, 4, 0, 0, 100, 30,
                     255, true);
    return c;
  }
  static bool Same(const UiCanvas& a, const UiCanvas& b) {
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 100; ++x)
        if (a.PixelAt(x, y) != b.PixelAt(x, y)) return false;
    return true;
  }
  bool Make(UiTextButton& b, bool disabled = false, std::string_view caption = "") {
    return b.Create(hwnd, "按钮_确认", 20, 20, 100, 30, caption, {}, std::nullopt, "", TextStyle{},
                    std::nullopt, disabled);
  }
};

TEST_F(TextButtonTest, AfterAClickItRestsNormalUnderThePointer) {
  UiTextButton b;
  ASSERT_TRUE(Make(b));
  EXPECT_EQ(b.Kind(), kKindTextButton);
  EXPECT_TRUE(Same(b.Canvas(), Reference(1)));
  int clicks = 0;
  b.BindEvent(kEventClick, [&](UiControl*, std::intptr_t, std::intptr_t) { return ++clicks; });
  Mouse(WM_MOUSEMOVE, At(b, 50, 15));
  ASSERT_TRUE(SettleFades());
  EXPECT_TRUE(Same(b.Canvas(), Reference(2)));
  Mouse(WM_LBUTTONDOWN, At(b, 50, 15));
  ASSERT_TRUE(SettleFades());
  EXPECT_TRUE(Same(b.Canvas(), Reference(3)));
  Mouse(WM_LBUTTONUP, At(b, 50, 15));
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(clicks, 1);
  // Pressing focused it: the normal frame with the focus overlay, though the pointer is over it.
  EXPECT_TRUE(b.HasFocus());
  EXPECT_EQ(b.DrawnFrame(), 1);
  EXPECT_TRUE(Same(b.Canvas(), Reference(1, true)));
  Mouse(WM_MOUSEMOVE, At(b, 51, 15));  // moving inside does not hover again
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(b.DrawnFrame(), 1);
}

TEST_F(TextButtonTest, ADisabledButtonShowsFrameFiveInEveryStateAndStillTheFocus) {
  UiTextButton b;
  ASSERT_TRUE(Make(b, true));
  for (int state : {UiTextButton::kNormal, UiTextButton::kHovered, UiTextButton::kPressed}) {
    b.Draw(state, false);
    EXPECT_EQ(b.DrawnFrame(), 5) << state;
    EXPECT_TRUE(Same(b.Canvas(), Reference(5))) << state;
  }
  b.SetFocus();  // the pointer cannot reach a disabled control; the program can
  EXPECT_TRUE(b.HasFocus());
  EXPECT_TRUE(b.DrewFocus());
  EXPECT_TRUE(Same(b.Canvas(), Reference(5, true)));
  // Losing the focus redraws without the overlay.
  UiTextButton other;
  ASSERT_TRUE(other.Create(hwnd, "o", 200, 20, 100, 30, "", {}, std::nullopt, "", TextStyle{}));
  other.SetFocus();
  EXPECT_FALSE(b.DrewFocus());
  EXPECT_TRUE(Same(b.Canvas(), Reference(5)));
}

TEST_F(TextButtonTest, CaptionAloneIsCentredAndAnIconComesFirstInTheGroup) {
  TextStyle style;
  style.effect = kTextPlain;
  UiTextButton plain;
  ASSERT_TRUE(plain.Create(hwnd, "p", 0, 0, 200, 30, "确定", {}, std::nullopt, "", style));
  // The caption's ink, found against the bare frame.
  const UiCanvas bare = [] {
    UiCanvas c;
    c.Create(200, 30);
    DrawStripFrame(c.GetDC(), EmbeddedPicture(Picture::kTextButton),
                   EmbeddedStrip(Picture::kTextButton), 1, 0, 0, 200, 30, 255, false);
    return c;
  }();
  int left = 200, right = -1;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 200; ++x)
      if (plain.Canvas().PixelAt(x, y) != bare.PixelAt(x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  ASSERT_GE(right, 0);
  EXPECT_NEAR((left + right) / 2, 100, 3);

  const std::vector<std::uint8_t> icon = FixtureBytes("icon16.png");
  UiTextButton withIcon;
  ASSERT_TRUE(withIcon.Create(hwnd, "i", 0, 40, 200, 30, "确定", icon, std::nullopt, "", style));
  const int iconLeft = withIcon.IconLeft();
  EXPECT_GT(iconLeft, 50);
  EXPECT_LT(iconLeft, 100 - 8);
  EXPECT_EQ(withIcon.Canvas().PixelAt(iconLeft + 8, 15), 0xFF2070E0u);
  // Changing the caption moves the icon; a caption too wide for the button leaves it at 2.
  withIcon.Caption("这是一段很长很长很长的按钮文字");
  EXPECT_EQ(withIcon.IconLeft(), 2);
  EXPECT_EQ(withIcon.Canvas().PixelAt(2 + 8, 15), 0xFF2070E0u);
  withIcon.IconSize(UiSize{500, 8});
  EXPECT_EQ(withIcon.IconSize(), (UiSize{200, 8}));
}

}  // namespace
}  // namespace voru
