// The panel on a display of 144 DPI (150 %): this program runs in a Wine prefix of its own whose
// LogPixels is 144 (cmake/wine-run-scaled prepares it). The main window opens 1.5 times as
// large with its controls laid out in the same units as at 96 DPI, a dropped file's picture is
// taken at 72 x 72 pixels, and the place stored when it closes is in units of 96 DPI.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/config.h"
#include "panel_fixture.h"
#include "runtime/ini.h"
#include "ui/draw/image.h"

namespace voru::panel_test {
namespace {

class PanelAtScale : public PanelTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(UiWindow::ScaleOf(nullptr), 1.5f) << "the test prefix is not at 144 DPI";
    PanelTest::SetUp();
    WriteCategories({{"常用", 0, "scaled1.dat", {"甲", "乙"}}});
  }
  TestFolder files_;
};

TEST_F(PanelAtScale, TheWindowIsLargerAndItsControlsKeepTheirUnits) {
  OpenPanel(1);
  const HWND hwnd = MainForm().Hwnd();
  RECT client{};
  GetClientRect(hwnd, &client);
  // The first start's 800 x 600 units at 150 %.
  EXPECT_EQ(client.right - client.left, 1200);
  EXPECT_EQ(client.bottom - client.top, 900);
  UiWindow& host = MainHost();
  EXPECT_EQ(host.Scale(), 1.5f);
  const UiSize units = host.ClientSize();
  // The grid spans the client area below the strip, in units, as at 96 DPI.
  EXPECT_EQ(ItemGrid().Bounds(), (UiRect{0, 70, units.width, units.height - 101}));
  // Its canvas has the display's pixels.
  EXPECT_EQ(ItemGrid().Canvas().PixelSize(),
            (UiSize{static_cast<int>(std::ceil(units.width * 1.5f - 0.01f)),
                    static_cast<int>(std::ceil((units.height - 101) * 1.5f - 0.01f))}));
  // The pointer reaches the grid in units: a press over the second item's pixels selects it.
  const POINT centre = CellCentre(2);
  const POINT pixels{static_cast<LONG>(std::ceil(centre.x * 1.5f)),
                     static_cast<LONG>(std::ceil(centre.y * 1.5f))};
  SendMouse(WM_MOUSEMOVE, pixels);
  SendMouse(WM_LBUTTONDOWN, pixels, MK_LBUTTON);
  SendMouse(WM_LBUTTONUP, pixels);
  EXPECT_EQ(ItemGrid().Selected(), 2);
}

TEST_F(PanelAtScale, ADroppedFileGetsItsPictureAtTheDisplaysPixels) {
  OpenPanel(1);
  const std::string file = files_ / "报告.txt";
  ASSERT_TRUE(WriteWholeFile(file, "x"));
  DropFiles({file});
  ASSERT_EQ(ItemGrid().Count(), 3);
  StoreHandle list = OpenItemList(1);
  const IconBytes icon = list.ItemIcon(3);
  UiImage picture = LoadImageFromBytes(icon);
  ASSERT_TRUE(picture);
  EXPECT_EQ(ImageWidth(picture.get()), 72);
  EXPECT_EQ(ImageHeight(picture.get()), 72);
}

TEST_F(PanelAtScale, ThePlaceIsStoredInUnitsOf96Dpi) {
  OpenPanel(1);
  const HWND hwnd = MainForm().Hwnd();
  // 150 pixels right and 90 down of the corner, 60 pixels wider: 100, 60 and 40 units.
  RECT r{};
  GetWindowRect(hwnd, &r);
  SetWindowPos(hwnd, nullptr, r.left + 150, r.top + 90, r.right - r.left + 60, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  const config::WindowBounds before = {static_cast<int>(std::lround(r.left / 1.5)),
                                       static_cast<int>(std::lround(r.top / 1.5)), 800, 600};
  ClosePanel();
  const config::WindowBounds stored = config::StoredWindowLocation();
  EXPECT_NEAR(stored.left, before.left + 100, 1);
  EXPECT_NEAR(stored.top, before.top + 60, 1);
  EXPECT_EQ(stored.width, 840);
  EXPECT_EQ(stored.height, 600);
  // Opened again, the stored units come back as the same pixels.
  OpenPanel(1);
  RECT again{};
  GetWindowRect(MainForm().Hwnd(), &again);
  EXPECT_EQ(again.right - again.left, 1260);
  EXPECT_EQ(again.bottom - again.top, 900);
  EXPECT_NEAR(again.left, r.left + 150, 2);
  EXPECT_NEAR(again.top, r.top + 90, 2);
}

}  // namespace
}  // namespace voru::panel_test
