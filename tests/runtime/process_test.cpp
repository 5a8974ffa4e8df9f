// Starting programs by their full path, reading a process's program file, and settings written
// by two processes at once.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/files.h"
#include "runtime/files.h"
#include "runtime/ini.h"
#include "runtime/system.h"
#include "runtime/text.h"
#include "test_folder.h"

namespace voru {
namespace {

constexpr DWORD kExitBoundMs = 60000;

std::string Beside(const char* name) {
  return ProgramFolder() + "\\" + name;
}

DWORD WaitForExit(const StartedProcess& process) {
  EXPECT_EQ(WaitForSingleObject(process.process.get(), kExitBoundMs), WAIT_OBJECT_0)
      << "the process did not end within the bound";
  DWORD code = 0;
  GetExitCodeProcess(process.process.get(), &code);
  return code;
}

TEST(Process, StartsTheProgramAtItsPathWithTheArgumentTextAsItIs) {
  TestFolder folder;
  const std::string file = folder / "设置.ini";
  // The argument text is passed on unchanged: blanks and the GBK path reach the program.
  const StartedProcess started =
      StartProcess(Beside("ini_writer.exe"), QuoteArgument(file) + " 键 3");
  ASSERT_TRUE(started);
  EXPECT_NE(started.id, 0u);
  EXPECT_EQ(WaitForExit(started), 0u);
  EXPECT_EQ(IniRead(file, "Keys", "键3"), "v3");
}

TEST(Process, MissingProgramsAndProgramsNamedWithoutAPathDoNotStart) {
  EXPECT_FALSE(StartProcess(Beside("没有这个程序.exe"), ""));
  EXPECT_FALSE(StartProcess("", "x"));
  // A bare name is not looked up on the search path nor in the working folder (which holds it).
  EXPECT_FALSE(StartProcess("ini_writer.exe", "a b 1"));
}

TEST(Process, ImagePathNamesTheProgramFile) {
  wchar_t own[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, own, MAX_PATH);
  EXPECT_EQ(base::CanonicalKey(ProcessImagePath(GetCurrentProcessId())),
            base::CanonicalKey(Narrow(own)));

  TestFolder folder;
  const StartedProcess started =
      StartProcess(Beside("ini_writer.exe"), QuoteArgument(folder / "x.ini") + " k 1");
  ASSERT_TRUE(started);
  const std::string path = ProcessImagePath(started.id);
  WaitForExit(started);
  // Read while it ran (it may have ended already, then nothing is read).
  if (!path.empty()) {
    EXPECT_EQ(base::CanonicalKey(path), base::CanonicalKey(Beside("ini_writer.exe")));
  }
  EXPECT_EQ(ProcessImagePath(0xFFFFFFF0u), "");
}

// Two processes each write their own keys into one file; a read-modify-write that is not
// serialised between them loses keys of the other.
TEST(Process, SettingsWrittenByTwoProcessesAtOnceKeepEveryKey) {
  TestFolder folder;
  const std::string file = folder / "config.ini";
  constexpr int kKeys = 200;
  const StartedProcess first =
      StartProcess(Beside("ini_writer.exe"), QuoteArgument(file) + " a " + std::to_string(kKeys));
  const StartedProcess second =
      StartProcess(Beside("ini_writer.exe"), QuoteArgument(file) + " b " + std::to_string(kKeys));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(WaitForExit(first), 0u);
  EXPECT_EQ(WaitForExit(second), 0u);
  int missing = 0;
  for (int n = 1; n <= kKeys; ++n)
    for (const char* prefix : {"a", "b"})
      if (IniRead(file, "Keys", prefix + std::to_string(n)) != "v" + std::to_string(n)) ++missing;
  EXPECT_EQ(missing, 0) << "keys lost between the two writers";
}

}  // namespace
}  // namespace voru
