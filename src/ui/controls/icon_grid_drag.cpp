// UiIconGrid: dragging an item to another place in the list.
#include <algorithm>
#include <cmath>

#include "ui/controls/icon_grid.h"
#include "ui/core/control_timers.h"
#include "ui/core/popup_class.h"
#include "ui/core/window.h"
#include "ui/draw/draw.h"

namespace voru {

namespace {

// A drag runs on dragSource_, the 1-based index of the dragged item, with 0 meaning no drag.
// DragMove opens the popup on its first call, then moves it and starts or stops scrolling. The two
// timer ticks scroll the list and reorder the items, and EndDrag puts all of this state back.
constexpr wchar_t kDragClass[] = L"Qsu_Icon";

}  // namespace

bool UiIconGrid::OpenDragWindow(UiPoint screen) {
  if (!RegisterPopupClass(kDragClass)) return false;
  const int cw = cellSize_.width, ch = cellSize_.height;
  // The picture has the grid's display scale; the window, the screen's pixels.
  const float scale = canvas_.Scale();
  UiCanvas picture;
  const bool drawn = picture.Create(cw, ch, scale);
  const UiSize pixels = drawn ? picture.PixelSize() : UiSize{cw, ch};
  // Never activated (the host keeps its focus and hover through the drag), clicks pass through.
  HWND window = CreateWindowExW(
      WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE | WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
      kDragClass, L"", WS_POPUP, screen.x, screen.y, pixels.width, pixels.height, nullptr, nullptr,
      GetModuleHandleW(nullptr), nullptr);
  if (!window) return false;
  dragWindow_.reset(window);
  if (!drawn) return true;
  {
    CanvasGraphics graphics(picture);
    const Item& item = items_[static_cast<size_t>(dragSource_ - 1)];
    const int frame = StripFrameCount(highlightFrames_) > 2 ? 3 : 1;
    PaintCell(picture, graphics.get(), item, 0, 0, frame, {0, 0, cw, ch}, nullptr);
  }
  PresentCanvas(window, screen.x, screen.y, picture);
  ShowWindow(window, SW_SHOWNOACTIVATE);
  return true;
}

void UiIconGrid::DragMove(int x, int y) {
  if (!allowDrag_ || !ValidIndex(dragSource_)) return;
  const float scale = canvas_.Scale();
  POINT screen{static_cast<LONG>(std::lround((hostOrigin_.x + x - dragOffset_.x) * scale)),
               static_cast<LONG>(std::lround((hostOrigin_.y + y - dragOffset_.y) * scale))};
  ClientToScreen(hostWindow_, &screen);
  if (!dragWindow_) {
    OpenDragWindow({screen.x, screen.y});
    return;
  }
  SetWindowPos(dragWindow_.get(), nullptr, screen.x, screen.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (!hotItem_) KillControlTimer(this, kTimerHoverMove);
  UiScrollBar* bar = ScrollBar();
  const int top = y - dragOffset_.y;
  const int bottom = top + cellSize_.height;
  auto scroll = [&](int direction) {
    KillControlTimer(this, kTimerHoverMove);
    // Started once: a timer restarted at every move would never fire while the pointer moves.
    if (autoScroll_ == direction) return;
    autoScroll_ = direction;
    SetControlTimer(this, kTimerAutoScroll, kAutoScrollMs, direction);
  };
  if (bar && bottom > bounds_.height && bar->Position() < bar->Maximum()) {
    scroll(2);
  } else if (bar && top < 0 && bar->Position() > bar->Minimum()) {
    scroll(1);
  } else if (y < -cellSize_.height || y > bounds_.height ||
             (top >= 0 && bottom <= bounds_.height)) {
    KillControlTimer(this, kTimerAutoScroll);
    autoScroll_ = 0;
  }
}

void UiIconGrid::AutoScrollTick(int direction) {
  KillControlTimer(this, kTimerHoverMove);
  UiScrollBar* bar = ScrollBar();
  if (!bar || !dragSource_) {
    KillControlTimer(this, kTimerAutoScroll);
    autoScroll_ = 0;
    return;
  }
  // A cell 84 high moves 14 per tick, so six ticks pass one row.
  const int step = cellSize_.height / 6;
  const int position = bar->Position();
  const int target = direction == 2 ? position + step : position - step;
  SetBarPosition(target);
  if (bar->IsCreated() && bar->Position() == position) {  // at the end: nothing more to do
    KillControlTimer(this, kTimerAutoScroll);
    autoScroll_ = 0;
  }
}

void UiIconGrid::HoverMoveTick(int target) {
  KillControlTimer(this, kTimerHoverMove);
  if (!ValidIndex(dragSource_) || !ValidIndex(target) || target == dragSource_) return;
  // Called through a copy, so the handler may replace reorderHandler_ while it runs.
  if (UiGridReorderHandler handler = reorderHandler_) {
    if (handler(this, selected_, target) == 1) {
      EndDrag();  // refused: the order stays, and so does the drag's end
      return;
    }
    // The handler may have deleted items or destroyed the control, so both indexes are checked
    // again.
    if (!IsCreated() || !ValidIndex(dragSource_) || !ValidIndex(target)) return;
  }
  Item moved = std::move(items_[static_cast<size_t>(dragSource_ - 1)]);
  items_.erase(items_.begin() + (dragSource_ - 1));
  // The target is the final index in either direction: moving 2 to 5 in A B C D E F gives A C D E
  // B F.
  items_.insert(items_.begin() + (target - 1), std::move(moved));
  // The drag goes on from the new place, so a later hover can move the item again.
  selected_ = dragSource_ = hotItem_ = target;
  Layout();
  DrawItems();
}

void UiIconGrid::EndDrag() {
  KillControlTimer(this, kTimerAutoScroll);
  KillControlTimer(this, kTimerHoverMove);
  autoScroll_ = 0;
  if (Host() && Host()->CaptureControl() == this) ReleaseMouse(this);
  // With 0 here, further DragMove calls return at once.
  dragSource_ = 0;
  dragWindow_.reset();
}

}  // namespace voru
