/*
 * Runs one popup window that shows either a page in the web control or a drawn fallback. Open
 * creates the window, starts the timer that watches the frame and then tries the page; a refused
 * start, a navigation error or the document timer leads to ShowFallback. From then on fallback_
 * makes Layout place the labels and button instead of the page. HandleMessage serves both timers
 * and takes the page and controls down when the window is destroyed.
 */
#include "browser_window.h"

#include <shellapi.h>

#include "data/config.h"
#include "runtime/text.h"
#include "ui/core/control_events.h"
#include "ui/draw/text_style.h"

namespace voru::web_browser {
namespace {

constexpr Argb kBackground = 0xFFFFFFFF;
constexpr Argb kTextColour = 0xFF1F3B5C;
constexpr Argb kAddressColour = 0xFF505A66;
constexpr int kButtonWidth = 140;
constexpr int kButtonHeight = 30;

}  // namespace

bool BrowserWindow::OpenInShell(const std::string& url) {
  // ShellExecuteW reports success as a value above 32.
  return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", Widen(url).c_str(), nullptr,
                                                 nullptr, SW_SHOWNORMAL)) > 32;
}

BrowserWindow::BrowserWindow(Opener opener) : opener_(std::move(opener)) {
  page_.onDocumentReady = [this] {
    documentReady_ = true;
    KillTimer(hwnd_, kDocumentTimer);
  };
  page_.onNavigationError = [this] { ShowFallback(); };
}

BrowserWindow::~BrowserWindow() {
  // DestroyWindow runs WM_DESTROY and WM_NCDESTROY before it returns, while page_ and the controls
  // are still alive. hwnd_ is already null if the window went first.
  if (hwnd_) DestroyWindow(hwnd_);
}

bool BrowserWindow::Open(const BrowserArguments& arguments, bool forceFallback,
                         bool quitOnDestroy) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &BrowserWindow::WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);  // a second window of the process finds it registered
  frame_ = reinterpret_cast<HWND>(arguments.frame);
  addressText_ = arguments.address;
  quitOnDestroy_ = quitOnDestroy;
  RECT area{0, 0, 380, 266};
  // The 380 x 266 default stands when there is no frame to measure.
  if (frame_) GetClientRect(frame_, &area);
  hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0,
                          area.right, area.bottom, nullptr, nullptr, wc.hInstance, this);
  if (!hwnd_) return false;
  config::SetWebBrowserKeys(GetCurrentProcessId(), hwnd_);
  SetTimer(hwnd_, kFrameTimer, kFrameCheckMs, nullptr);
  if (forceFallback || !page_.Create(hwnd_) || !page_.Navigate(addressText_)) {
    // If page_ calls back before Navigate returns, the outcome is already known: the fallback is
    // up or the document is ready, and no waiting timer is needed.
    ShowFallback();
  } else if (!fallback_ && !documentReady_) {
    SetTimer(hwnd_, kDocumentTimer, kDocumentWaitMs, nullptr);
  }
  return true;
}

void BrowserWindow::ShowFallback() {
  KillTimer(hwnd_, kDocumentTimer);
  if (fallback_) return;
  // Set before page_.Close, so that a callback during the close ends at the check above, and
  // before Layout, which would otherwise size the page instead of the labels.
  fallback_ = true;
  page_.Close();
  UiAttachOptions look;
  look.frameMode = 1;
  look.alpha = -1;  // painted: the window becomes a child of the frame
  look.backColour = kBackground;
  look.resizable = false;
  host_.Attach(hwnd_, look);
  const std::optional<std::string> url = OpenableAddress(addressText_);
  message_.Create(hwnd_, "提示", 0, 0, 10, 10, kCannotShow, false, UiLabel::kCentre,
                  UiLabel::kCentre, 0, PlainTextStyle(16, kTextColour), "");
  address_.Create(hwnd_, "地址", 0, 0, 10, 10, addressText_, true, UiLabel::kCentre, UiLabel::kNear,
                  0, PlainTextStyle(12, kAddressColour), addressText_);
  button_.Create(hwnd_, "按钮_打开", 0, 0, kButtonWidth, kButtonHeight, kOpenInBrowser, {},
                 std::nullopt, "", PlainTextStyle(12, kTextColour), true, !url);
  button_.BindEvent(kEventClick, [this](UiControl*, std::intptr_t, std::intptr_t) {
    // Read again at the press: the rule, not the state of the button, decides what is opened.
    if (const std::optional<std::string> target = OpenableAddress(addressText_)) opener_(*target);
    return 0;
  });
  Layout();
  host_.Refresh();
}

void BrowserWindow::Layout() {
  RECT area{};
  GetClientRect(hwnd_, &area);
  // With an area of 380 x 266 the middle is 133, so the message starts at height 73, the address
  // at 103 and the button at 120, 153.
  const int width = area.right, middle = area.bottom / 2;
  if (fallback_) {
    message_.Move(10, middle - 60, std::max(width - 20, 10), 24);
    address_.Move(20, middle - 30, std::max(width - 40, 10), 40);
    button_.Move((width - kButtonWidth) / 2, middle + 20);
  } else {
    page_.Resize();
  }
}

LRESULT CALLBACK BrowserWindow::WindowProc(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
  // hwnd_ is set here because messages sent during creation need it before CreateWindowExW
  // returns. Messages that find no stored object, such as those before WM_NCCREATE, get the
  // default handling.
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<BrowserWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->hwnd_ = window;
  }
  auto* self = reinterpret_cast<BrowserWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  return self->HandleMessage(message, wparam, lparam);
}

LRESULT BrowserWindow::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // A copy, because WM_NCDESTROY clears hwnd_ and the default handling at the end still needs the
  // handle.
  const HWND window = hwnd_;
  switch (message) {
    case WM_SIZE:
      Layout();
      break;
    case WM_TIMER:
      if (wparam == kFrameTimer) {
        // A null frame_ is no window either, so the first tick closes a window opened without a
        // frame.
        if (!IsWindow(frame_)) DestroyWindow(window);
        return 0;
      }
      if (wparam == kDocumentTimer) {
        // KillTimer does not remove a tick already in the queue, so one may still arrive after the
        // document became ready.
        if (!documentReady_) ShowFallback();
        return 0;
      }
      break;
    case WM_DESTROY:
      KillTimer(window, kFrameTimer);
      KillTimer(window, kDocumentTimer);
      page_.Close();
      for (UiControl* control :
           {static_cast<UiControl*>(&message_), static_cast<UiControl*>(&address_),
            static_cast<UiControl*>(&button_)})
        control->Destroy();
      break;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      fallback_ = false;
      if (quitOnDestroy_) PostQuitMessage(0);
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace voru::web_browser
