#include "runtime/form.h"

#include <set>

#include "runtime/text.h"

namespace voru {
namespace {

constexpr UINT_PTR kTimerBase = 0x7F00;  // Windows timer id of form timer n is kTimerBase + n
constexpr wchar_t kFormProperty[] = L"VoruFormThis";

// Raised in Load and lowered at WM_NCDESTROY; reaching zero ends the program's message loop. Not
// locked, so it relies on everything running on the UI thread.
int loadedForms = 0;

// Registers each class name once per process. A name Windows already knows also counts as success
// and is remembered.
bool RegisterFormClass(const std::wstring& name, WNDPROC proc) {
  static std::set<std::wstring> registered;
  if (registered.count(name)) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // With double-click messages on, the second press of a double click arrives as WM_LBUTTONDBLCLK,
  // so it does not raise onLeftMousePressed.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(129));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = name.c_str();
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  registered.insert(name);
  return true;
}

void Dispatch(const MSG& msg) {
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

}  // namespace

Form::Form(int width, int height, std::string caption, int left, int top)
    : left_(left), top_(top), width_(width), height_(height), caption_(std::move(caption)) {}

Form::~Form() {
  Destroy();
}

bool Form::Load(bool modal, HWND owner, bool show) {
  if (hwnd_ || !RegisterFormClass(className_, &Form::WindowProc)) return false;
  int left = left_, top = top_;
  // Centring uses the primary screen: 1920 wide and a form of 800 give 560. The result stays
  // local, so left_ keeps kCentre and the next Load centres again, unless a getter has stored the
  // real position meanwhile.
  if (left == kCentre) left = (GetSystemMetrics(SM_CXSCREEN) - width_) / 2;
  if (top == kCentre) top = (GetSystemMetrics(SM_CYSCREEN) - height_) / 2;
  activatedOnce_ = false;
  const DWORD style = (borderless_ ? WS_POPUP : WS_OVERLAPPEDWINDOW) | WS_CLIPCHILDREN;
  const DWORD exStyle = borderless_ ? WS_EX_TOOLWINDOW : 0;
  // Passing `this` lets WM_NCCREATE set hwnd_ before this call returns, so the code below can use
  // hwnd_ directly.
  HWND hwnd =
      CreateWindowExW(exStyle, className_.c_str(), Widen(caption_).c_str(), style, left, top,
                      width_, height_, owner, nullptr, GetModuleHandleW(nullptr), this);
  if (!hwnd) return false;
  ++loadedForms;
  for (int t = 0; t < 3; ++t)
    if (timerPeriods_[t] > 0) SetTimer(hwnd_, kTimerBase + t + 1, timerPeriods_[t], nullptr);
  if (onCreated) onCreated(*this);
  if (!hwnd_) return true;  // the created handler closed it again
  if (modal) {
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (show) ShowWindow(hwnd_, SW_SHOW);
    RunModalLoop(owner, [this] { return hwnd_ == nullptr; });
    // The owner was still disabled while the form was being destroyed and could not be activated
    // then; RunModalLoop has enabled it by now.
    if (ownerWasEnabled && IsWindow(owner)) SetActiveWindow(owner);
  } else if (show) {
    ShowWindow(hwnd_, SW_SHOW);
  }
  return true;
}

void Form::CentreOver(HWND other) {
  RECT r{};
  if (!other || !GetWindowRect(other, &r)) return;
  // The form's size is in units of 96 DPI until its host grows it by the display's scale:
  // centred by the size it is about to have.
  using DpiForWindow = UINT(WINAPI*)(HWND);
  static const auto dpiForWindow = reinterpret_cast<DpiForWindow>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  UINT dpi = dpiForWindow ? dpiForWindow(other) : 0;
  if (dpi == 0) {
    HDC screen = GetDC(nullptr);
    dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
  }
  const int width = dpi != 96 ? MulDiv(width_, static_cast<int>(dpi), 96) : width_;
  const int height = dpi != 96 ? MulDiv(height_, static_cast<int>(dpi), 96) : height_;
  Left(r.left + (r.right - r.left - width) / 2);
  Top(r.top + (r.bottom - r.top - height) / 2);
}

void Form::Show() {
  if (hwnd_) ShowWindow(hwnd_, SW_SHOW);
}

void Form::Hide() {
  if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
}

void Form::Close() {
  if (hwnd_) SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

// DestroyWindow delivers WM_NCDESTROY before it returns, which clears hwnd_, so a second call does
// nothing. From the destructor the handlers still run, since the members are alive until its body
// ends.
void Form::Destroy() {
  if (hwnd_) DestroyWindow(hwnd_);
}

void Form::SetBounds(int left, int top, int width, int height) {
  left_ = left, top_ = top, width_ = width, height_ = height;
  if (hwnd_) SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Reads the real window rectangle first, so a move by the user is not undone when only one
// coordinate is set. Without a window the stored value comes back, which may be kCentre.
int Form::Left(std::optional<int> value) {
  RECT r;
  if (hwnd_ && GetWindowRect(hwnd_, &r)) left_ = r.left, top_ = r.top;
  if (value) SetBounds(*value, top_, Width(), Height());
  return left_;
}

int Form::Top(std::optional<int> value) {
  RECT r;
  if (hwnd_ && GetWindowRect(hwnd_, &r)) left_ = r.left, top_ = r.top;
  if (value) SetBounds(Left(), *value, Width(), Height());
  return top_;
}

int Form::Width(std::optional<int> value) {
  RECT r;
  if (hwnd_ && GetWindowRect(hwnd_, &r)) width_ = r.right - r.left, height_ = r.bottom - r.top;
  if (value) SetBounds(Left(), Top(), *value, height_);
  return width_;
}

int Form::Height(std::optional<int> value) {
  RECT r;
  if (hwnd_ && GetWindowRect(hwnd_, &r)) width_ = r.right - r.left, height_ = r.bottom - r.top;
  if (value) SetBounds(Left(), Top(), width_, *value);
  return height_;
}

bool Form::Visible(std::optional<bool> value) {
  if (value && hwnd_) ShowWindow(hwnd_, *value ? SW_SHOW : SW_HIDE);
  return hwnd_ && IsWindowVisible(hwnd_);
}

std::string Form::Caption(std::optional<std::string> value) {
  if (value) {
    caption_ = *value;
    if (hwnd_) SetWindowTextW(hwnd_, Widen(caption_).c_str());
  }
  return caption_;
}

// Timer 2 uses slot 1 and Windows id 0x7F02. Setting a period on a running timer replaces it; zero
// or less stops it and is stored as 0. Before loading, the period is only stored, and Load starts
// the timer.
int Form::TimerPeriod(int timer, std::optional<int> value) {
  if (timer < 1 || timer > 3) return 0;
  if (value) {
    timerPeriods_[timer - 1] = *value > 0 ? *value : 0;
    if (hwnd_) {
      if (*value > 0)
        SetTimer(hwnd_, kTimerBase + timer, static_cast<UINT>(*value), nullptr);
      else
        KillTimer(hwnd_, kTimerBase + timer);
    }
  }
  return timerPeriods_[timer - 1];
}

LRESULT CALLBACK Form::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* form = static_cast<Form*>(GetPropW(hwnd, kFormProperty));
  if (msg == WM_NCCREATE) {
    form = static_cast<Form*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    form->hwnd_ = hwnd;
    SetPropW(hwnd, kFormProperty, form);
  }
  // Windows sends some messages, such as WM_GETMINMAXINFO, before WM_NCCREATE, when no form is
  // attached yet.
  if (!form) return DefWindowProcW(hwnd, msg, wp, lp);
  return form->HandleMessage(msg, wp, lp);
}

LRESULT Form::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  HWND hwnd = hwnd_;
  switch (msg) {
    case WM_SIZE:
      if (onSizeChanged) onSizeChanged(*this);
      break;
    case WM_MOVE:
      if (onPositionChanged) onPositionChanged(*this);
      break;
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE && !activatedOnce_) {
        activatedOnce_ = true;
        if (onFirstActivated) onFirstActivated(*this);
      }
      break;
    case WM_CLOSE:
      if (!onCanClose || onCanClose(*this)) DestroyWindow(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
      if (onLeftMousePressed) onLeftMousePressed(*this);
      break;
    case WM_DROPFILES: {
      const auto drop = reinterpret_cast<HDROP>(wp);
      if (const auto handler = onFilesDropped)
        handler(*this, drop);
      else
        DragFinish(drop);
      return 0;
    }
    case WM_TIMER:
      if (wp > kTimerBase && wp <= kTimerBase + 3) {
        if (onTimer) onTimer(*this, static_cast<int>(wp - kTimerBase));
        return 0;
      }
      break;
    case WM_DESTROY:
      for (int t = 1; t <= 3; ++t) KillTimer(hwnd, kTimerBase + t);
      if (onWillBeDestroyed) onWillBeDestroyed(*this);
      break;
    case WM_NCDESTROY: {
      RemovePropW(hwnd, kFormProperty);
      hwnd_ = nullptr;
      if (--loadedForms == 0) PostQuitMessage(0);
      break;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void RunMessageLoop() {
  // With no form loaded nothing would post WM_QUIT, and the loop would wait forever.
  if (loadedForms == 0) return;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) Dispatch(msg);
}

bool RunModalLoop(HWND owner, const std::function<bool()>& done,
                  const std::function<bool(const MSG&)>& preview) {
  const bool disabled = owner && IsWindow(owner) && IsWindowEnabled(owner);
  if (disabled) EnableWindow(owner, FALSE);
  bool quit = false;
  MSG msg;
  // Tested only between messages, so whatever makes done() true must be followed by a message that
  // wakes GetMessageW. Testing it first also leaves a WM_QUIT posted by the last form for the
  // outer loop.
  while (!done()) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      quit = true;
      break;
    }
    if (got < 0) break;
    if (!preview || !preview(msg)) Dispatch(msg);
  }
  if (disabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  // Taking WM_QUIT out of the queue would swallow it: the outer loop would never end.
  if (quit) PostQuitMessage(static_cast<int>(msg.wParam));
  return quit;
}

void ProcessPendingMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      // Going on would fetch the WM_QUIT just posted again and again.
      return;
    }
    Dispatch(msg);
  }
}

int LoadedFormCount() {
  return loadedForms;
}

}  // namespace voru
