// ui_gallery.exe: a window with the toolkit's controls on three pages, for people to look at.
//   ui_gallery.exe                      runs until the window is closed
//   ui_gallery.exe --screenshot a.png   saves the window's own pixels to a.png and ends
//   ui_gallery.exe --tooltip            puts the pointer on the live toggle button once the
//                                       window is up, so that its tooltip shows (for a look at
//                                       it: VORU_PROGRAM=ui_gallery.exe scripts/run --tooltip)
//   ui_gallery.exe --maximised          maximises the window through its title bar's button
//   ui_gallery.exe --page 2             opens on the page of composite controls ("组合控件");
//                                       --page 3 on the text fields ("文本控件"); page 1
//                                       ("基本控件") is the default
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "gallery.h"
#include "ui/controls/controls_startup.h"
#include "ui/core/window.h"

namespace {

constexpr UINT kHoverPeriodMs = 500;
constexpr char kToggleTooltip[] = "点击切换";

BOOL CALLBACK FindHost(HWND window, LPARAM found) {
  if (!voru::UiWindow::FromHwnd(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// Puts the pointer on the middle of the control whose tooltip is the toggle button's, again
// whenever something else has the hover (pointer motion of the window's first showing can
// arrive after the first move).
void CALLBACK HoverToggle(HWND, UINT, UINT_PTR, DWORD) {
  HWND window = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindHost, reinterpret_cast<LPARAM>(&window));
  voru::UiWindow* host = voru::UiWindow::FromHwnd(window);
  if (!host) return;
  for (voru::UiControl* c = host->Controls().First(); c; c = c->NextNode()) {
    if (c->Tooltip() != kToggleTooltip || host->HoverControl() == c) continue;
    const voru::UiRect r = c->HostBounds();
    POINT p{r.x + r.width / 2, r.y + r.height / 2};
    const LPARAM at = MAKELPARAM(p.x, p.y);
    ClientToScreen(window, &p);
    SetCursorPos(p.x, p.y);
    SendMessageW(window, WM_MOUSEMOVE, 0, at);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  std::wstring screenshot;
  bool tooltip = false;
  bool maximised = false;
  int page = voru::gallery::Gallery::kBasicPage;
  for (int i = 1; args && i < count; ++i) {
    const std::wstring arg = args[i];
    if (arg == L"--screenshot" && i + 1 < count) screenshot = args[++i];
    if (arg == L"--tooltip") tooltip = true;
    if (arg == L"--maximised") maximised = true;
    if (arg == L"--page" && i + 1 < count) page = _wtoi(args[++i]);
  }
  if (args) LocalFree(args);
  if (!voru::UiControlsStartup()) return 1;
  voru::gallery::Gallery gallery;
  if (!gallery.Open(screenshot, page, maximised)) return 1;
  if (tooltip) SetTimer(nullptr, 0, kHoverPeriodMs, HoverToggle);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
