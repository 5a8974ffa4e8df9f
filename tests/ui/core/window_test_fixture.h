// Real top-level windows with a host attached, and a control that records what it receives.
//
// Tests drive the windows with real messages (SendMessageW of mouse, key, activation and
// private messages) and pump the thread's queue for timers and posted events, always until a
// condition and within a bound (README: "Writing window tests").
#pragma once

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pump_until.h"
#include "ui/core/control.h"
#include "ui/core/window.h"

namespace voru::testing_support {

struct Received {
  int event;
  std::intptr_t wparam;
  std::intptr_t lparam;
  friend bool operator==(const Received&, const Received&) = default;
};

// A control that fills its canvas with one colour on the paint event and logs every event.
class RecordingControl : public UiControl {
 public:
  explicit RecordingControl(Argb colour = 0xFF3060C0) : colour_(colour) {}
  int OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam) override {
    log.push_back({event, wparam, lparam});
    if (event == kEventPaint && Canvas().GetDC()) Canvas().Clear(colour_);
    return consume ? 1 : 0;
  }
  void SetColour(Argb colour) {
    colour_ = colour;
    Redraw();
  }
  UiControl* Make(UiParent parent, int x, int y, int w, int h) {
    UiControl* handle = Create(parent, "c", x, y, w, h, TextStyle{}, kKindPanel, true, false);
    if (handle) SendEvent(kEventCreate, 0, 0);
    return handle;
  }
  // The events of the given numbers, in order.
  std::vector<int> Events(std::initializer_list<int> numbers) const {
    std::vector<int> out;
    for (const Received& r : log)
      for (int n : numbers)
        if (r.event == n) out.push_back(r.event);
    return out;
  }
  bool Got(int event) const {
    for (const Received& r : log)
      if (r.event == event) return true;
    return false;
  }
  const Received* Last(int event) const {
    for (auto it = log.rbegin(); it != log.rend(); ++it)
      if (it->event == event) return &*it;
    return nullptr;
  }

  std::vector<Received> log;
  bool consume = false;

 private:
  Argb colour_;
};

// Colours match within a small tolerance per channel.
inline bool Near(Argb a, Argb b, int tolerance = 3) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

// What a cross-fade step at `alpha` shows: the new look blended over the old one.
inline Argb Blended(Argb oldLook, Argb newLook, int alpha) {
  Argb out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int o = static_cast<int>((oldLook >> shift) & 0xFF);
    const int n = static_cast<int>((newLook >> shift) & 0xFF);
    out |= static_cast<Argb>(o + (n - o) * alpha / 255) << shift;
  }
  return out;
}

inline HWND MakeTopLevel(int width, int height, const wchar_t* className = L"VoruHostTest") {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  if (!GetClassInfoExW(instance, className, &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = className;
    RegisterClassExW(&wc);
  }
  return CreateWindowExW(0, className, L"host", WS_POPUP, 10, 10, width, height, nullptr, nullptr,
                         instance, nullptr);
}

// A window's rectangle on the screen.
inline UiRect WindowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Attach options for a bare window (no background, no frame) or a full skin.
inline UiAttachOptions Options(int frameMode, std::optional<int> alpha = std::nullopt) {
  UiAttachOptions o;
  o.frameMode = frameMode;
  o.alpha = alpha;
  return o;
}

// A premultiplied pixel blended over another, as the host composes its controls.
inline Argb Over(Argb src, Argb dst) {
  const unsigned inverse = 255 - (src >> 24);
  Argb out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const unsigned s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
    out |= std::min(255u, s + (d * inverse + 127) / 255) << shift;
  }
  return out;
}

// A window with an attached host; destroyed at the end of the test.
class HostFixture : public ::testing::Test {
 protected:
  void Open(int width = 400, int height = 300, UiAttachOptions options = {}) {
    hwnd = MakeTopLevel(width, height);
    ASSERT_NE(hwnd, nullptr);
    ASSERT_TRUE(host.Attach(hwnd, options));
  }
  void TearDown() override {
    if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
  }
  // Window client coordinates of a point local to a control.
  LPARAM At(const UiControl& c, int x, int y) const {
    return MAKELPARAM(c.HostOrigin().x + x, c.HostOrigin().y + y);
  }
  void Mouse(UINT message, LPARAM at, WPARAM keys = 0) { SendMessageW(hwnd, message, keys, at); }

  HWND hwnd = nullptr;
  UiWindow host;
};

}  // namespace voru::testing_support
