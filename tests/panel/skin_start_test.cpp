// The skin step of the panel's start on the real main window: the stored picture shows after
// the window is made again; a stored file that is missing, no picture or too large gives the
// look of res\bkg.jpg, and without that the colour alone; the stored key is kept in every case.
#include <gtest/gtest.h>

#include "panel_fixture.h"
#include "runtime/ini.h"
#include "ui/draw/draw.h"

namespace voru::panel_test {
namespace {

bool Near(Argb a, Argb b, int tolerance = 12) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

// A one-colour PNG of the given size.
std::string SolidPng(int width, int height, Argb colour) {
  UiImage picture = NewBitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      Gdiplus::DllExports::GdipBitmapSetPixel(static_cast<Gdiplus::GpBitmap*>(picture.get()), x, y,
                                              colour);
  const std::vector<std::uint8_t> bytes = EncodePng(picture.get());
  return {bytes.begin(), bytes.end()};
}

class SkinStartTest : public PanelTest {
 protected:
  // Opens the panel with `bkg` stored and gives the middle of its background once drawn.
  Argb OpenWith(const std::string& bkg) {
    ClosePanel();
    config::SetBackgroundImage(bkg);
    OpenPanel(0);
    EXPECT_TRUE(PumpUntil([] { return MainHost().BaseCanvas().Width() > 0; }, "the background"));
    const UiCanvas& base = MainHost().BaseCanvas();
    const Argb middle = base.PixelAt(base.Width() / 2, base.Height() / 2);
    EXPECT_EQ(config::BackgroundImage(), bkg);  // the stored key is kept
    return middle;
  }
  TestFolder files_;
};

TEST_F(SkinStartTest, AStoredPictureShowsAndABadOneGivesTheDefaultLook) {
  const Argb byDefault = OpenWith("res\\bkg.jpg");
  const std::string own = files_ / "墙纸.png";
  ASSERT_TRUE(WriteWholeFile(own, SolidPng(300, 200, 0xFF2060A0)));
  EXPECT_TRUE(Near(OpenWith(own), 0xFF2060A0));  // made again, it shows the stored picture
  ASSERT_TRUE(DeleteFileAt(own));
  const std::string text = files_ / "notes.txt";
  ASSERT_TRUE(WriteWholeFile(text, "no picture"));
  const std::string wide = files_ / "wide.png";
  ASSERT_TRUE(WriteWholeFile(wide, SolidPng(9000, 10, 0xFF2060A0)));
  for (const std::string& bad : {own, text, wide}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(OpenWith(bad), byDefault);
  }
}

TEST_F(SkinStartTest, WithoutTheDefaultPictureTheColourAloneShows) {
  // The test program's own res folder: its default picture is put back afterwards.
  const std::wstring picture = Widen(AnchorPath("res\\bkg.jpg"));
  const std::wstring aside = picture + L".aside";
  ASSERT_TRUE(MoveFileExW(picture.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING));
  struct PutBack {
    std::wstring from, to;
    ~PutBack() { MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING); }
  } putBack{aside, picture};
  ASSERT_TRUE(IniWrite(config::kConfigFile, "WindowSkin", "Color", "16744448"));  // 0xFF8000
  EXPECT_TRUE(Near(OpenWith(files_ / "missing.jpg"), 0xFF0080FF));
}

}  // namespace
}  // namespace voru::panel_test
