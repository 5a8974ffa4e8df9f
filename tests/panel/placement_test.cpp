// Where the panel opens: the settings rule, then the monitors that exist now (a pure function,
// fed two monitors, one of them left of the primary at negative coordinates).
#include "panel/placement.h"

#include <gtest/gtest.h>

#include <array>

namespace voru {
namespace {

TEST(Placement, StoredRectanglesComeBackOnAMonitor) {
  const SIZE screen{1280, 1024};
  const RECT primary{0, 0, 1280, 984};  // the taskbar takes 40 rows
  const RECT left{-1920, 0, 0, 1040};
  const RECT both[] = {primary, left};
  struct Case {
    const char* what;
    config::WindowBounds stored, placed;
  } cases[] = {
      {"first start: centred", {0, 0, 0, 0}, {240, 212, 800, 600}},
      {"on the primary monitor: kept", {100, 100, 1000, 700}, {100, 100, 1000, 700}},
      {"too small: grown", {100, 100, 300, 200}, {100, 100, 800, 600}},
      {"on a monitor that is gone", {3000, 100, 1000, 700}, {140, 142, 1000, 700}},
      {"only 30 px of title on screen", {1250, 100, 800, 600}, {240, 192, 800, 600}},
      {"title below the work area", {100, 970, 800, 600}, {240, 192, 800, 600}},
      {"larger than the work area: shrunk", {10, 10, 2000, 1500}, {10, 10, 1280, 984}},
      {"left of the primary: centred on that axis", {-1500, 100, 900, 700}, {190, 100, 900, 700}},
  };
  for (const Case& c : cases) {
    const config::WindowBounds b = PlaceOnMonitors(c.stored, screen, both, primary);
    EXPECT_EQ((std::array{b.left, b.top, b.width, b.height}),
              (std::array{c.placed.left, c.placed.top, c.placed.width, c.placed.height}))
        << c.what;
  }
  // A work area smaller than the panel's minimum never shrinks it below 800 x 600.
  const RECT tiny{0, 0, 640, 480};
  const config::WindowBounds b =
      PlaceOnMonitors({5000, 5000, 900, 700}, {640, 480}, {&tiny, 1}, tiny);
  EXPECT_EQ(b.width, 800);
  EXPECT_EQ(b.height, 600);
}

}  // namespace
}  // namespace voru
