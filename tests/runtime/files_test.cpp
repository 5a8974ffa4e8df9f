#include "runtime/files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "runtime/handles.h"
#include "runtime/ini.h"
#include "runtime/text.h"
#include "test_folder.h"

namespace voru {
namespace {

TEST(Files, TheAnsiCodePageIsNotGbkHere) {
  // The point of the GBK-path tests below: they run where CP_ACP is not 936.
  if (GetACP() == 936) GTEST_SKIP() << "this system's ANSI code page is GBK already";
  EXPECT_NE(GetACP(), 936u);
}

TEST(Files, WholeFileRoundTripWithChinesePath) {
  TestFolder dir;
  const std::string path = dir / "数据.bin";
  std::string bytes("\0\x01\xFF中文", 7);
  ASSERT_TRUE(WriteWholeFile(path, bytes));
  EXPECT_TRUE(FileExists(path));
  // The file really has the Chinese name on disk.
  EXPECT_NE(GetFileAttributesW(Widen(path).c_str()), INVALID_FILE_ATTRIBUTES);
  std::string back;
  ASSERT_TRUE(ReadWholeFile(path, &back));
  EXPECT_EQ(back, bytes);
  EXPECT_TRUE(DeleteFileAt(path));
  EXPECT_FALSE(FileExists(path));
  EXPECT_FALSE(ReadWholeFile(path, &back));
  EXPECT_TRUE(back.empty());
}

TEST(Files, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  TestFolder dir;
  const std::string path = dir / "config.ini";
  ASSERT_TRUE(WriteWholeFile(path, "old"));
  {
    // Another program holds the file open without letting it be replaced.
    UniqueFile holder(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    EXPECT_FALSE(WriteWholeFile(path, "new"));
    EXPECT_FALSE(IniWrite(path, "s", "k", "v"));
  }
  std::string back;
  ASSERT_TRUE(ReadWholeFile(path, &back));
  EXPECT_EQ(back, "old");
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(Widen(dir / "*.tmp").c_str(), &found);
  EXPECT_EQ(find, INVALID_HANDLE_VALUE) << "a temporary file was left behind";
  if (find != INVALID_HANDLE_VALUE) FindClose(find);
  // A folder that does not exist: the write fails, nothing is created.
  EXPECT_FALSE(WriteWholeFile(dir / "missing\\x.bin", "x"));
}

TEST(Files, FoldersAreCreatedAndDeletedRecursively) {
  TestFolder dir;
  const std::string deep = dir / "一\\二\\三";
  EXPECT_TRUE(CreateFolder(deep + "\\"));
  EXPECT_TRUE(FolderExists(deep));
  EXPECT_TRUE(CreateFolder(deep));  // already there
  ASSERT_TRUE(WriteWholeFile(deep + "\\f.txt", "x"));
  SetFileAttributesW(Widen(deep + "\\f.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(DeleteFolder(dir / "一"));
  EXPECT_FALSE(FileExists(dir / "一"));
  EXPECT_TRUE(DeleteFolder(dir / "一"));  // gone already
  ASSERT_TRUE(WriteWholeFile(dir / "file", "x"));
  EXPECT_FALSE(CreateFolder(dir / "file"));  // a file is in the way
}

TEST(Files, RelativePathsAreAnchoredToTheProgramFolder) {
  EXPECT_EQ(AnchorPath("data\\config.ini"), ProgramFolder() + "\\data\\config.ini");
  EXPECT_EQ(AnchorPath("C:\\x\\y"), "C:\\x\\y");
  EXPECT_EQ(RunningFileName(), "runtime_tests.exe");
}

}  // namespace
}  // namespace voru
