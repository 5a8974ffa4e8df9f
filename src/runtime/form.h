// Forms: the program's top-level windows and the message loop that runs them.
//
// A `Form` is a long-lived object (one per window of the program, reused each time the window
// opens) with a size, a caption and event handlers. `Load` creates its window and raises
// `onCreated`; modal forms run a nested message loop until they are destroyed, with their
// owner disabled meanwhile. The window's procedure raises the events below; the window host
// of the UI toolkit subclasses the window afterwards and passes on what it does not handle.
// Timers 1 to 3 are the form's own (their period property); their Windows timer ids are
// offset so they never collide with the toolkit's timers on the same window.
//
// `RunMessageLoop` runs until the last loaded form has been destroyed (at once when none is
// loaded). `RunModalLoop` is the nested loop of every modal window (modal forms, the toolkit's
// message box). Everything here belongs to the UI thread.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <optional>
#include <string>

namespace voru {

class Form {
 public:
  // left/top of kCentre place the window in the middle of the screen when it loads.
  static constexpr int kCentre = INT_MIN;

  Form(int width, int height, std::string caption, int left = kCentre, int top = kCentre);
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  ~Form();

  // The window class name; forms that must be told apart from outside the process (the main
  // window) set their own before loading.
  void SetClassName(std::wstring name) { className_ = std::move(name); }
  const std::wstring& ClassName() const { return className_; }
  // A borderless form is a popup without caption or frame and without a taskbar button, that
  // clips its child windows (a window glued over another, such as the web frame). Set before
  // loading.
  void SetBorderless(bool borderless) { borderless_ = borderless; }

  // Creates the window (shown unless show is false) and raises onCreated. A modal load returns
  // when the form has been destroyed. False when the window could not be made or the form is
  // already loaded.
  bool Load(bool modal = false, HWND owner = nullptr, bool show = true);
  bool IsLoaded() const { return hwnd_ != nullptr; }
  HWND Hwnd() const { return hwnd_; }
  void Show();
  void Hide();
  // Asks the form to close (onCanClose may refuse); Destroy does not ask.
  void Close();
  void Destroy();

  // Properties: an optional new value in, the current value out.
  int Left(std::optional<int> value = std::nullopt);
  int Top(std::optional<int> value = std::nullopt);
  int Width(std::optional<int> value = std::nullopt);
  int Height(std::optional<int> value = std::nullopt);
  bool Visible(std::optional<bool> value = std::nullopt);
  // Places the form in the middle of `other` (a dialog over its main window); nothing when
  // `other` is no window. Called before a toolkit host attaches: the form's size (in units of
  // 96 DPI) is taken at the display scale of `other`, as the host is about to grow it.
  void CentreOver(HWND other);
  std::string Caption(std::optional<std::string> value = std::nullopt);
  // Period in milliseconds of timer 1..3; 0 stops it.
  int TimerPeriod(int timer, std::optional<int> value = std::nullopt);

  // Events. Handlers may be left empty.
  std::function<void(Form&)> onCreated;
  std::function<void(Form&)> onSizeChanged;
  std::function<void(Form&)> onPositionChanged;
  std::function<void(Form&)> onFirstActivated;
  std::function<bool(Form&)> onCanClose;  // false keeps the form open
  std::function<void(Form&)> onLeftMousePressed;
  std::function<void(Form&)> onWillBeDestroyed;
  std::function<void(Form&, int timer)> onTimer;
  // Files dropped on the form (WM_DROPFILES, once DragAcceptFiles lets the shell drop them):
  // the handler owns the drop's handle and ends it with DragFinish. A copy of the handler runs,
  // so it may replace or clear the handler. Without a handler the drop is ended unread.
  std::function<void(Form&, HDROP drop)> onFilesDropped;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
  void SetBounds(int left, int top, int width, int height);

  std::wstring className_ = L"VoruForm";
  int left_, top_, width_, height_;
  std::string caption_;
  int timerPeriods_[3] = {0, 0, 0};
  HWND hwnd_ = nullptr;
  bool activatedOnce_ = false;
  bool borderless_ = false;
};

// Runs the message loop until no form is loaded; returns at once when none is.
void RunMessageLoop();
// The nested loop of a modal window: disables `owner` (when it is a window and enabled), handles
// the thread's messages until `done()` holds, then enables the owner again when it disabled it
// and the owner still exists, so an owner that something else had disabled stays disabled.
// `preview`, when given, sees each message before it is dispatched and returns true when it has
// handled it. A WM_QUIT (the program ending) also ends the loop: it is posted again with its
// exit code, so that it reaches the outer loop once the modal window has closed, and the
// result is then true.
bool RunModalLoop(HWND owner, const std::function<bool()>& done,
                  const std::function<bool(const MSG&)>& preview = {});
// Handles the messages waiting in the queue, then returns (long operations on the UI thread
// call it to stay responsive).
void ProcessPendingMessages();
// Number of forms whose windows exist.
int LoadedFormCount();

}  // namespace voru
