// Held<Control>: a composite control of the gallery shown in a fixed look.
//
// The pointer's own moves, presses and leaves never reach it, so nothing the user does
// changes its look. HoldPointer tells the control once, through its own pointer path, that
// the pointer rests at a point: its hot part or item is then real (HotItem, HoverPart) and
// every repaint keeps it. Looks a control cannot hold through the pointer (a pressed part, a
// second hovered entry, a disabled entry) are drawn by `looks` after every paint, with the
// control's public drawing calls (HoldLooks); their cross-fades are ended at once. Children (the
// icon grid's scroll bar) stay live. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "ui/core/control.h"
#include "ui/core/cross_fade.h"

namespace voru::gallery {

template <typename Control>
class Held : public Control {
 public:
  // Draws `looks` now and after every later paint.
  void HoldLooks(std::function<void(Control&)> looks) {
    looks_ = std::move(looks);
    DrawLooks();
  }

  void HoldPointer(UiPoint at) {
    Control::OnMessage(kEventMouseEnter, 0, 0);
    Control::OnMessage(kEventMouseMove, at.x, at.y);
  }

  int OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam) override {
    switch (event) {
      case kEventMouseEnter:
      case kEventMouseMove:
      case kEventMouseLeave:
      case kEventLButtonDown:
      case kEventLButtonUp:
      case kEventLButtonDblClk:
      case kEventMouseWheel:
        return 0;
      case kEventPaint: {
        const int result = Control::OnMessage(event, wparam, lparam);
        DrawLooks();
        return result;
      }
      default:
        return Control::OnMessage(event, wparam, lparam);
    }
  }

 private:
  void DrawLooks() {
    if (!looks_) return;
    looks_(*this);
    StopCrossFade(this);  // the canvas holds the new looks already
    this->Invalidate();   // drawing calls without a fade leave the composing to their caller
  }

  std::function<void(Control&)> looks_;
};

}  // namespace voru::gallery
