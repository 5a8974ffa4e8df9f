// Waiting in tests: this thread's messages are handled until a condition holds, within a
// bound.
//
// Tests never sleep for a fixed time: they wait for exactly what they need, and a bound that
// runs out says what was still missing. Shared by the runtime and the toolkit tests; used on
// the thread that owns the windows under test. Header only.
#pragma once

#include <windows.h>

#include <functional>
#include <string_view>

#include <gtest/gtest.h>

namespace voru::testing_support {

// How long a test waits for a condition at most. Generous: the bound only matters when the
// condition never comes, and a loaded machine may hold a 50 ms timer back for seconds.
inline constexpr int kPumpBoundMs = 10000;

// Pumps this thread's messages until `done` or the bound. On failure the result says what was
// still missing (`waitingFor`), and an assertion prints it.
inline ::testing::AssertionResult PumpUntil(const std::function<bool()>& done,
                                            std::string_view waitingFor,
                                            int limitMs = kPumpBoundMs) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(limitMs);
  while (!done()) {
    if (GetTickCount64() > end)
      return ::testing::AssertionFailure()
             << "still waiting after " << limitMs << " ms for " << waitingFor;
    MSG msg;
    // One message at a time, so that a state between two timer ticks is seen even when a
    // loaded machine lets several ticks fall due at once.
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      continue;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult PumpUntil(const std::function<bool()>& done,
                                            int limitMs = kPumpBoundMs) {
  return PumpUntil(done, "the condition", limitMs);
}

// Handles every message that is already waiting (sent or posted; a timer only when it has
// fallen due), then returns without waiting for more: whatever a test asserts did not happen
// has had its chance to happen. Fails when messages kept coming for the whole bound.
inline ::testing::AssertionResult PumpPending(int limitMs = kPumpBoundMs) {
  return PumpUntil(
      [] {
        MSG msg;
        return !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
      },
      "the message queue to run empty", limitMs);
}

}  // namespace voru::testing_support
