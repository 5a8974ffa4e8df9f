/*
 * Runs real windows and worker threads to check a form's events, timers, message loop and modal
 * loading, and the queue that brings work to the UI thread. Handlers are set before Load, because
 * the first events come while it runs. The tests share one thread and its message queue, so a quit
 * message left by one would end the loop of a later one.
 */
#include "runtime/form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pump_until.h"
#include "runtime/text.h"
#include "runtime/ui_queue.h"

namespace voru {
namespace {

// The last form's end posts the quit message that ends the loop; a test that ends its forms
// without running the loop takes it out again.
void SwallowQuit() {
  MSG msg;
  // The filter takes quit messages alone and leaves the others queued; with none waiting the loop
  // ends at once.
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

TEST(Form, EventsArriveInOrder) {
  Form form(400, 300, "测试窗口", 30, 40);
  std::vector<std::string> events;
  form.onCreated = [&](Form& f) {
    events.push_back("created");
    EXPECT_FALSE(f.Visible());  // not yet shown
  };
  form.onFirstActivated = [&](Form&) { events.push_back("activated"); };
  form.onSizeChanged = [&](Form&) { events.push_back("size"); };
  form.onCanClose = [&](Form&) {
    events.push_back("can-close");
    // At the first Close the list is still short, so the answer is no. The ten pads added later,
    // with at least created and two can-close entries, make it 13 or more, and the second Close
    // goes through.
    return events.size() > 10;  // refuse the first time
  };
  form.onWillBeDestroyed = [&](Form&) { events.push_back("destroyed"); };
  ASSERT_TRUE(form.Load());
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(form.Left(), 30);
  EXPECT_EQ(form.Top(), 40);
  EXPECT_EQ(form.Width(), 400);
  EXPECT_EQ(form.Caption(), "测试窗口");
  wchar_t title[64];
  GetWindowTextW(form.Hwnd(), title, 64);
  EXPECT_STREQ(title, L"测试窗口");
  // Asks for the activation; the pending messages are then run so that its event is in the list
  // before the checks.
  SetForegroundWindow(form.Hwnd());
  ProcessPendingMessages();
  form.Width(500);
  EXPECT_EQ(form.Width(), 500);
  form.Close();
  EXPECT_TRUE(form.IsLoaded());  // refused
  for (int i = 0; i < 10; ++i) events.push_back("pad");
  form.Close();
  EXPECT_FALSE(form.IsLoaded());
  EXPECT_EQ(events.front(), "created");
  EXPECT_EQ(events.back(), "destroyed");
  EXPECT_NE(std::find(events.begin(), events.end(), "activated"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "size"), events.end());
  EXPECT_EQ(LoadedFormCount(), 0);
  SwallowQuit();
}

TEST(Form, TimersAndTheMessageLoop) {
  Form form(200, 100, "timers");
  std::vector<int> ticks;
  form.TimerPeriod(2, 30);  // set before loading: starts with the window
  form.onTimer = [&](Form& f, int timer) {
    ticks.push_back(timer);
    // The second tick stops timer 2 with a period of 0 and starts timer 3, whose first tick
    // destroys the form. This gives exactly 2, 2, 3.
    if (timer == 2 && ticks.size() == 2) {
      f.TimerPeriod(2, 0);
      f.TimerPeriod(3, 20);
    }
    if (timer == 3) f.Destroy();  // the last form gone: the loop ends
  };
  ASSERT_TRUE(form.Load());
  EXPECT_EQ(form.TimerPeriod(2), 30);
  RunMessageLoop();
  EXPECT_EQ(ticks, (std::vector<int>{2, 2, 3}));
  RunMessageLoop();  // no form loaded: returns at once
}

TEST(Form, ModalLoadReturnsWhenClosedAndDisablesTheOwner) {
  Form owner(300, 200, "owner");
  ASSERT_TRUE(owner.Load());
  Form dialog(200, 100, "dialog");
  bool ownerDisabled = false;
  // A modal Load does not return until the dialog is closed, so the timer that closes it has to be
  // started from here.
  dialog.onCreated = [&](Form& f) {
    SetTimer(f.Hwnd(), 1, 20, nullptr);  // a plain Windows timer reaches the default handler
    dialog.TimerPeriod(1, 20);
  };
  dialog.onTimer = [&](Form& f, int) {
    // Sampled while the dialog is still open, since the owner is enabled again by the time Load
    // returns.
    ownerDisabled = !IsWindowEnabled(owner.Hwnd());
    f.Close();
  };
  ASSERT_TRUE(dialog.Load(true, owner.Hwnd()));
  EXPECT_FALSE(dialog.IsLoaded());
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(IsWindowEnabled(owner.Hwnd()));
  EXPECT_EQ(GetWindow(owner.Hwnd(), GW_OWNER), nullptr);
  owner.Destroy();
  SwallowQuit();
}

TEST(UiQueue, WorkFromWorkersRunsOnTheUiThreadInOrder) {
  ASSERT_TRUE(InitUiQueue());
  // The worker's function captures nothing and gets just a number, so whatever the posted items
  // touch is static. All three are set anew before the worker starts.
  static DWORD uiThread;
  static std::vector<int>* seen;
  static bool allOnUi;
  uiThread = GetCurrentThreadId();
  std::vector<int> order;
  seen = &order;
  allOnUi = true;
  UniqueHandle worker = StartWorkerThread(
      [](uintptr_t count) {
        // Each item takes its own copy of i, as the worker's loop has moved on by the time the
        // item runs.
        for (int i = 0; i < static_cast<int>(count); ++i)
          PostToUi([i] {
            // No lock guards the list or the flag, because the items are meant to run one after
            // another on the UI thread.
            allOnUi = allOnUi && GetCurrentThreadId() == uiThread;
            seen->push_back(i);
          });
      },
      200);
  ASSERT_TRUE(worker);
  // Items run while this thread handles messages, so it must pump; a plain wait would see none of
  // them. They write into the local list, which has to outlive them.
  ASSERT_TRUE(testing_support::PumpUntil([&] { return order.size() == 200; },
                                         "the worker's 200 items to run"))
      << order.size() << " ran";
  for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
  EXPECT_TRUE(allOnUi);
}

TEST(UiQueue, SuspendedWorkerWaitsForResume) {
  static volatile LONG ran;
  ran = 0;
  UniqueHandle worker = StartWorkerThread([](uintptr_t) { InterlockedExchange(&ran, 1); }, 0, true);
  ASSERT_TRUE(worker);
  // Suspended once: suspending it again finds a count of 1, and it cannot have run.
  EXPECT_EQ(SuspendThread(worker.get()), 1u);
  // The suspend count went from 1 to 2 above. This call returns the old 2 and leaves 1, so the
  // thread still stands and ran stays 0; the next resume brings it to 0 and lets it go.
  EXPECT_EQ(ResumeThread(worker.get()), 2u);
  EXPECT_EQ(ran, 0);
  ResumeThread(worker.get());
  // Waits for the thread's end, after which its write to ran is certain to be visible.
  ASSERT_EQ(WaitForSingleObject(worker.get(), testing_support::kPumpBoundMs), WAIT_OBJECT_0);
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace voru
