// The program itself, started as a real process (voru.exe from the build) in a program folder
// of its own whose path holds Chinese characters.
#include <windows.h>

#include <gtest/gtest.h>

#include "data/config.h"
#include "runtime/files.h"
#include "runtime/gbk_path.h"
#include "runtime/handles.h"
#include "runtime/ini.h"
#include "runtime/text.h"
#include "shell/shortcuts.h"

namespace voru {
namespace {

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = Narrow(temp) + "岚舟程序_" + std::to_string(GetCurrentProcessId());
    DeleteFolder(folder_);
    ASSERT_TRUE(CreateFolder(folder_ + "\\data"));
    for (const char* file : {"voru.exe", "data.dll"})
      ASSERT_TRUE(CopyFileW(Widen(ProgramFolder() + "\\" + file).c_str(),
                            Widen(folder_ + "\\" + file).c_str(), FALSE));
  }
  void TearDown() override {
    for (auto& p : processes_) {
      if (WaitForSingleObject(p.get(), 0) == WAIT_TIMEOUT) TerminateProcess(p.get(), 1);
      WaitForSingleObject(p.get(), 5000);
    }
    processes_.clear();
    DeleteFolder(folder_);
  }

  std::string Config() const { return folder_ + "\\data\\config.ini"; }

  // Starts voru.exe with the arguments; the working folder is deliberately another one.
  HANDLE Start(const std::string& args = "") {
    std::wstring line = L"\"" + Widen(folder_ + "\\voru.exe") + L"\" " + Widen(args);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, windows, &si,
                        &pi))
      return nullptr;
    CloseHandle(pi.hThread);
    processes_.emplace_back(pi.hProcess);
    return pi.hProcess;
  }

  // The main window of a started first instance, once it has recorded itself.
  HWND WaitForMainWindow() {
    for (int i = 0; i < 200; ++i) {
      HWND hwnd = reinterpret_cast<HWND>(
          static_cast<intptr_t>(std::stoll("0" + IniRead(Config(), "Windows", "Hwnd"))));
      if (hwnd && IsWindow(hwnd) && IsWindowVisible(hwnd)) return hwnd;
      Sleep(50);
    }
    return nullptr;
  }

  static DWORD ExitCodeAfter(HANDLE process, DWORD ms) {
    if (WaitForSingleObject(process, ms) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process, &code);
    return code;
  }

  std::string folder_;
  std::vector<UniqueHandle> processes_;
};

TEST_F(Program, FirstStartWritesTheMarkerAndTheDesktopShortcutOnce) {
  ComScope com;
  const std::string record = config::UserRecordFile();
  const std::string shortcut = DesktopFolder() + "岚舟桌面.lnk";
  ASSERT_FALSE(record.empty());
  DeleteFileAt(record);
  DeleteFileAt(shortcut);

  HANDLE first = Start();
  ASSERT_TRUE(first);
  HWND main = WaitForMainWindow();
  ASSERT_TRUE(main);
  EXPECT_EQ(IniRead(record, "record", "log"), "0000");
  ASSERT_TRUE(FileExists(shortcut));
  EXPECT_EQ(AsciiLower(ShortcutTargetPath(shortcut)), AsciiLower(folder_ + "\\voru.exe"));
  wchar_t caption[32] = {};
  GetWindowTextW(main, caption, 32);
  EXPECT_STREQ(caption, L"岚舟桌面");
  RECT r;
  GetWindowRect(main, &r);
  EXPECT_EQ(r.right - r.left, 800);
  EXPECT_EQ(r.bottom - r.top, 600);

  // Closing ends the program with code 0 and stores where the window was.
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(ExitCodeAfter(first, 10000), 0u);
  EXPECT_EQ(IniRead(Config(), "WindowLocation", "Width"), "800");
  EXPECT_EQ(IniRead(Config(), "WindowLocation", "Left"), std::to_string(r.left));

  // A user who deletes the shortcut does not get it back.
  DeleteFileAt(shortcut);
  HANDLE second = Start();
  ASSERT_TRUE(WaitForMainWindow());
  EXPECT_FALSE(FileExists(shortcut));
  PostMessageW(WaitForMainWindow(), WM_CLOSE, 0, 0);
  EXPECT_EQ(ExitCodeAfter(second, 10000), 0u);
}

TEST_F(Program, ASecondInstanceBringsTheFirstForwardAndOpensItsPath) {
  HANDLE first = Start();
  HWND main = WaitForMainWindow();
  ASSERT_TRUE(main);
  ShowWindow(main, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(main));

  // A document in a folder with a Chinese name: a batch file that records its working folder
  // and its parameters.
  const std::string docs = folder_ + "\\文档";
  ASSERT_TRUE(CreateFolder(docs));
  ASSERT_TRUE(WriteWholeFile(docs + "\\record.bat",
                             "@echo off\r\ncd > where.txt\r\necho %1 %2> args.txt\r\n"));
  HANDLE second = Start("\"" + docs + "\\record.bat\" \"-a -b\"");
  EXPECT_EQ(ExitCodeAfter(second, 15000), 0u);
  for (int i = 0; i < 100 && !FileExists(docs + "\\args.txt"); ++i) Sleep(50);
  // Both files land beside the document: its folder was the working folder.
  std::string args;
  EXPECT_TRUE(FileExists(docs + "\\where.txt"));
  EXPECT_TRUE(ReadWholeFile(docs + "\\args.txt", &args));
  EXPECT_EQ(args.substr(0, 5), "-a -b") << args;

  // The first instance is restored and in front; the second loaded no window.
  for (int i = 0; i < 40 && IsIconic(main); ++i) Sleep(50);
  EXPECT_FALSE(IsIconic(main));
  EXPECT_TRUE(IsWindowVisible(main));
  EXPECT_EQ(WaitForSingleObject(first, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(ExitCodeAfter(first, 10000), 0u);
}

TEST_F(Program, AStaleWindowHandleIsNotBroughtForward) {
  // Another program's window now has the number the settings file remembers, while an
  // instance is running (its event exists).
  UniqueHandle event(CreateEventW(nullptr, FALSE, FALSE, L"VexoraWindow"));
  ASSERT_TRUE(event);
  HWND unrelated = CreateWindowExW(0, L"STATIC", L"unrelated", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                   nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(unrelated);
  ASSERT_TRUE(
      IniWrite(Config(), "Windows", "Hwnd", std::to_string(reinterpret_cast<intptr_t>(unrelated))));
  HANDLE second = Start();
  EXPECT_EQ(ExitCodeAfter(second, 15000), 0u);
  EXPECT_FALSE(IsWindowVisible(unrelated));
  DestroyWindow(unrelated);
}

}  // namespace
}  // namespace voru
