#include "runtime/ui_queue.h"

#include <windows.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

namespace voru {
namespace {

constexpr UINT kRunQueue = WM_APP + 0x2A;
// The wake-up of last resort on the UI thread: a timer is not a posted message, so it fires
// even when the thread's message queue is full.
constexpr UINT_PTR kWakeTimer = 1;
// A worker whose wake-up failed tries again after 1, 2, 4, ... ms, about half a second in all.
constexpr int kWakeAttempts = 10;

std::atomic<int> failingWakeUps{0};

struct Queue {
  std::mutex lock;
  std::deque<std::function<void()>> items;
  HWND window = nullptr;
  bool wakePending = false;  // a wake-up (message or timer) is on its way to the UI thread
};

Queue& TheQueue() {
  static Queue* queue = new Queue;  // lives as long as the process; workers may outlive main
  return *queue;
}

// Posts the wake-up message; q.lock is held.
bool PostWakeUp(HWND window) {
  if (failingWakeUps.load() > 0 && failingWakeUps.fetch_sub(1) > 0) return false;
  return PostMessageW(window, kRunQueue, 0, 0) != 0;
}

// Makes sure a wake-up is on its way; q.lock is held through `hold`.
void WakeUp(Queue& q, std::unique_lock<std::mutex>& hold) {
  // The wake-up counts as pending only once it was really sent: a failed one is tried again,
  // here and by every later post, so one lost message never stalls the queue.
  const bool onUiThread = GetWindowThreadProcessId(q.window, nullptr) == GetCurrentThreadId();
  for (int attempt = 0; !q.wakePending && q.window; ++attempt) {
    q.wakePending = PostWakeUp(q.window);
    if (q.wakePending) return;
    if (onUiThread) {
      // Waiting here would not empty this very thread's queue; the timer comes through.
      q.wakePending = SetTimer(q.window, kWakeTimer, USER_TIMER_MINIMUM, nullptr) != 0;
      return;
    }
    if (attempt + 1 == kWakeAttempts) return;  // the next post tries again
    hold.unlock();                             // the UI thread may drain meanwhile
    Sleep(1u << attempt);
    hold.lock();
  }
}

// How long one drain may hold the UI thread before the window's other messages get their turn.
constexpr DWORD kDrainBudgetMs = 15;

// A drain's time is up: when something else waits (input, painting, a timer, another posted
// message), the rest of the queue takes its turn after it, and true is returned. The wake-up
// already posted for the rest is taken back first, since it would come before what waits; the
// next turn is a new wake-up message behind the other posted ones, or, when input, painting or
// a timer waits, the timer, which comes after those. False (go on draining) when nothing waits.
bool YieldTurn(Queue& q, HWND window) {
  MSG pending;
  PeekMessageW(&pending, window, kRunQueue, kRunQueue, PM_REMOVE | PM_NOYIELD);
  const DWORD waiting = HIWORD(GetQueueStatus(QS_INPUT | QS_PAINT | QS_TIMER | QS_POSTMESSAGE));
  std::lock_guard<std::mutex> hold(q.lock);
  q.wakePending = false;
  if (q.items.empty()) return true;
  if (waiting & (QS_INPUT | QS_PAINT | QS_TIMER))
    q.wakePending = SetTimer(window, kWakeTimer, USER_TIMER_MINIMUM, nullptr) != 0;
  else if (waiting & QS_POSTMESSAGE)
    q.wakePending = PostWakeUp(window);
  return q.wakePending;
}

// Runs queued work, oldest first, until the queue is empty or the drain yields its turn (a
// worker that keeps posting must not hold the UI thread).
void RunQueued(HWND window) {
  Queue& q = TheQueue();
  DWORD start = GetTickCount();
  for (;;) {
    if (GetTickCount() - start >= kDrainBudgetMs) {
      if (YieldTurn(q, window)) return;
      start = GetTickCount();
    }
    std::function<void()> work;
    {
      std::unique_lock<std::mutex> hold(q.lock);
      if (q.items.empty()) {
        q.wakePending = false;  // the next post wakes the thread again
        return;
      }
      work = std::move(q.items.front());
      q.items.pop_front();
      // The work may run a nested message loop (a modal box or form) for a long time: what is
      // queued behind it, and what is posted meanwhile, gets a wake-up of its own and runs in
      // that loop, still in order. A wake-up that finds the queue drained does nothing.
      q.wakePending = false;
      if (!q.items.empty()) WakeUp(q, hold);
    }
    work();
  }
}

LRESULT CALLBACK QueueProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kRunQueue) {
    RunQueued(hwnd);
    return 0;
  }
  if (msg == WM_TIMER && wp == kWakeTimer) {
    KillTimer(hwnd, kWakeTimer);
    RunQueued(hwnd);
    return 0;
  }
  if (msg == WM_NCDESTROY) {
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> hold(q.lock);
    q.window = nullptr;
    q.items.clear();
    q.wakePending = false;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

struct ThreadStart {
  WorkerRoutine routine;
  uintptr_t parameter;
};

DWORD WINAPI ThreadMain(void* p) {
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(p));
  ComScope com;
  start->routine(start->parameter);
  return 0;
}

}  // namespace

UniqueHandle StartWorkerThread(WorkerRoutine routine, uintptr_t parameter, bool suspended) {
  auto start = std::make_unique<ThreadStart>(ThreadStart{routine, parameter});
  DWORD id = 0;
  HANDLE thread =
      CreateThread(nullptr, 0, &ThreadMain, start.get(), suspended ? CREATE_SUSPENDED : 0, &id);
  if (thread) start.release();  // the thread owns it now
  return UniqueHandle(thread);
}

size_t QueuedUiWork() {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> hold(q.lock);
  return q.items.size();
}

bool InitUiQueue() {
  Queue& q = TheQueue();
  if (q.window) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &QueueProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"VoruUiQueue";
  RegisterClassExW(&wc);
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                wc.hInstance, nullptr);
  std::lock_guard<std::mutex> hold(q.lock);
  q.window = window;
  return window != nullptr;
}

void PostToUi(std::function<void()> work) {
  Queue& q = TheQueue();
  std::unique_lock<std::mutex> hold(q.lock);
  if (!q.window) return;
  q.items.push_back(std::move(work));
  // One wake-up per batch; the handler drains everything queued so far.
  WakeUp(q, hold);
}

void FailWakeUpsForTesting(int count) {
  failingWakeUps.store(count);
}

}  // namespace voru
