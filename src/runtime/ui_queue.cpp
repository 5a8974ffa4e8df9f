#include "runtime/ui_queue.h"

#include <windows.h>

#include <deque>
#include <memory>
#include <mutex>

namespace voru {
namespace {

constexpr UINT kRunQueue = WM_APP + 0x2A;

struct Queue {
  std::mutex lock;
  std::deque<std::function<void()>> items;
  HWND window = nullptr;
};

Queue& TheQueue() {
  static Queue* queue = new Queue;  // lives as long as the process; workers may outlive main
  return *queue;
}

void RunQueued() {
  Queue& q = TheQueue();
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard<std::mutex> hold(q.lock);
      if (q.items.empty()) return;
      work = std::move(q.items.front());
      q.items.pop_front();
    }
    work();
  }
}

LRESULT CALLBACK QueueProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kRunQueue) {
    RunQueued();
    return 0;
  }
  if (msg == WM_NCDESTROY) {
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> hold(q.lock);
    q.window = nullptr;
    q.items.clear();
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
  std::lock_guard<std::mutex> hold(q.lock);
  if (!q.window) return;
  bool wasEmpty = q.items.empty();
  q.items.push_back(std::move(work));
  // One wake-up per batch; the handler drains everything queued so far.
  if (wasEmpty) PostMessageW(q.window, kRunQueue, 0, 0);
}

}  // namespace voru
