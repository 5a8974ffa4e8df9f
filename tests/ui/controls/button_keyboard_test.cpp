// The buttons under the keyboard: the focus look that Tab brings, Space on a focused button and
// Enter on a window's default button, each with the look and the click of the mouse.
#include "button_test_support.h"
#include "ui/controls/button.h"
#include "ui/controls/text_button.h"

namespace voru {
namespace {

using testing_support::HostFixture;
using testing_support::MakeStrip;
using testing_support::Options;
using testing_support::SettleFades;

class ButtonKeyboardTest : public HostFixture {
 protected:
  void SetUp() override {
    Open(400, 300, Options(1));
    // Normal, hovered, pressed, disabled and focused frames in colours of their own.
    skin = MakeStrip({0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF});
    ASSERT_TRUE(image.Create(hwnd, "按钮_图片", 20, 20, 100, 30, "", {}, std::nullopt, false,
                             skin.get(), "", TextStyle{}, false));
    ASSERT_TRUE(
        text.Create(hwnd, "按钮_文字", 20, 80, 100, 30, "", {}, std::nullopt, "", TextStyle{}));
    for (UiControl* b : {static_cast<UiControl*>(&image), static_cast<UiControl*>(&text)}) {
      b->BindEvent(kEventClick, [this, b](UiControl* c, std::intptr_t, std::intptr_t) {
        EXPECT_EQ(c, b);
        ++clicks[b == &image ? 0 : 1];
        return 0;
      });
    }
  }
  void TearDown() override {
    SettleFades();
    HostFixture::TearDown();
  }
  void Key(UINT message, WPARAM key) {
    SendMessageW(hwnd, message, key, message == WM_KEYUP ? 0xC0000001 : 1);
    ASSERT_TRUE(SettleFades());
  }

  UiImage skin;
  UiButton image;
  UiTextButton text;
  int clicks[2] = {};
};

TEST_F(ButtonKeyboardTest, TabShowsTheFocusLookOnTheButtonItReaches) {
  Key(WM_KEYDOWN, VK_TAB);
  EXPECT_TRUE(image.HasFocus());
  EXPECT_EQ(image.DrawnFrame(), 5);
  EXPECT_EQ(image.Canvas().PixelAt(50, 15), 0xFF00FFFFu);
  Key(WM_KEYDOWN, VK_TAB);
  EXPECT_TRUE(text.HasFocus());
  EXPECT_TRUE(text.DrewFocus());
  EXPECT_EQ(image.DrawnFrame(), 1);  // the focus look went with the focus
  EXPECT_EQ(image.Canvas().PixelAt(50, 15), 0xFFFF0000u);
}

TEST_F(ButtonKeyboardTest, SpacePressesTheFocusedButtonOnKeyDownAndClicksItOnKeyUp) {
  Key(WM_KEYDOWN, VK_TAB);
  ASSERT_TRUE(image.HasFocus());
  Key(WM_KEYDOWN, VK_SPACE);
  EXPECT_EQ(image.DrawnFrame(), 3);  // pressed, though focused
  EXPECT_EQ(image.Canvas().PixelAt(50, 15), 0xFF0000FFu);
  EXPECT_EQ(clicks[0], 0);
  Key(WM_KEYUP, VK_SPACE);
  EXPECT_EQ(clicks[0], 1);
  EXPECT_EQ(image.DrawnFrame(), 5);  // resting, focused
  Key(WM_KEYDOWN, VK_TAB);
  ASSERT_TRUE(text.HasFocus());
  Key(WM_KEYDOWN, VK_SPACE);
  EXPECT_EQ(text.DrawnFrame(), 3);
  EXPECT_TRUE(text.DrewFocus());
  Key(WM_KEYUP, VK_SPACE);
  EXPECT_EQ(text.DrawnFrame(), 1);
  EXPECT_EQ(clicks[1], 1);
  EXPECT_EQ(clicks[0], 1);
}

TEST_F(ButtonKeyboardTest, EnterClicksTheDefaultButtonAndEscapeTheCancelButton) {
  host.DefaultButton(&text);
  host.CancelButton(&image);
  Key(WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(clicks[1], 1);
  EXPECT_EQ(text.DrawnFrame(), 1);  // pressed and let go: at rest again
  EXPECT_FALSE(text.HasFocus());    // the default button takes no focus
  Key(WM_KEYDOWN, VK_ESCAPE);
  EXPECT_EQ(clicks[0], 1);
  EXPECT_EQ(image.DrawnFrame(), 1);
}

}  // namespace
}  // namespace voru
