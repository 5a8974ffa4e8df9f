// WebBrowser.exe: shows a web category's page inside the panel's web frame.
//   WebBrowser.exe <address>\<frame handle in decimal>
// Exit code 2 when the handle is not digits or names no window; 1 when the window cannot be
// made; 0 when the window is gone (closed, or its frame gone).
#include <windows.h>
#include <ole2.h>

#include "browser_arguments.h"
#include "browser_window.h"
#include "data/config.h"
#include "ui/controls/controls_startup.h"
#include "web_page.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace voru::web_browser;
  const std::optional<BrowserArguments> arguments =
      ParseBrowserArguments(TextAfterProgram(GetCommandLineW()));
  if (!arguments || !IsWindow(reinterpret_cast<HWND>(arguments->frame))) return 2;
  // In-place activation of the web control needs OLE, not only COM.
  const HRESULT ole = OleInitialize(nullptr);
  int code = 1;
  if (voru::UiControlsStartup()) {
    SetNewestDocumentMode();
    BrowserWindow window;
    if (window.Open(*arguments, voru::config::WebBrowserFallback(), true)) {
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      code = 0;
    }
  }
  if (SUCCEEDED(ole)) OleUninitialize();
  return code;
}
