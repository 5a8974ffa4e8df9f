// UiWindow: pointer, button, key and wheel routing, focus, deactivation and the frame's
// resize zones and dragging.
#include <windowsx.h>

#include "ui/core/window.h"

namespace voru {

namespace {

bool IsToolkitPopup(HWND window) {
  wchar_t name[32] = {};
  if (!window || !GetClassNameW(window, name, 32)) return false;
  for (const wchar_t* popup : {L"Qsu_Menu", L"Qsu_Tooltip", L"Qsi_Combine"}) {
    if (wcscmp(name, popup) == 0) return true;
  }
  return false;
}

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
  if (resizable_ && frameMode_ == 0 && !IsZoomed(hwnd_)) {
    resizeZone_ = ResizeZoneAt(PointOf(lparam), WindowSize(), frameInsets_);
    if (resizeZone_) SetCursor(LoadCursorW(nullptr, ZoneCursor(resizeZone_)));
  }
}

void UiWindow::OnLButtonDown(HWND, WPARAM, LPARAM lparam) {
  UiControl* hit = HitTest(lparam);
  pressedControl_ = hit;
  if (!hit) {
    StartFrameDrag();
    return;
  }
  SetCapture(hwnd_);
  activeControl_ = hit;
  const UiPoint local = LocalPoint(hit, lparam);
  DispatchToControl(hit, kEventLButtonDown, local.x, local.y);
  if (Links(hit) && hit->IsFocusable()) ChangeFocus(hit, false);
}

void UiWindow::OnLButtonUp(HWND, WPARAM, LPARAM lparam) {
  if (GetCapture() == hwnd_) ReleaseCapture();
  pressedControl_ = nullptr;
  UiControl* hit = HitTest(lparam);
  UiControl* reference = activeControl_;
  if (!reference) return;
  if (reference != hit) {
    DispatchToControl(reference, kEventLButtonUp, -1, -1);
    return;
  }
  const UiPoint local = LocalPoint(hit, lparam);
  DispatchToControl(hit, kEventLButtonUp, local.x, local.y);
  DispatchToControl(hit, kEventClick, local.x, local.y);
}

void UiWindow::OnLButtonDblClk(HWND, WPARAM, LPARAM lparam) {
  DispatchAtPointer(kEventLButtonDblClk, lparam);
}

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
  DispatchToControl(activeControl_, kEventKeyDown, wparam, lparam);
}

void UiWindow::OnKeyUp(HWND, WPARAM wparam, LPARAM lparam) {
  DispatchToControl(activeControl_, kEventKeyUp, wparam, lparam);
}

void UiWindow::OnChar(HWND, WPARAM wparam, LPARAM lparam) {
  DispatchToControl(activeControl_, kEventChar, wparam, lparam);
}

void UiWindow::OnImeComposition(HWND, WPARAM wparam, LPARAM lparam) {
  DispatchToControl(activeControl_, kEventImeComposition, wparam, lparam);
}

LRESULT UiWindow::OnMouseWheel(HWND, WPARAM wparam, LPARAM lparam) {
  const int direction = GET_WHEEL_DELTA_WPARAM(wparam) >= 0 ? 1 : 2;
  return DispatchToControl(activeControl_, kEventMouseWheel, direction, lparam);
}

void UiWindow::ChangeFocus(UiControl* control, bool throughSendEvent) {
  if (!control || !control->IsFocusable() || !Links(control)) return;
  auto deliver = [&](UiControl* c, int event) {
    if (throughSendEvent)
      c->SendEvent(event, 0, 0);
    else
      DispatchToControl(c, event, 0, 0);
  };
  if (UiControl* old = focusControl_; old && old != control) {
    old->focused_ = false;
    focusControl_ = nullptr;
    deliver(old, kEventKillFocus);
  }
  if (focusControl_ != control && Links(control)) {
    control->focused_ = true;
    focusControl_ = control;
    deliver(control, kEventSetFocus);
  }
}

bool UiWindow::OnDeactivate(HWND activated) {
  if (focusControl_ && IsToolkitPopup(activated)) return true;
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
    keepBackCanvas_ = true;
    hit = kZoneHitCodes[resizeZone_];
  } else if (dragAnywhere_) {
    hit = HTCAPTION;
  }
  if (hit == HTNOWHERE) return;
  POINT p{};
  GetCursorPos(&p);
  SendMessageW(hwnd_, WM_NCLBUTTONDOWN, hit, MAKELPARAM(p.x, p.y));
}

}  // namespace voru
