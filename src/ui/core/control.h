// The toolkit's core (this folder): the control base and its display list, event delivery,
// the window host (input, painting, layout), control timers, cross-fades, the tooltip and the
// seam through which hosts get their title bar. It stands on the drawing layer (ui/draw) only;
// the controls (ui/controls) stand on it.
//
// UiControl: the root of every owner-drawn control of the toolkit.
//
// A control is no system window: it lives in the display list of a host window (UiWindow),
// draws itself into its own canvas on the paint event and asks the host to recompose the
// part of the window it covers. The host owns hover, capture, focus and the dirty rectangle;
// a control only marks what changed. Every event reaches a control through its host (message
// 1027), so delivery happens on the host's thread and in one place.
//
// Control objects are long-lived members of the application's windows: they are created,
// destroyed and created again; a control's handle is its own address while it is created.
// Derived classes replace OnMessage and add their own methods after the shared ones.
//
// Ending a control's life: every control class that handles event 2 (WM_DESTROY) calls
// Destroy in its own destructor, so its handlers and the bound ones see a whole object. The
// base destructor is only a safety net for a class that does not: it takes the control out of
// its host without delivering anything to the half-destroyed object.
// UI thread only (PostEvent may queue from the UI thread for later delivery).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/core/control_events.h"
#include "ui/core/host_geometry.h"
#include "ui/core/kinds.h"
#include "ui/draw/canvas.h"
#include "ui/draw/geometry.h"
#include "ui/draw/text_style.h"

namespace voru {

class UiControl;
class UiWindow;

// A bound handler gets the control's handle, wparam and lparam.
using UiEventHandler = std::function<int(UiControl*, std::intptr_t, std::intptr_t)>;

// Where a control is created: straight in a host window, or inside a parent control.
struct UiParent {
  UiParent(HWND w) : window(w) {}
  UiParent(UiControl* c) : control(c) {}
  HWND window = nullptr;
  UiControl* control = nullptr;
};

class UiControl {
 public:
  UiControl();
  virtual ~UiControl();
  UiControl(const UiControl&) = delete;
  UiControl& operator=(const UiControl&) = delete;

  // --- the 33 shared methods, in slot order ---
  virtual void Reset();
  virtual int HandleMessage(int event, std::intptr_t wparam, std::intptr_t lparam);
  virtual int OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam);
  virtual UiControl* Create(UiParent parent, std::string_view text, int x, int y, int width,
                            int height, const TextStyle& style, int kind, bool visible,
                            bool disabled, std::optional<bool> createCanvas = std::nullopt,
                            std::optional<bool> focusable = std::nullopt);
  virtual UiControl* GetHandle() const;
  virtual std::string Text(std::optional<std::string_view> newText = std::nullopt);
  virtual HDC GetCanvasDC() const;
  virtual void Redraw(std::optional<bool> updateHost = std::nullopt);
  virtual void Invalidate();
  virtual void InvalidateRect(int x, int y, int width, int height);
  virtual int Left(std::optional<int> x = std::nullopt);
  virtual int Top(std::optional<int> y = std::nullopt);
  virtual int Width(std::optional<int> width = std::nullopt);
  virtual int Height(std::optional<int> height = std::nullopt);
  virtual bool Move(std::optional<int> x = std::nullopt, std::optional<int> y = std::nullopt,
                    std::optional<int> width = std::nullopt,
                    std::optional<int> height = std::nullopt);
  virtual std::string Tooltip(std::optional<std::string_view> newText = std::nullopt);
  virtual bool Visible(std::optional<bool> flag = std::nullopt);
  virtual bool Disabled(std::optional<bool> flag = std::nullopt);
  virtual HWND GetHostWindow() const;
  virtual UiControl* SetParent(UiParent newParent);
  virtual UiControl* GetParent() const;
  virtual int SendEvent(int event, std::intptr_t wparam, std::intptr_t lparam);
  virtual bool PostEvent(int event, std::intptr_t wparam, std::intptr_t lparam);
  virtual void SuspendRedraw();
  virtual void ResumeRedraw();
  virtual void SetFocus();
  virtual bool IsRedrawEnabled() const;
  virtual TextStyle Style(std::optional<std::string_view> fontName = std::nullopt,
                          std::optional<int> size = std::nullopt,
                          std::optional<int> fontStyle = std::nullopt,
                          std::optional<Argb> textColour = std::nullopt,
                          std::optional<int> glowScale = std::nullopt,
                          std::optional<Argb> glowColour = std::nullopt,
                          std::optional<Argb> outlineColour = std::nullopt,
                          std::optional<int> effect = std::nullopt);
  virtual HCURSOR Cursor(std::optional<HCURSOR> cursor = std::nullopt);
  virtual bool HasFocus() const;
  virtual bool Focusable(std::optional<bool> flag = std::nullopt);
  virtual bool Destroy();
  virtual void BindEvent(int event, UiEventHandler handler);

  // --- keyboard rules the host asks about (after the shared methods) ---
  // Keys the control uses itself while it has the focus (a multi-line edit box takes Enter):
  // the host then neither moves the focus (Tab) nor presses the default button (Enter) or the
  // cancel button (Escape). None by default.
  virtual bool WantsKey(int virtualKey) const;
  // Whether Space clicks the control while it has the focus (push buttons): the host presses
  // it on key down and clicks it on key up, with the events of a mouse click. False by default.
  virtual bool ClicksOnSpace() const;

  // --- read access to the shared fields (the host and the services use these) ---
  UiControl* PrevNode() const { return prev_; }
  UiControl* NextNode() const { return next_; }
  int Depth() const { return depth_; }
  const UiRect& Bounds() const { return bounds_; }
  const UiRect& HostBounds() const { return hostBounds_; }
  UiPoint HostOrigin() const { return hostOrigin_; }
  int Kind() const { return kind_; }
  bool IsCreated() const { return handle_ != nullptr; }
  bool IsVisible() const { return visible_; }
  bool IsDisabled() const { return disabled_; }
  bool IsFocusable() const { return focusable_; }
  // Visible together with every ancestor.
  bool IsShownChain() const;
  UiCanvas& Canvas() { return canvas_; }
  const UiCanvas& Canvas() const { return canvas_; }
  UiWindow* Host() const { return host_; }
  const UiEventHandler* BoundHandler(int event) const;
  // Whether `other` is this control or lies in its subtree.
  bool Encloses(const UiControl* other) const;

 protected:
  // Recomputes hostOrigin and hostBounds from the parent chain (event 2004).
  void ComputeHostGeometry();
  // Sends a rectangle in host coordinates to the host (message 1030).
  void SendCompose(const UiRect& rect, bool noPresent);
  // The control's TextStyle from `style`, whose empty or zero fields take the default's.
  void AdoptStyle(const TextStyle& style);

  UiControl* prev_ = nullptr;
  UiControl* next_ = nullptr;
  UiControl* handle_ = nullptr;
  UiControl* parent_ = nullptr;
  HWND hostWindow_ = nullptr;
  int depth_ = 0;
  UiRect bounds_;
  UiRect hostBounds_;
  UiPoint hostOrigin_;
  int kind_ = 0;
  std::string text_;
  bool visible_ = false;
  bool disabled_ = false;
  bool focusable_ = true;
  TextStyle style_;
  HCURSOR cursor_ = nullptr;
  std::vector<std::pair<int, UiEventHandler>> eventBindings_;
  bool redrawEnabled_ = false;
  bool focused_ = false;
  std::string tooltip_;
  UiCanvas canvas_;

 private:
  // Destroy's steps; `notifySelf` false is the destructor's safety net (no event to itself).
  bool DestroyTree(bool notifySelf);
  // The canvas for the current bounds: made when the size allows one, freed when it does not.
  void FitCanvas();

  // Whether the control was created with a canvas. The canvas itself is missing while the
  // control is smaller than one pixel, so its absence alone does not tell.
  bool hasCanvas_ = false;
  friend class UiWindow;
  friend class DisplayList;
  friend void CaptureMouse(UiControl*);
  friend void ReleaseMouse(UiControl*);
  UiWindow* host_ = nullptr;
};

// Stores each given field into `style` as it is (no defaulting); returns `style`.
TextStyle& SetStyleFields(TextStyle& style, std::optional<std::string_view> fontName,
                          std::optional<int> size, std::optional<int> fontStyle,
                          std::optional<Argb> textColour, std::optional<float> glowScale,
                          std::optional<Argb> glowColour, std::optional<Argb> outlineColour,
                          std::optional<int> effect);

// The host's capture: every pointer move goes to `control` until ReleaseMouse.
void CaptureMouse(UiControl* control);
void ReleaseMouse(UiControl* control);

}  // namespace voru
