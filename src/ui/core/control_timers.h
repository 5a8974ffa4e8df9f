// Control timers: event 275 (WM_TIMER) delivered to a control at an interval.
//
// One process-wide registry keeps one entry per {control, timer id}. The system timer lives
// on the control's host window under an id counted for its registry entry, so timers of
// different controls never collide even when their ids are equal, and a late tick of a stopped
// timer never reaches a newer one. Destroying a control stops
// all its timers (UiControl handles event 2). UI thread only; the registry is unlocked.
#pragma once

#include <optional>

namespace voru {

class UiControl;

// Ids below 1 become 1. Re-setting an existing {control, id} replaces its value and restarts
// it with the new interval. Expiry sends event 275 (id, value) through SendEvent. Returns
// whether the system timer started (false for a control that is not created).
bool SetControlTimer(UiControl* control, std::optional<int> timerId, int intervalMs, int value);
// timerId 0 or less (or none): every timer of the control; else that one. Always true.
bool KillControlTimer(UiControl* control, std::optional<int> timerId = std::nullopt);
// How many timers the control has running.
int ControlTimerCount(const UiControl* control);

}  // namespace voru
