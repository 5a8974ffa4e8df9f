// UiWindow: attaching, the window procedure, the private messages, the display list and
// event delivery. Input rules are in window_input.cpp, painting in window_paint.cpp.
#include "ui/core/window.h"

#include <shellapi.h>

#include <cmath>

#include "runtime/text.h"
#include "ui/core/tooltip.h"
#include "ui/draw/embedded_pictures.h"
#include "ui/draw/image.h"
#include "ui/draw/window_frame.h"

namespace voru {

namespace {

// The property's value is the UiWindow pointer itself. Attach sets it before it swaps the
// procedure and Detach removes it, so FromHwnd finds a host only in between.
constexpr wchar_t kHostProperty[] = L"标记_窗口This";
// The procedure a detached host replaced, kept while a later subclass still calls the host's
// procedure, so that every message still reaches it.
constexpr wchar_t kPassOnProperty[] = L"VoruHostPassOn";

// Collects the primary screen's size, the height of the current display mode and the taskbar's
// rectangle, and leaves the decision to MaxTrackSize. The mode's height is asked for separately
// because it can differ from the system metric when Windows scales coordinates for the process. If
// the query fails, the metric is used for both.
UiSize CurrentMaxTrackSize() {
  const UiSize screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  DEVMODEW mode{};
  mode.dmSize = sizeof(mode);
  const int displayHeight = EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode)
                                ? static_cast<int>(mode.dmPelsHeight)
                                : screen.height;
  APPBARDATA bar{};
  bar.cbSize = sizeof(bar);
  SHAppBarMessage(ABM_GETSTATE, &bar);
  std::optional<UiRect> taskbar;
  // Without an answer the optional stays empty, so MaxTrackSize can tell "no taskbar" from a
  // rectangle. Edges become sizes here: left 0, top 1040, right 1920, bottom 1080 gives {0, 1040,
  // 1920, 40}.
  if (SHAppBarMessage(ABM_GETTASKBARPOS, &bar)) {
    const RECT& r = bar.rc;
    taskbar = UiRect{r.left, r.top, r.right - r.left, r.bottom - r.top};
  }
  return MaxTrackSize(screen, displayHeight, taskbar);
}

// Mouse messages whose lparam holds a point of the client area.
bool CarriesClientPoint(UINT message) {
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      return true;
    default:
      return false;
  }
}

}  // namespace

float UiWindow::ScaleOf(HWND window) {
  using DpiForWindow = UINT(WINAPI*)(HWND);
  static const auto dpiForWindow = reinterpret_cast<DpiForWindow>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  UINT dpi = window && dpiForWindow ? dpiForWindow(window) : 0;
  if (dpi == 0) {
    HDC screen = GetDC(nullptr);
    dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
  }
  return dpi >= 24 && dpi <= 960 ? static_cast<float>(dpi) / 96.0f : 1.0f;
}

int UiWindow::ToPixels(int units) const {
  return scale_ == 1.0f ? units : static_cast<int>(std::lround(units * scale_));
}

int UiWindow::ToUnits(int pixels) const {
  return scale_ == 1.0f ? pixels : static_cast<int>(std::lround(pixels / scale_));
}

UiWindow::UiWindow() : titleStyle_(DefaultTextStyle()) {}

// Does work only when the object goes before its window. After WM_DESTROY, Detach has already run
// and hwnd_ is null.
UiWindow::~UiWindow() {
  if (hwnd_ && IsWindow(hwnd_)) Detach();
}

UiWindow* UiWindow::FromHwnd(HWND window) {
  if (!window || !IsWindow(window)) return nullptr;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // The property holds a raw pointer, which means something only in the process that stored it, so
  // windows of other processes are refused before it is read.
  if (process != GetCurrentProcessId()) return nullptr;
  auto* host = static_cast<UiWindow*>(GetPropW(window, kHostProperty));
  return host && host->hwnd_ == window ? host : nullptr;
}

// Chooses between three routes: a live host gets the message, a window whose host has detached
// below a later subclass gets the procedure kept in the pass-on property, and anything else gets
// the default procedure.
LRESULT CALLBACK UiWindow::HostProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (UiWindow* host = FromHwnd(window)) return host->WindowProc(window, message, wparam, lparam);
  if (auto old = reinterpret_cast<WNDPROC>(GetPropW(window, kPassOnProperty))) {
    // WM_NCDESTROY is the window's last message, so the property is removed here. The procedure
    // was already read into old and still receives this message.
    if (message == WM_NCDESTROY) RemovePropW(window, kPassOnProperty);
    return CallWindowProcW(old, window, message, wparam, lparam);
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

bool UiWindow::Attach(HWND window, const UiAttachOptions& options) {
  if (!window || !IsWindow(window) || hwnd_) return false;
  // A window has one host: a second one would take the first's procedure for the one it
  // replaced and call itself without end.
  if (GetPropW(window, kHostProperty)) return false;
  if (!SetPropW(window, kHostProperty, this)) return false;
  hwnd_ = window;
  backMode_ = options.backMode;
  backColour_ = options.backColour.value_or(0xFFFFFFFF);
  backImage_ = options.backImage;
  frameMode_ = options.frameMode;
  dragAnywhere_ = options.dragAnywhere;
  resizable_ = options.resizable;
  glass_ = options.glass;
  alpha_ = std::clamp(options.alpha.value_or(frameMode_ != 0 ? 255 : -1), -1, 255);
  frameSkin_ = options.frameSkin ? options.frameSkin : EmbeddedPicture(Picture::kWindowFrame);
  scale_ = ScaleOf(window);
  if (scale_ != 1.0f) {
    // The window was made in units: its outer size grows to the display's pixels.
    RECT r{};
    GetWindowRect(window, &r);
    SetWindowPos(window, nullptr, 0, 0, ToPixels(r.right - r.left), ToPixels(r.bottom - r.top),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const UiSize screen = CurrentMaxTrackSize();
  maxTrackSize_ = {ToUnits(screen.width), ToUnits(screen.height)};
  windowDc_ = GetDC(window);
  const UiSize pixels = PixelWindowSize();
  sizeChanged_ = MAKELPARAM(pixels.width, pixels.height);
  ready_ = true;

  frameInsets_ = contentInsets_ = {};
  if (frameSkin_) {
    Gdiplus::GpImage* skin = frameSkin_;
    const int w = ImageWidth(skin), h = ImageHeight(skin);
    // All pixels at once: one call through GDI+ per pixel costs more than the whole analysis.
    const std::vector<Argb> pixels = ImagePixels(skin);
    const auto analysis =
        pixels.size() == static_cast<size_t>(w) * static_cast<size_t>(h)
            ? AnalyseFrame(w, h,
                           [&](int x, int y) {
                             return x >= 0 && y >= 0 && x < w && y < h
                                        ? pixels[static_cast<size_t>(y) * w + x]
                                        : Argb{0};
                           })
            : AnalyseFrame(w, h, [skin](int x, int y) { return ImagePixel(skin, x, y); });
    if (analysis) {
      frameInsets_ = analysis->frame;
      contentInsets_ = analysis->content;
    }
  }
  if (alpha_ >= 0) {
    SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_LAYERED);
    SetWindowRgn(window, CreateRectRgn(0, 0, pixels.width, pixels.height), TRUE);
  }
  Rebuild(windowDc_);
  if (auto passOn = reinterpret_cast<WNDPROC>(GetPropW(window, kPassOnProperty))) {
    // An earlier host's procedure is still in the chain below a later subclass: it serves again.
    oldWindowProc_ = passOn;
    RemovePropW(window, kPassOnProperty);
  } else {
    oldWindowProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&UiWindow::HostProc)));
  }
  // The system frame goes away with the next frame calculation.
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  const std::uint32_t flags = options.captionFlags.value_or(frameMode_ == 0 ? kCaptionAll : 0);
  if (flags != 0 && TitleBarMaker()) {
    if (!titleBar_) titleBar_ = TitleBarMaker()();
    if (titleBar_ &&
        titleBar_->CreateBar(window, "标题栏", flags, ClientSize().width, 30, titleStyle_) &&
        captionHandler_) {
      titleBar_->SetCaptionHandler(captionHandler_);
    }
  }
  return true;
}

LRESULT UiWindow::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // A handler below may destroy the window, which detaches this host (or even delete the
  // host): the replaced procedure is kept for the whole message, which it still receives.
  const WNDPROC old = oldWindowProc_;
  auto passOn = [&] {
    return old ? CallWindowProcW(old, window, message, wparam, lparam)
               : DefWindowProcW(window, message, wparam, lparam);
  };
  // The pointer reaches the controls (and the form) in units.
  if (scale_ != 1.0f && CarriesClientPoint(message)) {
    const auto down = [this](int pixels) {
      return static_cast<int>(std::floor(static_cast<float>(pixels) / scale_));
    };
    lparam = MAKELPARAM(static_cast<WORD>(down(static_cast<short>(LOWORD(lparam)))),
                        static_cast<WORD>(down(static_cast<short>(HIWORD(lparam)))));
  }
  switch (message) {
    case WM_NCCALCSIZE:
      if (wparam) return 0;
      break;
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_NCPAINT:
      return 0;
    case WM_NCACTIVATE:
      return TRUE;
    case WM_PAINT:
      if (alpha_ == -1) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        Rebuild(dc);
        EndPaint(window, &ps);
        return 0;
      }
      break;
    case WM_SIZE:
      OnSize(wparam, lparam);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(window, wparam, lparam);
      break;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      break;
    case WM_CAPTURECHANGED:
      OnCaptureChanged(reinterpret_cast<HWND>(lparam));
      break;
    case WM_SETCURSOR:
      // Without an answer here the class cursor would replace a control's at every move.
      if (reinterpret_cast<HWND>(wparam) == window && LOWORD(lparam) == HTCLIENT && OnSetCursor())
        return TRUE;
      break;
    case WM_GETMINMAXINFO:
      passOn();
      FillMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lparam));
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(window, wparam, lparam);
      break;
    case WM_LBUTTONUP:
      OnLButtonUp(window, wparam, lparam);
      break;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(window, wparam, lparam);
      break;
    case WM_RBUTTONDOWN:
      OnRButtonDown(window, wparam, lparam);
      break;
    case WM_RBUTTONUP:
      OnRButtonUp(window, wparam, lparam);
      break;
    case WM_RBUTTONDBLCLK:
      OnRButtonDblClk(window, wparam, lparam);
      break;
    case WM_KEYDOWN:
      OnKeyDown(window, wparam, lparam);
      break;
    case WM_KEYUP:
      OnKeyUp(window, wparam, lparam);
      break;
    case WM_CHAR:
      OnChar(window, wparam, lparam);
      break;
    case WM_IME_COMPOSITION:
      if (OnImeComposition(window, wparam, lparam)) return 0;
      break;
    case WM_MOUSEWHEEL:
      OnMouseWheel(window, wparam, lparam);
      break;
    case WM_NCLBUTTONDOWN:
      if (wparam >= HTLEFT && wparam <= HTBOTTOMRIGHT && !backCanvas_.GetDC()) {
        // Live resizing then only recomposes over a background made for the whole screen.
        RenderBackground(
            backCanvas_, backImage_, backColour_,
            {ToUnits(GetSystemMetrics(SM_CXSCREEN)), ToUnits(GetSystemMetrics(SM_CYSCREEN))});
        backCanvasMode_ = BackgroundModeOf(backImage_);
        keepBackCanvas_ = true;
      }
      break;
    case WM_EXITSIZEMOVE:
      backCanvas_.Free();
      keepBackCanvas_ = false;
      break;
    case WM_SETTEXT: {
      const LRESULT result = passOn();
      if (TitleBar() && lparam)
        TitleBar()->SetTitle(Narrow(reinterpret_cast<const wchar_t*>(lparam)));
      return result;
    }
    case WM_SETICON:
      if (TitleBar() && lparam) TitleBar()->SetIcon(reinterpret_cast<HICON>(lparam));
      break;
    case WM_SHOWWINDOW:
      SendToAll(kEventShow, wparam ? 1 : 0);
      break;
    case WM_QUERYOPEN:
      SendToAll(kEventShow, 1);
      break;
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE && OnDeactivate(reinterpret_cast<HWND>(lparam))) return 0;
      break;
    case WM_TIMER:
      if (wparam == kTimerBackgroundFade) {
        FadeTick();
        return 0;
      }
      if (wparam == kTimerPresentHold) {
        HoldPresents(false);
        return 0;
      }
      if (wparam == kTimerBackCanvas) {
        KillTimer(window, kTimerBackCanvas);
        if (!nextBackCanvas_.GetDC()) backCanvas_.Free();
        keepBackCanvas_ = false;
      }
      break;
    case kMsgBackImage:
      BackImage(reinterpret_cast<Gdiplus::GpImage*>(wparam));
      return 0;
    case kMsgBackColour:
      return BackColour(static_cast<Argb>(lparam));
    case kMsgControlEvent:
      return OnControlEventMessage(wparam, lparam);
    case kMsgRefresh:
      Refresh();
      return 0;
    case kMsgAlpha:
      return Alpha(static_cast<int>(lparam));
    case kMsgPresent:
      presentPosted_ = false;
      if (presentDue_) PresentAll();
      return 0;
    case kMsgCompose:
      if (lparam) {
        Compose(*reinterpret_cast<const UiRect*>(lparam), wparam == 1);
      } else {
        const UiSize size = WindowSize();
        Compose({0, 0, size.width, size.height}, wparam == 1);
      }
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(wparam, reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_DESTROY:
      Detach();
      break;  // the form runtime still learns that its window is going away
    default:
      break;
  }
  return passOn();
}

void UiWindow::OnDpiChanged(WPARAM wparam, const RECT* suggested) {
  const float scale = LOWORD(wparam) >= 24 ? LOWORD(wparam) / 96.0f : 1.0f;
  if (scale != scale_) {
    scale_ = scale;
    const UiSize screen = CurrentMaxTrackSize();
    maxTrackSize_ = {ToUnits(screen.width), ToUnits(screen.height)};
    // Every control keeps its units and gets a canvas of the new pixels, drawn afresh.
    std::vector<UiControl*> nodes;
    for (UiControl* c = list_.First(); c; c = c->NextNode()) nodes.push_back(c);
    for (UiControl* c : nodes) {
      if (!Links(c) || !c->hasCanvas_) continue;
      c->FitCanvas();
      if (c->IsRedrawEnabled()) c->SendEvent(kEventPaint, 0, 0);
    }
    backCanvas_.Free();
    nextBackCanvas_.Free();
    composeCanvas_.Free();
  }
  if (suggested) {
    SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                 suggested->right - suggested->left, suggested->bottom - suggested->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (alpha_ >= 0) SetWindowRgn(hwnd_, nullptr, TRUE);
  Refresh();
  if (alpha_ == -1) InvalidateRect(hwnd_, nullptr, FALSE);
}

void UiWindow::Detach() {
  SendToAll(kEventDestroy, 0);
  const std::vector<UiControl*> nodes = list_.TakeAll();
  hoverControl_ = pressedControl_ = rightPressedControl_ = nullptr;
  activeControl_ = focusControl_ = captureControl_ = nullptr;
  defaultButton_ = cancelButton_ = keyPressedControl_ = nullptr;
  for (UiControl* c : nodes) DeliverEvent(c, {kEventReset, 0, 0});
  for (UiControl* c : nodes) c->host_ = nullptr;  // anything left over forgets this host
  members_.clear();
  posted_.clear();
  presentDue_ = presentPosted_ = presentsHeld_ = false;
  KillTimer(hwnd_, kTimerPresentHold);
  if (TooltipHost() == hwnd_) HideTooltip();
  KillTimer(hwnd_, kTimerBackgroundFade);
  KillTimer(hwnd_, kTimerBackCanvas);
  backCanvas_.Free();
  nextBackCanvas_.Free();
  baseCanvas_.Free();
  composeCanvas_.Free();
  if (windowDc_) ReleaseDC(hwnd_, windowDc_);
  if (oldWindowProc_) {
    // Only while the window's procedure is still the host's: a later subclass (the boss key's)
    // stays in place and keeps calling the host's procedure, which then passes every message
    // on to the procedure it replaced.
    if (GetWindowLongPtrW(hwnd_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&UiWindow::HostProc))
      SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldWindowProc_));
    else
      SetPropW(hwnd_, kPassOnProperty, reinterpret_cast<HANDLE>(oldWindowProc_));
  }
  RemovePropW(hwnd_, kHostProperty);
  hwnd_ = nullptr;
  windowDc_ = nullptr;
  oldWindowProc_ = nullptr;
  backImage_ = nullptr;
  backColour_ = 0xFFFFFFFF;
  backMode_ = frameMode_ = 0;
  alpha_ = -1;
  dragAnywhere_ = glass_ = keepBackCanvas_ = ready_ = false;
  scale_ = 1.0f;
  resizable_ = true;
  frameSkin_ = nullptr;
  frameInsets_ = contentInsets_ = {};
  maxTrackSize_ = minTrackSize_ = {};
  themeColour_ = 0;
  resizeZone_ = fadeLevel_ = 0;
  sizeChanged_ = 0;
  eventHook_ = nullptr;
  fadeTimerRunning_ = false;
  trackingLeave_ = false;
}

// --- display list and events ---

void UiWindow::LinkControl(UiControl* control, UiControl* parent) {
  if (parent)
    list_.InsertChild(parent, control);
  else
    list_.Append(control);
  members_.insert(control);
}

// Subtree returns the descendants without the control itself, so it is put in front; for a control
// without children, run.back() is then the control. The run leaves the list in one piece before
// the single links are cleared. The controls stay in members_ until ForgetControl.
void UiWindow::UnlinkSubtree(UiControl* control) {
  std::vector<UiControl*> run = DisplayList::Subtree(control);
  run.insert(run.begin(), control);
  list_.UnlinkRun(control, run.back());
  for (UiControl* c : run) {
    c->prev_ = c->next_ = nullptr;
    c->depth_ = 0;
    ForgetReferences(c);
  }
}

// A new member that points to a control must be added here and to the resets in Detach, or it
// could outlive its control.
void UiWindow::ForgetReferences(const UiControl* control) {
  for (UiControl** ref :
       {&hoverControl_, &pressedControl_, &rightPressedControl_, &activeControl_, &focusControl_,
        &captureControl_, &defaultButton_, &cancelButton_, &keyPressedControl_}) {
    if (*ref == control) *ref = nullptr;
  }
}

// Moves the control and its descendants as one contiguous run and shifts their depths by the same
// amount. Moving a control of depth 3 below a parent of depth 1 shifts by 1 + 1 - 3 = -1, so it
// ends at depth 2. Returns false when nothing was moved.
bool UiWindow::MoveSubtree(UiControl* control, UiControl* newParent) {
  UiControl* last = DisplayList::SubtreeLast(control);
  if (!newParent) {
    if (!control->parent_) return false;
    list_.UnlinkRun(control, last);
    list_.InsertRun(nullptr, control, last, -control->depth_);
    control->parent_ = nullptr;
    return true;
  }
  // A control cannot go below itself, to another host or to a control that is not created.
  if (newParent == control->parent_ || !Links(newParent) || !newParent->IsCreated() ||
      control->Encloses(newParent))
    return false;
  list_.UnlinkRun(control, last);
  // The insertion point is worked out after the unlinking. If the control was already deeper below
  // newParent, the last node of that subtree could otherwise be part of the run being moved.
  list_.InsertRun(DisplayList::SubtreeLast(newParent), control, last,
                  newParent->depth_ + 1 - control->depth_);
  control->parent_ = newParent;
  return true;
}

// Runs the control's own handling and then the bound handler, whatever the first returned, and
// without asking the event hook. Only the control's own result is returned.
int UiWindow::DeliverEvent(UiControl* control, const UiEventRecord& record) {
  // Links searches by address alone, so a pointer whose control has gone is turned away without
  // being dereferenced. It is asked again after HandleMessage, which may destroy the control.
  if (!control || !Links(control)) return 0;
  const int result = control->HandleMessage(record.event, record.wparam, record.lparam);
  if (Links(control)) {
    if (const UiEventHandler* bound = control->BoundHandler(record.event)) {
      const UiEventHandler handler = *bound;  // the handler may rebind or destroy
      handler(control, record.wparam, record.lparam);
    }
  }
  return result;
}

// Unlike DeliverEvent, a result of 1 from the control ends the dispatch, and the hook can end it
// before the bound handler. If the control returns 0 and the hook 5, the handler is skipped and 0
// is returned.
int UiWindow::DispatchToControl(UiControl* control, int event, std::intptr_t wparam,
                                std::intptr_t lparam) {
  if (!control || !Links(control)) return 0;
  const int result = control->HandleMessage(event, wparam, lparam);
  if (result == 1 || !Links(control)) return result;
  if (eventHook_) {
    // Called through a copy, because the hook may replace itself or destroy the window, and Detach
    // clears eventHook_.
    const UiEventHook hook = eventHook_;
    if (hook(event, hwnd_, control, wparam, lparam) != 0) return result;
  }
  if (Links(control)) {
    if (const UiEventHandler* bound = control->BoundHandler(event)) {
      const UiEventHandler handler = *bound;
      handler(control, wparam, lparam);
    }
  }
  return result;
}

// The message carries only the record's address; posted_ owns the record until it is delivered,
// the window detaches or posting fails. False means that nothing was queued.
bool UiWindow::PostControlEvent(UiControl* control, const UiEventRecord& record) {
  if (!hwnd_) return false;
  auto owned = std::make_unique<UiEventRecord>(record);
  const UiEventRecord* key = owned.get();
  posted_.emplace(key, std::move(owned));
  if (!PostMessageW(hwnd_, kMsgControlEvent, reinterpret_cast<WPARAM>(control),
                    reinterpret_cast<LPARAM>(key))) {
    posted_.erase(key);
    return false;
  }
  return true;
}

LRESULT UiWindow::OnControlEventMessage(WPARAM wparam, LPARAM lparam) {
  const auto* record = reinterpret_cast<const UiEventRecord*>(lparam);
  if (!record) return 0;
  std::unique_ptr<UiEventRecord> owned;  // a posted record is freed once delivered
  // Tells posted records from sent ones: a record found here is taken over and freed on return,
  // while one that is not found belongs to the sender and is left alone.
  if (auto it = posted_.find(record); it != posted_.end()) {
    owned = std::move(it->second);
    posted_.erase(it);
  }
  const UiEventRecord copy = *record;
  return DeliverEvent(reinterpret_cast<UiControl*>(wparam), copy);
}

// Works from a snapshot, since handlers may unlink or destroy controls during the round.
// DeliverEvent skips those that have gone, and controls added meanwhile do not get the event.
void UiWindow::SendToAll(int event, std::intptr_t wparam) {
  std::vector<UiControl*> nodes;
  for (UiControl* c = list_.First(); c; c = c->NextNode()) nodes.push_back(c);
  for (UiControl* c : nodes) DeliverEvent(c, {event, wparam, 0});
}

// --- properties ---

UiPoint UiWindow::ContentOrigin() const {
  return {static_cast<int>(contentInsets_.left), static_cast<int>(contentInsets_.top)};
}

// Returns the control that has the focus afterwards, which need not be the one asked for.
UiControl* UiWindow::FocusControl(UiControl* control) {
  ChangeFocus(control, false);
  return focusControl_;
}

bool UiWindow::DragAnywhere(std::optional<bool> flag) {
  if (flag) dragAnywhere_ = *flag;
  return dragAnywhere_;
}

bool UiWindow::Resizable(std::optional<bool> flag) {
  if (flag) resizable_ = *flag;
  return resizable_;
}

TextStyle UiWindow::TitleStyle(std::optional<std::string_view> fontName, std::optional<int> size,
                               std::optional<int> fontStyle, std::optional<Argb> textColour,
                               std::optional<float> glowScale, std::optional<Argb> glowColour,
                               std::optional<Argb> outlineColour, std::optional<int> effect) {
  const TextStyle before = titleStyle_;
  SetStyleFields(titleStyle_, fontName, size, fontStyle, textColour, glowScale, glowColour,
                 outlineColour, effect);
  // Kept across attaches like the caption handler, and handed to the bar whenever it changes.
  if (titleStyle_ != before && TitleBar()) TitleBar()->UseStyle(titleStyle_);
  return titleStyle_;
}

UiInsets UiWindow::ContentInsets(std::optional<UiInsets> insets) {
  if (insets) contentInsets_ = *insets;
  return contentInsets_;
}

UiInsets UiWindow::FrameInsets(std::optional<UiInsets> insets) {
  if (insets) frameInsets_ = *insets;
  return frameInsets_;
}

// The window's size less the content insets. A window of 800 by 600 with insets of 8 left, 8
// right, 30 top and 8 bottom gives 784 by 562. The result is not limited at zero.
UiSize UiWindow::ClientSize() const {
  const UiSize size = WindowSize();
  return {
      size.width - static_cast<int>(contentInsets_.left) - static_cast<int>(contentInsets_.right),
      size.height - static_cast<int>(contentInsets_.top) - static_cast<int>(contentInsets_.bottom)};
}

// An absent value keeps the current size. Attach recomputes the maximum and Detach clears both, so
// custom sizes must be set after each attach.
void UiWindow::TrackSizes(std::optional<UiSize> minimum, std::optional<UiSize> maximum) {
  if (minimum) minTrackSize_ = *minimum;
  if (maximum) maxTrackSize_ = *maximum;
}

// Returns the hook now in force, not the one it replaced. An empty function turns the hook off.
UiEventHook UiWindow::SetEventHook(UiEventHook hook) {
  eventHook_ = std::move(hook);
  return eventHook_;
}

// No value only reads, a null pointer clears the button, and a control that is not linked to this
// host is ignored, leaving the earlier button in place.
UiControl* UiWindow::DefaultButton(std::optional<UiControl*> control) {
  if (control && (!*control || Links(*control))) defaultButton_ = *control;
  return defaultButton_;
}

UiControl* UiWindow::CancelButton(std::optional<UiControl*> control) {
  if (control && (!*control || Links(*control))) cancelButton_ = *control;
  return cancelButton_;
}

// Stored even while there is no title bar, so that Attach can hand it to the bar it creates later.
void UiWindow::SetCaptionHandler(UiCaptionHandler handler) {
  captionHandler_ = std::move(handler);
  if (TitleBar()) TitleBar()->SetCaptionHandler(captionHandler_);
}

}  // namespace voru
