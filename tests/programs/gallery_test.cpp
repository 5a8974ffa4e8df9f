// ui_gallery.exe started as a real process on each of its pages with --screenshot: it ends by
// itself with code 0 and leaves a PNG of the window's size; the pictures of the second and
// third pages hold their popups (the menu, the combo box's list), which are windows of their
// own, composed in at their places.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "runtime/files.h"
#include "runtime/text.h"
#include "ui/draw/image.h"
#include "ui/draw/startup.h"

namespace voru {
namespace {

constexpr DWORD kBoundMs = 60000;
// The gallery window's size.
constexpr UiSize kWindow{980, 836};
// On the second page, right of the menu's root level: the open submenu, on a card that holds
// nothing else (window coordinates).
constexpr UiRect kSubmenuArea{830, 470, 110, 100};
// On the third page, under the open combo box: its list, on a card that holds nothing else
// there.
constexpr UiRect kListArea{805, 195, 120, 140};

class Gallery : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(UiStartup()); }

  // Runs the gallery with the arguments and a screenshot path; the picture it saved.
  UiImage Screenshot(const std::string& args, const std::string& name) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring path = std::wstring(temp) + L"voru-gallery-" + Widen(name) + L".png";
    DeleteFileW(path.c_str());
    std::wstring line = L"\"" + Widen(ProgramFolder() + "\\ui_gallery.exe") + L"\" " + Widen(args) +
                        L" --screenshot \"" + path + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
      ADD_FAILURE() << "ui_gallery.exe did not start";
      return {};
    }
    CloseHandle(pi.hThread);
    const DWORD waited = WaitForSingleObject(pi.hProcess, kBoundMs);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(pi.hProcess, &code);
    if (waited != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(waited, WAIT_OBJECT_0) << "ui_gallery.exe did not end within " << kBoundMs << " ms";
    EXPECT_EQ(code, 0u);
    UiImage picture = LoadImageFromFile(Narrow(path));
    DeleteFileW(path.c_str());
    return picture;
  }
};

// Pixels of an area that are clearly darker than the white card.
int InkIn(Gdiplus::GpImage* picture, UiRect area) {
  int ink = 0;
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x) {
      const Argb p = ImagePixel(picture, x, y);
      const int darkest = std::min({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF});
      if (darkest < 200) ++ink;
    }
  return ink;
}

// Pixels of an area in the light blue of the combo box's list, far bluer than the white card.
int BlueIn(Gdiplus::GpImage* picture, UiRect area) {
  int blue = 0;
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x) {
      const Argb p = ImagePixel(picture, x, y);
      if (static_cast<int>(p & 0xFF) - static_cast<int>((p >> 16) & 0xFF) > 25) ++blue;
    }
  return blue;
}

TEST_F(Gallery, EachPageSavesAPictureOfTheWindowWithItsOpenPopups) {
  const struct {
    const char* args;
    const char* name;
    bool menu;
    bool list;
  } pages[] = {{"", "page1", false, false},
               {"--page 2", "page2", true, false},
               {"--page 3", "page3", false, true}};
  for (const auto& page : pages) {
    SCOPED_TRACE(page.name);
    UiImage picture = Screenshot(page.args, page.name);
    ASSERT_TRUE(picture);
    EXPECT_EQ(ImageSize(picture.get()), kWindow);
    // The window is opaque inside its rounded frame.
    for (UiPoint p : {UiPoint{20, 20}, UiPoint{kWindow.width - 20, kWindow.height - 20},
                      UiPoint{kWindow.width / 2, kWindow.height / 2}})
      EXPECT_EQ(ImagePixel(picture.get(), p.x, p.y) >> 24, 0xFFu) << p.x << "," << p.y;
    if (page.menu) {
      EXPECT_GT(InkIn(picture.get(), kSubmenuArea), 400) << "the submenu is not in the picture";
    }
    if (page.list) {
      EXPECT_GT(BlueIn(picture.get(), kListArea), kListArea.width * kListArea.height / 2)
          << "the combo box's list is not in the picture";
    }
  }
}

}  // namespace
}  // namespace voru
