// UiIconGrid on a real layered window: the layout table, the bar across inserts, deletes and
// resizes, the wheel, selection by the pointer before bound handlers, hover and its composes,
// cells after inserts and deletes against a fresh paint, the keyboard, the drag (timer ticks
// stepped by the test, once on real timers), bad input, and a screenshot for people to look at.
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "button_test_support.h"
#include "ui/controls/icon_grid.h"
#include "ui/core/control_timers.h"

namespace voru {
namespace {

using testing_support::HostFixture;
using testing_support::MakeStrip;
using testing_support::Options;
using testing_support::PumpUntil;
using testing_support::SolidBitmap;

// Highlight frames of the colour strip: 1 normal, 2 hovered, 3 selected.
constexpr Argb kFrameColours[] = {0xFF202020, 0xFF00C000, 0xFFC00000};

// A distinct 48 x 48 PNG per colour.
std::vector<std::uint8_t> IconBytes(Argb colour, int size = 48) {
  UiImage image = SolidBitmap(size, size, colour);
  return EncodePng(image.get());
}

Argb ColourOf(int i) {
  return 0xFF000000u | static_cast<Argb>((i * 2654435761u) & 0x00FFFFFFu);
}

// The highlight frame (1..3) a cell shows at its top-left corner; 0 when none.
int FrameAt(const UiIconGrid& grid, int index) {
  const UiRect r = grid.CellRect(index);
  if (IsEmpty(r)) return 0;
  const Argb p = grid.Canvas().PixelAt(r.x + 2, std::max(r.y + 2, 2));
  for (int k = 0; k < 3; ++k)
    if (p == kFrameColours[k]) return k + 1;
  return 0;
}

class IconGridTest : public HostFixture {
 protected:
  void SetUp() override {
    Open(800, 600, Options(1));
    strip = MakeStrip({kFrameColours[0], kFrameColours[1], kFrameColours[2]});
  }

  // A grid of 90 x 90 cells at (20, 20) with the colour strip under the pictures.
  bool Make(UiIconGrid& grid, int width, int height, UiIconGridOptions options = {}) {
    if (!options.highlight) options.highlight = strip.get();
    if (!options.cellSize) options.cellSize = UiSize{90, 90};
    return grid.CreateIconGrid(hwnd, "图标列表", 20, 20, width, height, options);
  }
  void Fill(UiIconGrid& grid, int count, int from = 1) {
    for (int i = from; i < from + count; ++i)
      grid.InsertItem(std::nullopt, "项目" + std::to_string(i), IconBytes(ColourOf(i)));
  }
  void MoveTo(const UiControl& c, int x, int y) { Mouse(WM_MOUSEMOVE, At(c, x, y)); }
  void Press(const UiControl& c, int x, int y) { Mouse(WM_LBUTTONDOWN, At(c, x, y), MK_LBUTTON); }
  void Release(const UiControl& c, int x, int y) { Mouse(WM_LBUTTONUP, At(c, x, y)); }
  UiPoint CentreOf(const UiIconGrid& grid, int index) {
    const UiRect r = grid.CellRect(index);
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // The wheel as the system sends it: screen coordinates of a point over the grid.
  void Wheel(const UiControl& c, int direction) {
    POINT p{c.HostOrigin().x + c.Bounds().width / 2, c.HostOrigin().y + c.Bounds().height / 2};
    ClientToScreen(hwnd, &p);
    SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, direction == 1 ? 120 : -120),
                 MAKELPARAM(p.x, p.y));
  }
  void Key(int key) { SendMessageW(hwnd, WM_KEYDOWN, key, 0); }
  // Gives the grid the keyboard (and the wheel) the way a user does: a press on the empty
  // left margin.
  void Focus(UiIconGrid& grid) {
    Press(grid, 2, grid.Height() / 2);
    Release(grid, 2, grid.Height() / 2);
  }

  UiImage strip;
};

TEST(IconGridLayout, TableOfColumnsGapsRowsAndTheShownRange) {
  struct Case {
    const char* what;
    UiSize list;
    bool bar;
    int position, count;
    int columns;
    float gap;
    int rows, scrollY, first, end;
    UiPoint firstCell;
  };
  // clang-format off
  const Case cases[] = {
      {"100 items before the bar exists", {600, 400}, false, 1, 100, 6, 50.f / 6, 6, 0, 1, 37, {5, 5}},
      {"100 items with the bar",          {600, 400}, true,  1, 100, 6, 37.f / 6, 6, 0, 1, 37, {5, 5}},
      {"position 2 scrolls by 4 pixels",  {600, 400}, true,  2, 100, 6, 37.f / 6, 6, 4, 1, 37, {5, 1}},
      {"a whole row scrolled",            {600, 400}, true, 45, 100, 6, 37.f / 6, 6, 90, 7, 43, {5, 5}},
      {"the shown range ends at the count", {600, 400}, true, 600, 100, 6, 37.f / 6, 6, 1200, 79, 101, {5, -25}},
      {"narrower than a cell plus 10",    {99, 400},  false, 1, 100, 0, 0, 0, 0, 1, 1, {}},
      {"one cell exactly",                {100, 400}, false, 1, 100, 1, 0, 6, 0, 1, 7, {5, 5}},
      {"no items",                        {600, 400}, false, 1, 0,   6, 50.f / 6, 6, 0, 1, 1, {5, 5}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UiIconGridLayout l = LayOutIconGrid(c.list, {90, 90}, c.bar, c.position, c.count);
    EXPECT_EQ(l.columns, c.columns);
    EXPECT_NEAR(l.gap, c.gap, 0.01);
    EXPECT_EQ(l.visibleRows, c.rows);
    EXPECT_EQ(l.scrollY, c.scrollY);
    EXPECT_EQ(l.firstVisible, c.first);
    EXPECT_EQ(l.endVisible, c.end);
    EXPECT_EQ(l.positions.size(), static_cast<size_t>(c.rows * c.columns));
    if (!l.positions.empty()) {
      EXPECT_EQ(l.positions[0], c.firstCell);
    }
  }
  // The spare width is spread behind each column: the second column starts one cell and one
  // gap further, rounded.
  const UiIconGridLayout l = LayOutIconGrid({600, 400}, {90, 90}, true, 1, 100);
  EXPECT_EQ(l.positions[1], (UiPoint{101, 5}));
  EXPECT_EQ(l.positions[6], (UiPoint{5, 95}));
}

TEST_F(IconGridTest, AHundredItemsInASixHundredByFourHundredList) {
  UiIconGrid grid;
  ASSERT_TRUE(Make(grid, 600, 400));
  Fill(grid, 4);
  EXPECT_EQ(grid.ScrollBar(), nullptr);
  EXPECT_NEAR(grid.GridLayout().gap, 50.f / 6, 0.01);
  Fill(grid, 96, 5);
  ASSERT_NE(grid.ScrollBar(), nullptr);
  EXPECT_EQ(grid.Columns(), 6);
  EXPECT_NEAR(grid.GridLayout().gap, 37.f / 6, 0.01);
  EXPECT_EQ(grid.GridLayout().visibleRows, 6);
  EXPECT_EQ(grid.Rows(), 17);
  EXPECT_EQ(grid.ContentHeight(), 17 * 90 + 10);
  EXPECT_EQ(grid.ScrollRange(), 17 * 90 + 10 - 400);
  EXPECT_EQ(grid.ScrollBar()->Maximum(), (17 * 90 + 10 - 400) / 2);
  EXPECT_EQ(grid.ScrollBar()->Bounds(), (UiRect{580, 0, 16, 400}));
  EXPECT_EQ(grid.FirstVisible(), 1);
  EXPECT_EQ(grid.EndVisible(), 37);
}

TEST_F(IconGridTest, TheBarExistsExactlyWhileTheContentIsTallerThanTheList) {
  UiIconGrid grid;
  ASSERT_TRUE(Make(grid, 600, 400));
  // 6 columns of 90: four rows (370 px) fit, the fifth row does not.
  Fill(grid, 24);
  EXPECT_EQ(grid.ScrollBar(), nullptr);
  Fill(grid, 1, 25);
  ASSERT_NE(grid.ScrollBar(), nullptr);
  EXPECT_EQ(grid.ScrollBar()->Maximum(), (5 * 90 + 10 - 400) / 2);
  Fill(grid, 12, 26);  // two more rows: the maximum follows
  EXPECT_EQ(grid.ScrollBar()->Maximum(), (7 * 90 + 10 - 400) / 2);
  grid.ScrollBar()->Position(grid.ScrollBar()->Maximum());
  EXPECT_GT(grid.FirstVisible(), 1);
  // Deletes lower the maximum, so the view never runs into blank space.
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(grid.DeleteItem(1));
  ASSERT_NE(grid.ScrollBar(), nullptr);
  EXPECT_EQ(grid.ScrollBar()->Maximum(), (5 * 90 + 10 - 400) / 2);
  EXPECT_LE(grid.GridLayout().scrollY, grid.ScrollRange());
  ASSERT_TRUE(grid.DeleteItem(25));
  EXPECT_EQ(grid.ScrollBar(), nullptr);
  EXPECT_EQ(grid.GridLayout().scrollY, 0);  // without a bar the view is at the top
  EXPECT_EQ(grid.FirstVisible(), 1);
  // Shrinking the list brings the bar back at width - 20; growing it removes it.
  ASSERT_TRUE(grid.Move(std::nullopt, std::nullopt, 500, 300));
  ASSERT_NE(grid.ScrollBar(), nullptr);
  EXPECT_EQ(grid.ScrollBar()->Bounds(), (UiRect{480, 0, 16, 300}));
  EXPECT_EQ(grid.ScrollBar()->Maximum(), (grid.Rows() * 90 + 10 - 300) / 2);
  ASSERT_TRUE(grid.Move(std::nullopt, std::nullopt, 700, 300));
  ASSERT_NE(grid.ScrollBar(), nullptr);
  EXPECT_EQ(grid.ScrollBar()->Bounds(), (UiRect{680, 0, 16, 300}));
  ASSERT_TRUE(grid.Move(std::nullopt, std::nullopt, 700, 500));
  EXPECT_EQ(grid.ScrollBar(), nullptr);
  EXPECT_TRUE(grid.Clear());
  EXPECT_FALSE(grid.Clear());
  EXPECT_EQ(grid.Count(), 0);
}

TEST_F(IconGridTest, TheWheelMovesByWholeRowsClampsAndComposesOnlyTheList) {
  UiIconGrid grid;
  ASSERT_TRUE(Make(grid, 600, 400));
  Fill(grid, 100);
  Focus(grid);
  Wheel(grid, 1);  // upwards on the top row: the bar clamps at its minimum
  EXPECT_EQ(grid.FirstVisible(), 1);
  EXPECT_EQ(grid.GridLayout().scrollY, 0);
  host.ResetComposeStats();
  Wheel(grid, 2);
  EXPECT_EQ(grid.GridLayout().scrollY, 90);
  EXPECT_EQ(grid.FirstVisible(), 7);
  EXPECT_EQ(host.ComposeStats().composes, 1u);
  EXPECT_EQ(host.ComposeStats().rectPixels, 600u * 400u);
  Wheel(grid, 2);
  EXPECT_EQ(grid.FirstVisible(), 13);
  Wheel(grid, 1);
  EXPECT_EQ(grid.FirstVisible(), 7);
  for (int i = 0; i < 30; ++i) Wheel(grid, 2);
  EXPECT_EQ(grid.ScrollBar()->Position(), grid.ScrollBar()->Maximum());
  EXPECT_EQ(grid.EndVisible(), 101);
}

TEST_F(IconGridTest, AnOddCellHeightStillReachesTheNextRow) {
  UiIconGrid grid;
  ASSERT_TRUE(Make(grid, 600, 400, {.cellSize = UiSize{90, 69}}));
  Fill(grid, 100);
  Focus(grid);
  Wheel(grid, 2);
  EXPECT_EQ(grid.FirstVisible(), 7);
  Wheel(grid, 2);
  EXPECT_EQ(grid.FirstVisible(), 13);
  Wheel(grid, 1);
  EXPECT_EQ(grid.FirstVisible(), 7);
}

TEST_F(IconGridTest, ATooNarrowListShowsNothingAndSurvivesTheWheel) {
  UiIconGrid grid;
  ASSERT_TRUE(Make(grid, 99, 300));
  Fill(grid, 20);
  EXPECT_EQ(grid.Columns(), 0);
  EXPECT_EQ(grid.Rows(), 0);
  EXPECT_EQ(grid.ScrollBar(), nullptr);
  const std::uint64_t drawn = grid.CellsDrawn();
  Focus(grid);
  Wheel(grid, 2);
  Wheel(grid, 1);
  Key(VK_DOWN);
  grid.Redraw();
  EXPECT_EQ(grid.CellsDrawn(), drawn);
  EXPECT_EQ(grid.Selected(), 0);
}

TEST_F(IconGridTest, APressSelectsBeforeTheBoundHandlersRun) {
  UiIconGrid grid;
  ASSERT_TRUE(Make(grid, 600, 400));
  Fill(grid, 10);
  std::vector<int> selections, seenByDoubleClick, seenByRight;
  grid.SetSelectHandler([&](UiIconGrid*, int i) { selections.push_back(i); });
  grid.BindEvent(kEventLButtonDblClk, [&](UiControl*, std::intptr_t, std::intptr_t) {
    seenByDoubleClick.push_back(grid.Selected());
    return 0;
  });
  grid.BindEvent(kEventRButtonDown, [&](UiControl*, std::intptr_t, std::intptr_t) {
    seenByRight.push_back(grid.Selected());
    return 0;
  });
  const UiPoint third = CentreOf(grid, 3), fifth = CentreOf(grid, 5);
  Press(grid, third.x, third.y);
  Release(grid, third.x, third.y);
  Mouse(WM_LBUTTONDBLCLK, At(grid, third.x, third.y));
  Mouse(WM_RBUTTONDOWN, At(grid, fifth.x, fifth.y));
  EXPECT_EQ(seenByDoubleClick, (std::vector<int>{3}));
  EXPECT_EQ(seenByRight, (std::vector<int>{5}));
  EXPECT_EQ(FrameAt(grid, 5), 3);
  // Pressing the selected item again calls the handler again; empty space changes nothing.
  Mouse(WM_RBUTTONDOWN, At(grid, fifth.x, fifth.y));
  Mouse(WM_RBUTTONDOWN, At(grid, 300, 350));
  EXPECT_EQ(selections, (std::vector<int>{3, 5, 5}));
  EXPECT_EQ(grid.Selected(), 5);
}

TEST_F(IconGridTest, SelectionByThePointerNeedsThreeFrames) {
  UiImage two = MakeStrip({kFrameColours[0], kFrameColours[1]});
  UiIconGrid grid;
  ASSERT_TRUE(Make(grid, 600, 400, {.highlight = two.get()}));
  Fill(grid, 3);
  const UiPoint c = CentreOf(grid, 1);
  Press(grid, c.x, c.y);
  EXPECT_EQ(grid.Selected(), 0);
  EXPECT_EQ(grid.Selected(2), 2);  // by index it still works
}

TEST_F(IconGridTest, HoverDrawsOnlyOnAChangeAndTheSelectedCellKeepsItsLook) {
  UiIconGrid grid;
  ASSERT_TRUE(Make(grid, 600, 400));
  Fill(grid, 20);
  grid.Selected(2);
  const UiPoint one = CentreOf(grid, 1), two = CentreOf(grid, 2), three = CentreOf(grid, 3);
  MoveTo(grid, one.x, one.y);
  EXPECT_EQ(grid.HotItem(), 1);
  EXPECT_EQ(FrameAt(grid, 1), 2);
  host.ResetComposeStats();
  const std::uint64_t drawn = grid.CellsDrawn();
  MoveTo(grid, one.x + 3, one.y + 3);  // inside the hot cell: nothing
  EXPECT_EQ(host.ComposeStats().composes, 0u);
  EXPECT_EQ(grid.CellsDrawn(), drawn);
  MoveTo(grid, three.x, three.y);  // to another cell: at most the two cells
  EXPECT_LE(host.ComposeStats().composes, 2u);
  EXPECT_LE(host.ComposeStats().rectPixels, 2u * 90 * 90);
  EXPECT_EQ(FrameAt(grid, 1), 1);
  EXPECT_EQ(FrameAt(grid, 3), 2);
  MoveTo(grid, two.x, two.y);  // the selected cell stays selected under the pointer
  EXPECT_EQ(FrameAt(grid, 2), 3);
  EXPECT_EQ(FrameAt(grid, 3), 1);
  MoveTo(grid, 300, 395);  // empty space, then away from the grid
  Mouse(WM_MOUSEMOVE, MAKELPARAM(790, 590));
  EXPECT_EQ(grid.HotItem(), 0);
  EXPECT_EQ(FrameAt(grid, 2), 3);
  // A caption set on the selected item redraws it in its own look.
  grid.ItemText(2, "新名字");
  EXPECT_EQ(grid.ItemText(2), "新名字");
  EXPECT_EQ(FrameAt(grid, 2), 3);
  grid.ItemImage(2, IconBytes(0xFF0000FF));
  EXPECT_EQ(FrameAt(grid, 2), 3);
}

TEST_F(IconGridTest, InsertsAndDeletesInTheMiddleLeaveTheCellsOfAFreshPaint) {
  UiIconGrid grid, fresh;
  ASSERT_TRUE(Make(grid, 400, 300));
  Fill(grid, 10);
  grid.Selected(6);
  std::vector<int> selections;
  grid.SetSelectHandler([&](UiIconGrid*, int i) { selections.push_back(i); });
  grid.InsertItem(3, "新的", IconBytes(0xFF123456));
  EXPECT_EQ(grid.Selected(), 7);  // the selection follows its item
  ASSERT_TRUE(grid.DeleteItem(9));
  ASSERT_TRUE(grid.DeleteItem(2));
  EXPECT_EQ(grid.Selected(), 6);
  ASSERT_TRUE(grid.DeleteItem(6));  // the selected one: no selection, no handler
  EXPECT_EQ(grid.Selected(), 0);
  EXPECT_TRUE(selections.empty());
  EXPECT_FALSE(grid.DeleteItem(0));
  EXPECT_FALSE(grid.DeleteItem(grid.Count() + 1));
  ASSERT_TRUE(fresh.CreateIconGrid(hwnd, "fresh", 420, 20, 400, 300,
                                   {.cellSize = UiSize{90, 90}, .highlight = strip.get()}));
  for (int i = 1; i <= grid.Count(); ++i)
    fresh.InsertItem(std::nullopt, grid.ItemText(i), grid.ItemImage(i));
  ASSERT_EQ(grid.Canvas().Size(), fresh.Canvas().Size());
  int differing = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x)
      if (grid.Canvas().PixelAt(x, y) != fresh.Canvas().PixelAt(x, y)) ++differing;
  EXPECT_EQ(differing, 0);
}

TEST_F(IconGridTest, AFullPaintOfTenThousandItemsDrawsOnlyTheShownCells) {
  UiIconGrid grid;
  ASSERT_TRUE(grid.CreateIconGrid(hwnd, "图标列表", 0, 0, 800, 530));
  const std::vector<std::uint8_t> icon = IconBytes(0xFF3080F0);
  for (int i = 0; i < 10000; ++i) grid.InsertItem(std::nullopt, "项目", icon);
  const int limit = grid.GridLayout().visibleRows * grid.Columns();
  EXPECT_EQ(grid.GridLayout().positions.size(), static_cast<size_t>(limit));
  std::uint64_t before = grid.CellsDrawn();
  grid.Redraw();
  EXPECT_LE(grid.CellsDrawn() - before, static_cast<std::uint64_t>(limit));
  EXPECT_GT(grid.CellsDrawn() - before, 0u);
  // An insert outside the view draws and composes nothing (the bar's track aside).
  host.ResetComposeStats();
  before = grid.CellsDrawn();
  grid.InsertItem(std::nullopt, "项目", icon);
  EXPECT_EQ(grid.CellsDrawn(), before);
  EXPECT_LE(host.ComposeStats().composes, 1u);
  const UiRect track = grid.ScrollBar()->Layout().track;
  EXPECT_LE(host.ComposeStats().rectPixels, static_cast<std::uint64_t>(track.width) * track.height);
}

// A list being loaded appends in batches: one batch gives the cells, the bar and the layout of
// the same items inserted one by one, and is recomposed once (the list and its bar) instead of
// once per row or shown cell.
TEST_F(IconGridTest, ABatchAppendsLikeSingleInsertsWithOneRecompose) {
  UiIconGrid batched, single;
  ASSERT_TRUE(
      batched.CreateIconGrid(hwnd, "batched", 0, 0, 400, 300, {.cellSize = UiSize{90, 90}}));
  ASSERT_TRUE(
      single.CreateIconGrid(hwnd, "single", 420, 0, 400, 300, {.cellSize = UiSize{90, 90}}));
  const std::vector<std::uint8_t> icon = IconBytes(0xFF3080F0);
  batched.InsertItem(std::nullopt, "先", icon);
  single.InsertItem(std::nullopt, "先", icon);
  std::vector<UiIconGrid::Item> items;
  for (int i = 1; i <= 60; ++i) {
    items.push_back({"项" + std::to_string(i), icon});
    single.InsertItem(std::nullopt, "项" + std::to_string(i), icon);
  }
  host.ResetComposeStats();
  EXPECT_EQ(batched.AppendItems(items), 61);
  EXPECT_LE(host.ComposeStats().composes, 2u);  // the list and the new bar
  ASSERT_TRUE(batched.ScrollBar() && single.ScrollBar());
  EXPECT_EQ(batched.ScrollBar()->Maximum(), single.ScrollBar()->Maximum());
  EXPECT_EQ(batched.Count(), single.Count());
  int differing = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x)
      if (batched.Canvas().PixelAt(x, y) != single.Canvas().PixelAt(x, y)) ++differing;
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(batched.AppendItems({}), 0);
}

// A loader's worker decodes the pictures and draws the captions of the first cells ahead: the
// grid keeps them and draws exactly what it would have drawn itself, decoding none of them. A
// batch made for another look still shows right (its captions are drawn anew).
TEST_F(IconGridTest, CellsMadeAheadOnAnotherThreadDrawAsTheGridWouldAndDecodeNothing) {
  UiIconGrid ahead, plain, restyled;
  ASSERT_TRUE(Make(ahead, 600, 400));
  ASSERT_TRUE(Make(plain, 600, 400));
  ASSERT_TRUE(Make(restyled, 600, 400));
  std::vector<UiIconGrid::Item> items;
  for (int i = 1; i <= 30; ++i)
    items.push_back({"项目" + std::to_string(i), IconBytes(ColourOf(i))});
  UiIconGridLook other = restyled.Look();
  other.style.textColour = 0xFFFF0000u;
  UiIconGridPrepared made, madeForOther;
  std::thread worker([&, look = ahead.Look()] {
    made = PrepareIconGridCells(look, items, 20);
    madeForOther = PrepareIconGridCells(other, items, 20);
  });
  worker.join();
  ASSERT_EQ(made.pictures.size(), 20u);
  ASSERT_EQ(made.captions.size(), 20u);
  ASSERT_GE(ahead.GridLayout().positions.size(), 20u);
  EXPECT_EQ(ahead.AppendItems(items, std::move(made)), 30);
  EXPECT_EQ(restyled.AppendItems(items, std::move(madeForOther)), 30);
  plain.AppendItems(items);
  EXPECT_EQ(plain.PicturesDecoded() - ahead.PicturesDecoded(), 20u);
  int differing = 0, differingRestyled = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 600; ++x) {
      differing += ahead.Canvas().PixelAt(x, y) != plain.Canvas().PixelAt(x, y);
      differingRestyled += restyled.Canvas().PixelAt(x, y) != plain.Canvas().PixelAt(x, y);
    }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(differingRestyled, 0);
}

// A redraw, a scroll there and back, or a hover draws kept pictures: only a picture not seen
// before is decoded. A changed or deleted item's picture is never drawn from the old bytes.
TEST_F(IconGridTest, RedrawsDrawKeptPicturesAndChangedPicturesAnew) {
  UiIconGrid grid;
  ASSERT_TRUE(Make(grid, 600, 400));
  std::vector<std::uint8_t> blue = IconBytes(0xFF2050E0), red = IconBytes(0xFFE02020);
  for (int i = 0; i < 100; ++i) grid.InsertItem(std::nullopt, "项", blue);
  grid.Redraw();  // the partly shown rows below the last whole one come in too
  const std::uint64_t afterFill = grid.PicturesDecoded();
  grid.Redraw();
  EXPECT_EQ(grid.PicturesDecoded(), afterFill);
  Wheel(grid, 2);  // the rows that come into view are new
  Wheel(grid, 1);
  const std::uint64_t afterScroll = grid.PicturesDecoded();
  EXPECT_GT(afterScroll, afterFill);
  Wheel(grid, 2);  // there and back again: all of them seen before
  Wheel(grid, 1);
  grid.Redraw();
  EXPECT_EQ(grid.PicturesDecoded(), afterScroll);

  const UiRect cell = grid.CellRect(1);
  const int cx = cell.x + cell.width / 2, cy = cell.y + 20;  // inside the 48 x 48 picture
  EXPECT_EQ(grid.Canvas().PixelAt(cx, cy) & 0xFFFFFF, 0x2050E0u);
  grid.ItemImage(1, red);
  EXPECT_EQ(grid.Canvas().PixelAt(cx, cy) & 0xFFFFFF, 0xE02020u);
  ASSERT_TRUE(grid.DeleteItem(1));
  grid.InsertItem(1, "新", red);  // its bytes may land where the deleted item's were
  EXPECT_EQ(grid.Canvas().PixelAt(cx, cy) & 0xFFFFFF, 0xE02020u);
  grid.ItemImage(1, blue);
  EXPECT_EQ(grid.Canvas().PixelAt(cx, cy) & 0xFFFFFF, 0x2050E0u);
}

TEST_F(IconGridTest, KeysMoveTheSelectionIntoViewWhenTheGridHasTheFocus) {
  UiIconGrid grid;
  ASSERT_TRUE(Make(grid, 600, 400));
  Fill(grid, 100);
  grid.ItemText(40, "Beta");
  grid.ItemText(41, "bravo");
  grid.ItemText(70, "Bz");
  Key(VK_RIGHT);  // no focus yet: nothing
  EXPECT_EQ(grid.Selected(), 0);
  Focus(grid);
  ASSERT_TRUE(grid.HasFocus());
  int doubleClicks = 0, rightPresses = 0;
  grid.BindEvent(kEventLButtonDblClk, [&](UiControl*, std::intptr_t, std::intptr_t) {
    ++doubleClicks;
    return 0;
  });
  grid.BindEvent(kEventRButtonDown, [&](UiControl*, std::intptr_t, std::intptr_t) {
    ++rightPresses;
    return 0;
  });
  struct Step {
    int key;
    int selected;
  };
  const Step steps[] = {{VK_RIGHT, 1}, {VK_RIGHT, 2}, {VK_DOWN, 8},  {VK_LEFT, 7},   {VK_UP, 1},
                        {VK_UP, 1},    {VK_NEXT, 25}, {VK_END, 100}, {VK_PRIOR, 76}, {VK_HOME, 1}};
  for (const Step& s : steps) {
    Key(s.key);
    EXPECT_EQ(grid.Selected(), s.selected) << s.key;
    const UiRect r = grid.CellRect(s.selected);
    ASSERT_FALSE(IsEmpty(r)) << s.key;
    EXPECT_GE(r.y, 0) << s.key;
    EXPECT_LE(Bottom(r), grid.Height()) << s.key;
  }
  Key(VK_RETURN);
  Key(VK_APPS);
  EXPECT_EQ(doubleClicks, 1);
  EXPECT_EQ(rightPresses, 1);
  // Letters jump to the next caption starting with them; the same letter again steps on.
  SendMessageW(hwnd, WM_CHAR, L'b', 0);
  EXPECT_EQ(grid.Selected(), 40);
  SendMessageW(hwnd, WM_CHAR, L'r', 0);
  EXPECT_EQ(grid.Selected(), 41);
  PumpUntil([] { return false; }, UiIconGrid::kTypeAheadMs + 100);
  SendMessageW(hwnd, WM_CHAR, L'B', 0);
  EXPECT_EQ(grid.Selected(), 70);
  EXPECT_FALSE(IsEmpty(grid.CellRect(70)));
}

// The drag, its timers stepped by the test as the timer registry delivers them.
TEST_F(IconGridTest, ADragMovesTheItemAfterHoveringAndARefusalIsKept) {
  UiIconGrid grid;
  ASSERT_TRUE(Make(grid, 600, 400, {.allowDrag = true}));
  Fill(grid, 100);
  const HWND active = GetActiveWindow();
  const UiPoint two = CentreOf(grid, 2), five = CentreOf(grid, 5);
  Press(grid, two.x, two.y);
  EXPECT_EQ(grid.DragSource(), 2);
  EXPECT_EQ(host.CaptureControl(), &grid);
  MoveTo(grid, two.x + 10, two.y);
  const HWND window = grid.DragWindow();
  ASSERT_NE(window, nullptr);
  wchar_t name[32] = {};
  GetClassNameW(window, name, 32);
  EXPECT_STREQ(name, L"Qsu_Icon");
  const LONG_PTR ex = GetWindowLongPtrW(window, GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_NOACTIVATE);
  EXPECT_TRUE(ex & WS_EX_TRANSPARENT);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(GetActiveWindow(), active);
  MoveTo(grid, five.x, five.y);
  EXPECT_EQ(grid.HotItem(), 5);
  EXPECT_EQ(ControlTimerCount(&grid), 1);
  std::vector<std::pair<int, int>> asked;
  int answer = 1;
  grid.SetReorderHandler([&](UiIconGrid*, int from, int to) {
    asked.push_back({from, to});
    return answer;
  });
  const std::string dragged = grid.ItemText(2);
  grid.SendEvent(kEventTimer, UiIconGrid::kTimerHoverMove, 5);  // refused
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{2, 5}}));
  EXPECT_EQ(grid.ItemText(2), dragged);
  EXPECT_EQ(grid.DragWindow(), nullptr);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(ControlTimerCount(&grid), 0);
  Release(grid, five.x, five.y);
  // Again, accepted this time.
  answer = 0;
  Press(grid, two.x, two.y);
  MoveTo(grid, two.x + 10, two.y);
  MoveTo(grid, five.x, five.y);
  grid.SendEvent(kEventTimer, UiIconGrid::kTimerHoverMove, 5);
  EXPECT_EQ(grid.ItemText(5), dragged);
  EXPECT_EQ(grid.Selected(), 5);
  EXPECT_EQ(grid.DragSource(), 5);
  EXPECT_EQ(ControlTimerCount(&grid), 0);
  // Dragged below the list: auto-scroll on timer 1 by a sixth of a cell per tick.
  MoveTo(grid, five.x, 420);
  EXPECT_EQ(ControlTimerCount(&grid), 1);
  const int before = grid.ScrollBar()->Position();
  grid.SendEvent(kEventTimer, UiIconGrid::kTimerAutoScroll, 2);
  EXPECT_EQ(grid.ScrollBar()->Position(), before + 15);
  grid.SendEvent(kEventTimer, UiIconGrid::kTimerAutoScroll, 2);
  EXPECT_EQ(grid.ScrollBar()->Position(), before + 30);
  int clicks = 0;
  grid.BindEvent(kEventClick, [&](UiControl*, std::intptr_t, std::intptr_t) {
    ++clicks;
    return 0;
  });
  Release(grid, five.x, 200);  // a drop inside the list is no click
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(grid.DragWindow(), nullptr);
  EXPECT_EQ(grid.DragSource(), 0);
  EXPECT_EQ(ControlTimerCount(&grid), 0);
  EXPECT_EQ(host.CaptureControl(), nullptr);
}

TEST_F(IconGridTest, HoverToMoveRunsOnRealTimers) {
  UiIconGrid grid;
  ASSERT_TRUE(Make(grid, 600, 400, {.allowDrag = true}));
  Fill(grid, 10);
  const std::string dragged = grid.ItemText(1);
  const UiPoint one = CentreOf(grid, 1), four = CentreOf(grid, 4);
  Press(grid, one.x, one.y);
  MoveTo(grid, one.x + 10, one.y);
  MoveTo(grid, four.x, four.y);
  EXPECT_TRUE(PumpUntil([&] { return grid.ItemText(4) == dragged; }, 5000))
      << "the item was not moved to 4 within 5 s";
  Release(grid, four.x, four.y);
}

TEST_F(IconGridTest, WithoutAllowDragNoWindowAndNoReorder) {
  UiIconGrid grid;
  ASSERT_TRUE(Make(grid, 600, 400, {.allowDrag = false}));
  Fill(grid, 10);
  bool asked = false;
  grid.SetReorderHandler([&](UiIconGrid*, int, int) { return asked = true, 0; });
  const UiPoint one = CentreOf(grid, 1), four = CentreOf(grid, 4);
  Press(grid, one.x, one.y);
  MoveTo(grid, one.x + 10, one.y);
  MoveTo(grid, four.x, four.y);
  EXPECT_EQ(grid.DragWindow(), nullptr);
  EXPECT_EQ(ControlTimerCount(&grid), 0);
  Release(grid, four.x, four.y);
  EXPECT_FALSE(asked);
}

TEST_F(IconGridTest, ADragWhoseReleaseNeverComesEndsCleanly) {
  struct Case {
    const char* what;
    std::function<void(UiIconGrid&)> interrupt;
  };
  const Case cases[] = {
      {"the host is deactivated",
       [&](UiIconGrid&) { SendMessageW(hwnd, WM_ACTIVATE, WA_INACTIVE, 0); }},
      {"the grid is destroyed", [](UiIconGrid& g) { g.Destroy(); }},
      {"the grid is destroyed from its own tick",
       [](UiIconGrid& g) {
         g.SetReorderHandler([](UiIconGrid* self, int, int) { return self->Destroy(), 0; });
         g.SendEvent(kEventTimer, UiIconGrid::kTimerHoverMove, 4);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiIconGrid grid;
    ASSERT_TRUE(Make(grid, 600, 400, {.allowDrag = true}));
    Fill(grid, 10);
    const UiPoint one = CentreOf(grid, 1), four = CentreOf(grid, 4);
    Press(grid, one.x, one.y);
    MoveTo(grid, one.x + 10, one.y);
    MoveTo(grid, four.x, four.y);
    const HWND window = grid.DragWindow();
    ASSERT_NE(window, nullptr);
    c.interrupt(grid);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(grid.DragWindow(), nullptr);
    EXPECT_EQ(ControlTimerCount(&grid), 0);
    EXPECT_NE(host.CaptureControl(), &grid);
    Mouse(WM_LBUTTONUP, MAKELPARAM(790, 590));
  }
}

TEST_F(IconGridTest, BadSizesStripsAndCallsOutsideTheLifetime) {
  UiImage one = MakeStrip({kFrameColours[0]});
  struct Case {
    const char* what;
    UiIconGridOptions options;
  };
  const Case refused[] = {
      {"a one-frame highlight", {.highlight = one.get()}},
      {"an icon size of 0", {.iconSize = UiSize{0, 48}}},
      {"a negative cell size", {.cellSize = UiSize{90, -1}}},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    UiIconGrid grid;
    EXPECT_FALSE(grid.CreateIconGrid(hwnd, "x", 0, 0, 300, 300, c.options));
    EXPECT_FALSE(grid.IsCreated());
  }
  UiIconGrid grid;
  // Before creation and after destruction every call is ignored or empty.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(grid.InsertItem(std::nullopt, "a", IconBytes(0xFF00FF00)), 0);
    EXPECT_FALSE(grid.DeleteItem(1));
    EXPECT_FALSE(grid.Clear());
    EXPECT_EQ(grid.Selected(1), 0);
    EXPECT_EQ(grid.ItemText(1), "");
    EXPECT_TRUE(grid.ItemImage(1).empty());
    EXPECT_EQ(grid.BackColor(), 0u);
    EXPECT_EQ(grid.BorderColor(), 0u);
    EXPECT_EQ(grid.IconSize(UiSize{10, 10}), UiSize{});
    EXPECT_EQ(grid.CellSize(), UiSize{});
    EXPECT_EQ(grid.Columns(), 0);
    grid.SelectAt(10, 10);
    grid.DrawItem(1, 2);
    grid.DrawItems();
    EXPECT_EQ(grid.ScrollBar(), nullptr);
    if (round == 0) {
      ASSERT_TRUE(grid.CreateIconGrid(hwnd, "x", 0, 0, 300, 200));
      EXPECT_EQ(grid.CellSize(), (UiSize{80, 84}));
      EXPECT_EQ(grid.BorderColor(), 0xFF436090u);
      Fill(grid, 30);
      ASSERT_NE(grid.ScrollBar(), nullptr);
      // Setters keep the old size for 0 or less; invalid indexes are ignored.
      EXPECT_EQ(grid.IconSize(UiSize{-5, 10}), (UiSize{48, 48}));
      EXPECT_EQ(grid.CellSize(UiSize{0, 0}), (UiSize{80, 84}));
      EXPECT_EQ(grid.Selected(31), 0);
      EXPECT_EQ(grid.ItemText(0, "x"), "");
      grid.DrawItem(500, 1);
      EXPECT_TRUE(grid.Destroy());
    }
  }
}

TEST_F(IconGridTest, AnExpectedCountMakesTheBarBeforeTheItemsComeSoNoCellIsDrawnTwice) {
  UiIconGrid expecting, plain, whole;
  ASSERT_TRUE(Make(expecting, 600, 400));
  ASSERT_TRUE(Make(plain, 600, 400));
  ASSERT_TRUE(Make(whole, 600, 400));
  Fill(whole, 100);
  expecting.ExpectItems(100);
  ASSERT_NE(expecting.ScrollBar(), nullptr);
  EXPECT_EQ(expecting.ScrollBar()->Maximum(), whole.ScrollBar()->Maximum());
  for (int from = 1; from <= 100; from += 10) {
    std::vector<UiIconGrid::Item> batch, copy;
    for (int i = from; i < from + 10; ++i)
      batch.push_back({"项目" + std::to_string(i), IconBytes(ColourOf(i))});
    copy = batch;
    expecting.AppendItems(std::move(batch));
    plain.AppendItems(std::move(copy));
  }
  // Each shown cell once (the cells of the row below the view are counted by a full draw
  // only); without the expectation, the bar's arrival redrew the cells shown then.
  EXPECT_LE(expecting.CellsDrawn(), static_cast<std::uint64_t>(whole.EndVisible() - 1));
  EXPECT_GT(plain.CellsDrawn(), expecting.CellsDrawn());
  int differing = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 600; ++x)
      differing += expecting.Canvas().PixelAt(x, y) != whole.Canvas().PixelAt(x, y);
  EXPECT_EQ(differing, 0);
  // Fewer came than expected: back to the items there are, as if none had been expected.
  UiIconGrid cut, few;
  ASSERT_TRUE(Make(cut, 600, 400));
  ASSERT_TRUE(Make(few, 600, 400));
  cut.ExpectItems(100);
  for (int i = 1; i <= 10; ++i)
    cut.AppendItems({{"项目" + std::to_string(i), IconBytes(ColourOf(i))}});
  Fill(few, 10);
  ASSERT_NE(cut.ScrollBar(), nullptr);
  cut.ExpectItems(0);
  EXPECT_EQ(cut.ScrollBar(), nullptr);
  EXPECT_EQ(cut.Columns(), few.Columns());
  differing = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 600; ++x)
      differing += cut.Canvas().PixelAt(x, y) != few.Canvas().PixelAt(x, y);
  EXPECT_EQ(differing, 0);
  // Clear forgets the expectation, even before any item came.
  UiIconGrid cleared;
  ASSERT_TRUE(Make(cleared, 600, 400));
  cleared.ExpectItems(100);
  EXPECT_TRUE(cleared.Clear());
  EXPECT_EQ(cleared.ScrollBar(), nullptr);
}

TEST_F(IconGridTest, ACaptionRestyledIsDrawnAnewNotFromThePictureKeptOfIt) {
  UiIconGrid grid, fresh;
  ASSERT_TRUE(Make(grid, 300, 200));
  grid.InsertItem(std::nullopt, "WWWW", IconBytes(ColourOf(1)));
  grid.Style(std::nullopt, std::nullopt, std::nullopt, 0xFFFF0000u);  // red text
  grid.DrawItems();
  ASSERT_TRUE(Make(fresh, 300, 200));
  fresh.Style(std::nullopt, std::nullopt, std::nullopt, 0xFFFF0000u);
  fresh.InsertItem(std::nullopt, "WWWW", IconBytes(ColourOf(1)));
  int differing = 0, red = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) {
      const Argb p = grid.Canvas().PixelAt(x, y);
      differing += p != fresh.Canvas().PixelAt(x, y);
      red += (p >> 24) > 200 && ((p >> 16) & 0xFF) > 200 && (p & 0xFF) < 60;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(red, 10);
}

TEST_F(IconGridTest, AnUndecodablePictureStillShowsItsCaption) {
  UiIconGrid grid;
  ASSERT_TRUE(
      Make(grid, 300, 200, {.style = MakeTextStyle("宋体", 14, 0, 0xFF000000, 0, 0, 0, 0)}));
  const std::vector<std::uint8_t> junk = {1, 2, 3, 4};
  grid.InsertItem(std::nullopt, "WWWW", junk);
  const UiRect r = grid.CellRect(1);
  int ink = 0;
  for (int y = r.y + 50; y < Bottom(r); ++y)
    for (int x = r.x; x < Right(r); ++x)
      if ((grid.Canvas().PixelAt(x, y) & 0x00FFFFFF) == 0 &&
          (grid.Canvas().PixelAt(x, y) >> 24) > 128)
        ++ink;
  EXPECT_GT(ink, 10);
}

// Not a check of behaviour: a main-window-like grid (scrolled, one item hovered, one selected,
// with its bar) and a skin-window-like grid, saved as grid.png in the build folder for people
// to look at.
TEST_F(IconGridTest, Screenshot) {
  UiImage page = LoadImageFromFile("fixtures/skin/Selectpage.png");
  UiImage thumbs = LoadImageFromFile("fixtures/skin/Imagetablehot.png");
  ASSERT_TRUE(page);
  ASSERT_TRUE(thumbs);
  host.BackColour(0xFFE8EEF6);
  UiIconGrid main, skin;
  ASSERT_TRUE(main.CreateIconGrid(hwnd, "图标列表", 10, 10, 460, 400,
                                  {.cellSize = UiSize{90, 90},
                                   .highlight = page.get(),
                                   .style = MakeTextStyle("宋体", 12, 0, 0xFF203040, 0, 0, 0, 0),
                                   .allowDrag = false}));
  for (int i = 1; i <= 40; ++i)
    main.InsertItem(std::nullopt, "程序 " + std::to_string(i), IconBytes(ColourOf(i * 7)));
  main.ScrollBar()->Position(30);
  main.Selected(14);
  ASSERT_TRUE(skin.CreateIconGrid(hwnd, "图片列表", 480, 10, 300, 400,
                                  {.backColour = 0,
                                   .borderColour = MakeArgb(RGB(128, 128, 128), 160),
                                   .iconSize = UiSize{118, 70},
                                   .cellSize = UiSize{118, 70},
                                   .highlight = thumbs.get(),
                                   .highlightOver = true,
                                   .allowDrag = false}));
  for (int i = 1; i <= 9; ++i) {
    UiImage thumb = SolidBitmap(118, 70, ColourOf(i * 13));
    skin.InsertItem(std::nullopt, "", EncodePng(thumb.get()));
  }
  skin.Selected(3);
  // The hover last: the pointer over one grid has left the other.
  const UiPoint hot = CentreOf(main, 16);
  MoveTo(main, hot.x, hot.y);
  ASSERT_EQ(main.HotItem(), 16);
  EXPECT_TRUE(SaveCanvasPng(host.ComposeCanvas(), L"../../grid.png"));
}

}  // namespace
}  // namespace voru
