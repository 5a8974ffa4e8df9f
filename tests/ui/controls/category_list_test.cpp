// UiCategoryList on a real window: how many entries fit, the scroll arrows and their repeat,
// selection by press, by Selected and by keys, the frame of each look, inserts and deletes
// against a fresh paint, refused inputs, and a strip destroyed from its own handler or timer.
#include "ui/controls/category_list.h"

#include <algorithm>
#include <functional>
#include <string>

#include "button_test_support.h"
#include "ui/core/control_timers.h"
#include "ui/draw/png_writer.h"

namespace voru {
namespace {

using testing_support::FixtureBytes;
using testing_support::FrameColourAt;
using testing_support::HostFixture;
using testing_support::kFrameColours;
using testing_support::Near;
using testing_support::Options;
using testing_support::PumpUntil;
using testing_support::RecordingControl;
using testing_support::SettleFades;
using testing_support::StripOf;

// The strip's ground, its arrow picture's opaque half and the test icon.
constexpr Argb kBack = 0xFF303030;
constexpr Argb kArrowColour = 0xFF8040C0;  // half_arrow.png
constexpr Argb kIconColour = 0xFF2070E0;   // icon16.png

// The frame whose colour a canvas shows at a point: 1..5, 0 for the ground, -1 for anything else.
int FrameAt(const UiControl& c, int x, int y) {
  if (c.Canvas().PixelAt(x, y) == kBack) return 0;
  const int frame = FrameColourAt(c.Canvas(), x, y);
  return frame ? frame : -1;
}

// The frame an entry shows, read in its middle.
int EntryFrame(const UiCategoryList& s, int index) {
  const UiRect r = s.ItemRect(index);
  return FrameAt(s, r.x + r.width / 2, r.y + r.height / 2);
}

// All pixels of a canvas, to compare two paints.
std::vector<Argb> PixelsOf(const UiControl& c) {
  std::vector<Argb> out;
  for (int y = 0; y < c.Canvas().Height(); ++y)
    for (int x = 0; x < c.Canvas().Width(); ++x) out.push_back(c.Canvas().PixelAt(x, y));
  return out;
}

class CategoryListTest : public HostFixture {
 protected:
  void SetUp() override {
    Open(600, 300, Options(1));
    skin = StripOf(5);
    arrow = FixtureBytes("half_arrow.png");
    ASSERT_FALSE(arrow.empty());
  }
  UiCategoryListOptions Look(int direction = UiCategoryList::kRow,
                             UiSize item = UiSize{50, 26}) const {
    UiCategoryListOptions o;
    o.direction = direction;
    o.itemSize = item;
    o.backColour = kBack;
    o.skin = skin.get();
    o.arrow = arrow;
    return o;
  }
  // A strip of `entries` entries without text or icon, so every entry shows its frame's colour.
  bool Make(UiCategoryList& s, int width, int height, int entries,
            std::optional<UiCategoryListOptions> look = std::nullopt) {
    if (!s.CreateCategoryList(hwnd, "分类组件", 10, 10, width, height, look.value_or(Look())))
      return false;
    for (int i = 0; i < entries; ++i) s.InsertItem(0, {}, "");
    return true;
  }
  void MoveTo(const UiControl& c, int x, int y) { Mouse(WM_MOUSEMOVE, At(c, x, y)); }
  void Click(const UiControl& c, int x, int y) {
    MoveTo(c, x, y);
    Mouse(WM_LBUTTONDOWN, At(c, x, y));
    Mouse(WM_LBUTTONUP, At(c, x, y));
  }
  void MoveAway() { Mouse(WM_MOUSEMOVE, MAKELPARAM(590, 290)); }
  static UiPoint Middle(const UiRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
  void ClickEntry(const UiCategoryList& s, int index) {
    const UiPoint p = Middle(s.ItemRect(index));
    Click(s, p.x, p.y);
  }

  UiImage skin;
  std::vector<std::uint8_t> arrow;
};

// A handler that records every call.
struct Calls {
  std::vector<int> indexes;
  UiSelectHandler Handler() {
    return [this](UiCategoryList*, int index) { indexes.push_back(index); };
  }
};

TEST_F(CategoryListTest, VisibleCountKeepsRoomForTheArrowsOnlyWhenTheEntriesDoNotFit) {
  struct Case {
    int direction;
    int width, height;
    int entries;
    int visible;  // VisibleCount
    int shown;    // positions laid out
    UiSize item = {50, 26};
  };
  const Case cases[] = {
      // A row exactly four entries long with four entries: three and the arrows.
      {UiCategoryList::kRow, 200, 40, 4, 3, 3},
      {UiCategoryList::kRow, 200, 40, 3, 4, 3},  // they fit: no room kept
      {UiCategoryList::kRow, 200, 40, 0, 4, 0},
      {UiCategoryList::kRow, 230, 40, 5, 4, 4},  // 230 - 30 still holds four
      // Shorter than the arrows: none, never a negative count.
      {UiCategoryList::kRow, 20, 40, 2, 0, 0},
      {UiCategoryList::kRow, 5, 40, 2, 0, 0, {10, 26}},
      {UiCategoryList::kColumn, 100, 104, 4, 2, 2},  // 104 - 30 holds two entries of 26
      {UiCategoryList::kColumn, 100, 104, 3, 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.direction << " " << c.width << "x" << c.height << " " << c.entries);
    UiCategoryList s;
    ASSERT_TRUE(Make(s, c.width, c.height, c.entries, Look(c.direction, c.item)));
    EXPECT_EQ(s.VisibleCount(), c.visible);
    EXPECT_EQ(static_cast<int>(s.Positions().size()), c.shown);
    EXPECT_EQ(s.FirstVisible(), 1);
    EXPECT_EQ(s.LastVisible(), c.shown);
    EXPECT_EQ(s.ArrowsNeeded(), c.shown < c.entries);
    s.Destroy();
  }
  // Positions: along the strip from the start offset, centred across it.
  UiCategoryListOptions row = Look();
  row.startOffset = 7;
  UiCategoryList s;
  ASSERT_TRUE(Make(s, 300, 40, 2, row));
  EXPECT_EQ(s.Positions(), (std::vector<UiPoint>{{7, 7}, {57, 7}}));
  s.Destroy();
  UiCategoryListOptions column = Look(UiCategoryList::kColumn, {80, 26});
  column.startOffset = 3;
  ASSERT_TRUE(Make(s, 100, 200, 2, column));
  EXPECT_EQ(s.Positions(), (std::vector<UiPoint>{{10, 3}, {10, 29}}));
  s.Destroy();
  // A resize lays the strip out again: scrolled to the end and then widened until all fit, it
  // shows them all from the first.
  ASSERT_TRUE(Make(s, 200, 40, 7));
  while (s.LastVisible() < s.Count()) s.ScrollBy(UiCategoryList::kForward);
  EXPECT_EQ(s.FirstVisible(), 5);
  s.Width(400);
  EXPECT_EQ(s.FirstVisible(), 1);
  EXPECT_EQ(s.LastVisible(), 7);
  EXPECT_FALSE(s.ArrowsNeeded());
  EXPECT_EQ(EntryFrame(s, 7), 1);
}

TEST_F(CategoryListTest, TheArrowsShowWhileThePointerIsInsideTurnedAlongTheStrip) {
  struct Case {
    int direction;
    UiSize size;
    int entries;
    // Where the arrow picture's opaque half lies in each arrow: at `arrowHalf` along the strip
    // from the arrow's start, and the frame shows at `frameHalf`.
    int arrowHalf, frameHalf;
  };
  for (const Case& c : {Case{UiCategoryList::kRow, {200, 40}, 4, 11, 3},
                        Case{UiCategoryList::kColumn, {100, 104}, 4, 11, 3}}) {
    SCOPED_TRACE(c.direction);
    UiCategoryList s;
    ASSERT_TRUE(Make(s, c.size.width, c.size.height, c.entries, Look(c.direction, {50, 26})));
    const bool column = c.direction == UiCategoryList::kColumn;
    // A point `along` pixels into an arrow, in its middle across the strip.
    auto at = [&](int which, int along) {
      const UiRect r = s.ArrowRect(which);
      return column ? UiPoint{r.x + r.width / 2, r.y + along}
                    : UiPoint{r.x + along, r.y + r.height / 2};
    };
    auto colourAt = [&](UiPoint p) { return s.Canvas().PixelAt(p.x, p.y); };
    const int last = UiCategoryList::kArrowLength - 1;
    // Outside: no arrows.
    EXPECT_EQ(FrameAt(s, at(UiCategoryList::kNextArrow, 7).x, at(UiCategoryList::kNextArrow, 7).y),
              0);
    const UiPoint inside = Middle(s.ItemRect(1));
    MoveTo(s, inside.x, inside.y);
    ASSERT_TRUE(SettleFades());
    // The next arrow points forward (its opaque half at the far end), the previous one back.
    EXPECT_EQ(colourAt(at(UiCategoryList::kNextArrow, c.arrowHalf)), kArrowColour);
    EXPECT_EQ(colourAt(at(UiCategoryList::kNextArrow, c.frameHalf)), kFrameColours[0]);
    EXPECT_EQ(colourAt(at(UiCategoryList::kPreviousArrow, last - c.arrowHalf)), kArrowColour);
    EXPECT_EQ(colourAt(at(UiCategoryList::kPreviousArrow, last - c.frameHalf)), kFrameColours[0]);
    // Hovered, an arrow shows frame 2; the entries lose their hover.
    const UiPoint next = at(UiCategoryList::kNextArrow, c.frameHalf);
    MoveTo(s, next.x, next.y);
    ASSERT_TRUE(SettleFades());
    EXPECT_EQ(s.HotArrow(), UiCategoryList::kNextArrow);
    EXPECT_EQ(s.HotItem(), 0);
    EXPECT_EQ(colourAt(next), kFrameColours[1]);
    EXPECT_EQ(colourAt(at(UiCategoryList::kPreviousArrow, last - c.frameHalf)), kFrameColours[0]);
    EXPECT_EQ(EntryFrame(s, 1), 1);
    // Leaving fades the whole arrow area out to the ground.
    MoveAway();
    ASSERT_TRUE(SettleFades());
    EXPECT_EQ(s.HotArrow(), 0);
    for (int which : {UiCategoryList::kPreviousArrow, UiCategoryList::kNextArrow})
      for (int along : {c.frameHalf, c.arrowHalf}) {
        const UiPoint p = at(which, along);
        EXPECT_EQ(FrameAt(s, p.x, p.y), 0) << which << " " << along;
      }
    s.Destroy();
  }
}

TEST_F(CategoryListTest, AHeldArrowScrollsAtOnceAndOnEveryTickUntilTheEnd) {
  UiCategoryList s;
  ASSERT_TRUE(Make(s, 200, 40, 7));  // three shown; the range can start at 1 to 5
  const UiRect nextArrow = s.ArrowRect(UiCategoryList::kNextArrow);
  const UiPoint next = Middle(nextArrow);
  MoveTo(s, next.x, next.y);
  Mouse(WM_LBUTTONDOWN, At(s, next.x, next.y));
  EXPECT_EQ(s.FirstVisible(), 2);  // at once
  EXPECT_EQ(ControlTimerCount(&s), 1);
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(FrameAt(s, nextArrow.x + 3, next.y), 3);  // held: pressed
  // Each expiry of timer 1 (what the control timer sends) moves the range by one.
  for (int expected : {3, 4, 5}) {
    s.SendEvent(kEventTimer, UiCategoryList::kRepeatTimer, UiCategoryList::kForward);
    EXPECT_EQ(s.FirstVisible(), expected);
    EXPECT_EQ(s.LastVisible(), expected + 2);
    EXPECT_EQ(ControlTimerCount(&s), 1);
  }
  // The arrows stay with the repaint, the held one pressed.
  EXPECT_EQ(FrameAt(s, nextArrow.x + 3, next.y), 3);
  // At the end the next tick stops the repeat and moves nothing.
  s.SendEvent(kEventTimer, UiCategoryList::kRepeatTimer, UiCategoryList::kForward);
  EXPECT_EQ(s.FirstVisible(), 5);
  EXPECT_EQ(ControlTimerCount(&s), 0);
  Mouse(WM_LBUTTONUP, At(s, next.x, next.y));
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(FrameAt(s, nextArrow.x + 3, next.y), 2);  // released over it: hovered
  // The previous arrow runs back the same way, and stops at the start.
  const UiPoint previous = Middle(s.ArrowRect(UiCategoryList::kPreviousArrow));
  MoveTo(s, previous.x, previous.y);
  Mouse(WM_LBUTTONDOWN, At(s, previous.x, previous.y));
  EXPECT_EQ(s.FirstVisible(), 4);
  for (int expected : {3, 2, 1, 1}) {
    s.SendEvent(kEventTimer, UiCategoryList::kRepeatTimer, UiCategoryList::kBack);
    EXPECT_EQ(s.FirstVisible(), expected);
  }
  EXPECT_EQ(ControlTimerCount(&s), 0);
  Mouse(WM_LBUTTONUP, At(s, previous.x, previous.y));
  // A release outside the strip ends the hold like a leave: no arrows, no timer.
  Mouse(WM_LBUTTONDOWN, At(s, next.x, next.y));
  EXPECT_EQ(ControlTimerCount(&s), 1);
  Mouse(WM_LBUTTONUP, MAKELPARAM(590, 290));
  EXPECT_EQ(ControlTimerCount(&s), 0);
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(FrameAt(s, next.x, next.y), 0);
}

TEST_F(CategoryListTest, OnRealTimersAHeldArrowReachesTheEndAndStops) {
  UiCategoryList s;
  ASSERT_TRUE(Make(s, 200, 40, 7));
  const UiPoint next = Middle(s.ArrowRect(UiCategoryList::kNextArrow));
  MoveTo(s, next.x, next.y);
  Mouse(WM_LBUTTONDOWN, At(s, next.x, next.y));
  // Four steps of 300 ms, then the stop; the bound is generous for a loaded machine.
  const bool reached = PumpUntil([&] { return ControlTimerCount(&s) == 0; }, 15000);
  EXPECT_TRUE(reached) << "still repeating at first entry " << s.FirstVisible();
  EXPECT_EQ(s.FirstVisible(), 5);
  Mouse(WM_LBUTTONUP, At(s, next.x, next.y));
}

TEST_F(CategoryListTest, APressSelectsOnceAndPressingTheSameEntryOrEmptySpaceChangesNothing) {
  UiCategoryList s;
  ASSERT_TRUE(Make(s, 300, 40, 3));  // entries end at x 150: empty strip after them
  Calls calls;
  s.SetSelectHandler(calls.Handler());
  // The selection follows the press, before the release.
  const UiPoint second = Middle(s.ItemRect(2));
  MoveTo(s, second.x, second.y);
  Mouse(WM_LBUTTONDOWN, At(s, second.x, second.y));
  EXPECT_EQ(s.Selected(), 2);
  EXPECT_EQ(calls.indexes, std::vector<int>{2});
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(EntryFrame(s, 2), 3);  // pressed
  Mouse(WM_LBUTTONUP, At(s, second.x, second.y));
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(EntryFrame(s, 2), 2);  // hovered after the release
  ClickEntry(s, 2);
  EXPECT_EQ(calls.indexes, std::vector<int>{2});
  // A press beside the entries leaves the selection and its look alone.
  Click(s, 250, 20);
  EXPECT_EQ(s.Selected(), 2);
  EXPECT_EQ(calls.indexes, std::vector<int>{2});
  MoveAway();
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(EntryFrame(s, 2), 5);
  // Selected with the current index, 0 or an invalid one is silent.
  for (int index : {2, 0, 4, -1}) EXPECT_EQ(s.Selected(index), 2) << index;
  EXPECT_EQ(calls.indexes, std::vector<int>{2});
  EXPECT_EQ(s.Selected(3), 3);
  EXPECT_EQ(calls.indexes, (std::vector<int>{2, 3}));
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(EntryFrame(s, 2), 1);
  EXPECT_EQ(EntryFrame(s, 3), 5);
}

TEST_F(CategoryListTest, EachLookShowsItsFrameWhenTheStripHasIt) {
  enum Action { kIdle, kSelected, kHover, kPress, kDisabledDraw };
  struct Case {
    int frames;
    Action look;
    int expected;  // 0: no frame, the ground shows
  };
  const Case cases[] = {
      {2, kIdle, 1},     {2, kSelected, 1},     {2, kHover, 2},    {2, kPress, 0},
      {3, kPress, 3},    {3, kDisabledDraw, 0}, {4, kSelected, 1}, {4, kDisabledDraw, 4},
      {5, kSelected, 5}, {5, kIdle, 1},         {5, kHover, 2},    {5, kPress, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.frames << " frames, look " << c.look);
    UiImage strip = StripOf(c.frames);
    UiCategoryListOptions look = Look();
    look.skin = strip.get();
    UiCategoryList s;
    ASSERT_TRUE(Make(s, 300, 40, 3, look));
    s.Selected(1);
    const UiPoint first = Middle(s.ItemRect(1));
    const int index = c.look == kIdle ? 2 : 1;
    if (c.look == kHover) MoveTo(s, first.x, first.y);
    if (c.look == kPress) {
      MoveTo(s, first.x, first.y);
      Mouse(WM_LBUTTONDOWN, At(s, first.x, first.y));
    }
    if (c.look == kDisabledDraw) s.DrawItem(1, UiCategoryList::kDisabledLook, false);
    ASSERT_TRUE(SettleFades());
    EXPECT_EQ(EntryFrame(s, index), c.expected);
    Mouse(WM_LBUTTONUP, MAKELPARAM(590, 290));
    MoveAway();
    s.Destroy();
  }
}

TEST_F(CategoryListTest, AMoveInsideTheHotEntryDrawsAndComposesNothing) {
  UiCategoryList s;
  ASSERT_TRUE(Make(s, 300, 40, 3));
  MoveTo(s, 10, 20);
  ASSERT_TRUE(SettleFades());
  host.ResetComposeStats();
  for (int x = 11; x < 40; x += 7) MoveTo(s, x, 20);
  EXPECT_EQ(RunningCrossFades(), 0);
  EXPECT_EQ(host.ComposeStats().composes, 0u);
  // To the next entry: the old one back to normal, the new one hovered.
  MoveTo(s, 60, 20);
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(s.HotItem(), 2);
  EXPECT_EQ(EntryFrame(s, 1), 1);
  EXPECT_EQ(EntryFrame(s, 2), 2);
  MoveAway();
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(s.HotItem(), 0);
  EXPECT_EQ(EntryFrame(s, 2), 1);
}

TEST_F(CategoryListTest, DeletingTheSelectedEntryClearsTheSelectionWithoutTheHandler) {
  UiCategoryList s;
  ASSERT_TRUE(Make(s, 300, 40, 3));
  Calls calls;
  s.SetSelectHandler(calls.Handler());
  s.Selected(1);
  s.DeleteItem(1);
  EXPECT_EQ(s.Selected(), 0);
  EXPECT_EQ(calls.indexes, std::vector<int>{1});
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(EntryFrame(s, 1), 1);  // the neighbour that moved up does not look selected
  // The category window selects the first entry again: the handler hears of it.
  EXPECT_EQ(s.Selected(1), 1);
  EXPECT_EQ(calls.indexes, (std::vector<int>{1, 1}));
  // Inserts and deletes before the selection and the hot entry move them along, silently.
  s.InsertItem(1, {}, "");
  EXPECT_EQ(s.Selected(), 2);
  const UiPoint third = Middle(s.ItemRect(3));
  MoveTo(s, third.x, third.y);
  EXPECT_EQ(s.HotItem(), 3);
  s.DeleteItem(1);
  EXPECT_EQ(s.Selected(), 1);
  EXPECT_EQ(s.HotItem(), 2);
  s.DeleteItem(2);
  EXPECT_EQ(s.HotItem(), 0);
  EXPECT_EQ(calls.indexes, (std::vector<int>{1, 1}));
}

TEST_F(CategoryListTest, AfterInsertsAndDeletesTheShownEntriesMatchAFreshPaint) {
  UiCategoryList s;
  ASSERT_TRUE(Make(s, 230, 40, 0));  // four fit; with more, four still (230 - 30 = 200)
  const char* names[] = {"甲", "乙", "丙", "丁", "戊", "己"};
  for (const char* name : names) s.InsertItem(0, {}, name);
  s.Selected(2);
  // The canvas equals a full repaint, and the host shows the canvas.
  auto expectFresh = [&](const char* step) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(SettleFades());
    const std::vector<Argb> drawn = PixelsOf(s);
    const UiRect b = s.HostBounds();
    for (int y = 0; y < b.height; y += 3)
      for (int x = 0; x < b.width; x += 3)
        ASSERT_EQ(host.ComposeCanvas().PixelAt(b.x + x, b.y + y), s.Canvas().PixelAt(x, y))
            << x << ", " << y;
    s.Redraw();
    EXPECT_TRUE(PixelsOf(s) == drawn);
  };
  s.InsertItem(1, {}, "庚");  // before every shown entry
  EXPECT_EQ(s.ItemText(1), "庚");
  expectFresh("insert at the start");
  s.InsertItem(3, {}, "辛");
  expectFresh("insert in the middle");
  s.DeleteItem(2);
  expectFresh("delete in the middle");
  EXPECT_EQ(s.Selected(), 3);
  s.ItemText(3, "壬");
  expectFresh("text");
  // Scrolled to the end, deleting the last entries pulls the range back: four stay shown.
  while (s.LastVisible() < s.Count()) s.ScrollBy(UiCategoryList::kForward);
  EXPECT_EQ(s.FirstVisible(), 4);
  s.DeleteItem(s.Count());
  s.DeleteItem(s.Count());
  EXPECT_EQ(s.Count(), 5);
  EXPECT_EQ(s.FirstVisible(), 2);
  EXPECT_EQ(s.LastVisible(), 5);
  expectFresh("delete at the end");
  // Down to four, all fit again from the first.
  s.DeleteItem(5);
  EXPECT_EQ(s.FirstVisible(), 1);
  EXPECT_EQ(s.LastVisible(), 4);
  EXPECT_FALSE(s.ArrowsNeeded());
  expectFresh("all fit");
}

TEST_F(CategoryListTest, TheKeysSelectTheNeighbourWhileTheStripHasTheFocus) {
  struct Case {
    int direction;
    UINT back, forward, other;
  };
  for (const Case& c : {Case{UiCategoryList::kRow, VK_LEFT, VK_RIGHT, VK_DOWN},
                        Case{UiCategoryList::kColumn, VK_UP, VK_DOWN, VK_RIGHT}}) {
    SCOPED_TRACE(c.direction);
    UiCategoryList s;
    // Three of the seven entries are shown.
    ASSERT_TRUE(Make(s, c.direction == UiCategoryList::kRow ? 180 : 60,
                     c.direction == UiCategoryList::kRow ? 40 : 108, 7,
                     Look(c.direction, {50, 26})));
    Calls calls;
    s.SetSelectHandler(calls.Handler());
    ClickEntry(s, 1);  // the press gives the strip the focus
    ASSERT_TRUE(s.HasFocus());
    auto key = [&](UINT vk) { SendMessageW(hwnd, WM_KEYDOWN, vk, 0); };
    key(c.back);  // nothing before the first
    key(c.other);
    EXPECT_EQ(s.Selected(), 1);
    for (int i = 0; i < 4; ++i) key(c.forward);
    EXPECT_EQ(s.Selected(), 5);
    EXPECT_EQ(calls.indexes, (std::vector<int>{1, 2, 3, 4, 5}));
    // The selection is scrolled into view.
    EXPECT_EQ(s.LastVisible(), 5);
    for (int i = 0; i < 3; ++i) key(c.back);
    EXPECT_EQ(s.Selected(), 2);
    EXPECT_EQ(s.FirstVisible(), 2);
    // With the focus elsewhere the keys leave the strip alone.
    RecordingControl other;
    ASSERT_NE(other.Make(hwnd, 400, 200, 20, 20), nullptr);
    other.SetFocus();
    key(c.forward);
    EXPECT_EQ(s.Selected(), 2);
    other.Destroy();
    s.Destroy();
  }
}

TEST_F(CategoryListTest, BadSizesAndStripsMakeNoStrip) {
  UiImage one = StripOf(1), two = StripOf(2);
  struct Case {
    const char* what;
    std::function<void(UiCategoryListOptions&)> change;
  };
  const Case cases[] = {
      {"item width 0",
       [](UiCategoryListOptions& o) {
         o.itemSize = {0, 26};
       }},
      {"item height -1",
       [](UiCategoryListOptions& o) {
         o.itemSize = {50, -1};
       }},
      {"icon size 0",
       [](UiCategoryListOptions& o) {
         o.iconSize = UiSize{0, 0};
       }},
      {"one frame", [&](UiCategoryListOptions& o) { o.skin = one.get(); }},
      {"no skin", [](UiCategoryListOptions& o) { o.skin = nullptr; }},
  };
  for (const Case& c : cases) {
    UiCategoryListOptions look = Look();
    c.change(look);
    UiCategoryList s;
    EXPECT_FALSE(Make(s, 200, 40, 0, look)) << c.what;
    EXPECT_FALSE(s.IsCreated()) << c.what;
  }
  EXPECT_TRUE(host.Controls().Empty());
  // Two frames are enough; the icon size defaults to 16 x 16; a bad arrow picture is no fault.
  UiCategoryListOptions look = Look();
  look.skin = two.get();
  look.arrow = {};
  UiCategoryList s;
  ASSERT_TRUE(Make(s, 200, 40, 5, look));
  EXPECT_EQ(s.IconSize(), (UiSize{16, 16}));
  EXPECT_EQ(s.Selected(1), 1);
  MoveTo(s, 190, 20);
  EXPECT_EQ(s.HotArrow(), UiCategoryList::kNextArrow);
  ASSERT_TRUE(SettleFades());
  EXPECT_EQ(FrameAt(s, 190, 20), 2);
}

TEST_F(CategoryListTest, CallsBeforeCreationAfterDestroyOrWithBadIndexesAreIgnored) {
  struct Call {
    const char* what;
    std::function<void(UiCategoryList&)> run;
  };
  const std::vector<std::uint8_t> icon = FixtureBytes("icon16.png");
  const Call calls[] = {
      {"insert", [&](UiCategoryList& s) { EXPECT_EQ(s.InsertItem(0, icon, "x"), 0); }},
      {"text", [](UiCategoryList& s) { EXPECT_EQ(s.ItemText(1, "x"), ""); }},
      {"image", [&](UiCategoryList& s) { EXPECT_TRUE(s.ItemImage(1, icon).empty()); }},
      {"select", [](UiCategoryList& s) { EXPECT_EQ(s.Selected(1), 0); }},
      {"delete", [](UiCategoryList& s) { s.DeleteItem(1); }},
      {"scroll", [](UiCategoryList& s) { s.ScrollBy(UiCategoryList::kForward); }},
      {"draw", [](UiCategoryList& s) { s.DrawItem(1, 1); }},
      {"arrow", [](UiCategoryList& s) { s.DrawScrollArrow(1, UiCategoryList::kNextArrow); }},
      {"redraw", [](UiCategoryList& s) { s.RedrawItem(1); }},
      {"layout", [](UiCategoryList& s) { s.Layout(); }},
      {"visible", [](UiCategoryList& s) { EXPECT_EQ(s.VisibleCount(), 0); }},
      {"rect", [](UiCategoryList& s) { EXPECT_TRUE(IsEmpty(s.ItemRect(1))); }},
  };
  UiCategoryList fresh, destroyed;
  ASSERT_TRUE(Make(destroyed, 200, 40, 3));
  destroyed.Selected(2);
  ASSERT_TRUE(destroyed.Destroy());
  for (UiCategoryList* s : {&fresh, &destroyed}) {
    for (const Call& c : calls) {
      SCOPED_TRACE(c.what);
      c.run(*s);
      EXPECT_EQ(s->Count(), 0);
      EXPECT_EQ(s->Selected(), 0);
      EXPECT_EQ(s->HotItem(), 0);
      EXPECT_TRUE(s->Positions().empty());
    }
  }
  // The destroyed strip was reset and can be made again.
  EXPECT_EQ(destroyed.ItemSize(), (UiSize{}));
  EXPECT_EQ(destroyed.BackColour(), 0u);
  ASSERT_TRUE(Make(destroyed, 200, 40, 2));
  EXPECT_EQ(destroyed.FirstVisible(), 1);
  // On a made strip, indexes outside 1..count change nothing.
  UiCategoryList s;
  ASSERT_TRUE(Make(s, 200, 40, 2));
  EXPECT_EQ(s.InsertItem(4, {}, "x"), 0);  // count + 2
  EXPECT_EQ(s.InsertItem(-1, {}, "x"), 0);
  for (int bad : {0, 3, -1}) {
    s.DeleteItem(bad);
    EXPECT_EQ(s.ItemText(bad, "y"), "");
    EXPECT_TRUE(s.ItemImage(bad, icon).empty());
    s.DrawItem(bad, 1);
    s.RedrawItem(bad);
  }
  EXPECT_EQ(s.Count(), 2);
  EXPECT_EQ(s.InsertItem(3, {}, "x"), 3);  // count + 1 appends
}

TEST_F(CategoryListTest, IconsSitLeftOrAboveAndABrokenPictureStillShowsItsText) {
  const std::vector<std::uint8_t> icon = FixtureBytes("icon16.png");
  ASSERT_FALSE(icon.empty());
  struct Case {
    bool above;
    const char* text;
    UiPoint iconCentre;  // inside a 60 x 40 entry
  };
  for (const Case& c : {Case{false, "文", {4 + 8, 12 + 8}}, Case{true, "文", {22 + 8, 4 + 8}},
                        Case{true, "", {22 + 8, 12 + 8}}}) {
    SCOPED_TRACE(::testing::Message() << c.above << " '" << c.text << "'");
    UiCategoryListOptions look = Look(UiCategoryList::kRow, {60, 40});
    look.iconAbove = c.above;
    UiCategoryList s;
    ASSERT_TRUE(Make(s, 200, 40, 0, look));
    s.InsertItem(0, icon, c.text);
    const UiRect r = s.ItemRect(1);
    EXPECT_EQ(s.Canvas().PixelAt(r.x + c.iconCentre.x, r.y + c.iconCentre.y), kIconColour);
    EXPECT_EQ(s.Canvas().PixelAt(r.x + 1, r.y + 1), kFrameColours[0]);
    s.Destroy();
  }
  // Bytes that are no picture are kept but skipped: the text is drawn as with no picture.
  const std::vector<std::uint8_t> junk{'n', 'o', 't', ' ', 'p', 'n', 'g'};
  UiCategoryList broken, plain;
  ASSERT_TRUE(Make(broken, 200, 40, 0));
  ASSERT_TRUE(plain.CreateCategoryList(hwnd, "b", 10, 60, 200, 40, Look()));
  broken.InsertItem(0, junk, "文字");
  plain.InsertItem(0, {}, "文字");
  EXPECT_EQ(broken.ItemImage(1), junk);
  EXPECT_TRUE(PixelsOf(broken) == PixelsOf(plain));
  const std::vector<Argb> drawn = PixelsOf(broken);
  EXPECT_GT(std::count_if(drawn.begin(), drawn.end(),
                          [](Argb p) { return p != kFrameColours[0] && p != kBack; }),
            20);
  // A picture set later shows at once.
  broken.ItemImage(1, icon);
  EXPECT_EQ(broken.Canvas().PixelAt(broken.ItemRect(1).x + 12, 20), kIconColour);
}

TEST_F(CategoryListTest, AStripDestroyedInItsHandlerOrWhileItsArrowRepeatsLeavesNothingRunning) {
  {
    UiCategoryList s;
    ASSERT_TRUE(Make(s, 300, 40, 3));
    s.SetSelectHandler([](UiCategoryList* strip, int) { strip->Destroy(); });
    const UiPoint second = Middle(s.ItemRect(2));
    MoveTo(s, second.x, second.y);
    Mouse(WM_LBUTTONDOWN, At(s, second.x, second.y));
    EXPECT_FALSE(s.IsCreated());
    Mouse(WM_LBUTTONUP, At(s, second.x, second.y));
    EXPECT_EQ(RunningCrossFades(), 0);
    EXPECT_EQ(ControlTimerCount(&s), 0);
  }
  UiCategoryList s;
  ASSERT_TRUE(Make(s, 200, 40, 7));
  const UiPoint next = Middle(s.ArrowRect(UiCategoryList::kNextArrow));
  MoveTo(s, next.x, next.y);
  Mouse(WM_LBUTTONDOWN, At(s, next.x, next.y));
  MoveTo(s, 10, 20);  // off the arrow while holding: looks fade
  ASSERT_EQ(ControlTimerCount(&s), 1);
  EXPECT_GT(RunningCrossFades(), 0);
  s.Destroy();
  EXPECT_EQ(ControlTimerCount(&s), 0);
  EXPECT_EQ(RunningCrossFades(), 0);
  Mouse(WM_LBUTTONUP, At(s, next.x, next.y));
  EXPECT_EQ(host.ActiveControl(), nullptr);
  // A handler bound to the repeat's tick may destroy the strip too.
  ASSERT_TRUE(Make(s, 200, 40, 7));
  s.BindEvent(kEventTimer, [](UiControl* strip, std::intptr_t, std::intptr_t) {
    return strip->Destroy() ? 1 : 0;
  });
  MoveTo(s, next.x, next.y);
  Mouse(WM_LBUTTONDOWN, At(s, next.x, next.y));
  ASSERT_TRUE(PumpUntil([&] { return !s.IsCreated(); }, 10000));
  EXPECT_EQ(ControlTimerCount(&s), 0);
  EXPECT_EQ(RunningCrossFades(), 0);
  Mouse(WM_LBUTTONUP, At(s, next.x, next.y));
}

// --- the showcase for review: a row and a column with art like the program's ---

// Five tab frames of 100 x 26: empty, hovered, pressed, disabled, selected.
UiImage MakeTabSkin() {
  constexpr int kW = 100, kH = 26, kFrames = 5;
  struct Look {
    Argb top, bottom, border;
  };
  const Look looks[] = {
      {0, 0, 0},
      {0xFFEAF3FD, 0xFFD2E6FA, 0xFF9CC3EC},
      {0xFFBCD7F3, 0xFFD7E7F8, 0xFF6F9FD2},
      {0xFFEDEDED, 0xFFE0E0E0, 0xFFC4C4C4},
      {0xFFFFFFFF, 0xFFF1F6FC, 0xFF4A86C8},
  };
  UiImage strip = NewBitmap(kFrames * (kW + 1) - 1, kH);
  {
    UiGraphics g = GraphicsFromImage(strip.get());
    SetSmoothingMode(g.get(), Gdiplus::SmoothingModeAntiAlias);
    for (int k = 1; k < kFrames; ++k) {
      const float x = static_cast<float>(k * (kW + 1));
      UiPath path = NewPath();
      AddRoundRect(path.get(), x + 1.5f, 1.5f, kW - 3.0f, kH - 3.0f, 4);
      UiBrush fill = LinearGradientBrush({x, 0, kW, kH}, looks[k].top, looks[k].bottom,
                                         Gdiplus::LinearGradientModeVertical);
      FillPath(g.get(), fill.get(), path.get());
      UiPen pen = Pen(looks[k].border, 1);
      DrawPath(g.get(), pen.get(), path.get());
      if (k == 4) {  // the selected tab carries an accent line along its foot
        UiBrush accent = SolidBrush(0xFF2F6FB8);
        FillRectangle(g.get(), accent.get(), {x + 6, kH - 4.0f, kW - 12.0f, 2});
      }
    }
  }
  for (int k = 1; k < kFrames; ++k) {
    testing_support::SetPixelOf(strip, k * (kW + 1) - 1, 0, kStripMarker);
    testing_support::SetPixelOf(strip, k * (kW + 1) - 1, kH - 1, kStripMarker);
  }
  return strip;
}

TEST_F(CategoryListTest, ShowcaseOfARowAndAColumnInEveryLookIsSaved) {
  host.BackColour(0xFFF3F5F8);
  UiImage tabs = MakeTabSkin();
  const std::vector<std::uint8_t> arrowPicture = FixtureBytes("triangle_arrow.png");
  const std::vector<std::uint8_t> icon = FixtureBytes("round_icon.png");
  ASSERT_FALSE(arrowPicture.empty());
  ASSERT_FALSE(icon.empty());
  TextStyle style;
  style.size = 12;
  style.textColour = 0xFF1E2A38;
  style.effect = kTextPlain;

  UiCategoryListOptions rowLook;
  rowLook.itemSize = {100, 26};
  rowLook.iconSize = UiSize{20, 20};
  rowLook.skin = tabs.get();
  rowLook.arrow = arrowPicture;
  rowLook.style = style;
  UiCategoryList row;
  ASSERT_TRUE(row.CreateCategoryList(hwnd, "分类组件", 10, 20, 480, 40, rowLook));
  for (const char* name : {"全部", "常用软件", "文档", "网址", "游戏", "工具"})
    row.InsertItem(0, icon, name);
  row.Selected(2);

  UiCategoryListOptions columnLook = rowLook;
  columnLook.direction = UiCategoryList::kColumn;
  columnLook.backColour = MakeArgb(RGB(248, 248, 248), 160);
  UiCategoryList column;
  ASSERT_TRUE(column.CreateCategoryList(hwnd, "设置_按钮组", 10, 80, 100, 200, columnLook));
  for (const char* name : {"基本设置", "预设分类", "皮肤"}) column.InsertItem(0, icon, name);
  column.Selected(1);

  // The pointer on the row's next arrow shows both arrows; the other looks are drawn directly.
  const UiPoint next = Middle(row.ArrowRect(UiCategoryList::kNextArrow));
  MoveTo(row, next.x, next.y);
  ASSERT_TRUE(SettleFades());
  row.DrawItem(3, UiCategoryList::kHovered, false);
  row.DrawItem(4, UiCategoryList::kPressed, false);
  column.DrawItem(2, UiCategoryList::kHovered, false);
  column.DrawItem(3, UiCategoryList::kDisabledLook, false);
  SendMessageW(hwnd, kMsgCompose, 0, 0);
  EXPECT_EQ(row.FrameFor(2, UiCategoryList::kNormal), 5);
  EXPECT_EQ(row.HotArrow(), UiCategoryList::kNextArrow);
  // build/strip.png beside the build folders (the tests run in build/win/bin).
  EXPECT_TRUE(SaveCanvasPng(host.ComposeCanvas(), L"..\\..\\strip.png"));
}

}  // namespace
}  // namespace voru
