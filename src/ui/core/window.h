// UiWindow: the host that turns a top-level window into a skinned, owner-drawn surface.
//
// The host subclasses its window (found again through the window property "标记_窗口This"),
// removes the system frame, keeps the display list of its controls and everything that is
// per-window state of the toolkit: hover, press, capture, focus and the active control.
// It renders the background and frame once per size into baseCanvas, composes the controls
// over it into composeCanvas, and presents either through a layered window or by painting.
// A control change recomposes only the rectangle it sends (message 1030) from baseCanvas.
//
// Keyboard: keys go to the focused control, else to the control of the last press. Tab and
// Shift+Tab move the focus through the window's focusable controls in display-list order;
// Enter and Escape click the window's default and cancel buttons; Space clicks a focused push
// button. A control that uses one of these keys itself says so (UiControl::WantsKey).
//
// Maximised, the window fills the work area of its monitor (WM_GETMINMAXINFO).
//
// A UiWindow object lives as long as its form and is attached each time the form's window
// exists; the window's destruction returns it to the unattached state. UI thread only;
// other threads drive it with the private messages 1025 to 1030 (see host_messages.h).
//
// A layered window's composes reach the screen through one present per turn of the message
// loop (message 1031, posted to itself), not one per compose; PresentAll presents at once.
//
// Display scale: the host takes its window's scale once, when it attaches (GetDpiForWindow /
// 96, the screen's LOGPIXELSX where that is missing), and again from WM_DPICHANGED. Controls,
// sizes and the pointer stay in units of 96 DPI: the host grows the window's outer size by the
// scale when it attaches, makes every canvas (its own and its controls') for the scale, turns
// the pointer's pixels into units on the way in and takes the rectangle WM_DPICHANGED
// suggests. At scale 1 nothing of this changes a pixel.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "ui/core/control.h"
#include "ui/core/display_list.h"
#include "ui/core/host_geometry.h"
#include "ui/core/host_messages.h"
#include "ui/core/timer_ids.h"
#include "ui/core/title_bar_seam.h"
#include "ui/draw/canvas.h"
#include "ui/draw/text_style.h"

namespace voru {

struct UiAttachOptions {
  int frameMode = 0;                          // 0 full skin, 1 bare, 2 frame picture only
  Gdiplus::GpImage* backImage = nullptr;      // borrowed: the caller keeps it alive
  std::optional<Argb> backColour;             // default opaque white
  int backMode = 0;                           // 0 natural size, 1 stretched, 2 nine-patch
  Gdiplus::GpImage* frameSkin = nullptr;      // default: built-in picture 1
  std::optional<std::uint32_t> captionFlags;  // default: all with frame mode 0, else none
  std::optional<int> alpha;  // default: 255 unless frame mode 0, then -1 (not layered)
  bool glass = false;
  bool dragAnywhere = false;
  bool resizable = true;
};

// hook(event, host window, control, wparam, lparam); non-zero ends the dispatch.
using UiEventHook = std::function<int(int, HWND, UiControl*, std::intptr_t, std::intptr_t)>;

// What Compose has done since the last reset: a counter that tests and benchmarks read.
struct UiComposeStats {
  std::uint64_t composes = 0;       // rectangles composed
  std::uint64_t rectPixels = 0;     // pixels copied from baseCanvas
  std::uint64_t blendedPixels = 0;  // control pixels blended over them
  std::uint64_t presents = 0;       // UpdateLayeredWindow calls of a layered window
};

class UiWindow {
 public:
  UiWindow();
  virtual ~UiWindow();
  UiWindow(const UiWindow&) = delete;
  UiWindow& operator=(const UiWindow&) = delete;

  // --- methods in slot order ---
  virtual bool Attach(HWND window, const UiAttachOptions& options = {});
  virtual LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  virtual Gdiplus::GpImage* BackImage(std::optional<Gdiplus::GpImage*> picture = std::nullopt);
  virtual Argb BackColour(std::optional<Argb> colour = std::nullopt);
  virtual UiControl* FocusControl(UiControl* control);
  virtual bool DragAnywhere(std::optional<bool> flag = std::nullopt);
  virtual bool Resizable(std::optional<bool> flag = std::nullopt);
  virtual int Alpha(std::optional<int> alpha = std::nullopt);
  virtual bool Glass() const { return glass_; }
  virtual TextStyle TitleStyle(std::optional<std::string_view> fontName = std::nullopt,
                               std::optional<int> size = std::nullopt,
                               std::optional<int> fontStyle = std::nullopt,
                               std::optional<Argb> textColour = std::nullopt,
                               std::optional<float> glowScale = std::nullopt,
                               std::optional<Argb> glowColour = std::nullopt,
                               std::optional<Argb> outlineColour = std::nullopt,
                               std::optional<int> effect = std::nullopt);
  virtual UiInsets ContentInsets(std::optional<UiInsets> insets = std::nullopt);
  virtual UiInsets FrameInsets(std::optional<UiInsets> insets = std::nullopt);
  virtual UiSize ClientSize() const;
  virtual int FrameMode() const { return frameMode_; }
  virtual int BackMode(std::optional<int> mode = std::nullopt);
  virtual void TrackSizes(std::optional<UiSize> minimum = std::nullopt,
                          std::optional<UiSize> maximum = std::nullopt);
  virtual void Refresh();
  virtual void PresentAll();
  // A layered window being filled in (a panel whose items are still coming) keeps what it
  // draws off the screen until `HoldPresents(false)`, or at the latest `boundMs` after the
  // hold began, and then presents it at once: it appears complete, and the presents it would
  // have made meanwhile (each costs a whole window's pixels) are saved. No effect on a
  // painted window.
  void HoldPresents(bool hold, unsigned boundMs = 1000);
  // Presents what was composed since the last present, if anything.
  void PresentPending();
  virtual void DrawBackground(UiCanvas& destination, const UiCanvas& source, int mode,
                              std::optional<int> alpha = std::nullopt);
  virtual void DrawControls(UiCanvas& destination);
  virtual Gdiplus::GpImage* FrameSkin() const { return frameSkin_; }
  virtual HWND GetHwnd() const { return hwnd_; }
  virtual void Rebuild(HDC paintDc);
  virtual void OnMouseMove(HWND window, WPARAM wparam, LPARAM lparam);
  virtual void OnLButtonDown(HWND window, WPARAM wparam, LPARAM lparam);
  virtual void OnLButtonUp(HWND window, WPARAM wparam, LPARAM lparam);
  virtual void OnLButtonDblClk(HWND window, WPARAM wparam, LPARAM lparam);
  virtual void OnRButtonDown(HWND window, WPARAM wparam, LPARAM lparam);
  virtual void OnRButtonUp(HWND window, WPARAM wparam, LPARAM lparam);
  virtual void OnRButtonDblClk(HWND window, WPARAM wparam, LPARAM lparam);
  virtual void OnKeyDown(HWND window, WPARAM wparam, LPARAM lparam);
  virtual void OnKeyUp(HWND window, WPARAM wparam, LPARAM lparam);
  virtual void OnChar(HWND window, WPARAM wparam, LPARAM lparam);
  // True when the control took the result as its own: the host answers the message then,
  // instead of passing it on to become characters as well.
  virtual bool OnImeComposition(HWND window, WPARAM wparam, LPARAM lparam);
  virtual LRESULT OnMouseWheel(HWND window, WPARAM wparam, LPARAM lparam);
  virtual int DispatchToControl(UiControl* control, int event, std::intptr_t wparam,
                                std::intptr_t lparam);
  virtual UiEventHook SetEventHook(UiEventHook hook);
  virtual void SetCaptionHandler(UiCaptionHandler handler);
  virtual void Compose(UiRect rect, std::optional<bool> noPresent = std::nullopt);

  // --- keyboard (after the methods in slot order) ---
  // The buttons Enter and Escape click (with the look and events of a mouse click); a control
  // of this host or null. Getters when called without a value.
  UiControl* DefaultButton(std::optional<UiControl*> control = std::nullopt);
  UiControl* CancelButton(std::optional<UiControl*> control = std::nullopt);
  // Moves the focus to the next (or previous) focusable, enabled control shown with all its
  // ancestors, in display-list order and wrapping around; returns the focused control.
  UiControl* FocusNext(bool backwards = false);

  // --- the host found from its window; null for a window that is not a host ---
  static UiWindow* FromHwnd(HWND window);

  // --- display scale ---
  // The display scale of a window: its DPI / 96 (1 without a window).
  static float ScaleOf(HWND window);
  // Pixels per unit of this host; 1 while unattached.
  float Scale() const { return scale_; }
  // A length in units as pixels of this host, and back (both rounded).
  int ToPixels(int units) const;
  int ToUnits(int pixels) const;

  // --- state the controls, tests and benchmarks read ---
  const DisplayList& Controls() const { return list_; }
  UiPoint ContentOrigin() const;
  UiControl* HoverControl() const { return hoverControl_; }
  UiControl* PressedControl() const { return pressedControl_; }
  UiControl* ActiveControl() const { return activeControl_; }
  UiControl* CurrentFocus() const { return focusControl_; }
  UiControl* CaptureControl() const { return captureControl_; }
  UiTitleBarBase* TitleBar() const {
    return titleBar_ && titleBar_->IsCreated() ? titleBar_.get() : nullptr;
  }
  int ResizeZone() const { return resizeZone_; }
  COLORREF ThemeColour() const { return themeColour_; }
  UiSize MaxTrack() const { return maxTrackSize_; }
  const UiCanvas& ComposeCanvas() const { return composeCanvas_; }
  const UiCanvas& BaseCanvas() const { return baseCanvas_; }
  const UiComposeStats& ComposeStats() const { return stats_; }
  void ResetComposeStats() { stats_ = {}; }
  bool Fading() const { return fadeTimerRunning_; }

 private:
  friend class UiControl;
  friend void CaptureMouse(UiControl*);
  friend void ReleaseMouse(UiControl*);
  static LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  // Controls (window.cpp).
  bool Links(const UiControl* control) const { return members_.contains(control); }
  void LinkControl(UiControl* control, UiControl* parent);
  // Takes the control's subtree out of the list and out of every host reference.
  void UnlinkSubtree(UiControl* control);
  void ForgetReferences(const UiControl* control);
  void ForgetControl(const UiControl* control) { members_.erase(control); }
  bool MoveSubtree(UiControl* control, UiControl* newParent);
  int DeliverEvent(UiControl* control, const UiEventRecord& record);
  bool PostControlEvent(UiControl* control, const UiEventRecord& record);
  LRESULT OnControlEventMessage(WPARAM wparam, LPARAM lparam);
  void SendToAll(int event, std::intptr_t wparam);
  void Detach();

  // Input (window_input.cpp).
  UiControl* HitTest(LPARAM lparam) const;
  UiPoint LocalPoint(const UiControl* control, LPARAM lparam) const;
  // Hit test, then the event with local coordinates to the control hit; returns it.
  UiControl* DispatchAtPointer(int event, LPARAM lparam);
  void ChangeFocus(UiControl* control, bool throughSendEvent);
  bool OnDeactivate(HWND activated);
  void StartFrameDrag();
  // The pointer left the window: hover looks and the tooltip end.
  void OnMouseLeave();
  // The system capture went elsewhere: a press in progress ends as a release outside.
  void OnCaptureChanged(HWND gainer);
  // The cursor of the control under the pointer or of the resize zone; false: none.
  bool OnSetCursor();
  // The maximised rectangle: the work area of the window's monitor, within the track sizes.
  void FillMinMaxInfo(MINMAXINFO& info) const;
  // Where keys go: the focused control, else the control of the last left press.
  UiControl* KeyTarget() const { return focusControl_ ? focusControl_ : activeControl_; }
  // Tab, Enter, Escape and Space after the key's control has had it.
  void HandleDialogKey(WPARAM key, LPARAM lparam);
  // A click by keyboard: the press (513) now, the release (514) and click (2002) later.
  void PressByKey(UiControl* control);
  void ReleaseKeyPress(bool click);
  void ClickByKey(UiControl* control);

  // Painting (window_paint.cpp).
  UiSize WindowSize() const;  // in units
  UiSize PixelWindowSize() const;
  // A region in units as the pixels of this host (regions are always in pixels).
  HRGN RoundRegion(int left, int top, int right, int bottom, int width, int height) const;
  // The new scale from WM_DPICHANGED: every canvas made again, the suggested rectangle taken.
  void OnDpiChanged(WPARAM wparam, const RECT* suggested);
  void RenderBackground(UiCanvas& out, Gdiplus::GpImage* image, Argb colour, UiSize target);
  int BackgroundModeOf(Gdiplus::GpImage* image) const { return image ? backMode_ : 1; }
  void RedrawBase(bool fading);
  void Present(HDC dc, const UiRect& rect);
  // A layered window's compose is put on the screen once the messages already waiting have
  // been handled (kMsgPresent): a whole panel costs the same to present however little
  // changed, so the many composes of one message (a batch of items, a control being made)
  // share one present.
  void SchedulePresent();
  void SetRoundRegion();
  void StartBackgroundFade(Gdiplus::GpImage* picture, std::optional<Argb> colour);
  void FadeTick();
  void StopBackgroundFade();
  void OnSize(WPARAM wparam, LPARAM lparam);
  void EnableGlass();

  DisplayList list_;
  HWND hwnd_ = nullptr;
  float scale_ = 1.0f;
  Argb backColour_ = 0xFFFFFFFF;
  Gdiplus::GpImage* backImage_ = nullptr;
  int backMode_ = 0;
  int frameMode_ = 0;
  int alpha_ = -1;
  bool dragAnywhere_ = false;
  bool resizable_ = true;
  Gdiplus::GpImage* frameSkin_ = nullptr;
  bool glass_ = false;
  TextStyle titleStyle_;
  UiCanvas backCanvas_;
  int backCanvasMode_ = 1;
  UiCanvas baseCanvas_;
  UiCanvas composeCanvas_;
  UiInsets frameInsets_;
  UiInsets contentInsets_;
  WNDPROC oldWindowProc_ = nullptr;
  COLORREF themeColour_ = 0;
  UiControl* focusControl_ = nullptr;
  UiControl* activeControl_ = nullptr;
  UiEventHook eventHook_;
  HDC windowDc_ = nullptr;
  UiSize maxTrackSize_;
  UiSize minTrackSize_;
  UiControl* captureControl_ = nullptr;
  int resizeZone_ = 0;
  bool keepBackCanvas_ = false;
  UiCanvas nextBackCanvas_;
  int nextBackCanvasMode_ = 1;
  int fadeLevel_ = 0;
  UiControl* pressedControl_ = nullptr;
  UiControl* rightPressedControl_ = nullptr;
  std::unique_ptr<UiTitleBarBase> titleBar_;
  UiCaptionHandler captionHandler_;
  LPARAM sizeChanged_ = 0;  // packed size at Attach; 1 once the size has changed
  UiControl* hoverControl_ = nullptr;
  bool ready_ = false;
  bool presentDue_ = false;     // composed since the last present of a layered window
  bool presentPosted_ = false;  // kMsgPresent is on its way
  bool presentsHeld_ = false;   // HoldPresents

  std::unordered_set<const UiControl*> members_;  // every created control of this host
  std::unordered_map<const UiEventRecord*, std::unique_ptr<UiEventRecord>> posted_;
  bool fadeTimerRunning_ = false;
  UiComposeStats stats_;
  bool trackingLeave_ = false;              // TrackMouseEvent armed for WM_MOUSELEAVE
  UiControl* defaultButton_ = nullptr;      // clicked by Enter
  UiControl* cancelButton_ = nullptr;       // clicked by Escape
  UiControl* keyPressedControl_ = nullptr;  // held down by Space
};

}  // namespace voru
