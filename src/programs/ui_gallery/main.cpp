// ui_gallery.exe: a window with every simple control of the toolkit, for people to look at.
//   ui_gallery.exe                      runs until the window is closed
//   ui_gallery.exe --screenshot a.png   saves the window's own pixels to a.png and ends
//   ui_gallery.exe --maximised          maximises the window through its title bar's button
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "gallery.h"
#include "ui/controls/controls_startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  std::wstring screenshot;
  bool maximised = false;
  for (int i = 1; args && i < count; ++i) {
    const std::wstring arg = args[i];
    if (arg == L"--screenshot" && i + 1 < count) screenshot = args[++i];
    if (arg == L"--maximised") maximised = true;
  }
  if (args) LocalFree(args);
  if (!voru::UiControlsStartup()) return 1;
  voru::gallery::Gallery gallery;
  if (!gallery.Open(screenshot, maximised)) return 1;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
