// WebPage: the system's web control (IWebBrowser2, CLSID_WebBrowser) embedded in a window of
// ours through a minimal OLE container of our own: a client site, an in-place site and frame,
// and a sink for the navigation events.
//
// The page owns the control and the site; the window it lives in belongs to the caller, who
// keeps it alive until the page is gone (Close, or the destructor). The outcome of a navigation
// comes back through the two callbacks: a document that is ready, or a navigation error. UI
// thread only (an apartment-threaded COM object).
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string_view>

namespace voru::web_browser {

class WebPage {
 public:
  WebPage();
  WebPage(const WebPage&) = delete;
  WebPage& operator=(const WebPage&) = delete;
  ~WebPage();

  std::function<void()> onDocumentReady;
  std::function<void()> onNavigationError;

  // Creates the control in place over the window's client area; false when it cannot be made.
  bool Create(HWND window);
  // Starts the navigation; false when the control refuses it.
  bool Navigate(std::string_view address);
  // Fits the control to the window's client area.
  void Resize();
  // Deactivates and lets go of the control.
  void Close();

 private:
  class Site;
  Site* site_ = nullptr;  // one reference held
};

// Sets this program's own document mode (HKCU, per program file) to the newest the system's
// web control offers, before the control is created.
void SetNewestDocumentMode();

}  // namespace voru::web_browser
