#include "shell/shortcuts.h"

#include <gtest/gtest.h>

#include "runtime/automation.h"
#include "runtime/files.h"
#include "runtime/handles.h"

namespace voru {
namespace {

class Shortcuts : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(DesktopFolder().empty()); }
  void TearDown() override {
    for (const char* name : made_) DeleteFileAt(DesktopFolder() + name);
  }
  std::string Made(const char* name) {
    made_.push_back(name);
    return DesktopFolder() + name;
  }
  ComScope com_;
  std::vector<const char*> made_;
};

TEST_F(Shortcuts, DesktopFolderEndsWithABackslash) {
  std::string desktop = DesktopFolder();
  EXPECT_EQ(desktop.back(), '\\');
  EXPECT_TRUE(FolderExists(desktop));
}

TEST_F(Shortcuts, NamesBecomeDesktopShortcutFiles) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {
      {"a\\b\\Report.txt", "Report.lnk"},  // a path keeps its file name without extension
      {"报告.LNK", "报告.LNK"},            // ".lnk" in any letter case is not added twice
      {"岚舟桌面测试", "岚舟桌面测试.lnk"},
  };
  for (const Case& c : cases) {
    const std::string path = Made(c.file);
    DeleteFileAt(path);
    ASSERT_TRUE(
        WriteDesktopShortcut(c.name, "C:\\windows\\notepad.exe", "", std::nullopt, 0, "", ""))
        << c.name;
    EXPECT_TRUE(FileExists(path)) << c.file;
    ShortcutInfo info = ReadShortcut(path);
    EXPECT_EQ(info.targetPath, "C:\\windows\\notepad.exe");
    EXPECT_EQ(info.workingFolder, "C:\\windows\\");
  }
  EXPECT_FALSE(FileExists(DesktopFolder() + "Report.txt.lnk"));
}

TEST_F(Shortcuts, TargetAndArgumentsReadBackAndAnOldShortcutIsReplaced) {
  const std::string path = Made("替换测试.lnk");
  ASSERT_TRUE(WriteDesktopShortcut("替换测试", "C:\\windows\\notepad.exe", "first", std::nullopt, 0,
                                   "", ""));
  EXPECT_EQ(ShortcutArguments(path), "first");
  ASSERT_TRUE(WriteDesktopShortcut("替换测试", "C:\\windows\\regedit.exe", "C:\\文档\\a.txt --x",
                                   std::string("C:\\文档\\a.txt"), 0, "", ""));
  EXPECT_EQ(ShortcutTargetPath(path), "C:\\windows\\regedit.exe");
  EXPECT_EQ(ShortcutArguments(path), "C:\\文档\\a.txt --x");
  EXPECT_EQ(ShortcutArguments(DesktopFolder() + "no such shortcut.lnk"), "");
}

TEST_F(Shortcuts, IconLocationRules) {
  auto icon = [](const std::string& path) { return ReadShortcut(path).iconLocation; };
  const std::string withExtension = Made("图标一.lnk");
  ASSERT_TRUE(
      WriteDesktopShortcut("图标一", "C:\\windows\\notepad.exe", "", std::nullopt, 0, "", ""));
  EXPECT_EQ(icon(withExtension), "C:\\windows\\notepad.exe,0");
  const std::string noExtension = Made("图标二.lnk");
  ASSERT_TRUE(WriteDesktopShortcut("图标二", "C:\\Tools\\run", "", std::nullopt, 0, "", ""));
  EXPECT_EQ(icon(noExtension), "SHELL32.dll,4");
  const std::string given = Made("图标三.lnk");
  ASSERT_TRUE(WriteDesktopShortcut("图标三", "C:\\windows\\notepad.exe", "",
                                   std::string("C:\\windows\\regedit.exe,2"), 0, "", ""));
  EXPECT_EQ(icon(given), "C:\\windows\\regedit.exe,2");
}

TEST_F(Shortcuts, ATargetWithoutFolderIsRefusedAndCreatesNothing) {
  const std::string path = Made("无目录.lnk");
  DeleteFileAt(path);
  EXPECT_FALSE(WriteDesktopShortcut("无目录", "notepad.exe", "", std::nullopt, 0, "", ""));
  EXPECT_FALSE(FileExists(path));
  // An existing shortcut of that name survives the refusal.
  ASSERT_TRUE(
      WriteDesktopShortcut("无目录", "C:\\windows\\notepad.exe", "", std::nullopt, 0, "", ""));
  EXPECT_FALSE(WriteDesktopShortcut("无目录", "notepad.exe", "", std::nullopt, 0, "", ""));
  EXPECT_TRUE(FileExists(path));
}

}  // namespace
}  // namespace voru
