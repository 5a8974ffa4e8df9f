#include "shell/shortcuts.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "runtime/automation.h"
#include "runtime/files.h"
#include "runtime/handles.h"
#include "runtime/text.h"

namespace voru {
namespace {

// The desktop is a fresh folder (with a Chinese name) for every test, never the user's own.
class Shortcuts : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    desktop_ = Narrow(temp) + "岚舟桌面测试_" + std::to_string(GetCurrentProcessId());
    DeleteFolder(desktop_);
    ASSERT_TRUE(CreateFolder(desktop_));
    SetEnvironmentVariableW(L"VORU_TEST_DESKTOP", Widen(desktop_).c_str());
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"VORU_TEST_DESKTOP", nullptr);
    DeleteFolder(desktop_);
  }

  std::string OnDesktop(const std::string& name) const { return desktop_ + "\\" + name; }
  // The names on the desktop, sorted, as the file system holds them.
  std::vector<std::wstring> DesktopNames() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((Widen(desktop_) + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      if (std::wstring(found.cFileName) != L"." && std::wstring(found.cFileName) != L"..")
        names.emplace_back(found.cFileName);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
  }
  static bool Write(const std::string& name) {
    return WriteDesktopShortcut(name, "C:\\windows\\notepad.exe", "", std::nullopt, 0, "", "");
  }

  ComScope com_;
  std::string desktop_;
};

TEST_F(Shortcuts, TheDesktopIsTheRedirectedFolderWithABackslash) {
  EXPECT_EQ(DesktopFolder(), desktop_ + "\\");
}

TEST_F(Shortcuts, NamesBecomeDesktopShortcutFiles) {
  struct Case {
    const char* name;
    const wchar_t* file;
  } cases[] = {
      {"a\\b\\Report.txt", L"Report.lnk"},  // a path keeps its file name without extension
      {"报告.LNK", L"报告.LNK"},            // ".lnk" at the end, in any case, is not added twice
      {"notes.lnk.txt", L"notes.lnk.txt.lnk"},        // ".lnk" inside the name is no extension
      {"草稿:2015*?\"<>|.txt", L"草稿2015.txt.lnk"},  // forbidden characters are left out
      {"岚舟桌面", L"岚舟桌面.lnk"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Write(c.name)) << c.name;
    const std::string path = desktop_ + "\\" + Narrow(c.file);
    ShortcutInfo info = ReadShortcut(path);
    EXPECT_EQ(info.targetPath, "C:\\windows\\notepad.exe") << c.name;
    EXPECT_EQ(info.workingFolder, "C:\\windows\\");
  }
  // Nothing else was made: no "Report.txt.lnk", no file "草稿" with a stream.
  EXPECT_EQ(DesktopNames(),
            (std::vector<std::wstring>{L"Report.lnk", L"notes.lnk.txt.lnk", L"岚舟桌面.lnk",
                                       L"报告.LNK", L"草稿2015.txt.lnk"}));
  // Nothing left of the name: refused.
  EXPECT_FALSE(Write("?*:"));
  EXPECT_FALSE(Write(".lnk"));
  EXPECT_FALSE(Write(""));
}

TEST_F(Shortcuts, AUsersFileOfTheSameNameIsNeverDeleted) {
  // Files the user keeps on the desktop whose names a shortcut could take.
  ASSERT_TRUE(WriteWholeFile(OnDesktop("notes.lnk.txt"), "my notes"));
  ASSERT_TRUE(WriteWholeFile(OnDesktop("日记.lnk"), "not a shortcut at all"));
  ASSERT_TRUE(CreateFolder(OnDesktop("照片.lnk")));

  EXPECT_TRUE(Write("notes.lnk.txt"));  // becomes "notes.lnk.txt.lnk" beside the notes
  EXPECT_FALSE(Write("日记"));          // a file that is not a shortcut is in the way
  EXPECT_FALSE(Write("照片.lnk"));      // so is a folder

  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(OnDesktop("notes.lnk.txt"), &bytes));
  EXPECT_EQ(bytes, "my notes");
  ASSERT_TRUE(ReadWholeFile(OnDesktop("日记.lnk"), &bytes));
  EXPECT_EQ(bytes, "not a shortcut at all");
  EXPECT_TRUE(FolderExists(OnDesktop("照片.lnk")));
  EXPECT_EQ(ShortcutTargetPath(OnDesktop("notes.lnk.txt.lnk")), "C:\\windows\\notepad.exe");
}

TEST_F(Shortcuts, TargetAndArgumentsReadBackAndAnOldShortcutIsReplaced) {
  const std::string path = OnDesktop("替换测试.lnk");
  ASSERT_TRUE(WriteDesktopShortcut("替换测试", "C:\\windows\\notepad.exe", "first", std::nullopt, 0,
                                   "", ""));
  EXPECT_EQ(ShortcutArguments(path), "first");
  ASSERT_TRUE(WriteDesktopShortcut("替换测试", "C:\\windows\\regedit.exe", "C:\\文档\\a.txt --x",
                                   std::string("C:\\文档\\a.txt"), 0, "", ""));
  EXPECT_EQ(ShortcutTargetPath(path), "C:\\windows\\regedit.exe");
  EXPECT_EQ(ShortcutArguments(path), "C:\\文档\\a.txt --x");
  EXPECT_EQ(ShortcutArguments(OnDesktop("no such shortcut.lnk")), "");
}

TEST_F(Shortcuts, IconLocationRules) {
  auto icon = [this](const char* name) { return ReadShortcut(OnDesktop(name)).iconLocation; };
  ASSERT_TRUE(Write("图标一"));
  EXPECT_EQ(icon("图标一.lnk"), "C:\\windows\\notepad.exe,0");
  ASSERT_TRUE(WriteDesktopShortcut("图标二", "C:\\Tools\\run", "", std::nullopt, 0, "", ""));
  EXPECT_EQ(icon("图标二.lnk"), "SHELL32.dll,4");
  ASSERT_TRUE(WriteDesktopShortcut("图标三", "C:\\windows\\notepad.exe", "",
                                   std::string("C:\\windows\\regedit.exe,2"), 0, "", ""));
  EXPECT_EQ(icon("图标三.lnk"), "C:\\windows\\regedit.exe,2");
}

TEST_F(Shortcuts, ATargetWithoutFolderIsRefusedAndCreatesNothing) {
  const std::string path = OnDesktop("无目录.lnk");
  EXPECT_FALSE(WriteDesktopShortcut("无目录", "notepad.exe", "", std::nullopt, 0, "", ""));
  EXPECT_FALSE(FileExists(path));
  // An existing shortcut of that name survives the refusal.
  ASSERT_TRUE(Write("无目录"));
  EXPECT_FALSE(WriteDesktopShortcut("无目录", "notepad.exe", "", std::nullopt, 0, "", ""));
  EXPECT_TRUE(FileExists(path));
}

TEST_F(Shortcuts, AFailedSaveIsReportedAsFailure) {
  // A desktop folder that is not there: the shell object is made, but saving cannot succeed.
  const std::string missing = OnDesktop("不存在");
  SetEnvironmentVariableW(L"VORU_TEST_DESKTOP", Widen(missing).c_str());
  EXPECT_FALSE(Write("保存失败"));
  EXPECT_FALSE(FileExists(missing));
}

}  // namespace
}  // namespace voru
