// The program itself, started as a real process (voru.exe from the build) in a program folder
// of its own whose path holds Chinese characters, with a working folder that is not the
// program's. The user's desktop and application-data folders are redirected to fresh folders
// (VORU_TEST_DESKTOP, VORU_TEST_APPDATA, inherited by voru.exe), so no real profile is touched.
//
// Starting a Wine process takes seconds on a loaded machine: every wait is on a condition,
// bounded by a minute, and says what it was waiting for when the bound runs out.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <utility>

#include "data/config.h"
#include "data/item_store.h"
#include "runtime/files.h"
#include "runtime/gbk_path.h"
#include "runtime/handles.h"
#include "runtime/ini.h"
#include "runtime/text.h"
#include "shell/shortcuts.h"
#include "test_server.h"

namespace voru {
namespace {

constexpr DWORD kBound = 60000;  // ms

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    root_ = Narrow(temp) + "岚舟程序_" + std::to_string(GetCurrentProcessId());
    folder_ = root_ + "\\程序";
    DeleteFolder(root_);
    ASSERT_TRUE(CreateFolder(folder_ + "\\data"));
    ASSERT_TRUE(CreateFolder(Desktop()));
    ASSERT_TRUE(CreateFolder(AppData()));
    SetEnvironmentVariableW(L"VORU_TEST_DESKTOP", Widen(Desktop()).c_str());
    SetEnvironmentVariableW(L"VORU_TEST_APPDATA", Widen(AppData()).c_str());
    for (const char* file : {"voru.exe", "data.dll"})
      ASSERT_TRUE(CopyFileW(Widen(ProgramFolder() + "\\" + file).c_str(),
                            Widen(folder_ + "\\" + file).c_str(), FALSE));
  }
  void TearDown() override {
    for (auto& p : processes_) {
      if (WaitForSingleObject(p.get(), 0) == WAIT_TIMEOUT) TerminateProcess(p.get(), 1);
      WaitForSingleObject(p.get(), kBound);
    }
    processes_.clear();
    SetEnvironmentVariableW(L"VORU_TEST_DESKTOP", nullptr);
    SetEnvironmentVariableW(L"VORU_TEST_APPDATA", nullptr);
    DeleteFolder(root_);
  }

  std::string Config() const { return folder_ + "\\data\\config.ini"; }
  std::string Desktop() const { return root_ + "\\桌面"; }
  std::string AppData() const { return root_ + "\\应用数据"; }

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

  // Waits until `done` holds; false when the bound ran out or `process` (when given) ended
  // first. `what` says in the failure what was missing.
  static ::testing::AssertionResult WaitUntil(const std::function<bool()>& done, const char* what,
                                              HANDLE process = nullptr) {
    const ULONGLONG start = GetTickCount64();
    while (!done()) {
      if (GetTickCount64() - start > kBound)
        return ::testing::AssertionFailure() << "after " << kBound << " ms still no " << what;
      if (process && WaitForSingleObject(process, 50) == WAIT_OBJECT_0) {
        if (done()) break;
        DWORD code = 0;
        GetExitCodeProcess(process, &code);
        return ::testing::AssertionFailure()
               << "voru.exe ended (code " << code << ") before " << what;
      }
      if (!process) Sleep(50);
    }
    return ::testing::AssertionSuccess();
  }

  // The window handle the settings file names, when it is a visible window.
  HWND RecordedMainWindow() const {
    HWND hwnd = reinterpret_cast<HWND>(
        static_cast<intptr_t>(std::stoll("0" + IniRead(Config(), "Windows", "Hwnd"))));
    return hwnd && IsWindow(hwnd) && IsWindowVisible(hwnd) ? hwnd : nullptr;
  }

  // The main window of a started first instance, once it has recorded itself.
  ::testing::AssertionResult WaitForMainWindow(HANDLE process, HWND* main) const {
    *main = nullptr;
    return WaitUntil([&] { return (*main = RecordedMainWindow()) != nullptr; },
                     "main window recorded in data\\config.ini", process);
  }

  // Closes the main window as the user does and waits for the program's end.
  static ::testing::AssertionResult CloseAndWait(HWND main, HANDLE process) {
    PostMessageW(main, WM_CLOSE, 0, 0);
    return ExitsWithZero(process);
  }

  static ::testing::AssertionResult ExitsWithZero(HANDLE process) {
    if (WaitForSingleObject(process, kBound) != WAIT_OBJECT_0)
      return ::testing::AssertionFailure() << "voru.exe did not end within " << kBound << " ms";
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process, &code);
    if (code != 0) return ::testing::AssertionFailure() << "voru.exe ended with code " << code;
    return ::testing::AssertionSuccess();
  }

  std::string root_, folder_;
  std::vector<UniqueHandle> processes_;
};

TEST_F(Program, FirstStartWritesTheMarkerAndTheDesktopShortcutOnce) {
  ComScope com;
  const std::string record = config::UserRecordFile();
  const std::string shortcut = DesktopFolder() + "岚舟桌面.lnk";
  ASSERT_EQ(record, AppData() + "\\Vexora\\config.ini");
  ASSERT_EQ(shortcut, Desktop() + "\\岚舟桌面.lnk");

  HANDLE first = Start();
  ASSERT_TRUE(first);
  HWND main;
  ASSERT_TRUE(WaitForMainWindow(first, &main));
  // The first-run steps come before the main window is loaded.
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
  ASSERT_TRUE(CloseAndWait(main, first));
  EXPECT_EQ(IniRead(Config(), "WindowLocation", "Width"), "800");
  EXPECT_EQ(IniRead(Config(), "WindowLocation", "Left"), std::to_string(r.left));

  // A user who deletes the shortcut does not get it back.
  DeleteFileAt(shortcut);
  HANDLE second = Start();
  ASSERT_TRUE(WaitForMainWindow(second, &main));
  EXPECT_FALSE(FileExists(shortcut));
  ASSERT_TRUE(CloseAndWait(main, second));
}

TEST_F(Program, AStalledUsageReportNeitherDelaysTheWindowNorTheEnd) {
  testing_support::TestServer server;
  server.Serve("/User%20statistics", testing_support::Route{.body = "ok", .stall = true});
  ASSERT_TRUE(IniWrite(Config(), "Online", "StatisticsServer", server.Base()));
  HANDLE process = Start();
  ASSERT_TRUE(process);
  HWND main;
  ASSERT_TRUE(WaitForMainWindow(process, &main));
  ASSERT_TRUE(WaitUntil([&] { return server.CountFor("/User%20statistics") == 1; },
                        "usage report request at the server", process));
  // The answer is still held back: the window is up, and closing it ends the program.
  ASSERT_TRUE(CloseAndWait(main, process));
  EXPECT_EQ(IniRead(Config(), "Recentlystartup", "time"), "");
  server.Release();
}

TEST_F(Program, StartedFromAnotherWorkingFolderItFindsItsCategories) {
  // Two categories in the program's own data folder, the second one selected when it closed.
  {
    StoreHandle header = StoreHandle::Open(folder_ + "\\data\\classification.dat");
    ASSERT_EQ(header.AddCategory({"常用", 0, {}, "12345678.dat"}), 1);
    ASSERT_EQ(header.AddCategory({"网页", 1, {}, "http://example.com/"}), 2);
    ASSERT_TRUE(header.Close());
  }
  ASSERT_TRUE(IniWrite(Config(), "Buttongroup", "Selectcategory", "2"));

  HANDLE process = Start();  // its working folder is the Windows folder
  HWND main;
  ASSERT_TRUE(WaitForMainWindow(process, &main));
  // The stored category is selected once the window is shown (this program folder has no
  // skin pictures, so the panel has no strip and shows the category's items by itself);
  // closing stores the selection again.
  SendMessageW(main, WM_ACTIVATE, WA_ACTIVE, 0);
  ASSERT_TRUE(CloseAndWait(main, process));
  EXPECT_EQ(IniRead(Config(), "Buttongroup", "Selectcategory"), "2")
      << "the categories were looked for in the working folder";
}

TEST_F(Program, ASecondInstanceBringsTheFirstForwardAndOpensItsPath) {
  HANDLE first = Start();
  HWND main;
  ASSERT_TRUE(WaitForMainWindow(first, &main));
  ShowWindow(main, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(main));

  // A document in a folder with a Chinese name: a batch file that records its working folder
  // and its parameters.
  const std::string docs = folder_ + "\\文档";
  ASSERT_TRUE(CreateFolder(docs));
  ASSERT_TRUE(WriteWholeFile(docs + "\\record.bat",
                             "@echo off\r\ncd > where.txt\r\necho %1 %2> args.txt\r\n"));
  HANDLE second = Start("\"" + docs + "\\record.bat\" \"-a -b\"");
  EXPECT_TRUE(ExitsWithZero(second));
  // Both files land beside the document: its folder was the working folder. The batch file
  // runs on by itself, so its output is waited for until it is complete.
  std::string args;
  EXPECT_TRUE(WaitUntil(
      [&] { return ReadWholeFile(docs + "\\args.txt", &args) && args.find('\n') != args.npos; },
      "complete args.txt from the opened document"));
  EXPECT_EQ(args.substr(0, 5), "-a -b") << args;
  EXPECT_TRUE(FileExists(docs + "\\where.txt"));

  // The first instance is restored (ShowWindowAsync: it happens on its own thread) and in
  // front; the second loaded no window.
  EXPECT_TRUE(WaitUntil([&] { return !IsIconic(main); }, "restored main window"));
  EXPECT_TRUE(IsWindowVisible(main));
  EXPECT_EQ(WaitForSingleObject(first, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  ASSERT_TRUE(CloseAndWait(main, first));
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
  EXPECT_TRUE(ExitsWithZero(second));
  EXPECT_FALSE(IsWindowVisible(unrelated));
  DestroyWindow(unrelated);
}

// With its skin pictures, the program fills its strip from its own data and shows the stored
// category as soon as its window is shown. (Wine activates a window it shows, so that the strip
// does not wait for an activation is shown by the panel tests, which refuse it.)
TEST_F(Program, TheStripShowsTheStoredCategoryOnceTheWindowIsShown) {
  // The strip needs the selection picture; the second category is the stored selection.
  ASSERT_TRUE(CreateFolder(folder_ + "\\res"));
  ASSERT_TRUE(CopyFileW(Widen(ProgramFolder() + "\\program_res\\Selectpage.png").c_str(),
                        Widen(folder_ + "\\res\\Selectpage.png").c_str(), FALSE));
  {
    StoreHandle header = StoreHandle::Open(folder_ + "\\data\\classification.dat");
    ASSERT_EQ(header.AddCategory({"常用", 0, {}, "a.dat"}), 1);
    ASSERT_EQ(header.AddCategory({"文档", 0, {}, "b.dat"}), 2);
    ASSERT_TRUE(header.Close());
    StoreHandle list = StoreHandle::Open(folder_ + "\\data\\b.dat");
    for (const char* name : {"甲", "乙", "丙"})
      ASSERT_GT(list.AddItem({name, {}, std::string("C:\\items\\") + name + ".exe", 2}), 0);
    ASSERT_TRUE(list.Close());
  }
  ASSERT_TRUE(IniWrite(Config(), "Buttongroup", "Selectcategory", "2"));

  // The program sets the event once the selected category's items are shown and presented;
  // nothing here activates its window or sends it a message before.
  const std::wstring eventName = L"VoruProgramTestReady_" + std::to_wstring(GetCurrentProcessId());
  UniqueHandle ready(CreateEventW(nullptr, TRUE, FALSE, eventName.c_str()));
  ASSERT_TRUE(ready);
  SetEnvironmentVariableW(L"VORU_READY_EVENT", eventName.c_str());
  HANDLE process = Start();
  SetEnvironmentVariableW(L"VORU_READY_EVENT", nullptr);
  HWND main;
  ASSERT_TRUE(WaitForMainWindow(process, &main));
  EXPECT_TRUE(WaitUntil([&] { return WaitForSingleObject(ready.get(), 0) == WAIT_OBJECT_0; },
                        "first full paint", process));
  // The strip's selection is what closing stores.
  ASSERT_TRUE(CloseAndWait(main, process));
  EXPECT_EQ(IniRead(Config(), "Buttongroup", "Selectcategory"), "2");
}

// At start, before the store is read, a restore that a crash stopped half way is completed
// (here: after the old header store had moved out), and after the first full paint the day's
// backup is written.
TEST_F(Program, AtStartAnInterruptedRestoreIsCompletedAndTheDayIsBackedUp) {
  const std::string data = folder_ + "\\data", backup = data + "\\backup";
  ASSERT_TRUE(CreateFolder(backup + "\\restoring"));
  ASSERT_TRUE(CreateFolder(backup + "\\replaced"));
  {
    StoreHandle old = StoreHandle::Open(backup + "\\replaced\\classification.dat");
    ASSERT_EQ(old.AddCategory({"旧的", 0, {}, "11111111.dat"}), 1);
    ASSERT_TRUE(old.Close());
    StoreHandle restored = StoreHandle::Open(backup + "\\restoring\\classification.dat");
    ASSERT_EQ(restored.AddCategory({"恢复的", 0, {}, "22222222.dat"}), 1);
    ASSERT_EQ(restored.AddCategory({"网页", 1, {}, "http://example.com/"}), 2);
    ASSERT_TRUE(restored.Close());
    StoreHandle list = StoreHandle::Open(backup + "\\restoring\\22222222.dat");
    ASSERT_GT(list.AddItem({"记事本", {}, "C:\\items\\记事本.exe", 2}), 0);
    ASSERT_TRUE(list.Close());
  }
  std::string header, items;
  ASSERT_TRUE(ReadWholeFile(backup + "\\restoring\\classification.dat", &header));
  ASSERT_TRUE(ReadWholeFile(backup + "\\restoring\\22222222.dat", &items));
  ASSERT_TRUE(WriteWholeFile(backup + "\\restore.journal",
                             "new classification.dat\r\nnew 22222222.dat\r\n"
                             "old classification.dat\r\n"));

  HANDLE process = Start();
  HWND main;
  ASSERT_TRUE(WaitForMainWindow(process, &main));
  SendMessageW(main, WM_ACTIVATE, WA_ACTIVE, 0);
  auto dailies = [&] {
    int n = 0;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(Widen(backup + "\\*-daily.zip").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return 0;
    do ++n;
    while (FindNextFileW(find, &found));
    FindClose(find);
    return n;
  };
  EXPECT_TRUE(WaitUntil([&] { return dailies() == 1; }, "daily backup in data\\backup", process));
  ASSERT_TRUE(CloseAndWait(main, process));
  std::string now;
  EXPECT_TRUE(ReadWholeFile(data + "\\classification.dat", &now));
  EXPECT_EQ(now, header) << "the restored header store";
  EXPECT_TRUE(ReadWholeFile(data + "\\22222222.dat", &now));
  EXPECT_EQ(now, items);
  EXPECT_FALSE(FileExists(backup + "\\restore.journal"));
  EXPECT_FALSE(FileExists(backup + "\\restoring"));
  EXPECT_FALSE(FileExists(backup + "\\replaced"));
}

// Where the panel opens and what it stores on the way out, with the real program on the
// virtual screen's monitor.
class ProgramPlacement : public Program {
 protected:
  void StoreLocation(int left, int top, int width, int height) {
    for (auto [key, value] :
         {std::pair{"Left", left}, {"Top", top}, {"Width", width}, {"Height", height}})
      ASSERT_TRUE(IniWrite(Config(), "WindowLocation", key, std::to_string(value)));
  }
  std::array<long, 4> StoredLocation() const {
    std::array<long, 4> stored{};
    const char* keys[] = {"Left", "Top", "Width", "Height"};
    for (int i = 0; i < 4; ++i)
      stored[i] = std::stol("0" + IniRead(Config(), "WindowLocation", keys[i]));
    return stored;
  }
  static std::array<long, 4> Bounds(const RECT& r) {
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
  }
  static std::array<long, 4> WindowBounds(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return Bounds(r);
  }
  static RECT PrimaryWorkArea() {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcWork;
  }
};

TEST_F(ProgramPlacement, TheFirstStartIsCentredOnThePrimaryScreen) {
  HANDLE process = Start();
  HWND main;
  ASSERT_TRUE(WaitForMainWindow(process, &main));
  const long cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_EQ(WindowBounds(main), (std::array<long, 4>{(cx - 800) / 2, (cy - 600) / 2, 800, 600}));
  ASSERT_TRUE(CloseAndWait(main, process));
}

TEST_F(ProgramPlacement, APositionOffEveryMonitorComesBackOnTheScreen) {
  StoreLocation(5000, 100, 900, 700);
  HANDLE process = Start();
  HWND main;
  ASSERT_TRUE(WaitForMainWindow(process, &main));
  const RECT area = PrimaryWorkArea();
  EXPECT_EQ(WindowBounds(main),
            (std::array<long, 4>{area.left + (area.right - area.left - 900) / 2,
                                 area.top + (area.bottom - area.top - 700) / 2, 900, 700}));
  ASSERT_TRUE(CloseAndWait(main, process));
}

TEST_F(ProgramPlacement, APanelClosedWhileMinimisedReopensWhereItWas) {
  StoreLocation(100, 120, 900, 700);
  HANDLE first = Start();
  HWND main;
  ASSERT_TRUE(WaitForMainWindow(first, &main));
  ASSERT_EQ(WindowBounds(main), (std::array<long, 4>{100, 120, 900, 700}));
  ShowWindow(main, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(main));
  ASSERT_TRUE(CloseAndWait(main, first));
  // The restored rectangle, not the minimised one (-32000 and a title bar's size).
  EXPECT_EQ(StoredLocation(), (std::array<long, 4>{100, 120, 900, 700}));

  HANDLE second = Start();
  ASSERT_TRUE(WaitForMainWindow(second, &main));
  EXPECT_EQ(WindowBounds(main), (std::array<long, 4>{100, 120, 900, 700}));
  ASSERT_TRUE(CloseAndWait(main, second));
}

TEST_F(ProgramPlacement, TheFrameIsNotSizedBelow800By600) {
  HANDLE process = Start();
  HWND main;
  ASSERT_TRUE(WaitForMainWindow(process, &main));
  // The smallest size the frame tells the system (the message is carried across processes).
  MINMAXINFO limits{};
  SendMessageW(main, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMinTrackSize.x, 800);
  EXPECT_EQ(limits.ptMinTrackSize.y, 600);
  // A resize to less, as the frame's drag makes it, keeps 800 x 600; a larger one is taken.
  RECT before{};
  GetWindowRect(main, &before);
  SetWindowPos(main, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(WindowBounds(main), (std::array<long, 4>{before.left, before.top, 800, 600}));
  SetWindowPos(main, nullptr, 0, 0, 1000, 700, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(WindowBounds(main), (std::array<long, 4>{before.left, before.top, 1000, 700}));
  ASSERT_TRUE(CloseAndWait(main, process));
}

}  // namespace
}  // namespace voru
