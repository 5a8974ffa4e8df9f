#include "runtime/files.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <vector>

#include "base/gbk.h"
#include "runtime/handles.h"
#include "runtime/ini.h"
#include "runtime/text.h"
#include "test_folder.h"

namespace voru {
namespace {

// The names in the folder as the file system holds them (UTF-16).
std::vector<std::wstring> NamesIn(const TestFolder& dir) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((Widen(dir.path()) + L"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (found.cFileName[0] != L'.') names.emplace_back(found.cFileName);
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return names;
}

TEST(Files, WholeFileRoundTripWithChinesePath) {
  TestFolder dir;
  const std::string path = dir / "数据.bin";
  std::string bytes("\0\x01\xFF中文", 7);
  ASSERT_TRUE(WriteWholeFile(path, bytes));
  EXPECT_TRUE(FileExists(path));
  // The file has the Chinese name on disk, whatever the ANSI code page of the system: the
  // GBK name was converted with code page 936 (compared here with the compiler's UTF-16).
  EXPECT_EQ(NamesIn(dir), std::vector<std::wstring>{L"数据.bin"});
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

TEST(Files, APathThatIsNotGbkNamesNoFile) {
  // 0xFF is no GBK byte, and 0x81 0x20 a lead byte without a trail byte. Converted leniently,
  // each would name a file with some replacement character (U+F8F5 for 0xFF under Wine);
  // every operation refuses such a path instead. Which of them a system's code page table
  // refuses differs, so the cases are the ones the path rule (base/gbk.h) refuses here.
  TestFolder dir;
  int refused = 0;
  for (const char* name : {"bad\xFFname.bin", "bad\x81 name.bin"}) {
    const std::string path = dir / name;
    std::wstring wide;
    if (base::GbkPathToWide(path, wide)) continue;
    ++refused;
    EXPECT_FALSE(WriteWholeFile(path, "x")) << name;
    std::string bytes;
    EXPECT_FALSE(ReadWholeFile(path, &bytes));
    EXPECT_FALSE(FileExists(path));
    EXPECT_FALSE(CreateFolder(path));
  }
  EXPECT_GE(refused, 1);
  EXPECT_TRUE(NamesIn(dir).empty());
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

TEST(Files, UserFoldersComeFromTheShellUnlessATestRedirectsThem) {
  SetEnvironmentVariableW(L"VORU_TEST_DESKTOP", nullptr);
  SetEnvironmentVariableW(L"VORU_TEST_APPDATA", nullptr);
  wchar_t desktop[MAX_PATH] = {}, appData[MAX_PATH] = {};
  ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, FALSE));
  ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, appData, CSIDL_APPDATA, FALSE));
  EXPECT_EQ(UserFolder(UserFolderKind::kDesktop), Narrow(desktop));
  EXPECT_EQ(UserFolder(UserFolderKind::kAppData), Narrow(appData));

  // A redirected folder loses a trailing backslash, but not a trail byte 0x5C: "僜" is
  // 0x83 0x5C in GBK.
  TestFolder dir;
  const std::string redirected = dir / "桌面\x83\x5C";
  SetEnvironmentVariableW(L"VORU_TEST_DESKTOP", Widen(redirected + "\\").c_str());
  SetEnvironmentVariableW(L"VORU_TEST_APPDATA", Widen(redirected).c_str());
  EXPECT_EQ(UserFolder(UserFolderKind::kDesktop), redirected);
  EXPECT_EQ(UserFolder(UserFolderKind::kAppData), redirected);
  SetEnvironmentVariableW(L"VORU_TEST_DESKTOP", nullptr);
  SetEnvironmentVariableW(L"VORU_TEST_APPDATA", nullptr);
}

TEST(Files, RelativePathsAreAnchoredToTheProgramFolder) {
  EXPECT_EQ(AnchorPath("data\\config.ini"), ProgramFolder() + "\\data\\config.ini");
  EXPECT_EQ(AnchorPath("C:\\x\\y"), "C:\\x\\y");
  EXPECT_EQ(RunningFileName(), "runtime_tests.exe");
}

}  // namespace
}  // namespace voru
