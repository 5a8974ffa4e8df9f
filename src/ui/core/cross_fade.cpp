#include "ui/core/cross_fade.h"

#include <windows.h>

#include <algorithm>
#include <array>

#include "ui/core/control.h"
#include "ui/core/host_geometry.h"
#include "ui/core/timer_ids.h"
#include "ui/draw/gdi.h"

namespace voru {

namespace {

struct Slot {
  UiControl* control = nullptr;  // null: free
  HWND window = nullptr;
  int id = 0;
  UiCanvas oldLook;
  UiCanvas newLook;
  UiRect rect;
  int alpha = 0;
};

std::array<Slot, kCrossFadeSlots>& Slots() {
  static std::array<Slot, kCrossFadeSlots> slots;
  return slots;
}

// The id encodes the slot: slot 2 gets base + 3, and the tick handler subtracts TimerOf(0), base +
// 1, to get 2 back.
UINT_PTR TimerOf(std::size_t index) {
  return kTimerCrossFadeBase + index + 1;
}

// Also works on a free slot, whose null window skips KillTimer.
void Release(std::size_t index) {
  Slot& slot = Slots()[index];
  if (slot.window) KillTimer(slot.window, TimerOf(index));
  slot = Slot{};
}

// One 50 ms step: the old look copied opaque, the new one blended over it at the next alpha.
void Step(std::size_t index) {
  Slot& slot = Slots()[index];
  slot.alpha += kCrossFadeStep;
  UiControl* control = slot.control;
  // Copied because Release may clear the slot before the final InvalidateRect.
  const UiRect r = slot.rect;
  HDC canvas = control->GetCanvasDC();
  if (canvas) {
    // Covering the previous step's blend with the old look keeps the steps from adding up. A sum
    // of 260 is blended as 255 and ends the fade.
    Blend(canvas, r.x, r.y, r.width, r.height, slot.oldLook.GetDC(), 0, 0, r.width, r.height, 255,
          false);
    Blend(canvas, r.x, r.y, r.width, r.height, slot.newLook.GetDC(), 0, 0, r.width, r.height,
          std::min(slot.alpha, 255), false);
  }
  if (slot.alpha > 254) Release(index);  // the canvas now holds the new look
  control->InvalidateRect(r.x, r.y, r.width, r.height);
}

void CALLBACK OnCrossFadeTick(HWND window, UINT, UINT_PTR timer, DWORD) {
  const std::size_t index = timer - TimerOf(0);
  // A tick may still be queued after its slot was freed. The index is unsigned, so a smaller timer
  // id would wrap around and is tested separately.
  if (timer < TimerOf(0) || index >= Slots().size() || !Slots()[index].control ||
      Slots()[index].window != window) {
    KillTimer(window, timer);
    return;
  }
  Step(index);
}

// The slot of the fade {control, animationId}; the table's size when none runs.
std::size_t Find(const UiControl* control, int animationId) {
  auto& slots = Slots();
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (slots[i].control == control && slots[i].id == animationId) return i;
  return slots.size();
}

}  // namespace

std::optional<UiCanvas> SnapshotCanvas(UiControl* control, UiRect rect) {
  if (!control || !control->GetCanvasDC() || IsEmpty(rect)) return std::nullopt;
  std::optional<UiCanvas> snapshot =
      NewMemoryBitmap(rect.width, rect.height, control->Canvas().Scale());
  if (snapshot)
    Blit(snapshot->GetDC(), 0, 0, rect.width, rect.height, control->GetCanvasDC(), rect.x, rect.y);
  return snapshot;
}

bool StartCrossFade(UiControl* control, int animationId, std::optional<UiCanvas> oldSnapshot,
                    UiRect rect) {
  if (!control || !control->IsCreated() || !oldSnapshot || IsEmpty(rect)) return false;
  auto& slots = Slots();
  std::size_t index = Find(control, animationId);
  if (index == slots.size()) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
      if (!slots[i].control) {
        index = i;
        break;
      }
    }
  }
  if (index == slots.size()) return false;
  // Restarting a running fade reuses its slot. The canvas must already hold the new look here; if
  // no slot is free, it simply appears without a fade.
  Release(index);
  std::optional<UiCanvas> newLook = SnapshotCanvas(control, rect);
  if (!newLook) return false;
  Slot& slot = slots[index];
  slot.control = control;
  slot.window = control->GetHostWindow();
  slot.id = animationId;
  slot.rect = rect;
  slot.oldLook = std::move(*oldSnapshot);
  slot.newLook = std::move(*newLook);
  slot.alpha = 0;
  if (SetTimer(slot.window, TimerOf(index), kCrossFadePeriodMs, OnCrossFadeTick) == 0) {
    Release(index);
    return false;
  }
  return true;
}

// Stopping draws nothing, so the canvas keeps the last blended step until the next paint.
bool StopCrossFade(UiControl* control, std::optional<int> animationId) {
  const int id = animationId.value_or(0);
  bool stopped = false;
  for (std::size_t i = 0; i < Slots().size(); ++i) {
    Slot& slot = Slots()[i];
    if (slot.control == control && control && (id < 1 || slot.id == id)) {
      Release(i);
      stopped = true;
    }
  }
  return stopped;
}

bool StepCrossFade(UiControl* control, int animationId) {
  const std::size_t index = Find(control, animationId);
  // Free slots hold a null control and id 0, so Find could match one for a null argument.
  if (!control || index == Slots().size()) return false;
  Step(index);
  return true;
}

int RunningCrossFades() {
  int count = 0;
  for (const Slot& slot : Slots()) count += slot.control ? 1 : 0;
  return count;
}

}  // namespace voru
