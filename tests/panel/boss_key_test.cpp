// The boss key on the real panel: Ctrl+Q, typed through SendInput, hides the panel together
// with the windows it owns that are shown (and an open item menu), and shows exactly those
// again. With Ownerkey anything but exactly "yes" the panel takes no hot key at all.
#include <gtest/gtest.h>

#include "panel_fixture.h"
#include "runtime/ini.h"

namespace voru::panel_test {
namespace {

constexpr wchar_t kWindowClass[] = L"VoruBossKeyTestWindow";
int hotKeysSeen = 0;

LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_HOTKEY) ++hotKeysSeen;
  return DefWindowProcW(window, message, wparam, lparam);
}

// A popup window of the test's own: owned by `owner` (the panel) or, without one, a stand-in
// that takes the hot key when the panel does not.
HWND MakeWindow(HWND owner, bool shown) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = TestWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kWindowClass;
  RegisterClassExW(&wc);
  return CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, L"owned",
                         WS_POPUP | (shown ? WS_VISIBLE : 0), 100, 100, 200, 150, owner, nullptr,
                         wc.hInstance, nullptr);
}

// Ctrl+Q as the keyboard types it.
void TypeCtrlQ() {
  INPUT keys[4] = {};
  const WORD codes[4] = {VK_CONTROL, 'Q', 'Q', VK_CONTROL};
  for (int i = 0; i < 4; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = codes[i];
    keys[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
  }
  ASSERT_EQ(SendInput(4, keys, sizeof(INPUT)), 4u);
}

class PanelBossKey : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    WriteCategories({{"常用", 0, "boss.dat", {"甲", "乙"}}});
  }
};

TEST_F(PanelBossKey, CtrlQHidesThePanelWithItsShownWindowsAndShowsExactlyThoseAgain) {
  config::SetBossKeyEnabled(true);
  OpenPanel(1);
  const HWND panel = MainForm().Hwnd();
  const HWND shown = MakeWindow(panel, true);
  const HWND hidden = MakeWindow(panel, false);
  ASSERT_TRUE(shown && hidden);
  RightClickAt(CellCentre(1));
  ASSERT_TRUE(ItemMenu().IsOpen());

  TypeCtrlQ();
  ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(panel); }, "the panel to hide"));
  EXPECT_FALSE(IsWindowVisible(shown));
  EXPECT_FALSE(IsWindowVisible(hidden));
  EXPECT_FALSE(ItemMenu().IsOpen());

  TypeCtrlQ();
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(panel); }, "the panel to show again"));
  EXPECT_TRUE(IsWindowVisible(shown));
  EXPECT_FALSE(IsWindowVisible(hidden)) << "only the windows that were shown come back";
  DestroyWindow(shown);
  DestroyWindow(hidden);
}

// Flags are on only when exactly "yes": the panel leaves Ctrl+Q free, so another window can
// take it, and the typed key reaches that window while the panel stays on screen.
TEST_F(PanelBossKey, WithOwnerkeyNotExactlyYesCtrlQDoesNothing) {
  for (const char* value : {"Yes", "1"}) {
    SCOPED_TRACE(value);
    ASSERT_TRUE(IniWrite(AnchorPath(config::kConfigFile), "Applied", "Ownerkey", value));
    OpenPanel(1);
    const HWND other = MakeWindow(nullptr, false);
    ASSERT_TRUE(RegisterHotKey(other, 7, MOD_CONTROL, 'Q')) << "the panel holds Ctrl+Q";
    hotKeysSeen = 0;
    TypeCtrlQ();
    EXPECT_TRUE(PumpUntil([] { return hotKeysSeen == 1; }, "the typed key"));
    PumpPending();
    EXPECT_TRUE(IsWindowVisible(MainForm().Hwnd()));
    UnregisterHotKey(other, 7);
    DestroyWindow(other);
    ClosePanel();
  }
}

// Ownerhotkey picks the combination; SetBossKey takes a changed one at once, setting the old one
// free, and a combination another window holds is refused.
TEST_F(PanelBossKey, TheStoredCombinationIsRegisteredAndAChangeMovesIt) {
  ASSERT_TRUE(config::SetBossKeyEnabled(true));
  ASSERT_TRUE(config::SetBossHotKey(HotKey{HotKey::kControl | HotKey::kAlt, 'B'}));
  OpenPanel(1);
  const HWND other = MakeWindow(nullptr, false);
  EXPECT_FALSE(RegisterHotKey(other, 7, MOD_CONTROL | MOD_ALT, 'B')) << "the panel holds it";
  EXPECT_TRUE(RegisterHotKey(other, 8, MOD_CONTROL, 'Q')) << "Ctrl+Q stays free";
  UnregisterHotKey(other, 8);

  ASSERT_TRUE(config::SetBossHotKey(HotKey{HotKey::kAlt, 0x70 + 4}));  // Alt+F5
  EXPECT_TRUE(SetBossKey(true));
  EXPECT_TRUE(RegisterHotKey(other, 7, MOD_CONTROL | MOD_ALT, 'B')) << "the old one is free";
  EXPECT_FALSE(RegisterHotKey(other, 9, MOD_ALT, VK_F5)) << "the panel holds the new one";

  // Taken by the other window: refused, and the panel holds nothing.
  ASSERT_TRUE(config::SetBossHotKey(HotKey{HotKey::kControl | HotKey::kAlt, 'B'}));
  EXPECT_FALSE(SetBossKey(true));
  EXPECT_TRUE(RegisterHotKey(other, 9, MOD_ALT, VK_F5));
  UnregisterHotKey(other, 7);
  UnregisterHotKey(other, 9);
  EXPECT_TRUE(SetBossKey(true)) << "free again: taken on the next try";
  DestroyWindow(other);
  ClosePanel();
}

}  // namespace
}  // namespace voru::panel_test
