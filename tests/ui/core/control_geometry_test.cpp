// Rules that need no window: rectangles, resize zones, fade schedules, frame analysis.
#include <gtest/gtest.h>

#include <vector>

#include "ui/core/host_geometry.h"
#include "ui/draw/window_frame.h"

namespace voru {
namespace {

TEST(HostGeometry, IntersectCoverAndContains) {
  EXPECT_EQ(Intersect({0, 0, 10, 10}, {5, 5, 10, 10}), (UiRect{5, 5, 5, 5}));
  EXPECT_TRUE(IsEmpty(Intersect({0, 0, 10, 10}, {10, 0, 5, 5})));  // touching edges
  EXPECT_TRUE(IsEmpty(Intersect({0, 0, 10, 10}, {50, 50, 5, 5})));
  EXPECT_EQ(Cover({0, 0, 10, 10}, {20, 5, 10, 10}), (UiRect{0, 0, 30, 15}));
  EXPECT_EQ(Cover({}, {20, 5, 10, 10}), (UiRect{20, 5, 10, 10}));  // empty adds nothing
  EXPECT_TRUE(Contains({2, 2, 3, 3}, {2, 2}));
  EXPECT_FALSE(Contains({2, 2, 3, 3}, {5, 4}));  // right edge exclusive
  EXPECT_EQ(ClipToSize({-5, -5, 20, 20}, {10, 10}), (UiRect{0, 0, 10, 10}));
}

TEST(HostGeometry, ResizeZonesLieJustInsideTheFrame) {
  const UiInsets frame{10, 12, 10, 12, 0, 0};
  const UiSize window{200, 100};
  struct Case {
    UiPoint p;
    int zone;
  };
  const std::vector<Case> cases = {
      {{10, 12}, 1},  {{17, 19}, 1},  {{18, 12}, 2},  {{185, 15}, 3}, {{189, 50}, 4},
      {{189, 87}, 5}, {{100, 87}, 6}, {{12, 80}, 7},  {{10, 50}, 8},  {{9, 50}, 0},
      {{100, 50}, 0}, {{18, 20}, 0},  {{190, 50}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResizeZoneAt(c.p, window, frame), c.zone) << c.p.x << "," << c.p.y;
}

TEST(HostGeometry, TaskbarOnlyShortensTheLargestSizeAtTheBottom) {
  EXPECT_EQ(MaxTrackSize({1280, 1024}, 1024, UiRect{0, 984, 1280, 40}), (UiSize{1280, 984}));
  EXPECT_EQ(MaxTrackSize({1280, 1024}, 1024, UiRect{0, 0, 1280, 40}), (UiSize{1280, 1024}));
  EXPECT_EQ(MaxTrackSize({1280, 1024}, 1024, std::nullopt), (UiSize{1280, 1024}));
}

// Ticks of a background fade from level 0 until the level reaches the window alpha.
int TicksToFinish(int maxAlpha) {
  int ticks = 0;
  for (int level = 0; level < maxAlpha; level = NextFadeLevel(level, maxAlpha)) ++ticks;
  return ticks;
}

TEST(HostGeometry, FadeSchedules) {
  EXPECT_EQ(NextFadeLevel(0, 255), 12);
  EXPECT_EQ(NextFadeLevel(252, 255), 255);
  EXPECT_EQ(TicksToFinish(255), 22);
  EXPECT_EQ(TicksToFinish(200), 20);
  EXPECT_EQ(TicksToFinish(10), 10);  // a tiny alpha still finishes
  EXPECT_EQ(TicksToFinish(0), 0);
}

TEST(HostGeometry, EdgeGradientsCoverTheRightBottomAndCorner) {
  const auto g = EdgeGradients({400, 300});
  EXPECT_EQ(g[0].rect, (UiRect{350, 0, 50, 300}));
  EXPECT_EQ(g[0].direction, GradientDirection::kHorizontal);
  EXPECT_EQ(g[1].rect, (UiRect{0, 251, 400, 50}));
  EXPECT_EQ(g[1].direction, GradientDirection::kVertical);
  EXPECT_EQ(g[2].rect, (UiRect{351, 251, 50, 50}));
  EXPECT_EQ(g[2].toAlpha, 1);
}

// A frame picture: `margin` transparent pixels with a soft shadow ramp, a one-pixel border
// line of `border`, then an opaque inside.
struct FramePicture {
  int w, h, margin;
  Argb border, inside;
  Argb operator()(int x, int y) const {
    const int d = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
    if (d < margin - 3) return 0;
    if (d < margin) return static_cast<Argb>(40 * (d - margin + 4)) << 24;  // alpha 40..120
    if (d == margin) return border;
    return inside;
  }
};

TEST(WindowFrame, SymmetricBorderStartsTheContentOnePixelFurther) {
  const FramePicture pic{29, 32, 6, 0xFF336699, 0xFFFFFFFF};
  const auto a = AnalyseFrame(pic.w, pic.h, pic);
  ASSERT_TRUE(a);
  // The scans stop on the border line at 6 and w - 7: the left and top insets take the line
  // in (stop + 1), the right and bottom ones leave it out (W - stop - 1).
  EXPECT_EQ(a->frame.left, 7);
  EXPECT_EQ(a->frame.right, 6);
  EXPECT_EQ(a->frame.top, 7);
  EXPECT_EQ(a->frame.bottom, 6);
  EXPECT_EQ(a->content.left, 8);
  EXPECT_EQ(a->content.bottom, 7);
  // Along row 7 the first opaque pixel is the border at 6: corner 6 - 2.
  EXPECT_EQ(a->frame.cornerX, 4);
  EXPECT_EQ(a->content.cornerX, 4 + 1 - 7);
}

TEST(WindowFrame, AsymmetricOrUnreadablePictures) {
  const FramePicture pic{29, 32, 6, 0xFF336699, 0xFFFFFFFF};
  auto lopsided = [&](int x, int y) { return x == 22 ? 0xFF000000u : pic(x, y); };
  const auto a = AnalyseFrame(pic.w, pic.h, lopsided);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->content.left, a->frame.left);
  EXPECT_FALSE(AnalyseFrame(20, 20, [](int, int) { return 0u; }));  // no edge anywhere
  EXPECT_FALSE(AnalyseFrame(2, 2, pic));
}

}  // namespace
}  // namespace voru
