// Handles on one file from several threads at once, as the UI thread and the workers use them:
// nobody's change may be lost.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "store/data_store.h"
#include "store_test_support.h"

namespace voru::store_test {
namespace {

// Reads through a handle of its own, opened after the writers have closed theirs, so the names
// come from what was saved and not from a writer's view.
std::vector<std::string> NamesOnDisk(const std::string& path) {
  const intptr_t h = OpenDatabase(path.c_str());
  std::vector<std::string> names;
  for (int i = 1; i <= GetdataMember(h); ++i) {
    char* name = ReadentriesName(h, i);
    names.push_back(name ? name : "<null>");
    FreeDataBlock(name);
  }
  EXPECT_EQ(CloseDatabase(h), 1);
  return names;
}

// One complete open, add and close. A failed close gives 0, which no caller accepts as a position,
// so an item that was not saved counts as a failure.
int Append(const std::string& path, const std::string& name) {
  const intptr_t h = OpenDatabase(path.c_str());
  const int position = Joinentry(h, name.c_str(), nullptr, "p", 2, "", "", "", "");
  return CloseDatabase(h) == 1 ? position : 0;
}

// The worker stops inside its 25th callback until this thread has made ten appends through other
// handles. The appends must succeed while the enumeration is open, and the worker's later close
// must not write its older list over them.
TEST(StoreThreads, AppendsWhileAWorkerEnumeratesAreKept) {
  ScratchFolder folder;
  const std::string path = folder.Path("list.dat");
  const std::vector<uint8_t> icon = WithLength(MakePng(48, 1));
  {
    const intptr_t h = OpenDatabase(path.c_str());
    for (int i = 0; i < 50; ++i) {
      Joinentry(h, ("old" + std::to_string(i)).c_str(), icon.data() + 4, "p", 2, "", "", "", "");
    }
    ASSERT_EQ(CloseDatabase(h), 1);
  }
  // The callback captures nothing, so its state reaches it as an integer holding this struct's
  // address. The struct must outlive the worker, which the join below ensures. Both members are
  // atomic because two threads use them.
  struct Progress {
    std::atomic<int> seen{0};
    std::atomic<bool> appended{false};
  } progress;
  std::thread worker([&] {
    const intptr_t h = OpenDatabase(path.c_str());
    auto slow = [](intptr_t context, const char*, const uint8_t* icon) {
      auto& p = *reinterpret_cast<Progress*>(context);
      EXPECT_NE(icon, nullptr);
      ++p.seen;
      // wait for the UI thread's append in the middle of the enumeration
      while (p.seen == 25 && !p.appended) std::this_thread::yield();
      // Returning 0 lets the enumeration go on to the next item.
      return 0;
    };
    EXPECT_EQ(Limakesalistdata(h, slow, reinterpret_cast<intptr_t>(&progress)), 1);
    EXPECT_EQ(CloseDatabase(h), 1);
  });
  while (progress.seen < 25) std::this_thread::yield();
  for (int i = 0; i < 10; ++i) ASSERT_EQ(Append(path, "new" + std::to_string(i)), 51 + i);
  // Must come before the join: the worker spins in its callback until this is set, and the join
  // would wait for ever.
  progress.appended = true;
  worker.join();
  EXPECT_EQ(progress.seen, 50);  // the enumeration worked on the list as it started
  const auto names = NamesOnDisk(path);
  ASSERT_EQ(names.size(), 60u);
  // Positions count from 1 and the vector from 0, so the item added at position 51 is names[50].
  EXPECT_EQ(names[50], "new0");
  EXPECT_EQ(names[59], "new9");
}

TEST(StoreThreads, DeletesAndAppendsDuringALongDropAreAllKept) {
  ScratchFolder folder;
  const std::string path = folder.Path("list.dat");
  for (int i = 0; i < 20; ++i) ASSERT_GT(Append(path, "old" + std::to_string(i)), 0);
  constexpr int kDropped = 300;
  std::atomic<int> dropped{0};
  // the drop: one handle held across many Joinentry calls
  std::thread drop([&] {
    const intptr_t h = OpenDatabase(path.c_str());
    for (int i = 0; i < kDropped; ++i) {
      EXPECT_GT(Joinentry(h, ("drop" + std::to_string(i)).c_str(), nullptr, "d", 2, "", "", "", ""),
                0);
      // Counted even when the expectation above failed, so the other thread cannot hang waiting
      // for the number.
      ++dropped;
      std::this_thread::yield();
    }
    EXPECT_EQ(CloseDatabase(h), 1);
  });
  // other commands, each on its own handle: delete every "old" item, append "ui" items
  std::thread ui([&] {
    // Pass i starts only after 10 * i drops, which spreads the deletes over the long drop. The
    // last pass waits for 190 of the 300, so the wait always ends.
    for (int i = 0; i < 20; ++i) {
      while (dropped < i * 10) std::this_thread::yield();
      const intptr_t h = OpenDatabase(path.c_str());
      // The position is looked up afresh in each pass because a delete moves the later items down.
      // The "old" items were added first and new ones go to the end, so an append between the
      // search and the delete does not shift the position found. Only this thread deletes, so 20
      // passes find 20 items.
      int position = 0;
      for (int k = 1; k <= GetdataMember(h) && position == 0; ++k) {
        char* name = ReadentriesName(h, k);
        if (std::string(name).rfind("old", 0) == 0) position = k;
        FreeDataBlock(name);
      }
      EXPECT_EQ(Deleteaformitem(h, position), 1);
      EXPECT_GT(Joinentry(h, ("ui" + std::to_string(i)).c_str(), nullptr, "u", 0, "", "", "", ""),
                0);
      EXPECT_EQ(CloseDatabase(h), 1);
    }
  });
  drop.join();
  ui.join();
  const auto names = NamesOnDisk(path);
  const std::set<std::string> unique(names.begin(), names.end());
  // Equal sizes mean that no name was saved twice. The total of 320 is the 300 dropped items plus
  // the 20 "ui" items, with the "old" ones gone.
  EXPECT_EQ(names.size(), unique.size());
  EXPECT_EQ(names.size(), static_cast<size_t>(kDropped + 20));
  for (int i = 0; i < kDropped; ++i) EXPECT_EQ(unique.count("drop" + std::to_string(i)), 1u);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(unique.count("ui" + std::to_string(i)), 1u);
    EXPECT_EQ(unique.count("old" + std::to_string(i)), 0u);
  }
}

TEST(StoreThreads, ManyThreadsAppendingToOneFileLoseNothing) {
  ScratchFolder folder;
  const std::string path = folder.Path("list.dat");
  constexpr int kThreads = 4, kEach = 40;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while the threads run. The path is shared
    // by reference and outlives them, since they are joined below.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        EXPECT_GT(Append(path, std::to_string(t) + "-" + std::to_string(i)), 0);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  const auto names = NamesOnDisk(path);
  // Counts distinct names, 4 * 40 = 160, so a lost item shows here. A name saved twice would not,
  // but it breaks the sequence checked below.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(),
            static_cast<size_t>(kThreads * kEach));
  // each thread's own items stay in the order it appended them
  for (int t = 0; t < kThreads; ++t) {
    int next = 0;
    for (const auto& name : names) {
      // Takes one thread's items by their prefix, such as "2-", and skips the others, so the
      // threads may interleave in any way.
      if (name.rfind(std::to_string(t) + "-", 0) == 0) {
        EXPECT_EQ(name, std::to_string(t) + "-" + std::to_string(next));
        ++next;
      }
    }
    EXPECT_EQ(next, kEach);
  }
}

}  // namespace
}  // namespace voru::store_test
