// Worker threads and the road back to the UI thread.
//
// Workers are started through `StartWorkerThread`. They never touch a window, a control or a
// timer; whatever they produce for the screen is handed to the UI thread with `PostToUi`,
// which runs the posted functions on the UI thread in the order in which they were posted
// (first in, first out), from the UI thread's message loop. `InitUiQueue` is called once on
// the UI thread before the first worker starts; functions posted before that, or after the
// queue is gone, are dropped.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/handles.h"

namespace voru {

using WorkerRoutine = void (*)(uintptr_t parameter);

// Starts routine(parameter) on a new thread (COM initialised on it); suspended threads wait for
// ResumeThread. The returned handle may be dropped at once: nothing needs to wait on it.
UniqueHandle StartWorkerThread(WorkerRoutine routine, uintptr_t parameter, bool suspended = false);

// Creates the queue's message-only window on the calling (UI) thread.
bool InitUiQueue();
// Hands a function to the UI thread; any thread. When the wake-up message cannot be posted
// (the UI thread's message queue is full), a worker tries again for about half a second, the
// UI thread itself falls back to a timer, and every later post tries again: work is never
// left behind in the queue.
void PostToUi(std::function<void()> work);

// How many handed functions wait for their turn (tests wait for it to reach 0: a drain that
// yielded its turn resumes on a timer, which a look at the message queue does not show yet).
size_t QueuedUiWork();

// Test seam: the next `count` wake-up messages fail as if the UI thread's queue were full.
void FailWakeUpsForTesting(int count);

}  // namespace voru
