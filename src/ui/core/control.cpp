#include "ui/core/control.h"

#include "ui/core/control_timers.h"
#include "ui/core/cross_fade.h"
#include "ui/core/display_list.h"
#include "ui/core/tooltip.h"
#include "ui/core/window.h"

namespace voru {

UiControl::UiControl() : style_(DefaultTextStyle()) {}

UiControl::~UiControl() {
  // Only reached while created when the derived class did not destroy itself: the node must
  // leave its host's list, but nothing may be delivered to the half-destroyed object.
  if (handle_) DestroyTree(false);
}

void UiControl::Reset() {
  // A sole node has no neighbours, so being first in the list is tested as well. Destroy unlinks
  // before it calls Reset again, which is why the second pass gets to the clearing below.
  if (host_ && host_->Links(this) && (prev_ || next_ || host_->Controls().First() == this)) {
    Destroy();  // still in the list: leave it properly (Destroy ends here again)
    return;
  }
  if (host_) host_->ForgetControl(this);
  handle_ = nullptr;
  parent_ = nullptr;
  hostWindow_ = nullptr;
  host_ = nullptr;
  bounds_ = hostBounds_ = {};
  hostOrigin_ = {};
  kind_ = 0;
  text_.clear();
  tooltip_.clear();
  visible_ = disabled_ = redrawEnabled_ = focused_ = false;
  style_ = DefaultTextStyle();
  cursor_ = nullptr;
  eventBindings_.clear();
  canvas_.Free();
  hasCanvas_ = false;
}

// The base work comes first, so OnMessage finds fresh geometry on a layout event and an already
// cleared control on a reset event. The base cases do not affect the returned result.
int UiControl::HandleMessage(int event, std::intptr_t wparam, std::intptr_t lparam) {
  switch (event) {
    case kEventMouseMove:
      if (cursor_) ::SetCursor(cursor_);
      break;
    case kEventCreate:
      Redraw();
      break;
    case kEventLayout:
      ComputeHostGeometry();
      break;
    case kEventDestroy:
      // The timer registry and the fade table hold plain pointers to the control, so both must
      // drop it before the object goes away.
      KillControlTimer(this);
      StopCrossFade(this);
      break;
    case kEventReset:
      Reset();
      break;
    case kEventMouseEnter:
      ShowTooltip(hostWindow_, tooltip_, style_);
      break;
    case kEventMouseLeave:
    case kEventLButtonDown:
      HideTooltip();
      break;
    default:
      break;
  }
  return OnMessage(event, wparam, lparam);
}

int UiControl::OnMessage(int, std::intptr_t, std::intptr_t) {
  return 0;
}

// Returns null and changes nothing when the control is already created, its parent control is not,
// or the window has no host. Nothing here draws into the canvas: the first paint comes with
// kEventCreate or a Redraw.
UiControl* UiControl::Create(UiParent parent, std::string_view text, int x, int y, int width,
                             int height, const TextStyle& style, int kind, bool visible,
                             bool disabled, std::optional<bool> createCanvas,
                             std::optional<bool> focusable) {
  if (handle_) return nullptr;
  UiControl* parentControl = parent.control;
  HWND window = parent.window;
  if (parentControl) {
    if (!parentControl->handle_) return nullptr;
    window = parentControl->hostWindow_;
  }
  UiWindow* host = window ? UiWindow::FromHwnd(window) : nullptr;
  if (!host || (parentControl && parentControl->host_ != host)) return nullptr;

  // These fields are set before anything is sent: SendEvent needs handle_ and hostWindow_, and the
  // closing layout event reads parent_, host_ and bounds_.
  handle_ = this;
  hostWindow_ = window;
  parent_ = parentControl;
  host_ = host;
  host->LinkControl(this, parentControl);
  text_ = text;
  bounds_ = {x, y, width, height};
  hasCanvas_ = createCanvas.value_or(true);
  FitCanvas();
  AdoptStyle(style);
  kind_ = kind;
  visible_ = visible;
  disabled_ = disabled;
  redrawEnabled_ = true;
  focusable_ = focusable.value_or(true);
  SendEvent(kEventLayout, 0, 0);
  return handle_;
}

UiControl* UiControl::GetHandle() const {
  return handle_;
}

std::string UiControl::Text(std::optional<std::string_view> newText) {
  if (newText) text_ = *newText;
  return text_;
}

HDC UiControl::GetCanvasDC() const {
  return canvas_.GetDC();
}

// Passing false repaints the canvas alone. Otherwise the paint goes first, so that the host
// composes from a canvas that already shows the new state.
void UiControl::Redraw(std::optional<bool> updateHost) {
  if (!redrawEnabled_) return;
  SendEvent(kEventPaint, 0, 0);
  if (updateHost.value_or(true)) Invalidate();
}

void UiControl::Invalidate() {
  if (redrawEnabled_ && handle_ && !IsEmpty(hostBounds_)) SendCompose(hostBounds_, false);
}

// With the unclipped corner at (10, 40), a call for (5, 5, 20, 20) becomes (15, 45, 20, 20) in the
// host; if hostBounds_ ends at x = 30, only 15 pixels of that width are sent.
void UiControl::InvalidateRect(int x, int y, int width, int height) {
  if (!redrawEnabled_ || !handle_ || IsEmpty(hostBounds_)) return;
  // Control coordinates start at the unclipped corner; only the visible part is sent.
  const UiRect r = Intersect({hostOrigin_.x + x, hostOrigin_.y + y, width, height}, hostBounds_);
  if (!IsEmpty(r)) SendCompose(r, false);
}

// Setting goes through Move with its events and recomposition. Move refuses a control that is not
// created, so the old value then comes back. Top, Width and Height work the same way.
int UiControl::Left(std::optional<int> x) {
  if (x) Move(x, std::nullopt, std::nullopt, std::nullopt);
  return bounds_.x;
}

int UiControl::Top(std::optional<int> y) {
  if (y) Move(std::nullopt, y, std::nullopt, std::nullopt);
  return bounds_.y;
}

int UiControl::Width(std::optional<int> width) {
  if (width) Move(std::nullopt, std::nullopt, width, std::nullopt);
  return bounds_.width;
}

int UiControl::Height(std::optional<int> height) {
  if (height) Move(std::nullopt, std::nullopt, std::nullopt, height);
  return bounds_.height;
}

bool UiControl::Move(std::optional<int> x, std::optional<int> y, std::optional<int> width,
                     std::optional<int> height) {
  if (!handle_) return false;
  const UiRect old = hostBounds_;
  if (x || y) {
    bounds_.x = x.value_or(bounds_.x);
    bounds_.y = y.value_or(bounds_.y);
    SendEvent(kEventMove, bounds_.x, bounds_.y);
  }
  if (width || height) {
    const UiSize oldSize{bounds_.width, bounds_.height};
    bounds_.width = width.value_or(bounds_.width);
    bounds_.height = height.value_or(bounds_.height);
    // A new canvas lacks the old drawing, hence the paint event below. A size that is given but
    // equal keeps the canvas and only repaints it.
    if (oldSize != UiSize{bounds_.width, bounds_.height}) FitCanvas();
    SendEvent(kEventSize, bounds_.width, bounds_.height);
    SendEvent(kEventPaint, 0, 0);
    if (visible_) {
      // SendCompose returns only after the host window has handled the message, so flipping
      // visible_ around the call hides the control for just that composition.
      visible_ = false;  // the old area is recomposed without the control, not yet presented
      if (!IsEmpty(old)) SendCompose(old, true);
      visible_ = true;
    }
  }
  if (x || y || width || height) {
    SendEvent(kEventLayout, 0, 0);
    // Descendants keep their own bounds_, but their host geometry derives from the whole parent
    // chain and must be recomputed when an ancestor changes.
    for (UiControl* c : DisplayList::Subtree(this)) c->SendEvent(kEventLayout, 0, 0);
    UiRect dirty = Cover(old, hostBounds_);
    if (visible_ && !IsEmpty(dirty)) {
      // The area grows to the right and bottom only: 110 x 30 is sent as 115 x 35.
      dirty.width += 5;
      dirty.height += 5;
      SendCompose(dirty, false);
    }
  }
  return true;
}

std::string UiControl::Tooltip(std::optional<std::string_view> newText) {
  if (newText) tooltip_ = *newText;
  return tooltip_;
}

bool UiControl::Visible(std::optional<bool> flag) {
  if (!handle_) return false;
  // kEventShow goes straight to HandleMessage, not through the host, and to this control only.
  // Descendants keep their own visible_; IsShownChain combines the chain.
  if (flag && *flag != visible_) {
    visible_ = *flag;
    HandleMessage(kEventShow, visible_ ? 1 : 0, 0);
    if (redrawEnabled_) Invalidate();
  }
  return visible_;
}

bool UiControl::Disabled(std::optional<bool> flag) {
  if (!handle_) return false;
  if (flag) disabled_ = *flag;
  return disabled_;
}

HWND UiControl::GetHostWindow() const {
  return hostWindow_;
}

// Moves the control and its subtree within the same host window; a bare window means the top
// level. The result is the parent in force afterwards, so a refusal shows as the old parent coming
// back.
UiControl* UiControl::SetParent(UiParent newParent) {
  if (!handle_) return parent_;
  if (!newParent.control && newParent.window != hostWindow_) return parent_;
  const UiRect old = hostBounds_;
  if (!host_->MoveSubtree(this, newParent.control)) return parent_;
  SendEvent(kEventLayout, 0, 0);
  for (UiControl* c : DisplayList::Subtree(this)) c->SendEvent(kEventLayout, 0, 0);
  const UiRect dirty = Cover(old, hostBounds_);
  if (redrawEnabled_ && !IsEmpty(dirty)) SendCompose(dirty, false);
  return parent_;
}

UiControl* UiControl::GetParent() const {
  return parent_;
}

// SendMessageW waits for the window procedure to return, so the record may live on this stack.
// Handlers can run and change this control before the call ends.
int UiControl::SendEvent(int event, std::intptr_t wparam, std::intptr_t lparam) {
  if (!handle_ || !hostWindow_) return 0;
  UiEventRecord record{event, wparam, lparam};
  return static_cast<int>(SendMessageW(hostWindow_, kMsgControlEvent,
                                       reinterpret_cast<WPARAM>(this),
                                       reinterpret_cast<LPARAM>(&record)));
}

bool UiControl::PostEvent(int event, std::intptr_t wparam, std::intptr_t lparam) {
  if (!handle_ || !host_) return false;
  return host_->PostControlEvent(this, {event, wparam, lparam});
}

void UiControl::SuspendRedraw() {
  redrawEnabled_ = false;
}
void UiControl::ResumeRedraw() {
  redrawEnabled_ = true;
}

void UiControl::SetFocus() {
  if (!handle_ || focused_ || !focusable_) return;
  host_->ChangeFocus(this, true);
  if (redrawEnabled_) {
    SendEvent(kEventPaint, 0, 0);
    Invalidate();
  }
}

bool UiControl::IsRedrawEnabled() const {
  return redrawEnabled_;
}

// Stores the given fields without sending an event, so showing the change takes a Redraw.
TextStyle UiControl::Style(std::optional<std::string_view> fontName, std::optional<int> size,
                           std::optional<int> fontStyle, std::optional<Argb> textColour,
                           std::optional<int> glowScale, std::optional<Argb> glowColour,
                           std::optional<Argb> outlineColour, std::optional<int> effect) {
  std::optional<float> glow;
  if (glowScale) glow = static_cast<float>(*glowScale);  // given whole, stored as a real
  return SetStyleFields(style_, fontName, size, fontStyle, textColour, glow, glowColour,
                        outlineColour, effect);
}

HCURSOR UiControl::Cursor(std::optional<HCURSOR> cursor) {
  if (cursor) cursor_ = *cursor;
  return cursor_;
}

bool UiControl::HasFocus() const {
  return focused_;
}

bool UiControl::Focusable(std::optional<bool> flag) {
  if (flag) focusable_ = *flag;
  return focusable_;
}

bool UiControl::Destroy() {
  return DestroyTree(true);
}

bool UiControl::DestroyTree(bool notifySelf) {
  if (!handle_) return false;
  // Hiding and invalidating come first, while handle_ and hostBounds_ can still name the area to
  // recompose.
  if (visible_) {
    visible_ = false;
    Invalidate();
  }
  // The children are whole objects in every case: they are destroyed as usual.
  const std::vector<UiControl*> subtree = DisplayList::Subtree(this);
  for (UiControl* c : subtree) c->SendEvent(kEventDestroy, 0, 0);
  if (notifySelf) {
    SendEvent(kEventDestroy, 0, 0);
  } else {
    KillControlTimer(this);  // what HandleMessage does on event 2, without any handler
    StopCrossFade(this);
  }
  // Unlinking must precede the resets: Reset on a node still in the list would call Destroy again.
  if (host_) host_->UnlinkSubtree(this);
  for (UiControl* c : subtree) c->SendEvent(kEventReset, 0, 0);
  Reset();  // in the destructor this is the base's own Reset
  return true;
}

void UiControl::FitCanvas() {
  canvas_.Free();
  // A control smaller than a pixel (a minimised form reports a negative client height) has no
  // canvas until its size allows one again.
  if (hasCanvas_ && bounds_.width >= 1 && bounds_.height >= 1)
    canvas_.Create(bounds_.width, bounds_.height, host_ ? host_->Scale() : 1.0f);
}

// Keeps one handler per event, so a second binding replaces the first. Binding an empty handler
// leaves its entry in place, and BoundHandler then reports null.
void UiControl::BindEvent(int event, UiEventHandler handler) {
  for (auto& [number, bound] : eventBindings_) {
    if (number == event) {
      bound = std::move(handler);
      return;
    }
  }
  eventBindings_.emplace_back(event, std::move(handler));
}

bool UiControl::WantsKey(int) const {
  return false;
}

bool UiControl::ClicksOnSpace() const {
  return false;
}

bool UiControl::IsShownChain() const {
  for (const UiControl* c = this; c; c = c->parent_) {
    if (!c->visible_) return false;
  }
  return true;
}

// The pointer leads into eventBindings_, so it holds only until another event is bound or Reset
// clears the list.
const UiEventHandler* UiControl::BoundHandler(int event) const {
  for (const auto& [number, bound] : eventBindings_) {
    if (number == event) return bound ? &bound : nullptr;
  }
  return nullptr;
}

bool UiControl::Encloses(const UiControl* other) const {
  for (const UiControl* c = other; c; c = c->parent_) {
    if (c == this) return true;
  }
  return false;
}

void UiControl::ComputeHostGeometry() {
  // Recomputed along the parent chain from the bounds, so nothing cached can go stale.
  UiPoint origin = host_ ? host_->ContentOrigin() : UiPoint{};
  UiRect clip{};
  bool clipped = false;
  std::vector<const UiControl*> chain;
  for (const UiControl* c = parent_; c; c = c->parent_) chain.push_back(c);
  // The chain runs from the nearest parent outward, so it is walked backwards to add offsets from
  // the outermost. With content origin (0, 30), a parent at (10, 20) sized 100 x 50 and this
  // control at (80, 10) sized 40 x 20, the parent covers (10, 50, 100, 50), hostOrigin_ becomes
  // (90, 60) and hostBounds_ is cut to (90, 60, 20, 20).
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    origin = {origin.x + (*it)->bounds_.x, origin.y + (*it)->bounds_.y};
    const UiRect own{origin.x, origin.y, (*it)->bounds_.width, (*it)->bounds_.height};
    clip = clipped ? Intersect(own, clip) : own;
    clipped = true;
  }
  // hostOrigin_ stays unclipped so that local coordinates keep their meaning when the left or top
  // edge is hidden.
  hostOrigin_ = {origin.x + bounds_.x, origin.y + bounds_.y};
  const UiRect own{hostOrigin_.x, hostOrigin_.y, bounds_.width, bounds_.height};
  hostBounds_ = clipped ? Intersect(own, clip) : (IsEmpty(own) ? UiRect{} : own);
}

void UiControl::AdoptStyle(const TextStyle& style) {
  style_ = MakeTextStyle(style.fontName, style.size, style.fontStyle, style.textColour,
                         style.glowScale, style.glowColour, style.outlineColour, style.effect);
}

void UiControl::SendCompose(const UiRect& rect, bool noPresent) {
  if (!hostWindow_) return;
  UiRect copy = rect;
  SendMessageW(hostWindow_, kMsgCompose, noPresent ? 1 : 0, reinterpret_cast<LPARAM>(&copy));
}

TextStyle& SetStyleFields(TextStyle& style, std::optional<std::string_view> fontName,
                          std::optional<int> size, std::optional<int> fontStyle,
                          std::optional<Argb> textColour, std::optional<float> glowScale,
                          std::optional<Argb> glowColour, std::optional<Argb> outlineColour,
                          std::optional<int> effect) {
  if (fontName) style.fontName = *fontName;
  if (size) style.size = *size;
  if (fontStyle) style.fontStyle = *fontStyle;
  if (textColour) style.textColour = *textColour;
  if (glowScale) style.glowScale = *glowScale;
  if (glowColour) style.glowColour = *glowColour;
  if (outlineColour) style.outlineColour = *outlineColour;
  if (effect) style.effect = *effect;
  return style;
}

void CaptureMouse(UiControl* control) {
  if (control && control->host_) control->host_->captureControl_ = control;
}

// The argument only finds the host, whose capture is cleared whichever control holds it.
void ReleaseMouse(UiControl* control) {
  if (control && control->host_) control->host_->captureControl_ = nullptr;
}

}  // namespace voru
