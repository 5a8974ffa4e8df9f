// The edit box on a real window under Wine: a full keystroke (WM_CHAR until the host has
// composed it) in a 1 KB and in a 100 KB multi-line text (lines of about 80 bytes; wrapping,
// and without wrapping with both bars), their ratio, the pixels each composes, and setting a
// 100 KB text against one pass over its bytes counting CR LF. Times are the fastest of several
// batches in one run.
//   cd build/win/bin && xvfb-run -a wine ./edit_bench.exe
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "ui/controls/controls_startup.h"
#include "ui/core/window.h"
#include "ui/text/edit.h"

namespace {

using namespace voru;

// Microseconds on the performance counter (<chrono> does not build with a GBK execution
// character set).
double Now() {
  LARGE_INTEGER t{}, f{};
  QueryPerformanceCounter(&t);
  QueryPerformanceFrequency(&f);
  return static_cast<double>(t.QuadPart) * 1e6 / static_cast<double>(f.QuadPart);
}

std::string Text(int bytes) {
  std::string text;
  for (int i = 0; text.size() < static_cast<std::size_t>(bytes); ++i) {
    std::string line = "line " + std::to_string(i) + " ";
    while (line.size() < 78) line += "abc ";
    text += line.substr(0, 78) + "\r\n";
  }
  return text;
}

HWND MakeWindow() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"VoruEditBench";
  RegisterClassExW(&wc);
  HWND w = CreateWindowExW(0, wc.lpszClassName, L"bench", WS_POPUP, 10, 10, 500, 400, nullptr,
                           nullptr, wc.hInstance, nullptr);
  ShowWindow(w, SW_SHOWNOACTIVATE);
  return w;
}

struct Keystroke {
  double micros = 0;
  std::uint64_t pixels = 0;
};

// One keystroke's time (fastest batch) and composed pixels in a box holding `bytes`.
Keystroke Measure(HWND window, UiWindow& host, int bytes, int bars) {
  UiEdit box;
  UiEditOptions options;
  options.multiLine = true;
  options.scrollBars = bars;
  box.CreateEdit(window, "编辑框", 10, 10, 400, 300, Text(bytes), TextStyle{}, options);
  const LPARAM at = MAKELPARAM(10 + 60, 10 + 100);
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(window, WM_LBUTTONUP, 0, at);
  Keystroke out;
  out.micros = 1e300;
  for (int batch = 0; batch < 5; ++batch) {
    host.ResetComposeStats();
    const double start = Now();
    for (int i = 0; i < 20; ++i) SendMessageW(window, WM_CHAR, 'a', 1);
    out.micros = std::min(out.micros, (Now() - start) / 20);
    out.pixels = host.ComposeStats().rectPixels / 20;
    for (int i = 0; i < 20; ++i) SendMessageW(window, WM_KEYDOWN, VK_BACK, 1);
  }
  box.Destroy();
  return out;
}

}  // namespace

int main() {
  if (!UiControlsStartup()) return 1;
  HWND window = MakeWindow();
  UiWindow host;
  UiAttachOptions options;
  options.frameMode = 1;
  options.alpha = 255;
  if (!host.Attach(window, options)) return 1;
  for (int bars : {0, UiEdit::kVerticalBar | UiEdit::kHorizontalBar}) {
    const Keystroke small = Measure(window, host, 1000, bars);
    const Keystroke large = Measure(window, host, 100000, bars);
    std::printf("%s: keystroke 1 KB %.1f us (%llu px), 100 KB %.1f us (%llu px): ratio %.2f\n",
                bars ? "both bars" : "wrapping", small.micros,
                static_cast<unsigned long long>(small.pixels), large.micros,
                static_cast<unsigned long long>(large.pixels), large.micros / small.micros);
  }
  const std::string text = Text(100000);
  UiEdit box;
  UiEditOptions multi;
  multi.multiLine = true;
  box.CreateEdit(window, "编辑框", 10, 10, 400, 300, "", TextStyle{}, multi);
  double set = 1e300, pass = 1e300;
  int lines = 0;
  for (int run = 0; run < 5; ++run) {
    double start = Now();
    box.Content(text);
    set = std::min(set, Now() - start);
    start = Now();
    int n = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) n += text[i] == '\r' && text[i + 1] == '\n';
    pass = std::min(pass, Now() - start);
    lines = n;
  }
  std::printf("setting a 100 KB text %.0f us, one pass counting %d CR LF %.0f us: ratio %.1f\n",
              set, lines, pass, set / pass);
  DestroyWindow(window);
  return 0;
}
