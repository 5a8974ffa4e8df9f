// Inside the store: what a failed write leaves behind, and how often a long drop writes.
#include <gtest/gtest.h>

#include <memory>

#include "base/files.h"
#include "store/data_store.h"
#include "store/record_file.h"
#include "store_test_support.h"

namespace voru::store_test {
namespace {

using base::FailWriteStepForTesting;
using base::WriteStep;

class FailingWrites {
 public:
  explicit FailingWrites(WriteStep step) { FailWriteStepForTesting(step); }
  ~FailingWrites() { FailWriteStepForTesting(WriteStep::kNone); }
};

std::string Take(char* block) {
  std::string text = block ? block : "<null>";
  FreeDataBlock(block);
  return text;
}

int Join(intptr_t h, const std::string& name) {
  return Joinentry(h, name.c_str(), nullptr, "p", 2, "", "", "", "");
}

TEST(StoreWrites, AFailedWriteLeavesTheOldFileAndReportsFailure) {
  for (WriteStep step :
       {WriteStep::kCreate, WriteStep::kWrite, WriteStep::kFlush, WriteStep::kRename}) {
    SCOPED_TRACE(static_cast<int>(step));
    ScratchFolder folder;
    const std::string path = folder.Path("list.dat");
    const std::string before = BuildListFile({{"one", "", "p", 2}});
    WriteFileBytes(path, before);
    {
      FailingWrites failing(step);
      const intptr_t h = OpenDatabase(path.c_str());
      ASSERT_GT(h, 0);
      // a record as large as the file makes the change call write at once: undone on failure
      EXPECT_EQ(Join(h, std::string(before.size(), 'x')), 0);
      EXPECT_EQ(GetdataMember(h), 1);
      EXPECT_EQ(Modifyattribute(h, 1, std::string(before.size(), 'y').c_str(), nullptr, "", 0, "",
                                "", "", ""),
                0);
      EXPECT_EQ(GetdataMember(h), 1);
      EXPECT_EQ(Take(ReadentriesName(h, 1)), "one");
      // a small change waits for the close, which fails and keeps the change for later
      EXPECT_EQ(Join(h, "two"), 2);
      EXPECT_EQ(CloseDatabase(h), 0);
      EXPECT_EQ(ReadFileBytes(path), before);
      EXPECT_EQ(folder.FileNames().size(), 1u);  // the temporary file is gone
    }
    const intptr_t h = OpenDatabase(path.c_str());
    EXPECT_EQ(GetdataMember(h), 2);  // held in memory since the failed close
    EXPECT_EQ(CloseDatabase(h), 1);
    EXPECT_EQ(ReadFileBytes(path), BuildListFile({{"one", "", "p", 2}, {"two", "", "p", 2}}));
  }
}

TEST(StoreWrites, TheFirstItemOfANewListIsWrittenAtOnceOrNotAtAll) {
  ScratchFolder folder;
  const std::string path = folder.Path("new.dat");
  const intptr_t h = OpenDatabase(path.c_str());
  {
    FailingWrites failing(WriteStep::kRename);
    EXPECT_EQ(Join(h, "first"), 0);
    EXPECT_EQ(GetdataMember(h), 0);
    EXPECT_FALSE(FileExists(path));
  }
  EXPECT_EQ(Join(h, "first"), 1);
  EXPECT_EQ(ReadFileBytes(path), BuildListFile({{"first", "", "p", 2}}));
  EXPECT_EQ(CloseDatabase(h), 1);
}

// What a crash at any moment of a long drop leaves: a valid file holding at least half of the
// items dropped so far.
TEST(StoreWrites, ALongDropWritesRarelyAndKeepsHalfOnDiskAtAnyMoment) {
  ScratchFolder folder;
  const std::string path = folder.Path("drop.dat");
  const std::vector<uint8_t> icon = WithLength(MakePng(48, 4));
  const base::WriteCounters before = base::GetWriteCounters();
  const intptr_t h = OpenDatabase(path.c_str());
  for (int i = 1; i <= 1000; ++i) {
    ASSERT_EQ(Joinentry(h, ("file" + std::to_string(i)).c_str(), icon.data() + 4, "C:\\f", 2, "",
                        "", "", ""),
              i);
    if (i % 97 == 0) {
      auto onDisk = std::make_shared<const std::string>(ReadFileBytes(path));
      const auto parsed = store::ParseStoreFile(onDisk);
      ASSERT_TRUE(parsed.has_value());
      EXPECT_GE(2 * parsed->records.size(), static_cast<size_t>(i));
    }
  }
  ASSERT_EQ(CloseDatabase(h), 1);
  const base::WriteCounters after = base::GetWriteCounters();
  const uint64_t finalSize = ReadFileBytes(path).size();
  EXPECT_LE(after.bytes - before.bytes, 3 * finalSize);
  EXPECT_LE(after.files - before.files, 12u);
}

}  // namespace
}  // namespace voru::store_test
