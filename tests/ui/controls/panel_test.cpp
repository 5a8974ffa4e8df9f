// UiPanel on a real window: hidden unless told otherwise, its children shown, composed and hit
// only while it is shown, no canvas and never the focus.
#include "button_test_support.h"
#include "ui/controls/panel.h"

namespace voru {
namespace {

using testing_support::HostFixture;
using testing_support::Options;
using testing_support::PumpPending;
using testing_support::RecordingControl;

constexpr Argb kChildColour = 0xFF3060C0;

class PanelTest : public HostFixture {
 protected:
  void SetUp() override { Open(400, 300, Options(1)); }
  Argb OnScreen(int x, int y) const { return host.ComposeCanvas().PixelAt(x, y); }
  void Click(int x, int y) {
    Mouse(WM_MOUSEMOVE, MAKELPARAM(x, y));
    Mouse(WM_LBUTTONDOWN, MAKELPARAM(x, y));
    Mouse(WM_LBUTTONUP, MAKELPARAM(x, y));
  }
};

TEST_F(PanelTest, APanelStartsHiddenWithoutCanvasOrFocusAndHandlesNothing) {
  UiPanel panel;
  ASSERT_TRUE(panel.CreatePanel(hwnd, "基本设置_页面", 100, 40, 200, 150));
  EXPECT_EQ(panel.Kind(), kKindPanel);
  EXPECT_FALSE(panel.IsVisible());
  EXPECT_FALSE(panel.IsFocusable());
  EXPECT_EQ(panel.GetCanvasDC(), nullptr);
  EXPECT_EQ(panel.Text(), "基本设置_页面");
  EXPECT_EQ(panel.SendEvent(kEventLButtonDown, 0, 0), 0);
  panel.Visible(true);
  panel.SetFocus();
  EXPECT_FALSE(panel.HasFocus());
  EXPECT_EQ(host.CurrentFocus(), nullptr);
  // A panel larger than before still has no canvas.
  panel.Move(std::nullopt, std::nullopt, 300, 250);
  EXPECT_EQ(panel.GetCanvasDC(), nullptr);

  UiPanel shown;
  ASSERT_TRUE(shown.CreatePanel(hwnd, "预设分类_页面", 100, 40, 200, 150, true));
  EXPECT_TRUE(shown.IsVisible());
}

TEST_F(PanelTest, ItsChildrenAppearDisappearAndAreHitOnlyWithIt) {
  UiPanel panel;
  ASSERT_TRUE(panel.CreatePanel(hwnd, "页面", 100, 40, 200, 150));
  RecordingControl child(kChildColour);
  ASSERT_TRUE(child.Make(&panel, 10, 10, 50, 20));
  const int x = 100 + 10 + 25, y = 40 + 10 + 10;  // the child's middle in the window
  ASSERT_TRUE(PumpPending());
  EXPECT_FALSE(child.IsShownChain());
  EXPECT_NE(OnScreen(x, y), kChildColour);
  Click(x, y);
  EXPECT_FALSE(child.Got(kEventLButtonDown));

  panel.Visible(true);
  ASSERT_TRUE(PumpPending());
  EXPECT_TRUE(child.IsShownChain());
  EXPECT_EQ(OnScreen(x, y), kChildColour);
  Click(x, y);
  EXPECT_TRUE(child.Got(kEventLButtonDown));

  child.log.clear();
  panel.Visible(false);
  ASSERT_TRUE(PumpPending());
  EXPECT_NE(OnScreen(x, y), kChildColour);
  Click(x, y);
  EXPECT_FALSE(child.Got(kEventLButtonDown));
}

}  // namespace
}  // namespace voru
