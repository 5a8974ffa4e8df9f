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
};

// A list keeps every entry at one address while it lives: the address is the system timer id.
std::list<TimerEntry>& Registry() {
  static std::list<TimerEntry> registry;
  return registry;
}

UINT_PTR SystemId(const TimerEntry& entry) {
  return reinterpret_cast<UINT_PTR>(&entry);
}

void CALLBACK OnControlTimer(HWND window, UINT, UINT_PTR id, DWORD) {
  for (const TimerEntry& entry : Registry()) {
    if (SystemId(entry) == id && entry.window == window) {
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
    it = registry.insert(registry.end(), {control, control->GetHostWindow(), id, value});
  } else {
    it->value = value;
  }
  const UINT interval = static_cast<UINT>(std::max(intervalMs, USER_TIMER_MINIMUM));
  return SetTimer(it->window, SystemId(*it), interval, OnControlTimer) != 0;
}

bool KillControlTimer(UiControl* control, std::optional<int> timerId) {
  const int id = timerId.value_or(0);
  auto& registry = Registry();
  for (auto it = registry.begin(); it != registry.end();) {
    if (it->control == control && (id <= 0 || it->id == id)) {
      KillTimer(it->window, SystemId(*it));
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
