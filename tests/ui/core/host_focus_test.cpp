// Keyboard focus between the controls of a window: Tab and Shift+Tab, the default and cancel
// buttons behind Enter and Escape, and Space on a focused push button.
#include "window_test_fixture.h"

namespace voru {
namespace {

using testing_support::HostFixture;
using testing_support::Options;
using testing_support::Received;
using testing_support::RecordingControl;

// A push button as far as the host is concerned.
class PushControl : public RecordingControl {
 public:
  bool ClicksOnSpace() const override { return true; }
};

// A control that uses some keys itself, as a multi-line edit box uses Enter.
class KeyEatingControl : public RecordingControl {
 public:
  explicit KeyEatingControl(std::vector<int> keys) : keys_(std::move(keys)) {}
  bool WantsKey(int key) const override {
    return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
  }

 private:
  std::vector<int> keys_;
};

class FocusTest : public HostFixture {
 protected:
  void SetUp() override { Open(400, 300, Options(1)); }
  void TearDown() override {
    Shift(false);
    HostFixture::TearDown();
  }
  // The thread's Shift state, as GetKeyState reports it to the host.
  static void Shift(bool down) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
  }
  void Key(WPARAM key, bool repeat = false) {
    SendMessageW(hwnd, WM_KEYDOWN, key, repeat ? (1 << 30) | 1 : 1);
    SendMessageW(hwnd, WM_KEYUP, key, 0xC0000001);
  }
  UiControl* Tab(bool backwards = false) {
    Shift(backwards);
    Key(VK_TAB);
    Shift(false);
    return host.CurrentFocus();
  }
};

TEST_F(FocusTest, TabWalksTheFocusableControlsInCreationOrderSkippingDisabledAndHiddenOnes) {
  RecordingControl name, disabled, hiddenParent, hiddenChild, label, panel, inPanel, ok;
  ASSERT_TRUE(name.Make(hwnd, 10, 10, 100, 20));
  ASSERT_TRUE(disabled.Make(hwnd, 10, 40, 100, 20));
  ASSERT_TRUE(hiddenParent.Make(hwnd, 10, 70, 100, 60));
  ASSERT_TRUE(hiddenChild.Make(&hiddenParent, 5, 5, 50, 20));
  ASSERT_TRUE(label.Make(hwnd, 10, 140, 100, 20));
  ASSERT_TRUE(panel.Make(hwnd, 150, 10, 200, 200));
  ASSERT_TRUE(inPanel.Make(&panel, 10, 10, 80, 20));
  ASSERT_TRUE(ok.Make(hwnd, 300, 250, 60, 24));
  disabled.Disabled(true);
  hiddenParent.Visible(false);  // its child is hidden with it
  label.Focusable(false);
  const std::vector<UiControl*> forward = {&name, &panel, &inPanel, &ok, &name};
  for (UiControl* expected : forward) EXPECT_EQ(Tab(), expected);
  // Each step takes the focus from the last control and shows it on the next one.
  EXPECT_EQ(ok.Events({kEventSetFocus, kEventKillFocus}),
            (std::vector<int>{kEventSetFocus, kEventKillFocus}));
  const std::vector<int> afterFocus = {kEventSetFocus, kEventPaint};
  std::vector<int> seen = inPanel.Events({kEventSetFocus, kEventPaint});
  EXPECT_EQ(std::vector<int>(seen.end() - 2, seen.end()), afterFocus);
  const std::vector<UiControl*> backward = {&ok, &inPanel, &panel, &name, &ok};
  for (UiControl* expected : backward) EXPECT_EQ(Tab(true), expected);
  for (const RecordingControl* c : {&disabled, &hiddenParent, &hiddenChild, &label})
    EXPECT_FALSE(c->Got(kEventSetFocus));
  // Shown again, a control takes its place in the order.
  hiddenParent.Visible(true);
  EXPECT_EQ(Tab(), &name);
  EXPECT_EQ(Tab(), &hiddenParent);
  EXPECT_EQ(Tab(), &hiddenChild);
}

TEST_F(FocusTest, WithoutAFocusTabStartsAtEitherEndAndAControlMayKeepTheKeyForItself) {
  RecordingControl first, last;
  KeyEatingControl editor({VK_TAB, VK_RETURN});
  ASSERT_TRUE(first.Make(hwnd, 10, 10, 50, 20));
  ASSERT_TRUE(editor.Make(hwnd, 10, 40, 200, 100));
  ASSERT_TRUE(last.Make(hwnd, 10, 150, 50, 20));
  EXPECT_EQ(Tab(true), &last);
  last.Destroy();
  EXPECT_EQ(host.CurrentFocus(), nullptr);
  EXPECT_EQ(Tab(), &first);
  EXPECT_EQ(Tab(), &editor);
  EXPECT_EQ(Tab(), &editor);  // the editor takes Tab itself
  ASSERT_NE(editor.Last(kEventKeyDown), nullptr);
  EXPECT_EQ(*editor.Last(kEventKeyDown), (Received{kEventKeyDown, VK_TAB, 1}));
}

class DialogKeyTest : public FocusTest {
 protected:
  // The events a click brings, in order.
  static std::vector<int> ClickEvents(const RecordingControl& c) {
    return c.Events({kEventLButtonDown, kEventLButtonUp, kEventClick});
  }
};

TEST_F(DialogKeyTest, EnterAndEscapeClickTheDefaultAndCancelButtonsAsTheMouseDoes) {
  RecordingControl field;
  PushControl okButton, cancelButton;
  ASSERT_TRUE(field.Make(hwnd, 10, 10, 200, 24));
  ASSERT_TRUE(okButton.Make(hwnd, 200, 250, 80, 28));
  ASSERT_TRUE(cancelButton.Make(hwnd, 300, 250, 80, 28));
  EXPECT_EQ(host.DefaultButton(&okButton), &okButton);
  EXPECT_EQ(host.CancelButton(&cancelButton), &cancelButton);
  std::vector<std::pair<int, UiControl*>> hooked;
  host.SetEventHook([&](int event, HWND, UiControl* c, std::intptr_t, std::intptr_t) {
    if (event == kEventClick) hooked.emplace_back(event, c);
    return 0;
  });
  int okClicks = 0, cancelClicks = 0;
  okButton.BindEvent(kEventClick,
                     [&](UiControl*, std::intptr_t, std::intptr_t) { return ++okClicks; });
  cancelButton.BindEvent(kEventClick,
                         [&](UiControl*, std::intptr_t, std::intptr_t) { return ++cancelClicks; });
  // The mouse first, to see what a click brings.
  SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, At(okButton, 4, 4));
  SendMessageW(hwnd, WM_LBUTTONUP, 0, At(okButton, 4, 4));
  const std::vector<int> byMouse = ClickEvents(okButton);
  ASSERT_EQ(byMouse, (std::vector<int>{kEventLButtonDown, kEventLButtonUp, kEventClick}));
  okButton.log.clear();
  field.SetFocus();
  Key(VK_RETURN);
  EXPECT_EQ(ClickEvents(okButton), byMouse);
  EXPECT_EQ(okClicks, 2);
  Key(VK_ESCAPE);
  EXPECT_EQ(ClickEvents(cancelButton), byMouse);
  EXPECT_EQ(cancelClicks, 1);
  using Hooked = std::vector<std::pair<int, UiControl*>>;
  EXPECT_EQ(
      hooked,
      (Hooked{{kEventClick, &okButton}, {kEventClick, &okButton}, {kEventClick, &cancelButton}}));
  // The keys reached the focused field first, which keeps its focus.
  ASSERT_NE(field.Last(kEventKeyDown), nullptr);
  EXPECT_EQ(field.Last(kEventKeyDown)->wparam, VK_ESCAPE);
  EXPECT_EQ(host.CurrentFocus(), &field);
  // The pointer is elsewhere: the button rests as after a release outside it.
  ASSERT_NE(okButton.Last(kEventLButtonUp), nullptr);
  EXPECT_EQ(*okButton.Last(kEventLButtonUp), (Received{kEventLButtonUp, -1, -1}));
}

TEST_F(DialogKeyTest, NoDefaultClickForAControlThatUsesEnterOrAButtonThatCannotBeClicked) {
  KeyEatingControl editor({VK_RETURN});
  PushControl okButton;
  ASSERT_TRUE(editor.Make(hwnd, 10, 10, 200, 100));
  ASSERT_TRUE(okButton.Make(hwnd, 200, 250, 80, 28));
  host.DefaultButton(&okButton);
  editor.SetFocus();
  Key(VK_RETURN);  // a new line in the editor
  EXPECT_TRUE(editor.Got(kEventKeyDown));
  EXPECT_FALSE(okButton.Got(kEventClick));
  editor.Destroy();
  okButton.Disabled(true);
  Key(VK_RETURN);
  okButton.Disabled(false);
  okButton.Visible(false);
  Key(VK_RETURN);
  EXPECT_FALSE(okButton.Got(kEventClick));
  // A destroyed button is forgotten.
  okButton.Destroy();
  EXPECT_EQ(host.DefaultButton(), nullptr);
  Key(VK_RETURN);
  // Only controls of this host can be named.
  RecordingControl stranger;
  EXPECT_EQ(host.CancelButton(&stranger), nullptr);
}

TEST_F(DialogKeyTest, SpacePressesAFocusedPushButtonAndClicksItOnRelease) {
  PushControl button;
  RecordingControl other;
  ASSERT_TRUE(button.Make(hwnd, 10, 10, 80, 28));
  ASSERT_TRUE(other.Make(hwnd, 10, 60, 80, 28));
  int clicks = 0;
  button.BindEvent(kEventClick, [&](UiControl*, std::intptr_t, std::intptr_t) { return ++clicks; });
  ASSERT_EQ(Tab(), &button);
  SendMessageW(hwnd, WM_KEYDOWN, VK_SPACE, 1);
  EXPECT_EQ(ClickEvents(button), std::vector<int>{kEventLButtonDown});  // pressed, not clicked
  SendMessageW(hwnd, WM_KEYDOWN, VK_SPACE, (1 << 30) | 1);              // held: repeats
  EXPECT_EQ(ClickEvents(button), std::vector<int>{kEventLButtonDown});
  SendMessageW(hwnd, WM_KEYUP, VK_SPACE, 0xC0000001);
  EXPECT_EQ(ClickEvents(button),
            (std::vector<int>{kEventLButtonDown, kEventLButtonUp, kEventClick}));
  EXPECT_EQ(clicks, 1);
  // Tab while Space is down lets the button go without a click.
  button.log.clear();
  SendMessageW(hwnd, WM_KEYDOWN, VK_SPACE, 1);
  EXPECT_EQ(Tab(), &other);
  SendMessageW(hwnd, WM_KEYUP, VK_SPACE, 0xC0000001);
  EXPECT_EQ(ClickEvents(button), (std::vector<int>{kEventLButtonDown, kEventLButtonUp}));
  EXPECT_EQ(clicks, 1);
  // Space on a control that is no push button does nothing of the kind.
  Key(VK_SPACE);
  EXPECT_FALSE(other.Got(kEventLButtonDown));
  EXPECT_TRUE(other.Got(kEventKeyDown));
}

}  // namespace
}  // namespace voru
