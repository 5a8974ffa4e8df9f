#include "panel/web_frame.h"

#include <commctrl.h>

#include "data/config.h"
#include "data/item_lists.h"
#include "data/item_store.h"
#include "panel/main_window.h"
#include "runtime/files.h"
#include "runtime/text.h"

namespace voru {
namespace {

constexpr UINT_PTR kPaintSubclass = 0x57454246;  // "WEBF"
constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr COLORREF kTextColour = RGB(0x1F, 0x3B, 0x5C);

// For a web category the header's list text is the address; it is empty when the header store does
// not open.
std::string CategoryAddress(int category) {
  StoreHandle header = StoreHandle::Open(kHeaderStore);
  return header ? header.ListText(category) : std::string();
}

}  // namespace

// The handlers capture this, so the object must stay at its address for as long as the form can
// call them.
WebFrame::WebFrame() : form_(kWidth, kHeight, "", 50, 50) {
  form_.SetClassName(kClassName);
  form_.SetBorderless(true);
  form_.onCreated = [this](Form&) { OnCreated(); };
  form_.onSizeChanged = [this](Form&) { OnSizeChanged(); };
  form_.onWillBeDestroyed = [this](Form&) { OnWillBeDestroyed(); };
  form_.onTimer = [this](Form&, int timer) {
    if (timer == kPollTimer) Poll();
  };
}

void WebFrame::Open(HWND mainWindow, int category) {
  // Ends the previous page's helper before the fields below are replaced for the new one.
  Close();
  if (helper_.empty()) helper_ = ProgramFolder() + "\\WebBrowser.exe";
  mainWindow_ = mainWindow;
  category_ = category;
  // Creating the window runs OnCreated, which reads mainWindow_ and category_, so both are set
  // first.
  form_.Load(false, mainWindow);
}

void WebFrame::Close() {
  if (form_.IsLoaded()) form_.Destroy();
}

void WebFrame::OnCreated() {
  const HWND frame = form_.Hwnd();
  SetWindowSubclass(frame, &WebFrame::PaintProc, kPaintSubclass, reinterpret_cast<DWORD_PTR>(this));
  // The first placement is one pixel lower and shorter than the panel's later moves and sizes
  // give it.
  RECT main{};
  GetWindowRect(mainWindow_, &main);
  // The panel's units, at its display scale (a plain window of the frame's own has pixels).
  const bool hosted = MainHost().GetHwnd() == mainWindow_;
  const UiSize client = hosted ? MainHost().ClientSize() : UiSize{};
  auto px = [hosted](int units) { return hosted ? MainHost().ToPixels(units) : units; };
  SetWindowPos(frame, nullptr, main.left + px(6), main.top + px(76), px(client.width),
               px(client.height - 101), SWP_NOZORDER | SWP_NOACTIVATE);
  address_ = CategoryAddress(category_);
  // Keys left from an earlier run must never be taken for this helper's.
  config::SetWebBrowserKeys(0, nullptr);
  adopted_ = nullptr;
  hiddenWithPanel_ = false;
  StartedProcess started = StartProcess(
      helper_, address_ + "\\" + std::to_string(reinterpret_cast<std::uintptr_t>(frame)));
  if (!started) return GiveUp(State::kMissing);
  helperProcess_ = std::move(started.process);
  helperId_ = started.id;
  state_ = State::kWaiting;
  deadline_ = GetTickCount64() + static_cast<ULONGLONG>(waitMs_);
  form_.TimerPeriod(kPollTimer, kPollMs);
}

void WebFrame::Poll() {
  // A timer message already queued when the polling stopped can still arrive; it must not adopt or
  // give up a second time.
  if (state_ != State::kWaiting) return;
  const HWND window = config::WebBrowserWindow();
  DWORD owner = 0;
  // The published handle counts only when the system says the window belongs to this helper and
  // the published process id agrees, so a stale or reused handle is not adopted. This test comes
  // before the deadline, so a window published just in time is still taken.
  if (window && IsWindow(window) && GetWindowThreadProcessId(window, &owner) &&
      owner == helperId_ && config::WebBrowserProcessId() == static_cast<int64_t>(helperId_))
    return Adopt(window);
  // A helper that ended without a window gives none later.
  if (GetTickCount64() >= deadline_ ||
      WaitForSingleObject(helperProcess_.get(), 0) == WAIT_OBJECT_0)
    GiveUp(State::kNotResponding);
}

void WebFrame::Adopt(HWND window) {
  form_.TimerPeriod(kPollTimer, 0);
  state_ = State::kShowing;
  adopted_ = window;
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  // SetParent does not change these styles itself, so the window is made a child, without caption
  // and sizing border, before it is moved into the frame.
  SetWindowLongPtrW(
      window, GWL_STYLE,
      (style & ~static_cast<LONG_PTR>(WS_POPUP | WS_CAPTION | WS_THICKFRAME)) | WS_CHILD);
  SetParent(window, form_.Hwnd());
  RECT client{};
  GetClientRect(form_.Hwnd(), &client);
  MoveWindow(window, 0, 0, client.right, client.bottom, TRUE);
  ShowWindow(window, SW_SHOW);
}

void WebFrame::GiveUp(State state) {
  form_.TimerPeriod(kPollTimer, 0);
  // A helper that is merely slow is ended too, so its window cannot turn up after the message is
  // shown.
  EndHelper();
  state_ = state;
  InvalidateRect(form_.Hwnd(), nullptr, TRUE);
}

void WebFrame::EndHelper() {
  if (!helperProcess_) return;
  // A wait of 0 only asks whether the process still runs. TerminateProcess returns before the
  // process is gone, hence the second wait, which holds up the UI thread for kEndWaitMs at most.
  if (WaitForSingleObject(helperProcess_.get(), 0) == WAIT_TIMEOUT) {
    TerminateProcess(helperProcess_.get(), 0);
    WaitForSingleObject(helperProcess_.get(), kEndWaitMs);
  }
  helperProcess_.reset();
  helperId_ = 0;
}

void WebFrame::OnSizeChanged() {
  RECT client{};
  GetClientRect(form_.Hwnd(), &client);
  if (adopted_) MoveWindow(adopted_, 0, 0, client.right, client.bottom, FALSE);
  // The message is centred, so a new size moves it and the whole frame must be painted again.
  if (state_ == State::kNotResponding || state_ == State::kMissing)
    InvalidateRect(form_.Hwnd(), nullptr, TRUE);
}

void WebFrame::OnWillBeDestroyed() {
  EndHelper();
  adopted_ = nullptr;
  state_ = State::kClosed;
  RemoveWindowSubclass(form_.Hwnd(), &WebFrame::PaintProc, kPaintSubclass);
}

void WebFrame::Move(int left, int top) {
  if (form_.IsLoaded())
    SetWindowPos(form_.Hwnd(), nullptr, left, top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WebFrame::Size(int width, int height) {
  if (!form_.IsLoaded()) return;
  // A minimised panel takes the frame off the screen with it (an owned popup is not hidden
  // with its owner everywhere), and its restore brings the frame back.
  if (IsIconic(mainWindow_)) {
    // Only a frame that was visible is marked, so one already hidden, for example by the boss key,
    // is not brought back by the restore.
    if (IsWindowVisible(form_.Hwnd())) {
      hiddenWithPanel_ = true;
      ShowWindow(form_.Hwnd(), SW_HIDE);
    }
    // Leaves the frame's size alone: LayoutMainWindow derives the size passed here from the client
    // area, which is no use while the panel is minimised.
    return;
  }
  if (hiddenWithPanel_) {
    hiddenWithPanel_ = false;
    ShowWindow(form_.Hwnd(), SW_SHOWNOACTIVATE);
  }
  RECT r{};
  GetWindowRect(form_.Hwnd(), &r);
  MoveWindow(form_.Hwnd(), r.left, r.top, width, height, FALSE);
}

// Has text only in the two failed states. The returned kNotResponding is the message text, not the
// State value of the same name.
std::string WebFrame::Message() const {
  switch (state_) {
    case State::kNotResponding:
      return kNotResponding;
    case State::kMissing:
      return kNotFound;
    default:
      return {};
  }
}

void WebFrame::PaintMessage(HDC dc) const {
  RECT client{};
  GetClientRect(form_.Hwnd(), &client);
  UniqueGdiObject brush(CreateSolidBrush(kBackground));
  FillRect(dc, &client, static_cast<HBRUSH>(brush.get()));
  const std::wstring line = Widen(Message());
  // While waiting for the helper there is no message, and the frame stays plain white.
  if (line.empty()) return;
  UniqueGdiObject font(CreateFontW(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH, L"宋体"));
  // Declared after font, so it is destroyed first; a font must not be deleted while it is selected
  // into a device context.
  ScopedSelect select(dc, font.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kTextColour);
  DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &client,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

LRESULT CALLBACK WebFrame::PaintProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                     UINT_PTR, DWORD_PTR self) {
  const auto* frame = reinterpret_cast<const WebFrame*>(self);
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the paint fills everything
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (HDC dc = BeginPaint(window, &paint)) {
        frame->PaintMessage(dc);
        EndPaint(window, &paint);
      }
      return 0;
    }
    // Here the caller supplies the device context in wparam, so BeginPaint and EndPaint are not
    // used.
    case WM_PRINTCLIENT:
      frame->PaintMessage(reinterpret_cast<HDC>(wparam));
      return 0;
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

WebFrame& TheWebFrame() {
  static auto* frame = new WebFrame;  // lives as long as the process
  return *frame;
}

// The panel's window is passed as the frame's owner, which lets ToggleBossKey find the frame among
// the owned windows and hide it with the panel.
void OpenWebFrame(int category) {
  TheWebFrame().Open(MainForm().Hwnd(), category);
}

void CloseWebFrame() {
  TheWebFrame().Close();
}

bool WebFrameLoaded() {
  return TheWebFrame().IsLoaded();
}

HWND WebFrameWindow() {
  return TheWebFrame().Hwnd();
}

void MoveWebFrame(int left, int top) {
  TheWebFrame().Move(left, top);
}

void SizeWebFrame(int width, int height) {
  TheWebFrame().Size(width, height);
}

}  // namespace voru
