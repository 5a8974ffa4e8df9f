// The web frame: the window that shows a web category's page, glued to the panel below its
// category strip.
//
// The page itself is drawn by a separate program, the web browser program (WebBrowser.exe in the
// program's folder), which the frame starts with the command line
// "\"<full path>\" " + address + "\" + the frame's handle in decimal. The program writes its
// process id and window handle (Webpid, Webhwnd of section WebBrowser in data\config.ini); the
// frame clears both before the start and polls them on a timer (every 20 ms, for at most the
// wait bound), so the panel keeps handling its messages meanwhile. It adopts only a live window
// of the process it started itself, whose id both keys name: a key left from an earlier run, or
// one that names another program's window, is never taken. The adopted window becomes the
// frame's child and fills it; later sizes move that kept handle, never one read again.
//
// The frame ends only the process it started, through the handle kept since the start, when it
// is destroyed (waiting for it at most 2 s) and when the wait runs out; a stored id never leads
// to ending, parenting, moving or showing anything else. When the helper is missing or gives no
// window in time, the frame shows one line saying so.
//
// One frame exists per process (TheWebFrame), on the main window's third form (380 x 266 at
// 50, 50, borderless, owned by the main window, not modal). The free functions are the panel's
// hooks: ShowCategory opens it (a second selection restarts the helper); another category,
// "退出", the main window's end, deleting the category and the settings window removing a preset
// close it through CloseWebFrame. UI thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "runtime/form.h"
#include "runtime/system.h"

namespace voru {

class WebFrame {
 public:
  static constexpr int kWidth = 380;
  static constexpr int kHeight = 266;
  static constexpr int kPollTimer = 1;
  static constexpr int kPollMs = 20;
  static constexpr int kDefaultWaitMs = 10000;
  static constexpr DWORD kEndWaitMs = 2000;  // for the helper to end once it was told to
  // Window class of the frame.
  static constexpr wchar_t kClassName[] = L"VoruWebFrame";
  // The lines shown when no page can be shown.
  static constexpr char kNotResponding[] = "网页浏览程序没有响应";
  static constexpr char kNotFound[] = "找不到网页浏览程序";

  enum class State {
    kClosed,         // no frame
    kWaiting,        // the helper runs, its window is awaited
    kShowing,        // the helper's window is adopted
    kNotResponding,  // the wait ran out (or the helper ended first); the helper was ended
    kMissing,        // the helper could not be started
  };

  WebFrame();
  WebFrame(const WebFrame&) = delete;
  WebFrame& operator=(const WebFrame&) = delete;

  // The helper program (full path) and the wait bound: by default the program folder's
  // WebBrowser.exe and 10 s. Tests put in stand-ins and shorter bounds.
  void SetHelper(std::string path) { helper_ = std::move(path); }
  const std::string& Helper() const { return helper_; }
  void SetWaitBound(int ms) { waitMs_ = ms; }

  // Destroys a frame that is open, then opens one for the category over the main window.
  void Open(HWND mainWindow, int category);
  void Close();
  bool IsLoaded() const { return form_.IsLoaded(); }
  HWND Hwnd() const { return form_.Hwnd(); }
  // Follows the panel: to (left, top) in screen coordinates, and to a size (without repaint);
  // while the panel is minimised the frame is hidden.
  void Move(int left, int top);
  void Size(int width, int height);

  State CurrentState() const { return state_; }
  // The adopted window; null unless showing.
  HWND Adopted() const { return adopted_; }
  // The id of the running helper this frame started; 0 when none runs.
  DWORD HelperId() const { return helperProcess_ ? helperId_ : 0; }
  const std::string& Address() const { return address_; }
  // The line the frame shows; empty while it waits or shows the page.
  std::string Message() const;
  // One poll of the keys, as the timer makes it.
  void Poll();

 private:
  void OnCreated();
  void OnSizeChanged();
  void OnWillBeDestroyed();
  void Adopt(HWND window);
  void GiveUp(State state);
  // Ends the started helper when it still runs, waits for it within the bound, lets go of it.
  void EndHelper();
  static LRESULT CALLBACK PaintProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                    UINT_PTR, DWORD_PTR self);
  void PaintMessage(HDC dc) const;

  Form form_;
  std::string helper_;
  int waitMs_ = kDefaultWaitMs;
  HWND mainWindow_ = nullptr;
  int category_ = 0;
  std::string address_;
  State state_ = State::kClosed;
  UniqueHandle helperProcess_;
  DWORD helperId_ = 0;
  ULONGLONG deadline_ = 0;
  HWND adopted_ = nullptr;
  bool hiddenWithPanel_ = false;  // hidden because the panel was minimised
};

WebFrame& TheWebFrame();

// The panel's hooks.
// Opens the frame for a web category (its address is read from the header store).
void OpenWebFrame(int category);
// Destroys the frame when it is loaded, and ends its helper. DeleteCategory and the settings
// window's removal of a preset call it too.
void CloseWebFrame();
bool WebFrameLoaded();
HWND WebFrameWindow();
void MoveWebFrame(int left, int top);
void SizeWebFrame(int width, int height);

}  // namespace voru
