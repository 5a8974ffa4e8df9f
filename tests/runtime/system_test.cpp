#include "runtime/system.h"

#include <gtest/gtest.h>

#include "pump_until.h"
#include "runtime/automation.h"
#include "runtime/files.h"
#include "runtime/handles.h"
#include "test_folder.h"

namespace voru {
namespace {

TEST(System, RegistryTextValues) {
  const char* key = "Software\\VoruTest\\键";
  RegistryDeleteValue(HKEY_CURRENT_USER, key, "岚舟助手");
  EXPECT_FALSE(RegistryValueExists(HKEY_CURRENT_USER, key, "岚舟助手"));
  EXPECT_EQ(RegistryReadText(HKEY_CURRENT_USER, key, "岚舟助手"), "");
  ASSERT_TRUE(RegistryWriteText(HKEY_CURRENT_USER, key, "岚舟助手", "C:\\程序\\voru.exe"));
  EXPECT_TRUE(RegistryValueExists(HKEY_CURRENT_USER, key, "岚舟助手"));
  EXPECT_EQ(RegistryReadText(HKEY_CURRENT_USER, key, "岚舟助手"), "C:\\程序\\voru.exe");
  EXPECT_TRUE(RegistryDeleteValue(HKEY_CURRENT_USER, key, "岚舟助手"));
  EXPECT_FALSE(RegistryValueExists(HKEY_CURRENT_USER, key, "岚舟助手"));
  EXPECT_FALSE(RegistryDeleteValue(HKEY_CURRENT_USER, key, "岚舟助手"));
}

TEST(System, ClipboardText) {
  ASSERT_TRUE(SetClipboardText("复制的文字 abc"));
  EXPECT_EQ(ClipboardText(), "复制的文字 abc");
}

TEST(System, CommandLineSplitting) {
  struct Case {
    const wchar_t* line;
    std::vector<std::string> args;
  } cases[] = {
      {L"voru.exe", {}},
      {L"voru.exe C:\\doc.txt", {"C:\\doc.txt"}},
      {L"\"C:\\My Apps\\voru.exe\" \"C:\\My Docs\\报告.txt\" -x", {"C:\\My Docs\\报告.txt", "-x"}},
      {L"voru.exe a b c", {"a", "b", "c"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args);
}

TEST(System, RunCommandStartsWithoutWaiting) {
  TestFolder dir;
  const std::string marker = dir / "ran.txt";
  EXPECT_TRUE(RunCommand("cmd.exe /c echo x > \"" + marker + "\"", SW_HIDE));
  EXPECT_TRUE(testing_support::PumpUntil([&] { return FileExists(marker); },
                                         "the started program to write its file"));
  EXPECT_FALSE(RunCommand("no_such_program_here.exe"));
  EXPECT_FALSE(RunCommand(""));
}

TEST(System, RandomNumbersStayInRange) {
  Randomize();
  bool seen[10] = {};
  for (int i = 0; i < 1000; ++i) {
    int n = RandomInt(0, 9);
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 9);
    seen[n] = true;
  }
  for (bool s : seen) EXPECT_TRUE(s);
}

TEST(System, ScreenAndPointer) {
  SIZE screen = ScreenSize();
  EXPECT_GT(screen.cx, 0);
  EXPECT_GT(screen.cy, 0);
  SetCursorPos(10, 20);
  POINT p = MousePosition();
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 20);
}

TEST(Automation, ShellObjectMethodsAndProperties) {
  ComScope com;
  auto shell = AutoObject::Create("WScript.Shell");
  ASSERT_TRUE(shell);
  bool ok = false;
  AutoValue expanded = shell->Call("ExpandEnvironmentStrings", {"%SystemRoot%\\中文"}, &ok);
  EXPECT_TRUE(ok);
  EXPECT_NE(expanded.Text().find("\\中文"), std::string::npos) << expanded.Text();
  EXPECT_EQ(expanded.Text().find('%'), std::string::npos);
  // A shortcut object from a method, its properties written and read back.
  TestFolder dir;
  AutoValue link = shell->Call("CreateShortcut", {dir / "测试.lnk"}, &ok);
  ASSERT_TRUE(ok);
  ASSERT_TRUE(link.Object());
  EXPECT_TRUE(link.Object()->Put("Arguments", "--参数"));
  EXPECT_EQ(link.Object()->Get("Arguments").Text(), "--参数");
  EXPECT_FALSE(link.Object()->Put("NoSuchProperty", "x"));
  shell->Call("NoSuchMethod", {}, &ok);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(AutoObject::Create("No.Such.ProgId"));
}

}  // namespace
}  // namespace voru
