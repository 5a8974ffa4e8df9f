// Where popups open: the placement rule over a table of two monitors (the second one left of
// and above the first, at negative coordinates), and the work area the system reports.
#include <windows.h>

#include <gtest/gtest.h>

#include "ui/core/popup_placement.h"

namespace voru {
namespace {

// The primary monitor less a 40-pixel taskbar along its bottom, and a second monitor to its
// left whose top lies above the primary's.
constexpr UiRect kPrimary{0, 0, 1280, 984};
constexpr UiRect kLeft{-1024, -200, 1024, 738};
constexpr UiSize kLevel{140, 61};

struct PlacementCase {
  const char* name;
  UiPoint point;
  UiSize size;
  UiRect area;
  UiPoint flip;
  UiPoint expected;
};

class PlacementTable : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTable, FlipsThenStaysInsideTheWorkArea) {
  const PlacementCase& c = GetParam();
  const UiPoint placed = PlacePopup(c.point, c.size, c.area, c.flip);
  EXPECT_EQ(placed, c.expected);
  EXPECT_GE(placed.x, c.area.x);
  EXPECT_GE(placed.y, c.area.y);
  if (c.size.width <= c.area.width) {
    EXPECT_LE(placed.x + c.size.width, Right(c.area));
  }
  if (c.size.height <= c.area.height) {
    EXPECT_LE(placed.y + c.size.height, Bottom(c.area));
  }
}

INSTANTIATE_TEST_SUITE_P(
    TwoMonitors, PlacementTable,
    ::testing::Values(
        PlacementCase{"Fits", {100, 100}, kLevel, kPrimary, {100, 100}, {100, 100}},
        PlacementCase{
            "TouchesTheRightEdge", {1140, 100}, kLevel, kPrimary, {1140, 100}, {1140, 100}},
        PlacementCase{"FlipsLeft", {1200, 100}, kLevel, kPrimary, {1200, 100}, {1060, 100}},
        // The taskbar's 40 pixels are not the work area: flipped up from them.
        PlacementCase{
            "FlipsUpAboveTheTaskbar", {100, 950}, kLevel, kPrimary, {100, 950}, {100, 889}},
        PlacementCase{"BottomRightCorner", {1279, 983}, kLevel, kPrimary, {1279, 983}, {1139, 922}},
        PlacementCase{
            "WiderThanTheRoomOnBothSides", {600, 100}, {1000, 61}, kPrimary, {600, 100}, {0, 100}},
        PlacementCase{"LargerThanTheWorkArea", {50, 50}, {1400, 1100}, kPrimary, {50, 50}, {0, 0}},
        PlacementCase{"FlippedPastTheTopIsPushedDown",
                      {100, 900},
                      {140, 950},
                      kPrimary,
                      {100, 900},
                      {100, 0}},
        // A submenu flips to the far side of its parent, not around its own point.
        PlacementCase{"SubmenuFlipsToTheParentsLeft",
                      {1230, 300},
                      {140, 100},
                      kPrimary,
                      {1100, 322},
                      {960, 300}},
        PlacementCase{
            "SubmenuFlipsUpToItsItem", {500, 950}, {140, 100}, kPrimary, {370, 960}, {500, 860}},
        // The monitor at negative coordinates: its right edge is x = 0, its bottom y = 538.
        PlacementCase{"LeftMonitorFits", {-900, -150}, kLevel, kLeft, {-900, -150}, {-900, -150}},
        PlacementCase{
            "LeftMonitorFlipsLeftAtItsRightEdge", {-50, 0}, kLevel, kLeft, {-50, 0}, {-190, 0}},
        PlacementCase{"LeftMonitorFlipsUp", {-500, 520}, kLevel, kLeft, {-500, 520}, {-500, 459}},
        PlacementCase{"LeftMonitorCorner", {-1, 537}, kLevel, kLeft, {-1, 537}, {-141, 476}},
        PlacementCase{"PointAboveTheLeftMonitorIsPushedIn",
                      {-1100, -300},
                      kLevel,
                      kLeft,
                      {-1100, -300},
                      {-1024, -200}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

TEST(PopupPlacement, TheOneArgumentFormFlipsAroundThePoint) {
  EXPECT_EQ(PlacePopup({1200, 950}, kLevel, kPrimary), (UiPoint{1060, 889}));
  EXPECT_EQ(PlacePopup({-10, 530}, kLevel, kLeft), (UiPoint{-150, 469}));
}

TEST(PopupPlacement, WorkAreaIsTheMonitorsOwn) {
  RECT system{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &system, 0));
  const UiRect expected{system.left, system.top, system.right - system.left,
                        system.bottom - system.top};
  EXPECT_EQ(WorkAreaAt({system.left + 10, system.top + 10}), expected);
  // No monitor lies there: the nearest one's work area.
  EXPECT_EQ(WorkAreaAt({system.right + 5000, system.bottom + 5000}), expected);
}

}  // namespace
}  // namespace voru
