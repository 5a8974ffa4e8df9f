// The toolkit on a display of 144 DPI (150 %): this program runs in a Wine prefix of its own
// whose LogPixels is 144 (cmake/wine-run-scaled prepares it), never in the shared one.
//
// A host grows its window by the scale and keeps its controls in units; what it composes has
// the display's pixels: a control's rectangle, a caption's ink and an icon's extent are 1.5
// times as large as at 96 DPI. WM_DPICHANGED moves the window to the suggested rectangle and
// draws everything again at the new scale.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "button_test_support.h"
#include "runtime/form.h"
#include "screen_pixels.h"
#include "ui/controls/icon_grid.h"
#include "ui/controls/label.h"
#include "ui/controls/menu.h"
#include "ui/controls/message_box.h"
#include "ui/core/tooltip.h"
#include "ui/text/combo.h"
#include "ui/draw/canvas.h"
#include "ui/draw/png_writer.h"
#include "ui/draw/text_draw.h"
#include "window_test_fixture.h"

namespace voru {
namespace {

using testing_support::HostFixture;
using testing_support::Options;
using testing_support::RecordingControl;
using testing_support::SolidBitmap;
using testing_support::WindowRect;

constexpr Argb kControlColour = 0xFF3060C0;

using testing_support::InkRows;

// How many pixels of one row of the canvas have exactly the colour.
int RunOf(const UiCanvas& canvas, int y, Argb colour) {
  int n = 0;
  for (int x = 0; x < canvas.PixelWidth(); ++x) n += canvas.PixelAt(x, y) == colour ? 1 : 0;
  return n;
}

class DisplayScale : public HostFixture {
 protected:
  void SetUp() override {
    // Without the prepared prefix every figure below would be the 96-DPI one.
    ASSERT_EQ(UiWindow::ScaleOf(nullptr), 1.5f) << "the test prefix is not at 144 DPI";
  }
  // The control's rectangle in units covers exactly its pixels at `scale` in what the host
  // composed: its corners inside, the pixels just outside not.
  void ExpectCovered(const UiControl& control, float scale) {
    const UiCanvas& composed = host.ComposeCanvas();
    const UiPoint o = control.HostOrigin();
    const int left = static_cast<int>(std::ceil(o.x * scale));
    const int top = static_cast<int>(std::ceil(o.y * scale));
    const int right = static_cast<int>((o.x + control.Bounds().width) * scale) - 1;
    const int bottom = static_cast<int>((o.y + control.Bounds().height) * scale) - 1;
    for (const auto& [x, y] : {std::pair{left, top}, {right, top}, {left, bottom}, {right, bottom}})
      EXPECT_EQ(composed.PixelAt(x, y), kControlColour) << x << "," << y;
    for (const auto& [x, y] :
         {std::pair{left - 2, top}, {right + 2, top}, {left, top - 2}, {left, bottom + 2}})
      EXPECT_NE(composed.PixelAt(x, y), kControlColour) << x << "," << y;
  }
  // A press at the pixel of the unit (10, 10) inside the control reaches it as (10, 10).
  void ExpectPressLandsInUnits(RecordingControl& control, float scale) {
    const UiPoint o = control.HostOrigin();
    const LPARAM at = MAKELPARAM(static_cast<int>(std::ceil((o.x + 10) * scale)),
                                 static_cast<int>(std::ceil((o.y + 10) * scale)));
    Mouse(WM_LBUTTONDOWN, at, MK_LBUTTON);
    const auto* press = control.Last(kEventLButtonDown);
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->wparam, 10);
    EXPECT_EQ(press->lparam, 10);
    Mouse(WM_LBUTTONUP, at);
  }
};

TEST_F(DisplayScale, TheHostGrowsItsWindowAndKeepsItsUnits) {
  Open(400, 300, Options(1));
  EXPECT_EQ(host.Scale(), 1.5f);
  EXPECT_EQ(WindowRect(hwnd).width, 600);
  EXPECT_EQ(WindowRect(hwnd).height, 450);
  // The client area is the window less the frame's insets, all in units as at 96 DPI.
  const UiInsets c = host.ContentInsets();
  EXPECT_EQ(host.ClientSize(), (UiSize{400 - static_cast<int>(c.left + c.right),
                                       300 - static_cast<int>(c.top + c.bottom)}));
  EXPECT_EQ(host.ComposeCanvas().PixelSize(), (UiSize{600, 450}));
  EXPECT_EQ(host.ComposeCanvas().Size(), (UiSize{400, 300}));
}

TEST_F(DisplayScale, AControlCoversItsScaledRectangleAndTakesThePointerInUnits) {
  Open(400, 300, Options(1));
  RecordingControl control(kControlColour);
  ASSERT_TRUE(control.Make(hwnd, 20, 30, 40, 20));
  EXPECT_EQ(control.Canvas().PixelSize(), (UiSize{60, 30}));
  EXPECT_EQ(control.Bounds(), (UiRect{20, 30, 40, 20}));
  ExpectCovered(control, 1.5f);
  ExpectPressLandsInUnits(control, 1.5f);
}

TEST_F(DisplayScale, ACaptionIsDrawnAtTheLargerSize) {
  Open(400, 300, Options(1));
  TextStyle style = DefaultTextStyle();
  style.size = 16;
  UiLabel label;
  ASSERT_TRUE(label.Create(hwnd, "标签", 10, 10, 200, 40, "岚舟桌面 Ag", false, UiLabel::kNear,
                           UiLabel::kNear, 0, style, ""));
  const auto [top, bottom] = InkRows(label.Canvas());
  ASSERT_GE(top, 0) << "the label drew nothing";
  // The same caption drawn at 96 DPI into a plain canvas of the label's size.
  UiCanvas plain;
  ASSERT_TRUE(plain.Create(200, 40));
  {
    CanvasGraphics graphics(plain);
    ASSERT_TRUE(DrawText(graphics.get(), "岚舟桌面 Ag", {0, 0, 200, 40}, style));
  }
  const auto [plainTop, plainBottom] = InkRows(plain);
  ASSERT_GE(plainTop, 0);
  const int scaled = bottom - top + 1, unscaled = plainBottom - plainTop + 1;
  EXPECT_GE(scaled * 10, unscaled * 14) << scaled << " against " << unscaled;
  EXPECT_LE(scaled * 10, unscaled * 16 + 20) << scaled << " against " << unscaled;
}

TEST_F(DisplayScale, AnIconOfTheScaledSizeFillsItsCellAtThatSize) {
  Open(800, 600, Options(1));
  UiImage strip = testing_support::MakeStrip({0xFF202020, 0xFF00C000, 0xFFC00000});
  UiIconGridOptions options;
  options.highlight = strip.get();
  options.cellSize = UiSize{90, 90};
  UiIconGrid grid;
  ASSERT_TRUE(grid.CreateIconGrid(hwnd, "图标列表", 20, 20, 400, 300, options));
  const Argb colour = 0xFF40A0E0;
  UiImage icon = SolidBitmap(72, 72, colour);  // 48 units at 150 %
  grid.InsertItem(std::nullopt, "项目", EncodePng(icon.get()));
  const UiRect cell = grid.CellRect(1);
  ASSERT_FALSE(IsEmpty(cell));
  // The icon's middle row, in the grid canvas's pixels: 72 pixels of the icon's colour.
  const int row = static_cast<int>((cell.y + 2 + 24) * 1.5f);
  EXPECT_EQ(RunOf(grid.Canvas(), row, colour), 72);
  // And 72 rows of it down the icon's middle column.
  const int column = static_cast<int>((cell.x + cell.width / 2) * 1.5f);
  int rows = 0;
  for (int y = 0; y < grid.Canvas().PixelHeight(); ++y)
    rows += grid.Canvas().PixelAt(column, y) == colour ? 1 : 0;
  EXPECT_EQ(rows, 72);
}

TEST_F(DisplayScale, TheTitleBarSpansTheWindowAtTheScaledHeight) {
  Open(400, 300, Options(0));
  UiTitleBarBase* bar = host.TitleBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Bounds().width, host.ClientSize().width);
  EXPECT_EQ(bar->Bounds().height, 30);
  EXPECT_EQ(bar->Canvas().PixelHeight(), 45);
}

TEST_F(DisplayScale, MenuLevelsOpenAtTheOwnersScale) {
  Open(400, 300, Options(1));
  UiMenu menu;
  ASSERT_EQ(menu.AddLevel(), 1);
  ASSERT_EQ(menu.AddLevel(), 2);
  ASSERT_TRUE(menu.AddItem(1, {}, "打开"));
  ASSERT_TRUE(menu.AddItem(1, {}, "移动到", {}, 2));
  ASSERT_TRUE(menu.AddItem(1, {}, "属性"));
  ASSERT_TRUE(menu.AddItem(2, {}, "常用"));
  ASSERT_TRUE(menu.Popup(1, hwnd, 50, 50));
  const HWND level = menu.LevelWindow(1);
  ASSERT_NE(level, nullptr);
  // The level keeps its units; its window and canvas have 1.5 times the pixels.
  const UiRect r = WindowRect(level);
  EXPECT_EQ(r.width, static_cast<int>(std::lround(menu.LevelWidth(1) * 1.5)));
  EXPECT_EQ(r.height, static_cast<int>(std::lround(menu.LevelHeight(1) * 1.5)));
  ASSERT_NE(menu.LevelCanvas(1), nullptr);
  EXPECT_EQ(menu.LevelCanvas(1)->Size(), (UiSize{menu.LevelWidth(1), menu.LevelHeight(1)}));
  EXPECT_EQ(menu.LevelCanvas(1)->PixelSize(), (UiSize{r.width, r.height}));
  // The pointer over the third item's pixels makes it the hot one.
  for (int tick = 0; tick < 16 && menu.LevelAlpha(1) < 255; ++tick)
    SendMessageW(level, WM_TIMER, kMenuFadeTimer, 0);
  const UiRect item = menu.ItemRect(1, 3);
  const LPARAM at = MAKELPARAM(static_cast<int>((item.x + item.width / 2) * 1.5),
                               static_cast<int>((item.y + item.height / 2) * 1.5));
  SendMessageW(level, WM_MOUSEMOVE, 0, at);
  EXPECT_EQ(menu.HotItem(1), 3);
  // The submenu opens beside its item, at the scaled place.
  const UiPoint sub = menu.SubmenuPosition(1, 2);
  EXPECT_EQ(sub.x, r.x + r.width - static_cast<int>(std::lround(menu.Margins().left * 1.5)));
  menu.Close();
}

TEST_F(DisplayScale, TheTooltipHasTheHostsScale) {
  Open(400, 300, Options(1));
  ShowTooltip(hwnd, "提示文字", DefaultTextStyle());
  TooltipTick();  // the first step makes the window (the test steps the timer itself)
  ASSERT_NE(TooltipWindow(), nullptr);
  const UiCanvas& canvas = TooltipCanvas();
  ASSERT_TRUE(canvas.GetDC());
  EXPECT_EQ(canvas.Scale(), 1.5f);
  EXPECT_EQ(canvas.PixelSize().width, static_cast<int>(std::ceil(canvas.Width() * 1.5f - 0.01f)));
  const UiRect r = WindowRect(TooltipWindow());
  EXPECT_EQ((UiSize{r.width, r.height}), canvas.PixelSize());
  HideTooltip();
}

TEST_F(DisplayScale, TheComboListOpensUnderTheBoxInPixels) {
  Open(400, 300, Options(1));
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  UiCombo combo;
  ASSERT_TRUE(combo.CreateCombo(hwnd, "组合框", 20, 20, 200, 30, "", TextStyle{}));
  for (const char* name : {"甲", "乙", "丙"}) ASSERT_TRUE(combo.AddItem({}, name));
  UiButton& arrow = combo.Arrow();
  const UiPoint o = arrow.HostOrigin();
  const LPARAM at = MAKELPARAM(static_cast<int>((o.x + arrow.Bounds().width / 2) * 1.5),
                               static_cast<int>((o.y + arrow.Bounds().height / 2) * 1.5));
  Mouse(WM_LBUTTONDOWN, at, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, at);
  ASSERT_TRUE(combo.IsOpen());
  const HWND list = combo.DropdownWindow();
  const UiRect r = WindowRect(list);
  EXPECT_EQ((UiSize{r.width, r.height}), combo.DropdownCanvas().PixelSize());
  EXPECT_EQ(r.width, 300);  // 200 units
  // Its top edge on the box's bottom edge, in the screen's pixels.
  POINT box{static_cast<LONG>(std::lround(combo.HostOrigin().x * 1.5)),
            static_cast<LONG>(std::lround((combo.HostOrigin().y + 30) * 1.5))};
  ClientToScreen(hwnd, &box);
  EXPECT_EQ(r.x, box.x);
  EXPECT_EQ(r.y, box.y);
  // The pointer over the second row's pixels hovers it.
  const UiRect row = combo.RowRect(2);
  SendMessageW(list, WM_MOUSEMOVE, 0,
               MAKELPARAM(static_cast<int>((row.x + 4) * 1.5),
                          static_cast<int>((row.y + row.height / 2) * 1.5)));
  EXPECT_EQ(combo.HoverIndex(), 2);
  combo.Destroy();
}

TEST_F(DisplayScale, AFormCentredOverAWindowIsCentredAtItsGrownSize) {
  // The main window: 400 x 300 units at (10, 10), 600 x 450 pixels.
  Open(400, 300, Options(1));
  const UiRect main = WindowRect(hwnd);
  Form dialog(200, 100, "对话框");
  UiWindow dialogHost;
  dialog.onCreated = [&](Form& form) {
    form.CentreOver(hwnd);
    ASSERT_TRUE(dialogHost.Attach(form.Hwnd(), Options(1)));
  };
  ASSERT_TRUE(dialog.Load(false, nullptr, false));
  const UiRect r = WindowRect(dialog.Hwnd());
  EXPECT_EQ((UiSize{r.width, r.height}), (UiSize{300, 150}));
  EXPECT_EQ(r.x, main.x + (main.width - 300) / 2);
  EXPECT_EQ(r.y, main.y + (main.height - 150) / 2);
  dialog.Destroy();
}

TEST_F(DisplayScale, AMessageBoxIsCentredOverItsOwnerAtItsGrownSize) {
  Open(400, 300, Options(1));
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  const UiRect owner = WindowRect(hwnd);
  UiRect box{};
  float boxScale = 0;
  // A short text: the box is 200 x 180 units, 300 x 270 pixels. Enter answers it.
  ShowMessageBox(hwnd, "好", "提示", 0, 0, nullptr, nullptr, [&](HWND window) {
    box = WindowRect(window);
    if (const UiWindow* h = UiWindow::FromHwnd(window)) boxScale = h->Scale();
    PostMessageW(window, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(window, WM_KEYUP, VK_RETURN, 0xC0000001);
  });
  EXPECT_EQ(boxScale, 1.5f);
  EXPECT_EQ((UiSize{box.width, box.height}), (UiSize{300, 270}));
  EXPECT_NEAR(box.x, owner.x + (owner.width - 300) / 2, 1);
  EXPECT_NEAR(box.y, owner.y + (owner.height - 270) / 2, 1);
}

TEST_F(DisplayScale, DpiChangedTakesTheSuggestedRectangleAndDrawsAtTheNewScale) {
  Open(400, 300, Options(1));
  RecordingControl control(kControlColour);
  ASSERT_TRUE(control.Make(hwnd, 20, 30, 40, 20));
  const UiSize before = host.ClientSize();
  // 200 %: the suggested rectangle is the window's units doubled.
  RECT suggested{100, 80, 100 + 800, 80 + 600};
  SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(host.Scale(), 2.0f);
  EXPECT_EQ(WindowRect(hwnd), (UiRect{100, 80, 800, 600}));
  EXPECT_EQ(host.ClientSize(), before);
  EXPECT_EQ(control.Bounds(), (UiRect{20, 30, 40, 20}));
  EXPECT_EQ(control.Canvas().PixelSize(), (UiSize{80, 40}));
  EXPECT_EQ(host.ComposeCanvas().PixelSize(), (UiSize{800, 600}));
  ExpectCovered(control, 2.0f);
  ExpectPressLandsInUnits(control, 2.0f);
  // Back to 100 %: the window and its pixels are the units again.
  RECT back{100, 80, 100 + 400, 80 + 300};
  SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&back));
  EXPECT_EQ(host.Scale(), 1.0f);
  EXPECT_EQ(host.ComposeCanvas().PixelSize(), (UiSize{400, 300}));
  EXPECT_EQ(control.Canvas().PixelSize(), (UiSize{40, 20}));
  EXPECT_EQ(WindowRect(hwnd), (UiRect{100, 80, 400, 300}));
  ExpectCovered(control, 1.0f);
}

}  // namespace
}  // namespace voru
