// The popup menu on real windows under Wine: layout and skin, the fade-in and the submenu
// timer stepped tick by tick (one test on real timers), hover pixels, clicks, keys and focus,
// placement on the work area, and what happens to an open menu when its owner, its object or
// its levels go.
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "button_test_support.h"
#include "ui/controls/menu.h"
#include "ui/core/popup_class.h"
#include "ui/core/popup_placement.h"
#include "ui/core/title_bar_seam.h"
#include "ui/core/tooltip.h"
#include "ui/core/window.h"

namespace voru {
namespace {

using testing_support::FixtureBytes;
using testing_support::MakeTopLevel;
using testing_support::Near;
using testing_support::PumpPending;
using testing_support::PumpUntil;
using testing_support::WindowRect;

// The root of Build(): an icon item, an item with a submenu, a separator, a disabled item and
// a plain one, each with its key; level 2 holds two items.
constexpr int kOpenItem = 1;
constexpr int kOpenWithItem = 2;
constexpr int kSeparatorItem = 3;
constexpr int kDeleteItem = 4;
constexpr int kDetailsItem = 5;
// The colour at the probed point of the strip icon's first frame. The hover test expects white at
// the same point once the second frame is shown.
constexpr Argb kStripBlue = 0xFF2070E0;

// One call of the command handler. menuWasOpen is read from IsOpen() inside the handler, so false
// proves that the menu had closed before the handler ran. Some tests that are not about this store
// a plain false.
struct Chosen {
  std::intptr_t context = 0;
  int level = 0;
  int item = 0;
  bool menuWasOpen = false;
  friend bool operator==(const Chosen&, const Chosen&) = default;
  friend void PrintTo(const Chosen& c, std::ostream* os) {
    *os << "{context " << c.context << ", level " << c.level << ", item " << c.item
        << (c.menuWasOpen ? ", menu open}" : ", menu closed}");
  }
};

// Pixels of a canvas rectangle that pass a test.
template <typename Test>
int CountPixels(const UiCanvas& canvas, const UiRect& r, Test test) {
  // The right and bottom edges are exclusive, so an item of height 22 at y 6 is read from row 6 to
  // row 27. An empty rectangle gives 0.
  int n = 0;
  for (int y = r.y; y < Bottom(r); ++y)
    for (int x = r.x; x < Right(r); ++x)
      if (test(canvas.PixelAt(x, y))) ++n;
  return n;
}

// shift picks the byte of an ARGB value: 24 alpha, 16 red, 8 green, 0 blue.
int Channel(Argb colour, int shift) {
  return static_cast<int>((colour >> shift) & 0xFF);
}

// The alpha test matters: a fully transparent pixel is 0x00000000, which would otherwise pass as
// black text.
bool IsDark(Argb colour) {
  return Channel(colour, 24) > 200 && Channel(colour, 16) < 60 && Channel(colour, 8) < 60 &&
         Channel(colour, 0) < 60;
}

// Alpha is tested apart and then forced to 0xFF for the comparison, so an edge pixel with alpha
// 230 is still compared by its colour.
bool IsMidGrey(Argb colour) {
  return Channel(colour, 24) > 200 && Near(colour | 0xFF000000, 0xFF808080, 12);
}

// White and greys fail because their red and blue are equal. 0xFF2070E0 passes, with blue 224
// against red 32. Red can be at most 214 in a pixel that passes.
bool IsBluish(Argb colour) {
  return Channel(colour, 0) > Channel(colour, 16) + 40;
}

// Drives a menu by sending messages straight to its level windows. SendMessageW on the window's
// own thread runs the window procedure before it returns, so the state and the canvas can be
// checked on the next line. Real timer messages come only when a test pumps messages; otherwise
// Tick() stands in for them, which keeps the fade and the submenu delay under the test's control.
class MenuTest : public ::testing::Test {
 protected:
  // The key state belongs to the thread and outlives a test, so a modifier left down by an earlier
  // one would change which items match here.
  void SetUp() override {
    ReleaseKeys();
    // The owner stays hidden: under the virtual display Wine waits two seconds for a window
    // manager whenever a window that once had the activation goes away, and the levels cost
    // that already.
    owner = MakeTopLevel(300, 200);
    ASSERT_NE(owner, nullptr);
  }
  // The menu closes while its owner still exists and while the members its handler writes to are
  // alive: chosen is declared after menu, so it is destroyed before it. The IsWindow check is for
  // the test that destroys the owner itself.
  void TearDown() override {
    menu.Close();
    ReleaseKeys();
    if (IsWindow(owner)) DestroyWindow(owner);
  }

  // Fills the menu in the order of the item constants, so a changed order here needs the constants
  // changed too. Both levels are added first because the second item names level 2 as its submenu.
  void Build() {
    ASSERT_EQ(menu.AddLevel(), 1);
    ASSERT_EQ(menu.AddLevel(), 2);
    strip = FixtureBytes("menu_strip.png");
    ASSERT_FALSE(strip.empty());
    // The arguments after the text are the icon bytes, the submenu's level, the disabled flag and
    // the key. An empty position appends the item.
    ASSERT_TRUE(menu.AddItem(1, {}, "打开(O)", strip, 0, 0, 'O'));
    ASSERT_TRUE(menu.AddItem(1, {}, "打开方式(H)", {}, 2, 0, 'H'));
    // An empty text makes a separator.
    ASSERT_TRUE(menu.AddItem(1, {}, ""));
    ASSERT_TRUE(menu.AddItem(1, {}, "删除(D)", {}, 0, 1, 'D'));
    ASSERT_TRUE(menu.AddItem(1, {}, "详细信息(R)", {}, 0, 0, 'R'));
    ASSERT_TRUE(menu.AddItem(2, {}, "记事本(N)", {}, 0, 0, 'N'));
    ASSERT_TRUE(menu.AddItem(2, {}, "画图(P)", {}, 0, 0, 'P'));
    // This form of handler gets no context, so 0 is recorded for it. IsOpen() is asked during the
    // call, not after it.
    menu.SetCommandHandler([this](int level, int item) {
      chosen.push_back({0, level, item, menu.IsOpen()});
    });
  }
  bool Open(int x = 100, int y = 100) { return menu.Popup(1, owner, x, y); }
  // Build() and Open(), then the submenu opened by its key.
  void OpenWithSubmenu() {
    // A failed ASSERT leaves just the function it stands in. The tests therefore call this one
    // through ASSERT_NO_FATAL_FAILURE, so that they do not go on with null windows.
    Build();
    ASSERT_TRUE(Open());
    // A key works while the level is still at alpha 0 and opens the submenu without its delay, so
    // neither FadeIn() nor a submenu tick is needed.
    Key(1, 'H');
    // The handles are kept because LevelWindow() gives null once a level is closed, and the tests
    // then need the old handle to ask IsWindow().
    rootWindow = menu.LevelWindow(1);
    childWindow = menu.LevelWindow(2);
    ASSERT_NE(childWindow, nullptr);
  }

  // A WM_TIMER carries the timer's id in wParam; the 0 in lParam means there is no timer callback.
  void Tick(int level, UINT_PTR timer) {
    SendMessageW(menu.LevelWindow(level), WM_TIMER, timer, 0);
  }
  // Each tick adds 51 to the level's alpha, and 5 x 51 = 255. Pointer tests call this first, since
  // a level ignores the pointer below full alpha.
  void FadeIn(int level) {
    for (int i = 0; i < 5; ++i) Tick(level, kMenuFadeTimer);
  }
  // ItemRect() is relative to the level's window, which is what mouse messages carry. An item at
  // {7, 6, 121, 22} gives x 7 + 60 = 67 and y 6 + 11 = 17.
  LPARAM Centre(int level, int item) const {
    const UiRect r = menu.ItemRect(level, item);
    return MAKELPARAM(r.x + r.width / 2, r.y + r.height / 2);
  }
  // wParam lists the buttons that are held, so it names the left button for the press and is 0 for
  // a move or a release.
  void Mouse(int level, UINT message, LPARAM at) {
    SendMessageW(menu.LevelWindow(level), message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, at);
  }
  void Hover(int level, int item) { Mouse(level, WM_MOUSEMOVE, Centre(level, item)); }
  // Moves no pointer first. A choice needs the release to land on the highlighted item, so tests
  // that expect one call Hover() before this.
  void Press(int level, LPARAM at) {
    Mouse(level, WM_LBUTTONDOWN, at);
    Mouse(level, WM_LBUTTONUP, at);
  }
  // For letters the virtual key code is the capital letter itself, so 'H' can be passed as it is.
  void Key(int level, int key) { SendMessageW(menu.LevelWindow(level), WM_KEYDOWN, key, 0); }

  // The thread's key state as GetKeyState reads it: 0x80 held down, 0x01 toggled.
  static void SetKey(int key, BYTE state) {
    // The whole table is read and written back, so the other 255 keys keep their state.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[key] = state;
    SetKeyboardState(keys);
  }
  // Both the general and the left-hand codes are cleared, because the table keeps them as separate
  // entries.
  static void ReleaseKeys() {
    for (int key : {VK_CONTROL, VK_SHIFT, VK_LCONTROL, VK_LSHIFT}) SetKey(key, 0);
  }

  HWND owner = nullptr;
  // Set by OpenWithSubmenu() and null in the tests that do not call it.
  HWND rootWindow = nullptr;
  HWND childWindow = nullptr;
  UiMenu menu;
  std::vector<std::uint8_t> strip;
  std::vector<Chosen> chosen;
};

TEST_F(MenuTest, ALevelOfTwoItemsIs61PixelsHighInALayeredTopMostWindow) {
  ASSERT_EQ(menu.AddLevel(), 1);
  ASSERT_TRUE(menu.AddItem(1, {}, "设置"));
  ASSERT_TRUE(menu.AddItem(1, {}, "退出"));
  // The margins are left, top, right and bottom of the skin's shadow. The numbers below follow
  // from them.
  EXPECT_EQ(menu.Margins(), (MenuMargins{5, 4, 10, 9}));
  // The top margin 4, a gap of 2, two items of 22, a gap of 2 and the bottom margin 9 make 61.
  EXPECT_EQ(menu.LevelHeight(1), 61);
  // x is the left margin 5 plus a gap of 2, y is 4 + 2, and the width is 140 - 5 - 10 - 2 x 2 =
  // 121.
  EXPECT_EQ(menu.ItemRect(1, 1), (UiRect{7, 6, 121, 22}));
  EXPECT_EQ(menu.ItemRect(1, 2), (UiRect{7, 28, 121, 22}));

  ASSERT_TRUE(menu.Popup(1, owner, 100, 120));
  HWND window = menu.LevelWindow(1);
  ASSERT_NE(window, nullptr);
  // The point given to Popup() is the window's corner, shadow included, so the first visible pixel
  // of the body lies further in.
  EXPECT_EQ(WindowRect(window), (UiRect{100, 120, 140, 61}));
  wchar_t name[32] = {};
  GetClassNameW(window, name, 32);
  EXPECT_STREQ(name, kMenuClass);
  const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
  EXPECT_TRUE(exStyle & WS_EX_LAYERED);
  EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
  EXPECT_EQ(GetWindow(window, GW_OWNER), owner);
  // The menu takes the focus itself, which is how key presses reach it.
  EXPECT_EQ(GetFocus(), window);
  EXPECT_EQ(menu.LevelOfWindow(window), 1);
  EXPECT_EQ(menu.OwnerWindow(), owner);
  EXPECT_EQ(menu.RootLevel(), 1);
  EXPECT_TRUE(menu.IsOpen());

  // Opening an open menu closes it first.
  ASSERT_TRUE(menu.Popup(1, owner, 300, 320));
  // The handle was read before the second Popup(), so this shows that a new window is made rather
  // than the old one moved.
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(WindowRect(menu.LevelWindow(1)), (UiRect{300, 320, 140, 61}));
}

TEST_F(MenuTest, AccessorsGetAndSetTheirItem) {
  Build();
  EXPECT_EQ(menu.ItemCount(1), 5);
  EXPECT_EQ(menu.ItemText(1, kDetailsItem), "详细信息(R)");
  EXPECT_EQ(menu.ItemIcon(1, kOpenItem), strip);
  const std::vector<std::uint8_t> folder = FixtureBytes("menu_folder.png");
  // With a last argument an accessor stores the value and returns what is now stored; without it,
  // it just reads.
  EXPECT_EQ(menu.ItemIcon(1, kOpenItem, folder), folder);
  // An explicit empty span is a value, not a missing argument: it clears the icon.
  EXPECT_TRUE(menu.ItemIcon(1, kOpenItem, std::span<const std::uint8_t>{}).empty());
  EXPECT_EQ(menu.ItemDisabled(1, kDeleteItem), 1);
  EXPECT_EQ(menu.ItemDisabled(1, kDeleteItem, 0), 0);
  EXPECT_EQ(menu.ItemKey(1, kDetailsItem), 'R');
  EXPECT_EQ(menu.ItemKey(1, kDetailsItem, VK_F2), VK_F2);
  EXPECT_EQ(menu.ItemModifier(1, kDetailsItem), 0);
  EXPECT_EQ(menu.ItemModifier(1, kDetailsItem, kMenuModifierShift), kMenuModifierShift);
  EXPECT_EQ(menu.ItemSubmenu(1, kOpenWithItem), 2);
  TextStyle style = menu.MenuStyle();
  style.textColour = 0xFF102030;
  EXPECT_EQ(menu.MenuStyle(style), style);
  EXPECT_EQ(menu.MenuStyle(), style);
  menu.SetCommandHandler([](std::intptr_t, int, int) {}, 5);
  EXPECT_EQ(menu.CommandContext(), 5);
  // The form without a context resets the stored context to 0, so the 5 of the handler before it
  // does not linger.
  menu.SetCommandHandler([](int, int) {});
  EXPECT_EQ(menu.CommandContext(), 0);
}

TEST_F(MenuTest, TextsAreMeasuredAtSize16AndTheLevelOnlyGrows) {
  ASSERT_EQ(menu.AddLevel(), 1);
  EXPECT_EQ(menu.MenuStyle().size, 14);
  // A level without items already has the minimum width of 140. Short texts fit in it and leave it
  // unchanged.
  EXPECT_EQ(menu.LevelWidth(1), 140);
  ASSERT_TRUE(menu.AddItem(1, {}, "短"));
  EXPECT_EQ(menu.LevelWidth(1), 140);
  const std::string longText = "一个很长很长很长很长很长的菜单项";
  ASSERT_TRUE(menu.AddItem(1, {}, longText));
  const int wide = menu.LevelWidth(1);
  EXPECT_GT(wide, 200);
  ASSERT_TRUE(menu.AddItem(1, {}, "短"));
  // Adding a shorter text afterwards does not shrink the level.
  EXPECT_EQ(menu.LevelWidth(1), wide);
  // Room is kept for the arrow of an item with a submenu.
  ASSERT_EQ(menu.AddLevel(), 2);
  ASSERT_TRUE(menu.AddItem(1, {}, longText, {}, 2));
  // With the left margin of 5 the same text needs at least 17 pixels more when its item has an
  // arrow.
  EXPECT_GE(menu.LevelWidth(1), wide + menu.Margins().left + 12);

  // The style's own size does not change the measure.
  UiMenu large;
  // A separate menu is used because the first one's level has already grown and could not show a
  // smaller or equal width by itself.
  TextStyle style = large.MenuStyle();
  style.size = 40;
  large.MenuStyle(style);
  ASSERT_EQ(large.AddLevel(), 1);
  EXPECT_EQ(large.MenuStyle().size, 40);
  ASSERT_TRUE(large.AddItem(1, {}, longText));
  EXPECT_EQ(large.LevelWidth(1), wide);
}

TEST_F(MenuTest, ALevelFadesInOverFiveStepsAndIgnoresThePointerUntilThen) {
  Build();
  ASSERT_TRUE(Open());
  // Kept for the KillTimer check after the fade.
  HWND root = menu.LevelWindow(1);
  EXPECT_EQ(menu.LevelAlpha(1), 0);
  // A hover is tried after each of the first four ticks, at 51, 102, 153 and 204. The level must
  // still have no highlighted item then.
  for (int expected : {51, 102, 153, 204}) {
    Tick(1, kMenuFadeTimer);
    EXPECT_EQ(menu.LevelAlpha(1), expected);
    Hover(1, kDetailsItem);
    EXPECT_EQ(menu.HotItem(1), 0) << "at alpha " << expected;
  }
  Tick(1, kMenuFadeTimer);
  EXPECT_EQ(menu.LevelAlpha(1), 255);
  // KillTimer returns zero when the window has no timer of that id, so a false result proves that
  // the menu stopped its own timer at 255.
  EXPECT_FALSE(KillTimer(root, kMenuFadeTimer)) << "the fade timer still runs";
  // A late tick must not push the alpha past 255, where 255 + 51 would no longer fit in a byte.
  Tick(1, kMenuFadeTimer);
  EXPECT_EQ(menu.LevelAlpha(1), 255);
  Hover(1, kDetailsItem);
  EXPECT_EQ(menu.HotItem(1), kDetailsItem);
}

TEST_F(MenuTest, HoverDrawsTheHighlightAndLeavingRestoresTheBody) {
  Build();
  ASSERT_TRUE(Open());
  FadeIn(1);
  // The reference is taken once and read again after each hover, so the test relies on redraws
  // going into the same canvas while the level is shown.
  const UiCanvas& canvas = *menu.LevelCanvas(1);
  const UiRect details = menu.ItemRect(1, kDetailsItem);
  // A point close to the item's right edge, where its text does not reach. It shows the plain body
  // at rest and the highlight when hovered.
  const int probeX = Right(details) - 6;
  const int probeY = details.y + details.height / 2;
  const Argb body = canvas.PixelAt(probeX, probeY);
  EXPECT_TRUE(Near(body, 0xFFFFFFFF, 4)) << std::hex << body;
  EXPECT_GT(CountPixels(canvas, details, IsDark), 10) << "the item's text";

  Hover(1, kDetailsItem);
  EXPECT_EQ(menu.HotItem(1), kDetailsItem);
  EXPECT_TRUE(IsBluish(canvas.PixelAt(probeX, probeY)));
  EXPECT_EQ(CountPixels(canvas, details, IsDark), 0) << "highlighted text is white";

  // A separator and a disabled item leave the highlight where it is.
  for (int item : {kSeparatorItem, kDeleteItem}) {
    // These items cannot be highlighted, and passing over them does not clear what is highlighted
    // either.
    Hover(1, item);
    EXPECT_EQ(menu.HotItem(1), kDetailsItem) << "item " << item;
  }

  // The icon strip shows its second frame while highlighted.
  const UiRect open = menu.ItemRect(1, kOpenItem);
  // With a left margin of 5 and the first item at y 6, the probe is the icon pixel at (19, 18).
  const int iconX = menu.Margins().left + 5 + 9;
  const int iconY = open.y + 3 + 9;
  EXPECT_TRUE(Near(canvas.PixelAt(iconX, iconY), kStripBlue, 12));
  Hover(1, kOpenItem);
  EXPECT_TRUE(Near(canvas.PixelAt(iconX, iconY), 0xFFFFFFFF, 12));
  EXPECT_EQ(canvas.PixelAt(probeX, probeY), body) << "the old highlight is gone";

  // The submenu arrow: dark at rest, light while highlighted.
  const UiRect openWith = menu.ItemRect(1, kOpenWithItem);
  // On a level 140 pixels wide this is 140 - 10 - 5 - 10 + 2 = 117. The row is the middle of the
  // 22-pixel item.
  const int arrowX = menu.LevelWidth(1) - 10 - 5 - 10 + 2;
  const int arrowY = openWith.y + 11;
  // Red tells the states apart. At rest the white body has red 255, so a value below 160 must be
  // the arrow. Under the highlight, a background that passes IsBluish has red 214 at most, so a
  // value above 220 must be the light arrow.
  EXPECT_LT(Channel(canvas.PixelAt(arrowX, arrowY), 16), 160);
  Hover(1, kOpenWithItem);
  EXPECT_GT(Channel(canvas.PixelAt(arrowX, arrowY), 16), 220);
}

TEST_F(MenuTest, DisabledTextIsGreyAndDisablingAShownItemRedrawsIt) {
  Build();
  ASSERT_TRUE(Open());
  FadeIn(1);
  const UiCanvas& canvas = *menu.LevelCanvas(1);
  const UiRect disabled = menu.ItemRect(1, kDeleteItem);
  // No dark pixel together with some grey ones shows that the text is drawn in another colour, not
  // that it is missing.
  EXPECT_EQ(CountPixels(canvas, disabled, IsDark), 0);
  EXPECT_GT(CountPixels(canvas, disabled, IsMidGrey), 5);

  const UiRect details = menu.ItemRect(1, kDetailsItem);
  // The setter redraws a shown item by itself: the canvas is read next without any hover or tick
  // in between.
  EXPECT_EQ(menu.ItemDisabled(1, kDetailsItem, 1), 1);
  EXPECT_EQ(CountPixels(canvas, details, IsDark), 0);
  EXPECT_GT(CountPixels(canvas, details, IsMidGrey), 5);
  Press(1, Centre(1, kDetailsItem));
  EXPECT_TRUE(chosen.empty());
}

TEST_F(MenuTest, AHoveredSubmenuOpensWhenItsTimerComes) {
  Build();
  ASSERT_TRUE(Open());
  FadeIn(1);
  Hover(1, kOpenWithItem);
  // The hover just notes level 2 as pending and starts the delay. CurrentLevel() already gives 2
  // although that level has no window yet.
  EXPECT_EQ(menu.PendingSubmenu(), 2);
  EXPECT_EQ(menu.CurrentLevel(), 2);
  EXPECT_EQ(menu.LevelWindow(2), nullptr);

  // Stands in for the end of the delay. Opening the submenu moves the pending level into
  // OpenChild(1), clears the pending number and gives the new window the focus.
  Tick(1, kMenuSubmenuTimer);
  HWND child = menu.LevelWindow(2);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(menu.OpenChild(1), 2);
  EXPECT_EQ(menu.PendingSubmenu(), 0);
  EXPECT_EQ(GetFocus(), child);
  // Both rectangles are in screen coordinates. The submenu overlaps the root by the left margin,
  // so a root ending at x 240 would put the submenu at 235.
  const UiRect root = WindowRect(menu.LevelWindow(1));
  const UiRect rect = WindowRect(child);
  // Beside the root, its first item level with the hovered one.
  EXPECT_EQ(rect.x, Right(root) - menu.Margins().left);
  // The hovered item is at y 28 in the root and the first item at y 6 in the submenu, so the
  // submenu's window starts 22 pixels below the root's.
  EXPECT_EQ(rect.y + menu.ItemRect(2, 1).y, root.y + menu.ItemRect(1, kOpenWithItem).y);
  EXPECT_EQ(rect.height, menu.LevelHeight(2));
  EXPECT_TRUE(menu.IsOpen());
}

TEST_F(MenuTest, AHoveredSubmenuOpensAfterHalfASecondOnRealTimers) {
  Build();
  ASSERT_TRUE(Open());
  // The hover below would be ignored before the root reaches full alpha, and no submenu would ever
  // become pending.
  ASSERT_TRUE(PumpUntil([&] { return menu.LevelAlpha(1) == 255; }, 5000))
      << "the root stopped fading in at alpha " << menu.LevelAlpha(1);
  Hover(1, kOpenWithItem);
  // Read after the hover, so a little of the delay may already have passed.
  const ULONGLONG start = GetTickCount64();
  ASSERT_TRUE(PumpUntil([&] { return menu.LevelWindow(2) != nullptr; }, 5000))
      << "the submenu did not open; pending: " << menu.PendingSubmenu();
  // The bound is 400 rather than 500 to allow for that and for the coarse steps of the tick count.
  // There is no tight upper bound, as a busy machine may be late.
  EXPECT_GE(GetTickCount64() - start, 400u);
  ASSERT_TRUE(PumpUntil([&] { return menu.LevelAlpha(2) == 255; }, 5000))
      << "the submenu stopped fading in at alpha " << menu.LevelAlpha(2);
  EXPECT_TRUE(menu.IsOpen());
  EXPECT_EQ(menu.OpenChild(1), 2);
}

TEST_F(MenuTest, ItsKeyOpensASubmenuAtOnceAndChoosesInIt) {
  ASSERT_NO_FATAL_FAILURE(OpenWithSubmenu());
  HWND child = childWindow;
  EXPECT_EQ(menu.HotItem(1), kOpenWithItem);
  EXPECT_EQ(menu.OpenChild(1), 2);
  // A submenu opened by a key starts with its first item highlighted, so the keyboard can go on
  // from there.
  EXPECT_EQ(menu.HotItem(2), 1);
  EXPECT_EQ(GetFocus(), child);
  // The key is sent to the submenu's window, where 'P' belongs to item 2, which gives level 2 and
  // item 2 in the record.
  Key(2, 'P');
  EXPECT_EQ(chosen, (std::vector<Chosen>{{0, 2, 2, false}}));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(menu.IsOpen());
}

TEST_F(MenuTest, AClickCallsTheHandlerOnceTheMenuIsGone) {
  Build();
  struct Case {
    const char* name;
    std::intptr_t context;
    int item;
  };
  // The menu closes with each choice, so the second round also shows that it can be opened again
  // after one.
  for (const Case& c : {Case{"level and item", 0, kDetailsItem}, Case{"with context", 77, 1}}) {
    SCOPED_TRACE(c.name);
    std::vector<Chosen> seen;
    bool rootGone = false;
    ASSERT_TRUE(Open());
    HWND root = menu.LevelWindow(1);
    // Runs inside the handler and asks about the old root window there. A true rootGone means that
    // the window was destroyed before the call, not merely hidden or closed later.
    auto record = [&](std::intptr_t context, int level, int item) {
      seen.push_back({context, level, item, menu.IsOpen()});
      rootGone = !IsWindow(root);
    };
    // A zero context selects the form of handler without one, and record is then given a 0 by the
    // wrapper.
    if (c.context)
      menu.SetCommandHandler(record, c.context);
    else
      menu.SetCommandHandler([&](int level, int item) { record(0, level, item); });
    EXPECT_EQ(menu.CommandContext(), c.context);
    FadeIn(1);
    Hover(1, c.item);
    Press(1, Centre(1, c.item));
    EXPECT_EQ(seen, (std::vector<Chosen>{{c.context, 1, c.item, false}}));
    EXPECT_TRUE(rootGone);
    EXPECT_EQ(menu.LevelWindow(1), nullptr);
  }
}

TEST_F(MenuTest, AHandlerMayOpenAWindowAndTheMenuAgain) {
  Build();
  HWND dialog = nullptr;
  bool openInHandler = true;
  menu.SetCommandHandler([&](int, int) {
    openInHandler = menu.IsOpen();
    // What a confirmation box does: a window of its own takes the activation and runs its
    // messages; then the menu opens again.
    dialog = MakeTopLevel(120, 80, L"VoruMenuTestDialog");
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);
    // Lets the messages caused by the change of activation be handled before the menu opens again,
    // so none of them can close the new one.
    PumpPending();
    // Popup() is called while the click on the old menu is still being processed. What the menu
    // does after the handler returns must leave this new menu alone.
    menu.Popup(1, owner, 150, 150);
  });
  ASSERT_TRUE(Open());
  FadeIn(1);
  Hover(1, kDetailsItem);
  Press(1, Centre(1, kDetailsItem));
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(openInHandler);
  EXPECT_TRUE(menu.IsOpen()) << "the handler opened it again";
  // The first menu was opened at x 100, so 150 shows that this is the one the handler opened.
  EXPECT_EQ(WindowRect(menu.LevelWindow(1)).x, 150);
  EXPECT_EQ(GetFocus(), menu.LevelWindow(1));
  menu.Close();
  DestroyWindow(dialog);
}

// Sends releases without a press. Each case hovers one item and releases somewhere that must
// choose nothing, leaving the menu open and the highlight in place.
TEST_F(MenuTest, AReleaseOffTheHighlightedItemChoosesNothing) {
  Build();
  struct Case {
    const char* name;
    int hover;
    LPARAM at;
  };
  ASSERT_TRUE(Open());
  // The rectangle of the first item gives the shadow points around it: x 2 lies in the left margin
  // of 5, and y 6 - 1 = 5 is just above the item.
  const UiRect first = menu.ItemRect(1, kOpenItem);
  const int middleX = first.x + first.width / 2;
  const Case cases[] = {
      {"separator", kOpenItem, Centre(1, kSeparatorItem)},
      {"disabled item", kOpenItem, Centre(1, kDeleteItem)},
      {"left shadow", kOpenItem, MAKELPARAM(2, first.y + 5)},
      {"right shadow", kOpenItem, MAKELPARAM(menu.LevelWidth(1) - 3, first.y + 5)},
      {"above the first item", kOpenItem, MAKELPARAM(middleX, first.y - 1)},
      {"another item than the highlighted", kOpenItem, Centre(1, kDetailsItem)},
      {"an item with a submenu", kOpenWithItem, Centre(1, kOpenWithItem)},
  };
  FadeIn(1);
  // All cases share one open menu. This works because none of them may close it, which each round
  // checks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hover(1, c.hover);
    Mouse(1, WM_LBUTTONUP, c.at);
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(menu.IsOpen());
    EXPECT_EQ(menu.HotItem(1), c.hover);
  }
}

TEST_F(MenuTest, TheDrawnRectangleIsTheHitRectangle) {
  Build();
  ASSERT_TRUE(Open());
  FadeIn(1);
  const UiRect first = menu.ItemRect(1, kOpenItem);
  const UiRect last = menu.ItemRect(1, kDetailsItem);
  const int x = first.x + 40;
  // The item starts at y 6, so row 5 is already outside it although it lies below the top margin
  // of 4.
  Mouse(1, WM_MOUSEMOVE, MAKELPARAM(x, first.y - 1));
  EXPECT_EQ(menu.HotItem(1), 0) << "the row above the drawn item";
  // Rows 6 to 27 belong to the first item. Row 28 is the first of the next one.
  Mouse(1, WM_MOUSEMOVE, MAKELPARAM(x, Bottom(first) - 1));
  EXPECT_EQ(menu.HotItem(1), kOpenItem) << "the drawn item's last row";
  Mouse(1, WM_MOUSEMOVE, MAKELPARAM(x, Bottom(last) - 1));
  EXPECT_EQ(menu.HotItem(1), kDetailsItem);
  // x 6 is one pixel left of the item. This move and the one below the last item keep the old
  // highlight, as a separator does.
  Mouse(1, WM_MOUSEMOVE, MAKELPARAM(first.x - 1, last.y + 5));
  Mouse(1, WM_MOUSEMOVE, MAKELPARAM(x, Bottom(last)));
  EXPECT_EQ(menu.HotItem(1), kDetailsItem) << "below the last item is the shadow";
  Mouse(1, WM_MOUSEMOVE, MAKELPARAM(first.x, first.y));
  EXPECT_EQ(menu.HotItem(1), kOpenItem) << "the drawn item's top-left pixel";
}

TEST_F(MenuTest, KeysActOnTheFirstEnabledMatchOnce) {
  ASSERT_EQ(menu.AddLevel(), 1);
  ASSERT_TRUE(menu.AddItem(1, {}, "甲", {}, 0, 0, 'A'));
  ASSERT_TRUE(menu.AddItem(1, {}, "乙", {}, 0, 0, 'A'));
  ASSERT_TRUE(menu.AddItem(1, {}, "丙", {}, 0, 1, 'B'));
  ASSERT_TRUE(menu.AddItem(1, {}, "丁", {}, 0, 1, 'C'));
  ASSERT_TRUE(menu.AddItem(1, {}, "戊", {}, 0, 0, 'C'));
  // The recorded menuWasOpen is fixed at false here, since these cases are about which item a key
  // picks.
  menu.SetCommandHandler([&](int level, int item) { chosen.push_back({0, level, item, false}); });
  struct Case {
    int key;
    std::vector<Chosen> expected;
  };
  // 'B' has just a disabled match and 'Z' none, so the menu stays open after both. 'A' must call
  // the handler once, for item 1, though item 2 has the same key. 'C' passes over the disabled
  // item 4 and picks item 5.
  for (const Case& c : {Case{'B', {}}, Case{'Z', {}}, Case{'A', {{0, 1, 1, false}}},
                        Case{'C', {{0, 1, 5, false}}}}) {
    SCOPED_TRACE(c.key);
    chosen.clear();
    // The menu is opened again only after a choice has closed it. 'B', 'Z' and 'A' are sent to the
    // same open menu.
    if (!menu.IsOpen()) {
      ASSERT_TRUE(Open());
    }
    Key(1, c.key);
    EXPECT_EQ(chosen, c.expected);
    EXPECT_EQ(menu.IsOpen(), c.expected.empty());
    if (menu.IsOpen()) {
      EXPECT_EQ(menu.HotItem(1), 0) << "a disabled match is not highlighted";
    }
  }
}

TEST_F(MenuTest, AModifierCountsOnlyWhileItsKeyIsHeldDown) {
  ASSERT_EQ(menu.AddLevel(), 1);
  ASSERT_TRUE(menu.AddItem(1, {}, "复制", {}, 0, 0, 'C', kMenuModifierCtrl));
  ASSERT_TRUE(menu.AddItem(1, {}, "粘贴", {}, 0, 0, 'V', kMenuModifierShift));
  menu.SetCommandHandler([&](int level, int item) { chosen.push_back({0, level, item, false}); });
  struct Case {
    const char* name;
    int key;
    int modifierKey;
    BYTE state;
    int expectedItem;  // 0: nothing
  };
  // Item 1 needs Ctrl and item 2 needs Shift. The cases try each key with the modifier up,
  // toggled, replaced by the other one, and held. A toggled key has just the low bit set, which
  // must not count as held.
  const Case cases[] = {
      {"C alone", 'C', VK_CONTROL, 0, 0},
      {"C with Ctrl only toggled", 'C', VK_CONTROL, 0x01, 0},
      {"C with Shift held", 'C', VK_SHIFT, 0x80, 0},
      {"V with Shift only toggled", 'V', VK_SHIFT, 0x01, 0},
      {"V with Ctrl held", 'V', VK_CONTROL, 0x80, 0},
      {"C with Ctrl held", 'C', VK_CONTROL, 0x80, 1},
      {"V with Shift held", 'V', VK_SHIFT, 0x80, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chosen.clear();
    // Clears the modifier of the case before, so that each case has one modifier key at most.
    ReleaseKeys();
    // Set before Key(), because the menu reads the key state while that message is being handled.
    SetKey(c.modifierKey, c.state);
    if (!menu.IsOpen()) {
      ASSERT_TRUE(Open());
    }
    Key(1, c.key);
    if (c.expectedItem)
      EXPECT_EQ(chosen, (std::vector<Chosen>{{0, 1, c.expectedItem, false}}));
    else
      EXPECT_TRUE(chosen.empty());
  }
}

TEST_F(MenuTest, ArrowKeysMoveOverEnabledItemsAndOpenAndCloseSubmenus) {
  Build();
  ASSERT_TRUE(Open());
  std::vector<int> path;
  // From no highlight the four Downs give items 1, 2, 5 and again 1: 3 is a separator and 4 is
  // disabled, and after 5 comes the first item. The two Ups then wrap back to 5 and go on to 2.
  for (int key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_UP, VK_UP}) {
    Key(1, key);
    path.push_back(menu.HotItem(1));
  }
  // Separator and disabled item skipped, wrapping at both ends.
  EXPECT_EQ(path, (std::vector<int>{kOpenItem, kOpenWithItem, kDetailsItem, kOpenItem, kDetailsItem,
                                    kOpenWithItem}));
  // The highlight is on item 2, which has the submenu, so Right opens level 2.
  Key(1, VK_RIGHT);
  HWND child = menu.LevelWindow(2);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(menu.HotItem(2), 1);
  Key(2, VK_DOWN);
  EXPECT_EQ(menu.HotItem(2), 2);
  Key(2, VK_LEFT);
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(GetFocus(), menu.LevelWindow(1));
  EXPECT_EQ(menu.HotItem(1), kOpenWithItem);
  Key(1, VK_LEFT);
  EXPECT_TRUE(menu.IsOpen()) << "Left on the root does nothing";
  Key(1, VK_RETURN);
  ASSERT_NE(menu.LevelWindow(2), nullptr) << "Enter opens a submenu";
  // Enter acts on the first item, highlighted when the submenu opened, and this one has no
  // submenu, so it is chosen.
  Key(2, VK_RETURN);
  EXPECT_EQ(chosen, (std::vector<Chosen>{{0, 2, 1, false}}));
  EXPECT_FALSE(menu.IsOpen());
}

TEST_F(MenuTest, EscapeClosesTheLevelItIsPressedInThenTheMenu) {
  ASSERT_NO_FATAL_FAILURE(OpenWithSubmenu());
  HWND root = rootWindow;
  HWND child = childWindow;
  // Sent to the submenu's window, as the focus would do it. It closes that level alone and the
  // focus goes back to the root.
  Key(2, VK_ESCAPE);
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(menu.LevelWindow(2), nullptr);
  EXPECT_EQ(menu.OpenChild(1), 0);
  EXPECT_TRUE(menu.IsOpen());
  EXPECT_EQ(GetFocus(), root);
  Key(1, VK_ESCAPE);
  EXPECT_FALSE(IsWindow(root));
  EXPECT_FALSE(menu.IsOpen());
  EXPECT_TRUE(chosen.empty());
}

TEST_F(MenuTest, TheFocusGoingElsewhereClosesTheMenuExceptToItsOwnLevelsAndPopups) {
  Build();
  // CreateWindowExW fails for an unregistered class, so all three are registered before the loop.
  RegisterPopupClass(kTooltipClass);
  RegisterPopupClass(L"Qsi_Combine");
  RegisterPopupClass(L"VoruMenuTestOther");
  struct Case {
    const wchar_t* className;
    bool staysOpen;
  };
  ASSERT_TRUE(Open());
  // The menu is opened once for all cases, so the class that closes it has to come last.
  for (const Case& c :
       {Case{kTooltipClass, true}, Case{L"Qsi_Combine", true}, Case{L"VoruMenuTestOther", false}}) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.className)));
    // Gives the focus back to the menu after the window of the case before took it, so that each
    // case starts from the same state.
    SetForegroundWindow(menu.LevelWindow(1));
    ASSERT_EQ(GetFocus(), menu.LevelWindow(1));
    HWND other = CreateWindowExW(0, c.className, L"", WS_POPUP | WS_VISIBLE, 500, 500, 40, 40,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SetForegroundWindow(other);
    EXPECT_EQ(GetFocus(), other);
    // The change of focus is delivered to the menu's window during SetForegroundWindow, so the
    // result can be read without pumping.
    EXPECT_EQ(menu.IsOpen(), c.staysOpen);
    DestroyWindow(other);
  }
}

TEST_F(MenuTest, StaysOpenWhileItsOwnSubmenuTakesTheFocus) {
  Build();
  ASSERT_TRUE(Open());
  FadeIn(1);
  Hover(1, kOpenWithItem);
  Tick(1, kMenuSubmenuTimer);
  HWND root = menu.LevelWindow(1);
  HWND child = menu.LevelWindow(2);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetFocus(), child);
  EXPECT_TRUE(IsWindowVisible(root));
  // Back on the root, another item: the submenu closes and the root has the keyboard again.
  Hover(1, kDetailsItem);
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(GetFocus(), root);
  EXPECT_TRUE(menu.IsOpen());
}

TEST_F(MenuTest, APopupAtTheBottomRightCornerStaysInsideTheWorkArea) {
  Build();
  const UiRect area = WorkAreaAt({0, 0});
  // The last pixel of the work area leaves no room to the right or below, so the menu must open to
  // the left of and above the point.
  ASSERT_TRUE(Open(Right(area) - 1, Bottom(area) - 1));
  const UiRect root = WindowRect(menu.LevelWindow(1));
  EXPECT_EQ(Right(root), Right(area) - 1) << "flipped left of the point";
  EXPECT_EQ(Bottom(root), Bottom(area) - 1) << "flipped above the point";
  EXPECT_EQ(root.height, menu.LevelHeight(1));
  Key(1, 'H');
  ASSERT_NE(menu.LevelWindow(2), nullptr);
  const UiRect child = WindowRect(menu.LevelWindow(2));
  // Mirrors the usual placement: the submenu again overlaps the root by its left margin of 5, now
  // on the other side.
  EXPECT_EQ(Right(child), root.x + menu.Margins().left) << "on the root's left";
  EXPECT_GE(child.x, area.x);
  EXPECT_GE(child.y, area.y);
  EXPECT_LE(Bottom(child), Bottom(area));
  // The method works out the same place as the window got, including the flip and any shift to
  // stay inside the area.
  EXPECT_EQ(menu.SubmenuPosition(1, kOpenWithItem), (UiPoint{child.x, child.y}));
}

TEST_F(MenuTest, AnItemAddedAtAPositionTakesThatPlace) {
  ASSERT_EQ(menu.AddLevel(), 1);
  for (const char* text : {"甲", "乙", "丙"}) ASSERT_TRUE(menu.AddItem(1, {}, text));
  // Positions count from 1 and the new item goes in front of the one there: the level becomes 甲,
  // 新, 乙, 丙.
  ASSERT_TRUE(menu.AddItem(1, 2, "新"));
  ASSERT_TRUE(menu.AddItem(1, 1, ""));
  // Position 0, like the 99 below it, is outside the level and appends the item instead of
  // failing.
  ASSERT_TRUE(menu.AddItem(1, 0, "零"));
  ASSERT_TRUE(menu.AddItem(1, 99, "末"));
  std::vector<std::string> texts;
  std::vector<int> tops;
  for (int i = 1; i <= menu.ItemCount(1); ++i) {
    texts.push_back(menu.ItemText(1, i));
    tops.push_back(menu.ItemRect(1, i).y);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"", "甲", "新", "乙", "丙", "零", "末"}));
  // The separator at y 6 is 7 pixels high, so the next item starts at 13. From there each item
  // adds 22.
  EXPECT_EQ(tops, (std::vector<int>{6, 13, 35, 57, 79, 101, 123}));
  // Removes 新 at y 35. The items after it move up, so 乙 takes both its number and its place.
  EXPECT_TRUE(menu.DeleteItem(1, 3));
  EXPECT_EQ(menu.ItemText(1, 3), "乙");
  EXPECT_EQ(menu.ItemRect(1, 3).y, 35);
}

TEST_F(MenuTest, DeletingALevelRenumbersTheReferencesToLaterLevels) {
  // All four levels exist before the items are added, because the items refer to levels further
  // on.
  for (int i = 1; i <= 4; ++i) ASSERT_EQ(menu.AddLevel(), i);
  ASSERT_TRUE(menu.AddItem(1, {}, "到三", {}, 3));
  ASSERT_TRUE(menu.AddItem(1, {}, "到二", {}, 2));
  ASSERT_TRUE(menu.AddItem(2, {}, "到四", {}, 4));
  ASSERT_TRUE(menu.AddItem(3, {}, "到四", {}, 4));
  ASSERT_TRUE(menu.AddItem(4, {}, "末"));
  // Levels 3 and 4 become 2 and 3. References to them drop by one, and a reference to the deleted
  // level becomes 0, which means no submenu.
  ASSERT_TRUE(menu.DeleteLevel(2));
  EXPECT_EQ(menu.LevelCount(), 3);
  EXPECT_EQ(menu.ItemSubmenu(1, 1), 2) << "old level 3";
  EXPECT_EQ(menu.ItemSubmenu(1, 2), 0) << "the deleted level";
  EXPECT_EQ(menu.ItemSubmenu(2, 1), 3) << "old level 4";
  EXPECT_EQ(menu.ItemText(3, 1), "末");

  // The renumbered reference opens the right level.
  ASSERT_TRUE(Open());
  // Down highlights the first item, whose reference was changed from 3 to 2, and Right then opens
  // it.
  Key(1, VK_DOWN);
  Key(1, VK_RIGHT);
  ASSERT_NE(menu.LevelWindow(2), nullptr);
  EXPECT_EQ(menu.ItemText(2, 1), "到四");
  // Shown levels refuse to change.
  EXPECT_FALSE(menu.DeleteLevel(1));
  EXPECT_FALSE(menu.DeleteLevel(2));
  EXPECT_FALSE(menu.DeleteItem(1, 1));
  // Returns nothing, so the refusal shows in the item count, which stays at 1.
  menu.ClearLevel(2);
  EXPECT_EQ(menu.ItemCount(2), 1);
  menu.Close();
  // Allowed once the menu is closed. Old level 4 is now level 3, and the item that referred to it
  // loses its submenu.
  EXPECT_TRUE(menu.DeleteLevel(3));
  EXPECT_EQ(menu.ItemSubmenu(2, 1), 0);
  menu.ClearLevel(2);
  EXPECT_EQ(menu.ItemCount(2), 0);
}

TEST_F(MenuTest, ChangingATextWidensTheLevelAsAddingDoes) {
  ASSERT_EQ(menu.AddLevel(), 1);
  ASSERT_TRUE(menu.AddItem(1, {}, "短"));
  ASSERT_TRUE(menu.AddItem(1, {}, ""));
  EXPECT_EQ(menu.LevelWidth(1), 140);
  const std::string longText = "一个很长很长很长很长很长的菜单项";
  EXPECT_EQ(menu.ItemText(1, 1, longText), longText);
  const int wide = menu.LevelWidth(1);
  EXPECT_GT(wide, 200);
  // A second menu gets the same text through AddItem(), to compare the two ways of reaching a
  // width.
  UiMenu added;
  added.AddLevel();
  added.AddItem(1, {}, longText);
  EXPECT_EQ(wide, added.LevelWidth(1));
  // A separator given a text becomes an item of full height.
  EXPECT_EQ(menu.ItemText(1, 2, "下"), "下");
  // A separator is 7 pixels high; with a text the item has the usual 22.
  EXPECT_EQ(menu.ItemRect(1, 2).height, 22);
}

TEST_F(MenuTest, EachLevelFadesByItself) {
  Build();
  ASSERT_TRUE(Open());
  Tick(1, kMenuFadeTimer);
  Tick(1, kMenuFadeTimer);
  // The root is at 2 x 51 = 102. Opening the submenu must neither finish nor stop the root's fade.
  Key(1, 'H');  // during the root's fade
  ASSERT_NE(menu.LevelWindow(2), nullptr);
  EXPECT_EQ(menu.LevelAlpha(1), 102);
  EXPECT_EQ(menu.LevelAlpha(2), 0);
  // Three more ticks bring the root from 102 to 255, while level 2 stays at 0 because it has had
  // no tick of its own.
  for (int expected : {153, 204, 255}) {
    Tick(1, kMenuFadeTimer);
    EXPECT_EQ(menu.LevelAlpha(1), expected);
  }
  EXPECT_FALSE(KillTimer(menu.LevelWindow(1), kMenuFadeTimer));
  EXPECT_EQ(menu.LevelAlpha(2), 0);
  for (int expected : {51, 102, 153, 204, 255}) {
    Tick(2, kMenuFadeTimer);
    EXPECT_EQ(menu.LevelAlpha(2), expected);
  }
  EXPECT_EQ(menu.LevelAlpha(1), 255);
}

TEST_F(MenuTest, OnlyThePendingSubmenuOpensAndOnlyFromItsOwnLevel) {
  for (int i = 1; i <= 4; ++i) ASSERT_EQ(menu.AddLevel(), i);
  ASSERT_TRUE(menu.AddItem(1, {}, "甲", {}, 2));
  ASSERT_TRUE(menu.AddItem(1, {}, "乙", {}, 3));
  ASSERT_TRUE(menu.AddItem(2, {}, "子", {}, 4));
  ASSERT_TRUE(menu.AddItem(2, {}, "丑"));
  ASSERT_TRUE(menu.AddItem(3, {}, "寅"));
  ASSERT_TRUE(menu.AddItem(4, {}, "卯"));
  ASSERT_TRUE(Open());
  FadeIn(1);
  // Two hovers before any tick. The second must replace the pending level 2 with 3, so that the
  // tick below opens one submenu and not both.
  Hover(1, 1);
  Hover(1, 2);
  EXPECT_EQ(menu.PendingSubmenu(), 3) << "the later hover replaces the pending submenu";
  Tick(1, kMenuSubmenuTimer);
  EXPECT_NE(menu.LevelWindow(3), nullptr);
  EXPECT_EQ(menu.LevelWindow(2), nullptr);

  // Hovering another item closes the open submenu at once. The new one waits for its tick.
  Hover(1, 1);
  EXPECT_EQ(menu.LevelWindow(3), nullptr);
  Tick(1, kMenuSubmenuTimer);
  ASSERT_NE(menu.LevelWindow(2), nullptr);
  // Each level has to reach full alpha before its own items react to the pointer.
  FadeIn(2);
  Hover(2, 1);
  EXPECT_EQ(menu.PendingSubmenu(), 4);
  // A tick on another level's window opens nothing and leaves the pending one.
  Tick(1, kMenuSubmenuTimer);
  EXPECT_EQ(menu.LevelWindow(4), nullptr);
  EXPECT_EQ(menu.OpenChild(1), 2);
  EXPECT_EQ(menu.PendingSubmenu(), 4);
  Tick(2, kMenuSubmenuTimer);
  ASSERT_NE(menu.LevelWindow(4), nullptr);
  EXPECT_EQ(menu.OpenChild(2), 4);

  // Moving to another item cancels what was pending.
  Hover(2, 2);
  EXPECT_EQ(menu.LevelWindow(4), nullptr);
  Hover(2, 1);
  // Item 2 of this level has no submenu, so moving to it leaves nothing pending and the tick below
  // opens nothing.
  Hover(2, 2);
  EXPECT_EQ(menu.PendingSubmenu(), 0);
  Tick(2, kMenuSubmenuTimer);
  EXPECT_EQ(menu.LevelWindow(4), nullptr);
}

TEST_F(MenuTest, ResetAndDestructionCloseAnOpenMenu) {
  ASSERT_NO_FATAL_FAILURE(OpenWithSubmenu());
  // Closes the open windows and removes all levels, but the default skin's margins are still there
  // for the level added next.
  menu.ResetMenu();
  EXPECT_FALSE(IsWindow(rootWindow));
  EXPECT_FALSE(IsWindow(childWindow));
  EXPECT_EQ(menu.LevelCount(), 0);
  EXPECT_FALSE(menu.IsOpen());
  EXPECT_EQ(menu.OwnerWindow(), nullptr);
  EXPECT_EQ(menu.AddLevel(), 1);
  EXPECT_EQ(menu.Margins(), (MenuMargins{5, 4, 10, 9}));

  // Destroyed in the middle of its fade and with a submenu pending: nothing is left running.
  auto own = std::make_unique<UiMenu>();
  // The fixture's helpers act on the member menu, so this one is driven with messages of its own.
  own->AddLevel();
  own->AddLevel();
  own->AddItem(1, {}, "甲", {}, 2);
  own->AddItem(2, {}, "乙");
  ASSERT_TRUE(own->Popup(1, owner, 100, 100));
  HWND window = own->LevelWindow(1);
  for (int i = 0; i < 5; ++i) SendMessageW(window, WM_TIMER, kMenuFadeTimer, 0);
  // The point (50, 15) lies in the first item, which covers rows 6 to 27. Its submenu becomes
  // pending and is still waiting when the menu is destroyed.
  SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(50, 15));
  ASSERT_EQ(own->PendingSubmenu(), 2);
  own.reset();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(PumpPending());  // a stale tick of the pending submenu finds nothing to open
}

TEST_F(MenuTest, AnOwnerClosingTakesTheOpenMenuDown) {
  ASSERT_NO_FATAL_FAILURE(OpenWithSubmenu());
  HWND root = rootWindow;
  HWND child = childWindow;
  // Windows destroys the windows owned by a window together with it, so the levels go without
  // Close() being called. The menu must notice this and drop their handles.
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(root));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(menu.LevelWindow(1), nullptr);
  EXPECT_EQ(menu.LevelWindow(2), nullptr);
  EXPECT_FALSE(menu.IsOpen());
  EXPECT_TRUE(PumpPending());
  // Closing a menu whose windows are already gone does nothing.
  menu.Close();
  EXPECT_FALSE(menu.Popup(1, owner, 100, 100)) << "no owner window";
  EXPECT_TRUE(chosen.empty());
}

TEST_F(MenuTest, InvalidNumbersAndCallsOnAnEmptyMenuAreIgnored) {
  // Before any level.
  EXPECT_EQ(menu.ItemCount(1), 0);
  EXPECT_EQ(menu.LevelWidth(1), 0);
  EXPECT_EQ(menu.LevelHeight(1), 0);
  // On a missing item a setter stores nothing and returns the empty value of its type, not the
  // value it was given.
  EXPECT_EQ(menu.ItemText(1, 1, "x"), "");
  EXPECT_TRUE(menu.ItemIcon(1, 1, strip).empty());
  EXPECT_EQ(menu.ItemDisabled(1, 1, 1), 0);
  EXPECT_EQ(menu.ItemKey(1, 1, 'A'), 0);
  EXPECT_EQ(menu.ItemModifier(1, 1, 1), 0);
  EXPECT_FALSE(menu.DeleteLevel(1));
  EXPECT_FALSE(menu.DeleteItem(1, 1));
  EXPECT_FALSE(menu.AddItem(1, {}, "x"));
  EXPECT_FALSE(menu.Popup(1, owner, 0, 0));
  EXPECT_FALSE(menu.ShowLevel(1, owner, 0, 0));
  EXPECT_EQ(menu.SubmenuPosition(1, 1), (UiPoint{}));
  EXPECT_EQ(menu.LevelOfWindow(owner), 0);
  EXPECT_EQ(menu.LevelCanvas(1), nullptr);
  menu.ClearLevel(1);
  menu.CloseSubmenus(1);
  menu.DrawMenuItem(1, 1, 1);
  menu.Close();

  // With levels: numbers outside them, and submenus that are not later levels.
  ASSERT_EQ(menu.AddLevel(), 1);
  ASSERT_EQ(menu.AddLevel(), 2);
  EXPECT_FALSE(menu.Popup(1, owner, 0, 0)) << "an empty level";
  // A submenu must be a later level than the one the item is in. Level 1 may therefore refer to
  // neither itself nor a negative number, and level 2 not to level 1, which keeps the levels from
  // forming a loop.
  EXPECT_FALSE(menu.AddItem(1, {}, "x", {}, 1));
  EXPECT_FALSE(menu.AddItem(2, {}, "x", {}, 1));
  EXPECT_FALSE(menu.AddItem(1, {}, "x", {}, -3));
  EXPECT_FALSE(menu.AddItem(3, {}, "x"));
  EXPECT_FALSE(menu.AddItem(0, {}, "x"));
  ASSERT_TRUE(menu.AddItem(1, {}, "甲", {}, 2));
  // The bytes are accepted though they are no picture. They matter when the item is drawn, further
  // down.
  ASSERT_TRUE(menu.AddItem(1, {}, "乙", std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(menu.ItemCount(0), 0);
  EXPECT_EQ(menu.ItemCount(3), 0);
  // The level has two items, so 3 is the first number past the end, while 0 and -1 lie before the
  // first.
  for (int item : {0, 3, -1}) {
    SCOPED_TRACE(item);
    EXPECT_EQ(menu.ItemText(1, item, "y"), "");
    EXPECT_EQ(menu.ItemDisabled(1, item, 1), 0);
    EXPECT_EQ(menu.ItemKey(1, item, 'K'), 0);
    EXPECT_EQ(menu.ItemSubmenu(1, item), 0);
    EXPECT_EQ(menu.ItemRect(1, item), (UiRect{}));
    EXPECT_FALSE(menu.DeleteItem(1, item));
  }
  // None of the refused calls above added or removed an item.
  EXPECT_EQ(menu.ItemCount(1), 2);
  EXPECT_FALSE(menu.Popup(0, owner, 0, 0));
  EXPECT_FALSE(menu.Popup(2, owner, 0, 0)) << "level 2 is still empty";
  EXPECT_FALSE(menu.Popup(1, reinterpret_cast<HWND>(0x7FFF0), 0, 0)) << "no such owner";

  // Open: a picture that does not decode is skipped and its text is still drawn.
  ASSERT_TRUE(Open());
  FadeIn(1);
  EXPECT_GT(CountPixels(*menu.LevelCanvas(1), menu.ItemRect(1, 2), IsDark), 10);
  // Item 9 does not exist and level 2 is not shown; drawing either must leave the open menu as it
  // is.
  menu.DrawMenuItem(1, 9, 1);
  menu.DrawMenuItem(2, 1, 1);
  EXPECT_EQ(menu.SubmenuPosition(1, 2), (UiPoint{})) << "no submenu";
  EXPECT_EQ(menu.SubmenuPosition(2, 1), (UiPoint{})) << "level 2 is not shown";
  EXPECT_TRUE(menu.IsOpen());
}

// A skin strip: frame 1 is a white nine-patch body inside a transparent margin (left 3, top 2,
// right 4, bottom 6) on a 20 x 30 frame, frame 2 a solid green highlight; then any further
// frames.
UiImage SkinStrip(int frames) {
  // The frames are 20 pixels wide with one marker column between them.
  constexpr int kFrame = 20;
  constexpr int kHeight = 30;
  // One frame is 20 pixels wide and two are 20 + 21 = 41.
  const int width = kFrame + (frames - 1) * (kFrame + 1);
  UiImage image = NewBitmap(width, kHeight);
  auto set = [&](int x, int y, Argb colour) {
    Gdiplus::DllExports::GdipBitmapSetPixel(static_cast<Gdiplus::GpBitmap*>(image.get()), x, y,
                                            colour);
  };
  // The white body covers columns 3 to 15 and rows 2 to 23. That leaves 20 - 16 = 4 columns on the
  // right and 30 - 24 = 6 rows below.
  for (int y = 2; y < kHeight - 6; ++y)
    for (int x = 3; x < kFrame - 4; ++x) set(x, y, 0xFFFFFFFF);
  // Nine-patch guides off the middle row and column, so the margins keep their size.
  for (int x : {12, 14}) {
    set(x, 0, kNinePatchGuide);
    set(x, kHeight - 1, kNinePatchGuide);
  }
  for (int y : {8, 10}) {
    set(0, y, kNinePatchGuide);
    set(kFrame - 1, y, kNinePatchGuide);
  }
  for (int f = 1; f < frames; ++f) {
    // For the second frame the marker column is 1 x 21 - 1 = 20 and the frame itself covers
    // columns 21 to 40.
    const int marker = f * (kFrame + 1) - 1;
    set(marker, 0, kStripMarker);
    set(marker, kHeight - 1, kStripMarker);
    for (int y = 0; y < kHeight; ++y)
      for (int x = marker + 1; x < marker + 1 + kFrame; ++x) set(x, y, 0xFF20A040);
  }
  return image;
}

TEST_F(MenuTest, SetSkinMeasuresItsMarginsAndRefusesAStripWithoutAHighlight) {
  ASSERT_EQ(menu.AddLevel(), 1);
  ASSERT_TRUE(menu.AddItem(1, {}, "甲"));
  ASSERT_TRUE(menu.AddItem(1, {}, "乙"));
  // Open on purpose, so that SetSkin() has a shown menu to close.
  ASSERT_TRUE(Open());
  ASSERT_TRUE(menu.SetSkin(SkinStrip(2)));
  EXPECT_FALSE(menu.IsOpen()) << "the open menu closes rather than mix two skins";
  EXPECT_EQ(menu.Margins(), (MenuMargins{3, 2, 4, 6}));
  // The new top and bottom margins, two gaps of 2 and two items of 22 make 56. The items keep
  // their height and move with the margins.
  EXPECT_EQ(menu.LevelHeight(1), 2 + 6 + 4 + 44);
  EXPECT_EQ(menu.ItemRect(1, 1), (UiRect{5, 4, 140 - 3 - 4 - 4, 22}));

  // One frame has no highlight, and an empty image has no frames at all. After either refusal the
  // skin set before stays in use.
  EXPECT_FALSE(menu.SetSkin(SkinStrip(1)));
  EXPECT_FALSE(menu.SetSkin(UiImage{}));
  EXPECT_EQ(menu.Margins(), (MenuMargins{3, 2, 4, 6}));

  ASSERT_TRUE(Open());
  FadeIn(1);
  const UiCanvas& canvas = *menu.LevelCanvas(1);
  const UiRect item = menu.ItemRect(1, 2);
  EXPECT_EQ(AlphaOf(canvas.PixelAt(1, 10)), 0) << "the margin";
  // Close to the item's right edge and clear of its text: the item ends at 5 + 129 = 134, so the
  // probe is at x 131.
  const int probeX = Right(item) - 3;
  EXPECT_TRUE(Near(canvas.PixelAt(probeX, item.y + 2), 0xFFFFFFFF, 4));
  Hover(1, 2);
  EXPECT_TRUE(Near(canvas.PixelAt(probeX, item.y + 2), 0xFF20A040, 4)) << "frame 2";
}

// The scene around a menu as the eye sees it: a desktop colour, a window and the menu levels
// blended over it with their per-pixel alpha (a virtual display without a compositor shows
// the soft shadows black). Written as raw RGBA rows, top row first.
bool WriteScene(const std::string& path, UiSize size, HWND window, const UiCanvas& windowPixels,
                const std::vector<std::pair<HWND, const UiCanvas*>>& levels) {
  UiCanvas scene;
  if (!scene.Create(size.width, size.height)) return false;
  // An opaque desktop colour, so that the soft shadows have something to darken.
  scene.Clear(0xFF3B6E9E);
  // The scene's origin is the screen's origin, so the windows land where they are on the screen.
  // The size passed in must reach past them to show them whole.
  auto blend = [&](HWND w, const UiCanvas& pixels) {
    const UiRect r = WindowRect(w);
    Blend(scene.GetDC(), r.x, r.y, pixels.Width(), pixels.Height(), pixels.GetDC(), 0, 0,
          pixels.Width(), pixels.Height(), 255, true);
  };
  blend(window, windowPixels);
  // Drawn in the order given. The root has to come before its submenu, because the submenu
  // overlaps it.
  for (const auto& [w, pixels] : levels) blend(w, *pixels);
  // Binary mode matters on Windows, where text mode would put an extra byte before each byte of
  // value 10.
  std::ofstream out(path, std::ios::binary);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const Argb p = scene.PixelAt(x, y);
      // An Argb value has alpha in its top byte, while the file wants red first and alpha last.
      const char rgba[4] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8),
                            static_cast<char>(p), static_cast<char>(p >> 24)};
      out.write(rgba, 4);
    }
  }
  // False when the file could not be opened or a write failed.
  return static_cast<bool>(out);
}

// The menu the lead looks at: icons, a separator, a disabled item, keys and an open submenu,
// over a skinned window, in the program's text style. With VORU_MENU_RGBA set the scene is
// written there (620 x 440); with VORU_MENU_HOLD_MS it stays on screen that long, so that the
// virtual display can be photographed (import -window root).
TEST_F(MenuTest, AShowcaseMenuWithEveryKindOfItem) {
  // This test needs a visible, skinned owner, so it makes its own window and leaves the fixture's
  // hidden one unused.
  HWND backdrop = MakeTopLevel(520, 340, L"VoruMenuShowcase");
  ASSERT_NE(backdrop, nullptr);
  SetWindowPos(backdrop, nullptr, 40, 40, 520, 340, SWP_NOZORDER);
  SetWindowTextW(backdrop, L"岚舟桌面");
  UiWindow host;
  UiAttachOptions options;
  options.backColour = 0xFFE9EEF5;
  options.captionFlags = kCaptionIcon | kCaptionTitle | kCaptionClose;
  options.alpha = 255;
  ASSERT_TRUE(host.Attach(backdrop, options));
  // Shown without activation, so that the menu opened later takes the focus from no other window
  // of the test.
  ShowWindow(backdrop, SW_SHOWNOACTIVATE);

  const std::vector<std::uint8_t> folder = FixtureBytes("menu_folder.png");
  ASSERT_FALSE(folder.empty());
  ASSERT_EQ(menu.AddLevel(), 1);
  ASSERT_EQ(menu.AddLevel(), 2);
  // Set before the items are added, since adding an item measures its text.
  menu.MenuStyle(MakeTextStyle("宋体", 14, 0, 0xFF000000, 2.0f, 0x640088FF, 0, kTextGlow));
  ASSERT_TRUE(menu.AddItem(1, {}, "打开(O)", folder, 0, 0, 'O'));
  ASSERT_TRUE(menu.AddItem(1, {}, "打开方式(H)", {}, 2, 0, 'H'));
  ASSERT_TRUE(menu.AddItem(1, {}, "打开文件位置(I)", {}, 0, 0, 'I'));
  ASSERT_TRUE(menu.AddItem(1, {}, ""));
  ASSERT_TRUE(menu.AddItem(1, {}, "删除(D)", {}, 0, 1, 'D'));
  ASSERT_TRUE(menu.AddItem(1, {}, "详细信息(R)", {}, 0, 0, 'R'));
  strip = FixtureBytes("menu_strip.png");
  ASSERT_TRUE(menu.AddItem(2, {}, "记事本(N)", strip, 0, 0, 'N'));
  ASSERT_TRUE(menu.AddItem(2, {}, "画图(P)", folder, 0, 0, 'P'));
  ASSERT_TRUE(menu.AddItem(2, {}, "复制路径", {}, 0, 0, 'C', kMenuModifierCtrl));

  ASSERT_TRUE(menu.Popup(1, backdrop, 120, 110));
  // Both levels are brought to full alpha in turn. The submenu is opened by its key in between, so
  // its fade starts after the root's has ended.
  FadeIn(1);
  Key(1, 'H');
  FadeIn(2);
  ASSERT_NE(menu.LevelWindow(2), nullptr);
  EXPECT_EQ(menu.HotItem(2), 1);
  const UiCanvas& root = *menu.LevelCanvas(1);
  const UiRect open = menu.ItemRect(1, 1);
  EXPECT_TRUE(Near(root.PixelAt(menu.Margins().left + 5 + 9, open.y + 3 + 11), 0xFFF4BD4F, 16))
      << "the folder icon";
  // The extra item before the separator makes the disabled one number 5 here, where Build() has it
  // as number 4.
  EXPECT_GT(CountPixels(root, menu.ItemRect(1, 5), IsMidGrey), 5) << "the disabled item";
  const UiRect parent = WindowRect(menu.LevelWindow(1));
  const UiRect child = WindowRect(menu.LevelWindow(2));
  EXPECT_EQ(child.x, Right(parent) - menu.Margins().left);

  if (const char* path = std::getenv("VORU_MENU_RGBA")) {
    EXPECT_TRUE(WriteScene(
        path, {620, 440}, backdrop, host.ComposeCanvas(),
        {{menu.LevelWindow(1), menu.LevelCanvas(1)}, {menu.LevelWindow(2), menu.LevelCanvas(2)}}));
  }
  // Unset in an ordinary run, which then goes straight on to the closing lines.
  if (const char* hold = std::getenv("VORU_MENU_HOLD_MS")) {  // time for a screen grab
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(std::atoi(hold));
    // Pumping instead of sleeping keeps the windows answering during the hold. The limit is a
    // second longer than the hold, so the condition ends the wait first.
    PumpUntil([&] { return GetTickCount64() >= end; }, "the end of the hold",
              std::atoi(hold) + 1000);
  }
  // The menu goes before the window that owns it, so it closes in the normal way.
  menu.Close();
  DestroyWindow(backdrop);
}

}  // namespace
}  // namespace voru
