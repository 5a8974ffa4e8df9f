// The file routines data.dll and the form runtime share, on real files in a scratch folder
// beside the test program (natively under the sanitizers, and under Wine).
#include "base/files.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace voru::base {
namespace {

namespace fs = std::filesystem;

std::string Join(const std::string& folder, const std::string& name) {
  return folder + kPathSeparator + name;
}

class BaseFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        AnchorPath("base-scratch-" +
                   std::to_string(::testing::UnitTest::GetInstance()->current_test_info()->line()));
    fs::remove_all(folder_);
    ASSERT_TRUE(CreateFolders(folder_));
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string Path(const std::string& name) const { return Join(folder_, name); }
  std::string folder_;
};

TEST(BasePaths, AbsolutePathsStayAndRelativeOnesAreAnchoredToTheProgramFolder) {
#ifdef _WIN32
  for (const char* absolute : {"C:\\x", "c:/x", "\\\\server\\share", "\\rooted"}) {
    EXPECT_TRUE(IsAbsolutePath(absolute)) << absolute;
    EXPECT_EQ(AnchorPath(absolute), absolute);
  }
  EXPECT_EQ(AnchorPath("data\\config.ini"), ProgramFolder() + "\\data\\config.ini");
#else
  EXPECT_TRUE(IsAbsolutePath("/x"));
  EXPECT_EQ(AnchorPath("/x"), "/x");
  EXPECT_EQ(AnchorPath("data/list.dat"), ProgramFolder() + "/data/list.dat");
#endif
  EXPECT_FALSE(IsAbsolutePath("data"));
  EXPECT_FALSE(IsAbsolutePath(""));
  // The program folder is where this test program lies, whatever the working directory.
  const std::string program = ProgramPath();
  EXPECT_EQ(program.substr(0, ProgramFolder().size() + 1), ProgramFolder() + kPathSeparator);
  EXPECT_TRUE(fs::exists(program));
}

TEST_F(BaseFiles, ReadsTellMissingFromUnreadable) {
  std::string bytes = "left over";
  EXPECT_EQ(ReadWholeFile(Path("absent.bin"), bytes), ReadStatus::kMissing);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(ReadWholeFile(Join(Path("no folder"), "absent.bin"), bytes), ReadStatus::kMissing);
  EXPECT_EQ(ReadWholeFile(folder_, bytes), ReadStatus::kFailed);  // a folder is no file
  EXPECT_EQ(ReadWholeFile("", bytes), ReadStatus::kFailed);

  const std::string content("\0\x01\xFF text", 8);
  ASSERT_TRUE(ReplaceFileAtomically(Path("f.bin"), content));
  ASSERT_EQ(ReadWholeFile(Path("f.bin"), bytes), ReadStatus::kRead);
  EXPECT_EQ(bytes, content);
  ASSERT_TRUE(ReplaceFileAtomically(Path("f.bin"), ""));
  ASSERT_EQ(ReadWholeFile(Path("f.bin"), bytes), ReadStatus::kRead);
  EXPECT_TRUE(bytes.empty());
}

TEST_F(BaseFiles, AFailedReplacementLeavesTheOldFileAndNoTemporaryFile) {
  ASSERT_TRUE(ReplaceFileAtomically(Path("f.bin"), "old"));
  for (WriteStep step :
       {WriteStep::kCreate, WriteStep::kWrite, WriteStep::kFlush, WriteStep::kRename}) {
    FailWriteStepForTesting(step);
    EXPECT_FALSE(ReplaceFileAtomically(Path("f.bin"), "new"));
    FailWriteStepForTesting(WriteStep::kNone);
    std::string bytes;
    ASSERT_EQ(ReadWholeFile(Path("f.bin"), bytes), ReadStatus::kRead);
    EXPECT_EQ(bytes, "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
  }
  // Replacement never makes folders: that is CreateFolderOf's job.
  EXPECT_FALSE(ReplaceFileAtomically(Join(Path("missing"), "f.bin"), "x"));
  EXPECT_FALSE(fs::exists(Path("missing")));
}

#ifdef _WIN32
TEST_F(BaseFiles, AReplacementWaitsForAReaderToLetGo) {
  // Another process reading the settings holds the file open for a moment; a file that is
  // open cannot be renamed over. The write must not be lost to that moment.
  const std::string path = Path("config.ini");
  ASSERT_TRUE(ReplaceFileAtomically(path, "old"));
  HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  const uint64_t retriesBefore = GetWriteCounters().retries;
  std::atomic<bool> written{false};
  std::thread writer([&] { written = ReplaceFileAtomically(path, "new"); });
  // The reader lets go once the writer has been refused (and so is retrying).
  const DWORD start = GetTickCount();
  while (GetWriteCounters().retries == retriesBefore && GetTickCount() - start < 10000) Sleep(1);
  const bool refused = GetWriteCounters().retries > retriesBefore;
  CloseHandle(reader);
  writer.join();
  EXPECT_TRUE(refused) << "the rename over the open file was not retried";
  EXPECT_TRUE(written);
  std::string bytes;
  ASSERT_EQ(ReadWholeFile(path, bytes), ReadStatus::kRead);
  EXPECT_EQ(bytes, "new");
}
#endif

TEST(BaseTemporaryNames, OnlyTheFormOfAReplacementsTemporaryFileCounts) {
  struct Case {
    const char* name;
    bool temporary;
  };
  const Case cases[] = {
      {"config.ini.123-4.tmp", true},
      {"classification.dat.1-1.tmp", true},
      {"x.0-0.tmp", true},
      {"list.dat.4294967295-18446744073709551615.tmp", true},
      {"a.tmp", false},
      {"a.1.tmp", false},
      {"a.-1.tmp", false},
      {"a.1-.tmp", false},
      {".1-2.tmp", false},
      {"a1-2.tmp", false},
      {"a.1-2.tmp.bak", false},
      {"a.1-2.TMP", false},
      {"a.1x-2.tmp", false},
      {"a.1-2x.tmp", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsTemporaryName(c.name), c.temporary) << c.name;
}

TEST_F(BaseFiles, TemporaryFilesNobodyHoldsAreRemovedAndNothingElse) {
  // What writers that were killed between creating their temporary file and the rename left.
  const char* stale[] = {"config.ini.77-3.tmp", "classification.dat.9-1.tmp", "gone.dat.5-2.tmp"};
  for (const char* name : stale) ASSERT_TRUE(ReplaceFileAtomically(Path(name), "left over"));
  const char* others[] = {"config.ini", "a.tmp", "notes.1-2.tmp.txt", ".1-2.tmp", "x.1-.tmp"};
  for (const char* name : others) ASSERT_TRUE(ReplaceFileAtomically(Path(name), "keep"));
  ASSERT_TRUE(CreateFolders(Path("folder.1-2.tmp")));  // a folder of that form is no left-over

  EXPECT_EQ(RemoveStaleTemporariesBeside(Path("config.ini")), std::size(stale));
  for (const char* name : stale) EXPECT_FALSE(fs::exists(Path(name))) << name;
  for (const char* name : others) {
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(Path(name), bytes), ReadStatus::kRead) << name;
    EXPECT_EQ(bytes, "keep") << name;
  }
  EXPECT_TRUE(fs::is_directory(Path("folder.1-2.tmp")));
  EXPECT_EQ(RemoveStaleTemporariesBeside(Path("config.ini")), 0u);
  // The file named need not exist, nor the folder.
  EXPECT_EQ(RemoveStaleTemporariesBeside(Path("absent.dat")), 0u);
  EXPECT_EQ(RemoveStaleTemporariesBeside(Join(Path("no folder"), "absent.dat")), 0u);
}

TEST_F(BaseFiles, ATemporaryFileIsNeverTakenFromItsLiveWriter) {
  // One thread replaces a file again and again while another removes left-overs beside it
  // without pause: every replacement holds its temporary file from its creation to the rename,
  // so none fails, and none is left behind.
  const std::string path = Path("list.dat");
  std::atomic<bool> done{false};
  std::atomic<int> sweeps{0};
  std::thread sweeper([&] {
    while (!done) {
      RemoveStaleTemporariesBeside(path);
      ++sweeps;
    }
  });
  int failed = 0;
  for (int i = 0; i < 300; ++i) {
    if (!ReplaceFileAtomically(path, std::string(64 * 1024 + i, static_cast<char>('a' + i % 26)))) {
      ++failed;
    }
  }
  done = true;
  sweeper.join();
  EXPECT_EQ(failed, 0);
  EXPECT_GT(sweeps.load(), 0);
  std::string bytes;
  ASSERT_EQ(ReadWholeFile(path, bytes), ReadStatus::kRead);
  EXPECT_EQ(bytes, std::string(64 * 1024 + 299, static_cast<char>('a' + 299 % 26)));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(BaseFiles, TheFolderOfAFileIsCreatedWithTheFoldersAboveIt) {
  const std::string deep = Join(Join(Path("one"), "two"), "list.dat");
  EXPECT_TRUE(CreateFolderOf(deep));
  EXPECT_TRUE(fs::is_directory(Join(Path("one"), "two")));
  EXPECT_FALSE(fs::exists(deep));     // the file itself is not made
  EXPECT_TRUE(CreateFolderOf(deep));  // already there
  EXPECT_TRUE(CreateFolderOf("name-without-folder.dat"));
  ASSERT_TRUE(ReplaceFileAtomically(Path("blocker"), "x"));
  EXPECT_FALSE(CreateFolderOf(Join(Path("blocker"), "list.dat")));  // a file is in the way
  EXPECT_FALSE(CreateFolders(Path("blocker")));
}

}  // namespace
}  // namespace voru::base
