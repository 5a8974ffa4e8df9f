// The road from workers to the UI thread when a wake-up message cannot be posted (a full
// message queue; the test seam makes the next posts fail as that would).
#include "runtime/ui_queue.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "runtime/form.h"

namespace voru {
namespace {

class UiQueueWakeUps : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(InitUiQueue()); }
  void TearDown() override { FailWakeUpsForTesting(0); }

  // Runs the UI thread's messages until `done` holds or ten seconds have passed.
  static bool PumpUntil(const std::function<bool()>& done) {
    const DWORD start = GetTickCount();
    while (!done()) {
      if (GetTickCount() - start > 10000) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      ProcessPendingMessages();
    }
    return true;
  }
};

std::vector<int>* seen = nullptr;

void PostNumber(uintptr_t n) {
  PostToUi([n] { seen->push_back(static_cast<int>(n)); });
}

TEST_F(UiQueueWakeUps, AWorkerTriesAFailedWakeUpAgain) {
  std::vector<int> order;
  seen = &order;
  FailWakeUpsForTesting(3);
  UniqueHandle worker = StartWorkerThread(&PostNumber, 1);
  ASSERT_TRUE(worker);
  ASSERT_EQ(WaitForSingleObject(worker.get(), 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(PumpUntil([&] { return !order.empty(); })) << "the work was left in the queue";
  EXPECT_EQ(order, std::vector<int>{1});
}

TEST_F(UiQueueWakeUps, EveryLaterPostTriesAgainWhenAWorkerGaveUp) {
  std::vector<int> order;
  seen = &order;
  FailWakeUpsForTesting(1000);  // more than a worker's attempts
  UniqueHandle first = StartWorkerThread(&PostNumber, 1);
  ASSERT_EQ(WaitForSingleObject(first.get(), 10000), WAIT_OBJECT_0);
  FailWakeUpsForTesting(0);
  UniqueHandle second = StartWorkerThread(&PostNumber, 2);
  ASSERT_EQ(WaitForSingleObject(second.get(), 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(PumpUntil([&] { return order.size() == 2; }))
      << "ran " << order.size() << " of 2 posted functions";
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(UiQueueWakeUps, TheUiThreadFallsBackToATimer) {
  std::vector<int> order;
  seen = &order;
  FailWakeUpsForTesting(1);
  PostNumber(7);  // from the UI thread itself, and nothing is posted after it
  EXPECT_TRUE(PumpUntil([&] { return !order.empty(); })) << "the work was left in the queue";
  EXPECT_EQ(order, std::vector<int>{7});
}

// A worker that keeps the queue full must not hold the UI thread: a message posted behind a
// long run of queued work is handled before that run ends, and the work still runs in order.
TEST_F(UiQueueWakeUps, ALongDrainLetsOtherMessagesIn) {
  std::vector<int> order;
  seen = &order;
  static size_t doneAtProbe = 0;
  doneAtProbe = SIZE_MAX;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_APP) doneAtProbe = seen->size();
    return DefWindowProcW(w, m, wp, lp);
  };
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"VoruQueueProbe";
  RegisterClassExW(&wc);
  HWND probe = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               wc.hInstance, nullptr);
  ASSERT_TRUE(probe);
  constexpr int kCount = 100;  // each takes 2 ms: far more than one drain's turn
  for (int i = 0; i < kCount; ++i) {
    PostToUi([i] {
      Sleep(2);
      seen->push_back(i);
    });
  }
  PostMessageW(probe, WM_APP, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return order.size() == kCount && doneAtProbe != SIZE_MAX; }));
  EXPECT_LT(doneAtProbe, static_cast<size_t>(kCount)) << "the probe waited for the whole queue";
  std::vector<int> expected(kCount);
  for (int i = 0; i < kCount; ++i) expected[i] = i;
  EXPECT_EQ(order, expected);
  DestroyWindow(probe);
}

// Work that closes the last window posts WM_QUIT and may then take longer than a drain's turn
// (the downloader starts the program it fetched): the quit must still reach the message loop,
// or the program never ends.
TEST_F(UiQueueWakeUps, AQuitPostedByLongWorkReachesTheLoop) {
  for (const bool moreBehind : {false, true}) {
    SCOPED_TRACE(moreBehind ? "more work queued behind" : "the last work");
    bool ranBehind = false;
    PostToUi([] {
      PostQuitMessage(7);
      const ULONGLONG start = GetTickCount64();
      while (GetTickCount64() - start < 40) Sleep(1);  // longer than a drain's turn
    });
    if (moreBehind) PostToUi([&] { ranBehind = true; });
    bool quit = false;
    WPARAM code = 0;
    const ULONGLONG end = GetTickCount64() + 10000;
    while (!quit && GetTickCount64() < end) {
      MSG msg;
      if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        continue;
      }
      if (msg.message == WM_QUIT) {
        quit = true;
        code = msg.wParam;
      } else {
        DispatchMessageW(&msg);
      }
    }
    ASSERT_TRUE(quit) << "the quit message was lost in the drain";
    EXPECT_EQ(code, 7u);
    if (moreBehind) {
      EXPECT_TRUE(PumpUntil([&] { return ranBehind; })) << "the work behind the quit never ran";
    }
  }
}

// Posted work that runs a nested message loop (a modal box shown from a worker's result) does not
// hold up the work queued behind it or posted meanwhile: that runs inside the loop, in order.
TEST_F(UiQueueWakeUps, WorkRunsInsideTheNestedLoopOfEarlierWork) {
  std::vector<int> order;
  bool boundReached = false;
  PostToUi([&] {
    order.push_back(1);
    PostToUi([&] { order.push_back(3); });
    // A thread timer wakes the loop now and then, so a stalled queue ends at the bound.
    const UINT_PTR tick = SetTimer(nullptr, 0, 50, nullptr);
    const DWORD start = GetTickCount();
    RunModalLoop(nullptr, [&] {
      boundReached = GetTickCount() - start > 10000;
      return order.size() >= 3 || boundReached;
    });
    KillTimer(nullptr, tick);
    order.push_back(4);
  });
  PostToUi([&] { order.push_back(2); });
  ASSERT_TRUE(PumpUntil([&] { return order.size() == 4; }));
  EXPECT_FALSE(boundReached) << "the nested loop never ran the work behind it";
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace voru
