// The edit box on a real host window: creation with the tests' defaults, keys, typed
// characters and clicks as real messages, Ctrl and Shift held for real in the thread's key
// state (the box reads GetKeyState), and the canvas compared with a full repaint.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "pump_until.h"
#include "ui/text/edit.h"
#include "window_test_fixture.h"

namespace voru::testing_support {

// 說 E8 AA, 東 96 7C (a trail byte below 0x80), 這 DF 40 (a trail byte '@'), 中 D6 D0.
inline constexpr char kShuo[] = "\xE8\xAA";
inline constexpr char kDong[] = "\x96\x7C";
inline constexpr char kZhe[] = "\xDF\x40";
inline constexpr char kZhong[] = "\xD6\xD0";

// The thread's key state as GetKeyState reads it: 0x80 held down.
inline void SetKey(int key, bool down) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[key] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

inline void ReleaseModifiers() {
  for (int key : {VK_CONTROL, VK_LCONTROL, VK_SHIFT, VK_LSHIFT}) SetKey(key, false);
}

// Whether two canvases hold the same pixels.
inline bool SamePixels(const UiCanvas& a, const UiCanvas& b) {
  if (a.Size() != b.Size()) return false;
  GdiFlush();
  const auto* pa = static_cast<const std::uint32_t*>(a.GetBits());
  const auto* pb = static_cast<const std::uint32_t*>(b.GetBits());
  const std::size_t n = static_cast<std::size_t>(a.Width()) * static_cast<std::size_t>(a.Height());
  return pa && pb && std::equal(pa, pa + n, pb);
}

// A copy of a canvas's pixels.
inline UiCanvas CopyCanvas(const UiCanvas& source) {
  UiCanvas copy;
  copy.Create(source.Width(), source.Height());
  GdiFlush();
  BitBlt(copy.GetDC(), 0, 0, source.Width(), source.Height(), source.GetDC(), 0, 0, SRCCOPY);
  GdiFlush();
  return copy;
}

class EditFixture : public HostFixture {
 protected:
  void SetUp() override {
    ReleaseModifiers();
    Open(500, 400, Options(1));
  }
  void TearDown() override {
    ReleaseModifiers();
    HostFixture::TearDown();
  }

  // A box at (20, 20) in the window; the default text style is 宋体 at 16 px.
  bool Make(UiEdit& box, int width, int height, std::string_view text,
            const UiEditOptions& options = {}) {
    return box.CreateEdit(hwnd, "编辑框_测试", 20, 20, width, height, text, TextStyle{}, options);
  }
  static UiEditOptions MultiLine(int bars = 0, int mode = 0) {
    UiEditOptions o;
    o.multiLine = true;
    o.scrollBars = bars;
    o.inputMode = mode;
    return o;
  }
  void Click(const UiControl& c, int x, int y) {
    Mouse(WM_LBUTTONDOWN, At(c, x, y), MK_LBUTTON);
    Mouse(WM_LBUTTONUP, At(c, x, y));
  }
  // A click that puts the caret at the end of the box's text (and gives it the focus).
  void ClickEnd(UiEdit& box) {
    Click(box, box.Width() - 30, box.Height() - 8);
    SendKey(VK_END, true);
  }
  void SendKey(int key, bool ctrl = false, bool shift = false) {
    SetKey(VK_CONTROL, ctrl);
    SetKey(VK_SHIFT, shift);
    SendMessageW(hwnd, WM_KEYDOWN, static_cast<WPARAM>(key), 1);
    SendMessageW(hwnd, WM_KEYUP, static_cast<WPARAM>(key), 1);
    ReleaseModifiers();
  }
  void Type(std::string_view ascii) {
    for (char c : ascii) SendMessageW(hwnd, WM_CHAR, static_cast<WPARAM>(c), 1);
  }
  // The canvas after the box's own partial repaints, against a full repaint of the same state.
  ::testing::AssertionResult MatchesFullRepaint(UiEdit& box) {
    const UiCanvas partial = CopyCanvas(box.Canvas());
    box.Paint();
    if (SamePixels(partial, box.Canvas())) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the partly repainted canvas differs from a full repaint";
  }
};

}  // namespace voru::testing_support
