// UiWindow: pointer, button, key and wheel routing, focus and keyboard navigation,
// deactivation, the cursor, and the frame's resize zones and dragging.
#include <windowsx.h>

#include <cmath>
#include <vector>

#include "ui/core/tooltip.h"
#include "ui/core/window.h"

namespace voru {

namespace {

// Matches the whole class name; a null window or a failed name query counts as no popup.
// OnDeactivate uses the answer to keep the focus while such a popup is active.
bool IsToolkitPopup(HWND window) {
  wchar_t name[32] = {};
  if (!window || !GetClassNameW(window, name, 32)) return false;
  for (const wchar_t* popup : {L"Qsu_Menu", L"Qsu_Tooltip", L"Qsi_Combine"}) {
    if (wcscmp(name, popup) == 0) return true;
  }
  return false;
}

// Zones run clockwise from the top left corner, in step with kZoneHitCodes, so opposite zones such
// as 1 and 5 share a cursor. The default serves 4 and 8, but zone 0 would land there too, so the
// callers test for a non-zero zone first.
LPCWSTR ZoneCursor(int zone) {
  switch (zone) {
    case 1:
    case 5:
      return IDC_SIZENWSE;
    case 3:
    case 7:
      return IDC_SIZENESW;
    case 2:
    case 6:
      return IDC_SIZENS;
    default:
      return IDC_SIZEWE;
  }
}

constexpr WPARAM kZoneHitCodes[9] = {HTNOWHERE,     HTTOPLEFT, HTTOP,        HTTOPRIGHT, HTRIGHT,
                                     HTBOTTOMRIGHT, HTBOTTOM,  HTBOTTOMLEFT, HTLEFT};

UiPoint PointOf(LPARAM lparam) {
  return {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
}

}  // namespace

UiControl* UiWindow::HitTest(LPARAM lparam) const {
  return list_.HitTest(PointOf(lparam));
}

UiPoint UiWindow::LocalPoint(const UiControl* control, LPARAM lparam) const {
  const UiPoint p = PointOf(lparam);
  return {p.x - control->HostOrigin().x, p.y - control->HostOrigin().y};
}

UiControl* UiWindow::DispatchAtPointer(int event, LPARAM lparam) {
  UiControl* hit = HitTest(lparam);
  if (hit) {
    const UiPoint local = LocalPoint(hit, lparam);
    DispatchToControl(hit, event, local.x, local.y);
  }
  return hit;
}

void UiWindow::OnMouseMove(HWND, WPARAM, LPARAM lparam) {
  if (!trackingLeave_) {
    // Asked again after every leave: the system reports it once per arming.
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd_, 0};
    trackingLeave_ = TrackMouseEvent(&track) != FALSE;
  }
  if (UiControl* capture = captureControl_) {
    UiPoint local = LocalPoint(capture, lparam);
    if (LOWORD(lparam) > 50000) local.x = -1;  // the pointer is left of the window
    DispatchToControl(capture, kEventMouseMove, local.x, local.y);
    return;
  }
  UiControl* hit = HitTest(lparam);
  if (hit != hoverControl_) {
    UiControl* old = hoverControl_;
    hoverControl_ = hit;  // set first: a handler that destroys `hit` clears it again
    // The pressed control gets no leave here; OnLButtonUp tells it later, with a release at (-1,
    // -1), that the pointer went elsewhere.
    if (old && old != pressedControl_) DispatchToControl(old, kEventMouseLeave, 0, 0);
    if (hit) DispatchToControl(hit, kEventMouseEnter, 0, 0);
  }
  if (hit) {
    resizeZone_ = 0;
    const UiPoint local = LocalPoint(hit, lparam);
    DispatchToControl(hit, kEventMouseMove, local.x, local.y);
    return;
  }
  resizeZone_ = 0;
  // The zone found here is kept for later messages: OnSetCursor shows its cursor, and
  // StartFrameDrag turns it into a sizing command on the next press. A maximised window gets no
  // zone.
  if (resizable_ && frameMode_ == 0 && !IsZoomed(hwnd_)) {
    resizeZone_ = ResizeZoneAt(PointOf(lparam), WindowSize(), frameInsets_);
    if (resizeZone_) SetCursor(LoadCursorW(nullptr, ZoneCursor(resizeZone_)));
  }
}

void UiWindow::OnLButtonDown(HWND, WPARAM, LPARAM lparam) {
  // A press whose release never arrived has ended without one.
  if (UiControl* earlier = pressedControl_) {
    pressedControl_ = nullptr;
    DispatchToControl(earlier, kEventLButtonUp, -1, -1);
  }
  UiControl* hit = HitTest(lparam);
  if (!hit) {
    StartFrameDrag();
    return;
  }
  SetCapture(hwnd_);
  pressedControl_ = hit;
  activeControl_ = hit;
  const UiPoint local = LocalPoint(hit, lparam);
  DispatchToControl(hit, kEventLButtonDown, local.x, local.y);
  // The press handler may have removed the control, hence the Links check before it is touched
  // again. Focus moves after the press event, so that handler still sees the old focus.
  if (Links(hit) && hit->IsFocusable()) ChangeFocus(hit, false);
}

void UiWindow::OnLButtonUp(HWND, WPARAM, LPARAM lparam) {
  // Only the control that received this press gets its release and click; cleared before the
  // capture goes, so that the capture change is no interruption.
  UiControl* pressed = pressedControl_;
  pressedControl_ = nullptr;
  if (GetCapture() == hwnd_) ReleaseCapture();
  if (!pressed || !Links(pressed)) return;
  UiControl* hit = HitTest(lparam);
  if (pressed != hit) {
    DispatchToControl(pressed, kEventLButtonUp, -1, -1);
    return;
  }
  const UiPoint local = LocalPoint(hit, lparam);
  DispatchToControl(hit, kEventLButtonUp, local.x, local.y);
  DispatchToControl(hit, kEventClick, local.x, local.y);
}

void UiWindow::OnMouseLeave() {
  trackingLeave_ = false;
  resizeZone_ = 0;
  UiControl* old = hoverControl_;
  hoverControl_ = nullptr;
  // A control that holds the press keeps its look until the release, as for moves.
  if (old && old != pressedControl_) DispatchToControl(old, kEventMouseLeave, 0, 0);
  if (TooltipHost() == hwnd_) HideTooltip();
}

// Ends a press when the capture goes to another window or to none. The field is cleared before the
// event goes out, so a button release that still arrives finds no press and makes no click.
void UiWindow::OnCaptureChanged(HWND gainer) {
  UiControl* pressed = pressedControl_;
  if (gainer == hwnd_ || !pressed) return;
  pressedControl_ = nullptr;
  captureControl_ = nullptr;  // a drag inside the control ends with its press
  DispatchToControl(pressed, kEventLButtonUp, -1, -1);
}

bool UiWindow::OnSetCursor() {
  HCURSOR cursor = nullptr;
  // A capturing control decides the cursor even while the pointer is over another one. If the
  // deciding control has none, the resize zone is not consulted and the result is false.
  if (UiControl* over = captureControl_ ? captureControl_ : hoverControl_)
    cursor = over->Cursor();
  else if (resizeZone_)
    cursor = LoadCursorW(nullptr, ZoneCursor(resizeZone_));
  if (!cursor) return false;
  SetCursor(cursor);
  return true;
}

void UiWindow::OnLButtonDblClk(HWND, WPARAM, LPARAM lparam) {
  DispatchAtPointer(kEventLButtonDblClk, lparam);
}

// The right button takes no capture: the pressed control is just remembered, and OnRButtonUp adds
// a right click when the release lands on the same one.
void UiWindow::OnRButtonDown(HWND, WPARAM, LPARAM lparam) {
  rightPressedControl_ = DispatchAtPointer(kEventRButtonDown, lparam);
}

void UiWindow::OnRButtonUp(HWND, WPARAM, LPARAM lparam) {
  UiControl* hit = HitTest(lparam);
  if (!hit) return;
  const UiPoint local = LocalPoint(hit, lparam);
  DispatchToControl(hit, kEventRButtonUp, local.x, local.y);
  if (hit == rightPressedControl_) DispatchToControl(hit, kEventRightClick, local.x, local.y);
}

void UiWindow::OnRButtonDblClk(HWND, WPARAM, LPARAM lparam) {
  rightPressedControl_ = DispatchAtPointer(kEventRButtonDblClk, lparam);
}

void UiWindow::OnKeyDown(HWND, WPARAM wparam, LPARAM lparam) {
  DispatchToControl(KeyTarget(), kEventKeyDown, wparam, lparam);
  // Runs after the control's own handling and reads the focus afresh, so a handler that moves the
  // focus also decides whose WantsKey is asked.
  HandleDialogKey(wparam, lparam);
}

void UiWindow::OnKeyUp(HWND, WPARAM wparam, LPARAM lparam) {
  DispatchToControl(KeyTarget(), kEventKeyUp, wparam, lparam);
  if (wparam == VK_SPACE && keyPressedControl_)
    ReleaseKeyPress(keyPressedControl_ == focusControl_);
}

void UiWindow::OnChar(HWND, WPARAM wparam, LPARAM lparam) {
  DispatchToControl(KeyTarget(), kEventChar, wparam, lparam);
}

bool UiWindow::OnImeComposition(HWND, WPARAM wparam, LPARAM lparam) {
  return DispatchToControl(KeyTarget(), kEventImeComposition, wparam, lparam) == 1;
}

LRESULT UiWindow::OnMouseWheel(HWND, WPARAM wparam, LPARAM lparam) {
  const int direction = GET_WHEEL_DELTA_WPARAM(wparam) >= 0 ? 1 : 2;
  // The wheel message carries the pointer in screen coordinates.
  POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  ScreenToClient(hwnd_, &p);
  if (scale_ != 1.0f)
    p = {static_cast<LONG>(std::floor(p.x / scale_)), static_cast<LONG>(std::floor(p.y / scale_))};
  UiControl* target = list_.HitTest({p.x, p.y});
  if (!target) target = focusControl_;
  return DispatchToControl(target, kEventMouseWheel, direction, lparam);
}

void UiWindow::HandleDialogKey(WPARAM key, LPARAM lparam) {
  UiControl* focus = focusControl_;  // as the key's own handling left it
  if (focus && focus->WantsKey(static_cast<int>(key))) return;
  switch (key) {
    case VK_TAB:
      if (GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0)
        FocusNext(GetKeyState(VK_SHIFT) < 0);
      break;
    case VK_RETURN:
      ClickByKey(defaultButton_);
      break;
    case VK_ESCAPE:
      ClickByKey(cancelButton_);
      break;
    // Bit 30 of lparam tells that the key was already down. The press lasts until OnKeyUp, whereas
    // Return and Escape press and release at once through ClickByKey.
    case VK_SPACE:
      // Held down, the key repeats: only its first press counts.
      if (focus && focus->ClicksOnSpace() && !(lparam & (1 << 30))) PressByKey(focus);
      break;
    default:
      break;
  }
}

UiControl* UiWindow::FocusNext(bool backwards) {
  std::vector<UiControl*> order;
  for (UiControl* c = list_.First(); c; c = c->NextNode()) {
    if (c->IsFocusable() && !c->IsDisabled() && c->IsShownChain()) order.push_back(c);
  }
  if (order.empty()) return focusControl_;
  const std::size_t n = order.size();
  std::size_t next = backwards ? n - 1 : 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Wraps at both ends: of four controls, going back from index 0 gives (0 + 3) % 4 = 3, and
    // going on from 3 gives 0. If the focus is not in the list, the first or last index set above
    // stands.
    if (order[i] == focusControl_) next = backwards ? (i + n - 1) % n : (i + 1) % n;
  }
  order[next]->SetFocus();  // with the repaint that shows the focus look
  return focusControl_;
}

// Plays a left press in the middle of the control, at (40, 12) for one of 80 by 24, and remembers
// it apart from the mouse's pressedControl_. A key press still open ends first, without a click.
void UiWindow::PressByKey(UiControl* control) {
  if (keyPressedControl_) ReleaseKeyPress(false);
  keyPressedControl_ = control;
  const UiRect& b = control->Bounds();
  DispatchToControl(control, kEventLButtonDown, b.width / 2, b.height / 2);
}

void UiWindow::ReleaseKeyPress(bool click) {
  UiControl* control = keyPressedControl_;
  keyPressedControl_ = nullptr;
  if (!control || !Links(control)) return;
  const UiRect& b = control->Bounds();
  const UiPoint centre{b.width / 2, b.height / 2};
  // Released where the pointer is: over the control it rests hovered, elsewhere normal.
  if (control == hoverControl_)
    DispatchToControl(control, kEventLButtonUp, centre.x, centre.y);
  else
    DispatchToControl(control, kEventLButtonUp, -1, -1);
  if (click && Links(control)) DispatchToControl(control, kEventClick, centre.x, centre.y);
}

void UiWindow::ClickByKey(UiControl* control) {
  if (!control || !Links(control) || control->IsDisabled() || !control->IsShownChain()) return;
  PressByKey(control);
  ReleaseKeyPress(true);
}

void UiWindow::ChangeFocus(UiControl* control, bool throughSendEvent) {
  if (!control || !control->IsFocusable() || !Links(control)) return;
  auto deliver = [&](UiControl* c, int event) {
    if (throughSendEvent)
      c->SendEvent(event, 0, 0);
    else
      DispatchToControl(c, event, 0, 0);
  };
  if (keyPressedControl_ && keyPressedControl_ != control) ReleaseKeyPress(false);
  if (UiControl* old = focusControl_; old && old != control) {
    old->focused_ = false;
    focusControl_ = nullptr;
    deliver(old, kEventKillFocus);
  }
  // The kill-focus handler may have removed the new control or focused it already; either way
  // nothing is left to do here.
  if (focusControl_ != control && Links(control)) {
    control->focused_ = true;
    focusControl_ = control;
    deliver(control, kEventSetFocus);
  }
}

// Returns true, with the focus and an open key press left untouched, when a window with a focused
// control loses activation to one of the toolkit's own popups. Otherwise the focus is dropped and
// the result is false.
bool UiWindow::OnDeactivate(HWND activated) {
  if (focusControl_ && IsToolkitPopup(activated)) return true;
  ReleaseKeyPress(false);
  if (UiControl* focus = focusControl_) {
    focus->focused_ = false;
    focusControl_ = nullptr;
    DispatchToControl(focus, kEventKillFocus, 0, 0);
  }
  if (activeControl_) DispatchToControl(activeControl_, kEventMouseLeave, 0, 0);
  return false;
}

void UiWindow::StartFrameDrag() {
  ReleaseCapture();
  WPARAM hit = HTNOWHERE;
  if (resizeZone_ > 0 && resizeZone_ <= 8) {
    // Resizing rebuilds the window again and again, and Rebuild keeps the rendered background
    // cached while this is set.
    keepBackCanvas_ = true;
    hit = kZoneHitCodes[resizeZone_];
  } else if (dragAnywhere_) {
    hit = HTCAPTION;
  }
  if (hit == HTNOWHERE) return;
  POINT p{};
  GetCursorPos(&p);
  // Hands the drag to the system as a press on the caption or border; zone 5, for instance, goes
  // out as HTBOTTOMRIGHT. Non-client messages carry screen coordinates, hence GetCursorPos.
  SendMessageW(hwnd_, WM_NCLBUTTONDOWN, hit, MAKELPARAM(p.x, p.y));
}

}  // namespace voru
