#include "runtime/system.h"

#include <gtest/gtest.h>

#include "pump_until.h"
#include <random>

#include "runtime/automation.h"
#include "runtime/command_line.h"
#include "runtime/files.h"
#include "runtime/handles.h"
#include "runtime/text.h"
#include "test_folder.h"

namespace voru {
namespace {

TEST(System, RegistryTextValues) {
  const char* key = "Software\\VoruTest\\键";
  // A value left by an interrupted run would break the checks for absence. The result is ignored
  // because there is usually nothing to delete.
  RegistryDeleteValue(HKEY_CURRENT_USER, key, "岚舟助手");
  EXPECT_FALSE(RegistryValueExists(HKEY_CURRENT_USER, key, "岚舟助手"));
  // An absent value reads as empty text, so only RegistryValueExists can tell it from a stored
  // empty one.
  EXPECT_EQ(RegistryReadText(HKEY_CURRENT_USER, key, "岚舟助手"), "");
  ASSERT_TRUE(RegistryWriteText(HKEY_CURRENT_USER, key, "岚舟助手", "C:\\程序\\voru.exe"));
  EXPECT_TRUE(RegistryValueExists(HKEY_CURRENT_USER, key, "岚舟助手"));
  EXPECT_EQ(RegistryReadText(HKEY_CURRENT_USER, key, "岚舟助手"), "C:\\程序\\voru.exe");
  EXPECT_TRUE(RegistryDeleteValue(HKEY_CURRENT_USER, key, "岚舟助手"));
  EXPECT_FALSE(RegistryValueExists(HKEY_CURRENT_USER, key, "岚舟助手"));
  EXPECT_FALSE(RegistryDeleteValue(HKEY_CURRENT_USER, key, "岚舟助手"));
}

TEST(System, RegistryViewsAndExpandedValues) {
  // The 64-bit and 32-bit views of HKEY_LOCAL_MACHINE\Software are separate keys on a 64-bit
  // system; a value written into one is not seen through the other.
  const char* key = "Software\\VoruTest\\视图";
  const RegistryView views[] = {RegistryView::k64, RegistryView::k32};
  for (RegistryView view : views) RegistryDeleteValue(HKEY_LOCAL_MACHINE, key, "v", view);
  // Writing under HKEY_LOCAL_MACHINE normally needs administrator rights; without them the test
  // stops here.
  ASSERT_TRUE(RegistryWriteText(HKEY_LOCAL_MACHINE, key, "v", "64", RegistryView::k64));
  EXPECT_EQ(RegistryReadText(HKEY_LOCAL_MACHINE, key, "v", RegistryView::k64), "64");
  EXPECT_FALSE(RegistryValueExists(HKEY_LOCAL_MACHINE, key, "v", RegistryView::k32));
  ASSERT_TRUE(RegistryWriteText(HKEY_LOCAL_MACHINE, key, "v", "32", RegistryView::k32));
  EXPECT_EQ(RegistryReadText(HKEY_LOCAL_MACHINE, key, "v", RegistryView::k32), "32");
  // Read again after the 32-bit write, to show that it did not replace the 64-bit value.
  EXPECT_EQ(RegistryReadText(HKEY_LOCAL_MACHINE, key, "v", RegistryView::k64), "64");
  for (RegistryView view : views)
    EXPECT_TRUE(RegistryDeleteValue(HKEY_LOCAL_MACHINE, key, "v", view));

  // An expandable value comes back expanded; a plain one as it is.
  const char* user = "Software\\VoruTest\\展开";
  HKEY raw = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\VoruTest\\展开", 0, nullptr, 0,
                            KEY_SET_VALUE, nullptr, &raw, nullptr),
            ERROR_SUCCESS);
  UniqueRegKey k(raw);
  const wchar_t value[] = L"%SystemRoot%\\x.exe";
  // The size is in bytes and includes the terminating null, as the registry expects for text.
  ASSERT_EQ(RegSetValueExW(k.get(), L"e", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value),
                           sizeof value),
            ERROR_SUCCESS);
  ASSERT_EQ(
      RegSetValueExW(k.get(), L"p", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value),
      ERROR_SUCCESS);
  wchar_t windows[MAX_PATH] = {};
  GetWindowsDirectoryW(windows, MAX_PATH);
  // With Windows in C:\windows, the stored text reads as C:\windows\x.exe.
  EXPECT_EQ(RegistryReadText(HKEY_CURRENT_USER, user, "e"), Narrow(windows) + "\\x.exe");
  EXPECT_EQ(RegistryReadText(HKEY_CURRENT_USER, user, "p"), "%SystemRoot%\\x.exe");
  RegDeleteValueW(k.get(), L"e");
  RegDeleteValueW(k.get(), L"p");
}

TEST(System, ClipboardText) {
  ASSERT_TRUE(SetClipboardText("复制的文字 abc"));
  EXPECT_EQ(ClipboardText(), "复制的文字 abc");
}

// The program name, quoted or not, is left out of the result, so a line with nothing else gives an
// empty list.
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

// The portable splitter (command_line.h) against Windows' own, on random lines of the
// characters that matter: blanks, tabs, quotes and backslashes in every arrangement.
TEST(System, PortableSplitterReadsLinesAsWindowsDoes) {
  std::mt19937 random(20270102);
  const wchar_t alphabet[] = {L'a', L' ', L'\t', L'\\', L'"', L'中', L'"', L'\\'};
  for (int n = 0; n < 20000; ++n) {
    std::wstring line = n % 2 ? L"\"C:\\My Apps\\voru.exe\" " : L"voru.exe ";
    const int length = static_cast<int>(random() % 16);
    for (int i = 0; i < length; ++i) line += alphabet[random() % std::size(alphabet)];
    std::vector<std::string> portable;
    for (const std::wstring& argument : SplitArgumentsWide(line))
      portable.push_back(Narrow(argument));
    ASSERT_EQ(SplitCommandLine(line), portable) << Narrow(line);
  }
}

TEST(System, JoinedCommandLinesSplitBackExactly) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"plain"},
      {"", "after empty"},
      {"http://example.com/a?b=1&c=2", "名称 带 空格"},
      {"say \"hi\"", "\"", "\"\""},
      {"C:\\Program Files\\", "trailing\\", "back\\\\slashes\\\\"},
      {"a\\\"b", "\\\\\"", "tab\there"},
      {"僜\"", "中文\\路径\\", "僜"},  // 僜 ends in the byte 0x5C in GBK
  };
  for (const auto& arguments : cases) {
    const std::string line = JoinCommandLine("C:\\My Apps\\download.exe", arguments);
    // The joined line is GBK and is widened before splitting. A quoting step that looked at single
    // bytes would take the second byte of 僜 for a backslash and double it before a quote.
    EXPECT_EQ(SplitCommandLine(Widen(line)), arguments) << line;
  }
  EXPECT_EQ(QuoteArgument("simple"), "simple");
  EXPECT_EQ(QuoteArgument(""), "\"\"");
  EXPECT_EQ(QuoteArgument("a b\\"), "\"a b\\\\\"");
}

TEST(System, RunCommandStartsWithoutWaiting) {
  TestFolder dir;
  const std::string marker = dir / "ran.txt";
  EXPECT_TRUE(RunCommand("cmd.exe /c echo x > \"" + marker + "\"", SW_HIDE));
  // RunCommand returns before the program has finished, so the file has to be waited for.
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
    // These are assertions that end the test, because n indexes seen below and a value outside 0
    // to 9 would write past the array.
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 9);
    seen[n] = true;
  }
  // Both bounds must turn up too. With even odds, a given number is missed in 1000 draws with a
  // chance of 0.9^1000, which is practically zero.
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
  // COM must be ready before the first object is created. Locals are destroyed in reverse order,
  // so being declared first also makes this outlive the objects below.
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
  // This creates only the object in memory; the .lnk file would be written by its Save method,
  // which is not called.
  AutoValue link = shell->Call("CreateShortcut", {dir / "测试.lnk"}, &ok);
  ASSERT_TRUE(ok);
  ASSERT_TRUE(link.Object());
  EXPECT_TRUE(link.Object()->Put("Arguments", "--参数"));
  EXPECT_EQ(link.Object()->Get("Arguments").Text(), "--参数");
  EXPECT_FALSE(link.Object()->Put("NoSuchProperty", "x"));
  // ok is still true from the call above, so the check also shows that a failed call resets it.
  shell->Call("NoSuchMethod", {}, &ok);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(AutoObject::Create("No.Such.ProgId"));
}

}  // namespace
}  // namespace voru
