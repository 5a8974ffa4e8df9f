// UiLabel on a real layered window: transparency, wrapping, alignment, and the getters of a
// label that is not created.
#include "button_test_support.h"
#include "ui/controls/label.h"

namespace voru {
namespace {

using testing_support::HostFixture;
using testing_support::InkBox;
using testing_support::Options;

constexpr Argb kWindowColour = 0xFF336699;  // under the frame picture's light veil

class LabelTest : public HostFixture {
 protected:
  void SetUp() override {
    UiAttachOptions options = Options(0, 255);  // a background, and no title bar
    options.captionFlags = 0;
    options.backColour = kWindowColour;
    Open(400, 300, options);
    style.effect = kTextPlain;  // ink only where the glyphs are
  }
  TextStyle style;
};

TEST_F(LabelTest, BackColourZeroIsTransparentApartFromTheText) {
  UiLabel label;
  ASSERT_TRUE(label.Create(hwnd, "说明_标签", 10, 10, 120, 40, "文字", false, UiLabel::kCentre,
                           std::nullopt, 0, style, ""));
  EXPECT_EQ(label.Kind(), kKindLabel);
  EXPECT_FALSE(label.Focusable());
  const UiRect ink = InkBox(label.Canvas());
  ASSERT_GT(ink.width, 0);
  EXPECT_GT(ink.x, 2);  // nothing at the edges: no background
  EXPECT_EQ(label.Canvas().PixelAt(0, 0), 0u);
  EXPECT_EQ(label.Canvas().PixelAt(119, 39), 0u);
  // The window's colour shows through beside the text, and the text is drawn over it.
  const UiPoint o = label.HostOrigin();
  auto window = [&](int x, int y) { return host.BaseCanvas().PixelAt(o.x + x, o.y + y); };
  auto screen = [&](int x, int y) { return host.ComposeCanvas().PixelAt(o.x + x, o.y + y); };
  EXPECT_EQ(window(1, 1) >> 24, 0xFFu);
  EXPECT_EQ(screen(1, 1), window(1, 1));
  EXPECT_EQ(screen(118, 38), window(118, 38));
  bool textOnScreen = false;
  for (int x = ink.x; x < ink.x + ink.width; ++x)
    textOnScreen |= screen(x, ink.y + ink.height / 2) != window(x, ink.y + ink.height / 2);
  EXPECT_TRUE(textOnScreen);
  // An opaque back colour fills the whole label.
  label.BackColour(0xFFFFFFFF);
  EXPECT_EQ(label.Canvas().PixelAt(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(host.ComposeCanvas().PixelAt(o.x + 1, o.y + 1), 0xFFFFFFFFu);
}

TEST_F(LabelTest, ALongCaptionWrapsOnlyWhenMultiLine) {
  const std::string caption = "这是一段比标签宽得多的说明文字";
  UiLabel single, multi;
  ASSERT_TRUE(single.Create(hwnd, "a", 0, 0, 80, 80, caption, false, UiLabel::kNear, UiLabel::kNear,
                            0, style, ""));
  ASSERT_TRUE(multi.Create(hwnd, "b", 100, 0, 80, 80, caption, true, UiLabel::kNear, UiLabel::kNear,
                           0, style, ""));
  const UiRect one = InkBox(single.Canvas());
  const UiRect many = InkBox(multi.Canvas());
  EXPECT_LT(one.height, 20);              // one line of a 16-pixel font
  EXPECT_GE(one.x + one.width, 80 - 16);  // cut at the edge, not shrunk
  EXPECT_GT(many.height, 3 * 16);         // at least four lines
  EXPECT_LE(many.x + many.width, 80);
  // Switching wrapping redraws.
  single.MultiLine(true);
  EXPECT_GT(InkBox(single.Canvas()).height, 3 * 16);
}

TEST_F(LabelTest, AlignmentsPlaceTheText) {
  struct Case {
    int h, v;
    bool right, bottom;
  };
  for (const Case& c :
       {Case{0, 0, false, false}, Case{2, 2, true, true}, Case{1, 1, false, false}}) {
    UiLabel label;
    ASSERT_TRUE(label.Create(hwnd, "l", 0, 0, 200, 60, "字", false, c.h, c.v, 0, style, ""));
    const UiRect ink = InkBox(label.Canvas());
    if (c.h == 1) {
      EXPECT_NEAR(ink.x + ink.width / 2, 100, 4);
      EXPECT_NEAR(ink.y + ink.height / 2, 30, 4);
    } else {
      EXPECT_EQ(ink.x < 10, !c.right);
      EXPECT_EQ(ink.y < 10, !c.bottom);
      EXPECT_EQ(ink.x + ink.width > 190, c.right);
      EXPECT_EQ(ink.y + ink.height > 50, c.bottom);
    }
    label.Destroy();
  }
}

TEST(LabelNotCreated, GettersGiveZeroAndSettersStoreNothing) {
  UiLabel label;
  EXPECT_EQ(label.BackColour(0xFF0000FF), 0u);
  EXPECT_EQ(label.Caption("x"), "");
  EXPECT_EQ(label.BackColour(), 0u);
}

}  // namespace
}  // namespace voru
