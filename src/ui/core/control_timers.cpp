#include "ui/core/control_timers.h"

#include <windows.h>

#include <algorithm>
#include <list>

#include "ui/core/control.h"

namespace voru {

namespace {

struct TimerEntry {
  UiControl* control;
  HWND window;
  int id;
  int value;
  UINT_PTR systemId;
};

std::list<TimerEntry>& Registry() {
  static std::list<TimerEntry> registry;
  return registry;
}

// Every entry gets a system timer id of its own that no later entry reuses: a tick of a
// stopped timer may still wait in the queue, and it must not reach whatever timer came after.
// Counted from above the toolkit's fixed timer ids on a host window.
UINT_PTR NextSystemId() {
  static UINT_PTR next = 0x10000;
  return next++;
}

void CALLBACK OnControlTimer(HWND window, UINT, UINT_PTR id, DWORD) {
  for (const TimerEntry& entry : Registry()) {
    if (entry.systemId == id && entry.window == window) {
      const TimerEntry copy = entry;  // the handler may kill or replace this very entry
      copy.control->SendEvent(kEventTimer, copy.id, copy.value);
      return;
    }
  }
  KillTimer(window, id);  // an entry that is gone: its system timer must not run on
}

}  // namespace

bool SetControlTimer(UiControl* control, std::optional<int> timerId, int intervalMs, int value) {
  if (!control || !control->IsCreated() || !control->GetHostWindow()) return false;
  const int id = std::max(timerId.value_or(1), 1);
  auto& registry = Registry();
  auto it = std::find_if(registry.begin(), registry.end(),
                         [&](const TimerEntry& e) { return e.control == control && e.id == id; });
  if (it == registry.end()) {
    it = registry.insert(registry.end(),
                         {control, control->GetHostWindow(), id, value, NextSystemId()});
  } else {
    it->value = value;
  }
  const UINT interval = static_cast<UINT>(std::max(intervalMs, USER_TIMER_MINIMUM));
  return SetTimer(it->window, it->systemId, interval, OnControlTimer) != 0;
}

bool KillControlTimer(UiControl* control, std::optional<int> timerId) {
  const int id = timerId.value_or(0);
  auto& registry = Registry();
  for (auto it = registry.begin(); it != registry.end();) {
    if (it->control == control && (id <= 0 || it->id == id)) {
      KillTimer(it->window, it->systemId);
      it = registry.erase(it);
      if (id > 0) break;
    } else {
      ++it;
    }
  }
  return true;
}

int ControlTimerCount(const UiControl* control) {
  return static_cast<int>(std::count_if(Registry().begin(), Registry().end(),
                                        [&](const TimerEntry& e) { return e.control == control; }));
}

}  // namespace voru
