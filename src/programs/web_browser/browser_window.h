// BrowserWindow: the web browser program's one window, which the web frame adopts as its
// child. It shows the page in the system's web control (WebPage) or, where that cannot show
// it, a fallback drawn with our toolkit: a line saying so, the full address, and a text button
// that opens the address in the user's browser (only http and https addresses; the button is
// disabled for anything else).
//
// The fallback is used when the control cannot be created, the navigation is refused or
// reports an error, no document is ready within 5 s, and always when asked for (the setting
// WebBrowser/Fallback "yes"). Once the window exists it writes Webpid and Webhwnd. It checks
// every 500 ms that the frame is still a window and destroys itself when it is not, so it never
// outlives a panel that crashed. The opener is a parameter so tests can see what the button
// opens. UI thread only.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "browser_arguments.h"
#include "ui/controls/label.h"
#include "ui/controls/text_button.h"
#include "ui/core/window.h"
#include "web_page.h"

namespace voru::web_browser {

class BrowserWindow {
 public:
  static constexpr UINT_PTR kFrameTimer = 0x5701;
  static constexpr UINT_PTR kDocumentTimer = 0x5702;
  static constexpr UINT kFrameCheckMs = 500;
  static constexpr UINT kDocumentWaitMs = 5000;
  static constexpr wchar_t kClassName[] = L"VoruWebBrowser";
  static constexpr char kCannotShow[] = "此电脑无法在窗口内显示网页";
  static constexpr char kOpenInBrowser[] = "在浏览器中打开";

  using Opener = std::function<bool(const std::string& url)>;
  // ShellExecuteW "open", shown normally.
  static bool OpenInShell(const std::string& url);

  explicit BrowserWindow(Opener opener = &OpenInShell);
  BrowserWindow(const BrowserWindow&) = delete;
  BrowserWindow& operator=(const BrowserWindow&) = delete;
  ~BrowserWindow();

  // Creates the window (hidden, borderless), writes the keys and starts showing the address;
  // false when the window cannot be made. `quitOnDestroy` ends the thread's message loop with
  // the window (the program; tests leave it off).
  bool Open(const BrowserArguments& arguments, bool forceFallback, bool quitOnDestroy);
  HWND Hwnd() const { return hwnd_; }
  bool ShowingFallback() const { return fallback_; }
  // The fallback's parts, for tests.
  UiLabel& MessageLabel() { return message_; }
  UiLabel& AddressLabel() { return address_; }
  UiTextButton& OpenButton() { return button_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void ShowFallback();
  void Layout();

  Opener opener_;
  HWND hwnd_ = nullptr;
  HWND frame_ = nullptr;
  std::string addressText_;
  bool quitOnDestroy_ = false;
  bool fallback_ = false;
  bool documentReady_ = false;
  WebPage page_;
  UiWindow host_;
  UiLabel message_;
  UiLabel address_;
  UiTextButton button_;
};

}  // namespace voru::web_browser
