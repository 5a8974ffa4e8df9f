// The real installers under Wine, in a fresh prefix of their own (package_test.sh makes it
// and builds the two packages first: the version of version.txt and a newer one). Each test
// starts from nothing installed: the silent install and what it writes (the program folder,
// the uninstall entry, the shortcuts, the version resources), the program started from the
// installed folder, the upgrade that keeps data\ byte for byte and closes the running
// program but no other window of its class, the uninstaller keeping or removing data\, and
// the update window finding the newer package on a loopback server that serves the update
// folder as published, downloading and verifying its installer and running it to the end.
#include <windows.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "online/update_check.h"
#include "online/update_window.h"
#include "online_fixture.h"
#include "pump_until.h"
#include "runtime/convert.h"
#include "runtime/files.h"
#include "runtime/ini.h"
#include "runtime/text.h"
#include "runtime/ui_queue.h"
#include "trusted_root.h"
#include "ui/controls/controls_startup.h"

namespace voru {
namespace {

using testing_support::PumpPending;
using testing_support::PumpUntil;

constexpr wchar_t kUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Voru";
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunValue[] = L"岚舟助手";
constexpr wchar_t kProduct[] = L"岚舟桌面";
constexpr wchar_t kMainClass[] = L"VoruMainWindow";
constexpr int kInstallBoundMs = 120000;

std::wstring Env(const wchar_t* name) {
  wchar_t value[512] = {};
  const DWORD n = GetEnvironmentVariableW(name, value, 512);
  return n > 0 && n < 512 ? std::wstring(value, n) : std::wstring();
}

std::wstring OldVersion() {
  return Env(L"VORU_TEST_OLD_VERSION");
}
std::wstring NewVersion() {
  return Env(L"VORU_TEST_NEW_VERSION");
}

// A file of the test's package folder (bin\package), as a full path.
std::wstring PackageFile(const std::wstring& relative) {
  return Widen(AnchorPath("package")) + L"\\" + relative;
}
std::wstring Installer(const std::wstring& kind, const std::wstring& version) {
  return PackageFile(kind + L"\\voru-setup-" + version + L".exe");
}

std::wstring KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::wstring result;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) result = path;
  CoTaskMemFree(path);
  return result;
}
std::wstring InstallDir() {
  return KnownFolder(FOLDERID_LocalAppData) + L"\\Programs\\Voru";
}
std::wstring StartMenuShortcut() {
  return KnownFolder(FOLDERID_Programs) + L"\\" + kProduct + L".lnk";
}
std::wstring DesktopShortcut() {
  return KnownFolder(FOLDERID_Desktop) + L"\\" + kProduct + L".lnk";
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring RegText(HKEY root, const wchar_t* key, const wchar_t* name) {
  wchar_t value[1024] = {};
  DWORD size = sizeof value;
  if (RegGetValueW(root, key, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
    return L"<absent>";
  return value;
}
DWORD RegDword(HKEY root, const wchar_t* key, const wchar_t* name) {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueW(root, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
    return 0;
  return value;
}
bool KeyExists(HKEY root, const wchar_t* key) {
  HKEY h = nullptr;
  if (RegOpenKeyExW(root, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

// Runs a command line to its end; its exit code, or -1 when it could not start or did not
// end within the bound.
int RunToEnd(std::wstring line) {
  STARTUPINFOW si{sizeof si};
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return -1;
  CloseHandle(pi.hThread);
  DWORD code = static_cast<DWORD>(-1);
  if (WaitForSingleObject(pi.hProcess, kInstallBoundMs) == WAIT_OBJECT_0)
    GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}

int InstallSilently(const std::wstring& installer) {
  return RunToEnd(L"\"" + installer + L"\" /S");
}

// The uninstaller copies itself away and runs the copy: done once its entry and its own file
// are gone.
::testing::AssertionResult UninstallSilently(const std::wstring& extra = {}) {
  const std::wstring uninstaller = InstallDir() + L"\\uninstall.exe";
  const int code = RunToEnd(L"\"" + uninstaller + L"\" /S" + extra);
  if (code != 0) return ::testing::AssertionFailure() << "the uninstaller ended with " << code;
  return PumpUntil(
      [&] { return !Exists(uninstaller) && !KeyExists(HKEY_CURRENT_USER, kUninstallKey); },
      "the uninstaller's end", kInstallBoundMs);
}

// Every file under a folder, by its path inside it, with its bytes.
void Snapshot(const std::wstring& folder, const std::wstring& inside,
              std::map<std::wstring, std::string>* files) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + inside + L"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring relative = inside + L"\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      (*files)[relative + L"\\"] = "<folder>";
      Snapshot(folder, relative, files);
    } else {
      std::string bytes;
      ReadWholeFile(Narrow(folder + relative), &bytes);
      (*files)[relative] = bytes;
    }
  } while (FindNextFileW(find, &found));
  FindClose(find);
}
std::map<std::wstring, std::string> Snapshot(const std::wstring& folder) {
  std::map<std::wstring, std::string> files;
  Snapshot(folder, L"", &files);
  return files;
}

// Equal snapshots, or the names of the files that differ, are missing or are new.
::testing::AssertionResult SameFiles(const std::map<std::wstring, std::string>& expected,
                                     const std::map<std::wstring, std::string>& actual) {
  std::string differing;
  for (const auto& [name, bytes] : expected) {
    auto found = actual.find(name);
    if (found == actual.end())
      differing += " missing:" + Narrow(name);
    else if (found->second != bytes)
      differing += " changed:" + Narrow(name);
  }
  for (const auto& [name, bytes] : actual)
    if (!expected.count(name)) differing += " new:" + Narrow(name);
  if (differing.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "files differ:" << differing;
}

std::wstring FileVersion(const std::wstring& path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (!size) return L"<none>";
  std::string block(size, '\0');
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return L"<none>";
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info)
    return L"<none>";
  return std::to_wstring(HIWORD(info->dwFileVersionMS)) + L"." +
         std::to_wstring(LOWORD(info->dwFileVersionMS)) + L"." +
         std::to_wstring(HIWORD(info->dwFileVersionLS));
}

// A text of the file's version resource (Chinese, Unicode), such as L"FileDescription".
std::wstring VersionText(const std::wstring& path, const wchar_t* name) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  std::string block(size, '\0');
  if (!size || !GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return L"<none>";
  wchar_t* text = nullptr;
  UINT length = 0;
  const std::wstring query = std::wstring(L"\\StringFileInfo\\080404B0\\") + name;
  if (!VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &length) ||
      !text)
    return L"<none>";
  return text;
}

// A main window of the given process, or of any process running `image` when pid is 0.
std::wstring ImageOf(DWORD pid) {
  std::wstring image;
  if (HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {
    wchar_t path[MAX_PATH * 2] = {};
    DWORD size = MAX_PATH * 2;
    if (QueryFullProcessImageNameW(p, 0, path, &size)) image.assign(path, size);
    CloseHandle(p);
  }
  return image;
}
HWND MainWindowOf(const std::wstring& image) {
  for (HWND w = FindWindowExW(nullptr, nullptr, kMainClass, nullptr); w;
       w = FindWindowExW(nullptr, w, kMainClass, nullptr)) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (lstrcmpiW(ImageOf(pid).c_str(), image.c_str()) == 0) return w;
  }
  return nullptr;
}

// The installed program, started the way a shortcut elsewhere would (another working folder).
struct RunningProgram {
  PROCESS_INFORMATION pi{};
  HWND window = nullptr;
  ~RunningProgram() {
    if (pi.hProcess) {
      if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 1);
      CloseHandle(pi.hProcess);
    }
  }
  ::testing::AssertionResult Start() {
    std::wstring line = L"\"" + InstallDir() + L"\\voru.exe\"";
    STARTUPINFOW si{sizeof si};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, L"C:\\", &si,
                        &pi))
      return ::testing::AssertionFailure() << "voru.exe did not start";
    CloseHandle(pi.hThread);
    pi.hThread = nullptr;
    return PumpUntil(
        [this] {
          window = MainWindowOf(InstallDir() + L"\\voru.exe");
          return window != nullptr;
        },
        "the installed program's main window", 60000);
  }
  bool Ended(DWORD ms) const { return WaitForSingleObject(pi.hProcess, ms) == WAIT_OBJECT_0; }
  ::testing::AssertionResult Close() {
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (!Ended(60000)) return ::testing::AssertionFailure() << "voru.exe did not end";
    return ::testing::AssertionSuccess();
  }
};

// Nothing installed: the folder, the entry, the shortcuts and the start value gone.
void CleanSlate() {
  if (Exists(InstallDir() + L"\\uninstall.exe")) {
    EXPECT_TRUE(UninstallSilently(L" /REMOVEDATA"));
  }
  DeleteFolder(Narrow(InstallDir()));
  RegDeleteTreeW(HKEY_CURRENT_USER, kUninstallKey);
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValue);
  DeleteFileW(StartMenuShortcut().c_str());
  DeleteFileW(DesktopShortcut().c_str());
}

// The user's own data beside what the program wrote: a list file of binary bytes and a
// category file.
void AddUserData() {
  const std::string data = Narrow(InstallDir()) + "\\data";
  ASSERT_TRUE(WriteWholeFile(data + "\\12345678.dat", testing_support::PatternBytes(70000)));
  ASSERT_TRUE(WriteWholeFile(data + "\\classification.dat", std::string("da\x01\0\0\0", 6)));
}

class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(OldVersion().empty()) << "run through package_test.sh";
    ASSERT_TRUE(Exists(Installer(L"old", OldVersion())));
    ASSERT_TRUE(Exists(Installer(L"new", NewVersion())));
    CleanSlate();
  }
  void TearDown() override { CleanSlate(); }
};

TEST_F(PackageTest, ASilentInstallLaysOutTheFolderTheEntryAndTheShortcuts) {
  ASSERT_EQ(InstallSilently(Installer(L"old", OldVersion())), 0);
  const std::wstring dir = InstallDir();
  for (const wchar_t* name :
       {L"voru.exe", L"data.dll", L"WebBrowser.exe", L"download.exe", L"uninstall.exe",
        L"res\\bkg.jpg", L"res\\MainWindowStyle.png", L"data", L"temp"})
    EXPECT_TRUE(Exists(dir + L"\\" + name)) << Narrow(name);
  EXPECT_TRUE(Snapshot(dir + L"\\data").empty()) << "data\\ starts empty";
  EXPECT_FALSE(Exists(dir + L"\\.setup-new"));
  EXPECT_FALSE(Exists(dir + L"\\.setup-old"));
  struct Binary {
    const wchar_t* name;
    const wchar_t* description;
  };
  for (const Binary& b : {Binary{L"voru.exe", L"岚舟桌面"}, Binary{L"data.dll", L"岚舟桌面数据库"},
                          Binary{L"WebBrowser.exe", L"岚舟桌面网页窗口"},
                          Binary{L"download.exe", L"岚舟桌面下载程序"}}) {
    const std::wstring path = dir + L"\\" + b.name;
    SCOPED_TRACE(Narrow(b.name));
    EXPECT_EQ(FileVersion(path), OldVersion());
    EXPECT_EQ(VersionText(path, L"ProductVersion"), OldVersion());
    EXPECT_EQ(VersionText(path, L"FileDescription"), b.description);
    EXPECT_EQ(VersionText(path, L"ProductName"), kProduct);
  }

  const HKEY u = HKEY_CURRENT_USER;
  EXPECT_EQ(RegText(u, kUninstallKey, L"DisplayName"), kProduct);
  EXPECT_EQ(RegText(u, kUninstallKey, L"DisplayVersion"), OldVersion());
  EXPECT_EQ(RegText(u, kUninstallKey, L"Publisher"), L"岚舟");
  EXPECT_EQ(RegText(u, kUninstallKey, L"DisplayIcon"), dir + L"\\voru.exe,0");
  EXPECT_EQ(RegText(u, kUninstallKey, L"InstallLocation"), dir);
  EXPECT_EQ(RegText(u, kUninstallKey, L"UninstallString"), L"\"" + dir + L"\\uninstall.exe\"");
  EXPECT_EQ(RegText(u, kUninstallKey, L"QuietUninstallString"),
            L"\"" + dir + L"\\uninstall.exe\" /S");
  // The program files' size in KiB: between the three programs and the library alone and
  // ten times the folder.
  WIN32_FILE_ATTRIBUTE_DATA exe{};
  GetFileAttributesExW((dir + L"\\voru.exe").c_str(), GetFileExInfoStandard, &exe);
  const DWORD size = RegDword(u, kUninstallKey, L"EstimatedSize");
  EXPECT_GT(size, exe.nFileSizeLow / 1024);
  EXPECT_LT(size, 10 * 1024 * 1024);
  // Per-user: nothing for all users.
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  EXPECT_TRUE(Exists(StartMenuShortcut()));
  EXPECT_TRUE(Exists(DesktopShortcut()));
}

TEST_F(PackageTest, TheProgramStartsFromTheInstalledFolder) {
  ASSERT_EQ(InstallSilently(Installer(L"old", OldVersion())), 0);
  RunningProgram program;
  ASSERT_TRUE(program.Start());
  // Its settings go to the installed folder's data\, whatever the working folder.
  EXPECT_TRUE(
      PumpUntil([] { return Exists(InstallDir() + L"\\data\\config.ini"); }, "data\\config.ini"));
  ASSERT_TRUE(program.Close());
  DWORD code = 1;
  GetExitCodeProcess(program.pi.hProcess, &code);
  EXPECT_EQ(code, 0u);
}

TEST_F(PackageTest, AnUpgradeKeepsDataByteForByte) {
  ASSERT_EQ(InstallSilently(Installer(L"old", OldVersion())), 0);
  {
    RunningProgram program;  // the program writes its own settings
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.Close());
  }
  AddUserData();
  const auto before = Snapshot(InstallDir() + L"\\data");
  ASSERT_GE(before.size(), 3u);

  ASSERT_EQ(InstallSilently(Installer(L"new", NewVersion())), 0);
  EXPECT_TRUE(SameFiles(before, Snapshot(InstallDir() + L"\\data")));
  EXPECT_EQ(FileVersion(InstallDir() + L"\\voru.exe"), NewVersion());
  EXPECT_EQ(RegText(HKEY_CURRENT_USER, kUninstallKey, L"DisplayVersion"), NewVersion());
  EXPECT_FALSE(Exists(InstallDir() + L"\\.setup-new"));
  EXPECT_FALSE(Exists(InstallDir() + L"\\.setup-old"));
}

// A file of the old version that cannot be moved (held open without delete sharing, as a
// running copy of the downloader holds its own) stops the upgrade half-way through its swap:
// what was swapped already goes back, and the old version stays whole and starts.
TEST_F(PackageTest, AnUpgradeThatCannotFinishLeavesTheOldVersionWorking) {
  ASSERT_EQ(InstallSilently(Installer(L"old", OldVersion())), 0);
  const std::wstring dir = InstallDir();
  std::map<std::wstring, std::string> before = Snapshot(dir);
  HANDLE held = CreateFileW((dir + L"\\download.exe").c_str(), GENERIC_READ, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(InstallSilently(Installer(L"new", NewVersion())), 2)
      << "the install reports its failure";
  CloseHandle(held);
  EXPECT_TRUE(SameFiles(before, Snapshot(dir)))
      << "every old file back in place, nothing left over";
  EXPECT_EQ(RegText(HKEY_CURRENT_USER, kUninstallKey, L"DisplayVersion"), OldVersion());
  RunningProgram program;
  ASSERT_TRUE(program.Start());
  ASSERT_TRUE(program.Close());
}

// A window of the program's class in this test process stands for an unrelated program.
LRESULT CALLBACK DecoyProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  return DefWindowProcW(hwnd, message, w, l);
}

TEST_F(PackageTest, AnUpgradeClosesTheRunningProgramAndNoOtherWindow) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DecoyProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kMainClass;
  RegisterClassW(&wc);
  HWND decoy = CreateWindowExW(0, kMainClass, kProduct, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                               nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_TRUE(decoy);

  ASSERT_EQ(InstallSilently(Installer(L"old", OldVersion())), 0);
  RunningProgram program;
  ASSERT_TRUE(program.Start());
  ASSERT_EQ(InstallSilently(Installer(L"new", NewVersion())), 0);
  EXPECT_TRUE(program.Ended(0)) << "the running program was asked to close and has ended";
  DWORD code = 1;
  GetExitCodeProcess(program.pi.hProcess, &code);
  EXPECT_EQ(code, 0u) << "it ended by itself, not killed";
  EXPECT_EQ(FileVersion(InstallDir() + L"\\voru.exe"), NewVersion());
  // The decoy got nothing: a close posted to it would be handled here and destroy it.
  ASSERT_TRUE(PumpPending());
  EXPECT_TRUE(IsWindow(decoy));
  DestroyWindow(decoy);
  UnregisterClassW(kMainClass, wc.hInstance);
}

TEST_F(PackageTest, TheUninstallerKeepsDataWhenToldAndRemovesEverythingElse) {
  ASSERT_EQ(InstallSilently(Installer(L"new", NewVersion())), 0);
  AddUserData();
  const auto before = Snapshot(InstallDir() + L"\\data");
  const std::wstring start = L"\"" + InstallDir() + L"\\voru.exe\"";
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValue, REG_SZ, start.c_str(),
                            static_cast<DWORD>((start.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  ASSERT_TRUE(Exists(StartMenuShortcut()));

  ASSERT_TRUE(UninstallSilently());
  const std::wstring dir = InstallDir();
  for (const wchar_t* name : {L"voru.exe", L"data.dll", L"WebBrowser.exe", L"download.exe",
                              L"uninstall.exe", L"res", L"temp"})
    EXPECT_FALSE(Exists(dir + L"\\" + name)) << Narrow(name);
  EXPECT_TRUE(SameFiles(before, Snapshot(dir + L"\\data")));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kUninstallKey));
  EXPECT_EQ(RegText(HKEY_CURRENT_USER, kRunKey, kRunValue), L"<absent>");
  EXPECT_FALSE(Exists(StartMenuShortcut()));
  EXPECT_FALSE(Exists(DesktopShortcut()));
}

TEST_F(PackageTest, TheUninstallerRemovesDataWhenAskedAndLeavesOtherStartValues) {
  ASSERT_EQ(InstallSilently(Installer(L"new", NewVersion())), 0);
  AddUserData();
  // A start value naming another copy of the program is not this installation's.
  const std::wstring other = L"\"C:\\Elsewhere\\voru.exe\"";
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValue, REG_SZ, other.c_str(),
                            static_cast<DWORD>((other.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  ASSERT_TRUE(UninstallSilently(L" /REMOVEDATA"));
  EXPECT_FALSE(Exists(InstallDir())) << "the folder goes with its data";
  EXPECT_EQ(RegText(HKEY_CURRENT_USER, kRunKey, kRunValue), other);
}

// The installed program's own check at start, against the update folder served as published:
// the old build (its release date from version.txt) finds the newer release and asks for its
// notes; the newer build finds nothing newer and asks for no notes.
TEST_F(PackageTest, TheInstalledProgramChecksItsReleaseDateAgainstThePublishedOne) {
  testing_support::TestServer server;
  server.ServeFolder("/", AnchorPath("package\\new\\update"));
  struct Case {
    const wchar_t* kind;
    std::wstring version;
    bool newer;
  };
  for (const Case& c : {Case{L"old", OldVersion(), true}, Case{L"new", NewVersion(), false}}) {
    SCOPED_TRACE(Narrow(c.kind));
    ASSERT_EQ(InstallSilently(Installer(c.kind, c.version)), 0);
    const std::string config = Narrow(InstallDir()) + "\\data\\config.ini";
    ASSERT_TRUE(IniWrite(config, "Online", "StorageServer", server.Base()));
    const size_t timesBefore = server.CountFor("/Updata%2Ftime.txt");
    const size_t notesBefore = server.CountFor("/Updata%2FUpdata.txt");
    RunningProgram program;
    ASSERT_TRUE(program.Start());
    EXPECT_TRUE(PumpUntil(
        [&] {
          return server.CountFor("/Updata%2Ftime.txt") > timesBefore &&
                 (!c.newer || server.CountFor("/Updata%2FUpdata.txt") > notesBefore);
        },
        "the program's update check", 60000));
    if (!c.newer) {
      // The check has ended once the silent update window is gone again.
      EXPECT_TRUE(PumpUntil(
          [&] {
            for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
              DWORD pid = 0;
              GetWindowThreadProcessId(w, &pid);
              if (pid == program.pi.dwProcessId && GetWindow(w, GW_OWNER) == program.window)
                return false;
            }
            return true;
          },
          "the end of the silent check", 60000));
      EXPECT_EQ(server.CountFor("/Updata%2FUpdata.txt"), notesBefore);
    }
    ASSERT_TRUE(program.Close());
  }
}

// For all users (the prefix's user is an administrator): Program Files, the machine's
// uninstall entry, whose quiet uninstall string removes it all again.
TEST_F(PackageTest, AnAllUsersInstallGoesToProgramFilesAndTheMachineEntry) {
  const std::wstring dir = KnownFolder(FOLDERID_ProgramFiles) + L"\\Voru";
  ASSERT_EQ(RunToEnd(L"\"" + Installer(L"new", NewVersion()) + L"\" /S /ALLUSERS"), 0);
  const HKEY m = HKEY_LOCAL_MACHINE;
  EXPECT_TRUE(Exists(dir + L"\\voru.exe"));
  EXPECT_FALSE(Exists(InstallDir()));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kUninstallKey));
  EXPECT_EQ(RegText(m, kUninstallKey, L"InstallLocation"), dir);
  EXPECT_EQ(RegText(m, kUninstallKey, L"DisplayVersion"), NewVersion());
  const std::wstring quiet = RegText(m, kUninstallKey, L"QuietUninstallString");
  EXPECT_EQ(quiet, L"\"" + dir + L"\\uninstall.exe\" /ALLUSERS /S");
  EXPECT_TRUE(Exists(KnownFolder(FOLDERID_CommonPrograms) + L"\\" + kProduct + L".lnk"));

  ASSERT_EQ(RunToEnd(quiet), 0);
  EXPECT_TRUE(
      PumpUntil([&] { return !KeyExists(m, kUninstallKey) && !Exists(dir + L"\\voru.exe"); },
                "the all-users uninstall", kInstallBoundMs));
  EXPECT_FALSE(Exists(KnownFolder(FOLDERID_CommonPrograms) + L"\\" + kProduct + L".lnk"));
  DeleteFolder(Narrow(dir));
  RegDeleteTreeW(m, kUninstallKey);
}

// A folder of other files chosen for the install (here a folder holding its own res\ and a
// document) gets the program in a subfolder, and the uninstaller leaves the folder's files.
TEST_F(PackageTest, AFolderOfOtherFilesGetsTheProgramInASubfolderOfItsOwn) {
  const std::string shared = "C:\\SharedTools";
  DeleteFolder(shared);
  ASSERT_TRUE(CreateFolder(shared + "\\res"));
  ASSERT_TRUE(WriteWholeFile(shared + "\\res\\mine.png", "own picture"));
  ASSERT_TRUE(WriteWholeFile(shared + "\\notes.txt", "own notes"));
  const auto before = Snapshot(Widen(shared));

  ASSERT_EQ(RunToEnd(L"\"" + Installer(L"new", NewVersion()) + L"\" /S /D=" + Widen(shared)), 0);
  const std::wstring dir = Widen(shared) + L"\\Voru";
  EXPECT_TRUE(Exists(dir + L"\\voru.exe"));
  EXPECT_EQ(RegText(HKEY_CURRENT_USER, kUninstallKey, L"InstallLocation"), dir);
  ASSERT_EQ(RunToEnd(L"\"" + dir + L"\\uninstall.exe\" /S /REMOVEDATA"), 0);
  EXPECT_TRUE(PumpUntil([&] { return !Exists(dir); }, "the uninstall", kInstallBoundMs));
  EXPECT_TRUE(SameFiles(before, Snapshot(Widen(shared))));
  DeleteFolder(shared);
}

// The running copy the uninstaller made of itself ("Un.exe" in a temporary folder), or null.
HANDLE OpenUninstallerCopy() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{sizeof entry};
  HANDLE found = nullptr;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !found;
       more = Process32NextW(snapshot, &entry))
    if (lstrcmpiW(entry.szExeFile, L"Un.exe") == 0)
      found =
          OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
  CloseHandle(snapshot);
  return found;
}

// Answers the uninstaller's windows as a user: its pages' default button, and `answer`
// (IDYES or IDNO) to its question.
void AnswerUninstaller(DWORD pid, int answer) {
  for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); w;
       w = FindWindowExW(nullptr, w, L"#32770", nullptr)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner != pid || !IsWindowVisible(w)) continue;
    const int id = GetDlgItem(w, IDNO) ? answer : IDOK;
    HWND button = GetDlgItem(w, id);
    if (button && IsWindowEnabled(button))
      PostMessageW(w, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  }
}

// Uninstalled through its windows, as from the list of programs: the uninstaller asks before
// it deletes data\, and does what the answer says.
TEST_F(PackageTest, TheUninstallerAsksBeforeRemovingData) {
  for (const int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDNO ? "kept" : "removed");
    ASSERT_EQ(InstallSilently(Installer(L"new", NewVersion())), 0);
    AddUserData();
    const auto before = Snapshot(InstallDir() + L"\\data");
    ASSERT_EQ(RunToEnd(RegText(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString")), 0);
    HANDLE copy = nullptr;
    ULONGLONG lastPress = 0;
    EXPECT_TRUE(PumpUntil(
        [&] {
          if (!copy) copy = OpenUninstallerCopy();
          if (!copy) return false;
          if (WaitForSingleObject(copy, 0) == WAIT_OBJECT_0) return true;
          if (GetTickCount64() - lastPress > 700) {
            lastPress = GetTickCount64();
            AnswerUninstaller(GetProcessId(copy), answer);
          }
          return false;
        },
        "the uninstaller's end", kInstallBoundMs));
    if (copy) CloseHandle(copy);
    EXPECT_FALSE(Exists(InstallDir() + L"\\voru.exe"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kUninstallKey));
    if (answer == IDNO) {
      EXPECT_TRUE(SameFiles(before, Snapshot(InstallDir() + L"\\data")));
    } else {
      EXPECT_FALSE(Exists(InstallDir()));
    }
    CleanSlate();
  }
}

// --- the update window against the published update folder ----------------------------------

// The process running `image`, or null.
HANDLE OpenProcessOf(const std::wstring& image) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{sizeof entry};
  HANDLE found = nullptr;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !found;
       more = Process32NextW(snapshot, &entry))
    if (lstrcmpiW(ImageOf(entry.th32ProcessID).c_str(), image.c_str()) == 0)
      found =
          OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
  CloseHandle(snapshot);
  return found;
}

// Presses the default button ("下一步", "完成") of the process's visible dialog.
void PressNext(DWORD pid) {
  for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); w;
       w = FindWindowExW(nullptr, w, L"#32770", nullptr)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner != pid || !IsWindowVisible(w)) continue;
    HWND next = GetDlgItem(w, IDOK);
    if (next && IsWindowEnabled(next))
      PostMessageW(w, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(next));
  }
}

class PackageUpdateTest : public OnlineTest {
 protected:
  static void SetUpTestSuite() {
    static const bool started = InitUiQueue() && UiControlsStartup();
    ASSERT_TRUE(started);
  }
  void SetUp() override {
    OnlineTest::SetUp();
    ASSERT_FALSE(OldVersion().empty()) << "run through package_test.sh";
    CleanSlate();
    DeleteFileAt(AnchorPath(kInstallerPath));
    ASSERT_TRUE(main_.Load());
  }
  void TearDown() override {
    TheUpdateWindow().Close();
    main_.Destroy();
    PumpPending();
    DeleteFileAt(AnchorPath(kInstallerPath));
    CleanSlate();
    OnlineTest::TearDown();
  }
  Form main_{800, 600, "岚舟桌面"};
};

TEST_F(PackageUpdateTest, TheUpdateWindowFindsDownloadsVerifiesAndRunsTheNewerInstaller) {
  ASSERT_EQ(InstallSilently(Installer(L"old", OldVersion())), 0);
  TrustedRoot root(AnchorPath("package\\test_root.der"));
  ASSERT_TRUE(root) << "the package's test authority could not be trusted";
  // The update folder as published: its files at the server's root.
  server_.ServeFolder("/", AnchorPath("package\\new\\update"));
  std::string notes;
  ASSERT_TRUE(ReadWholeFile(AnchorPath("package\\new\\update\\Updata\\Updata.txt"), &notes));

  UpdateWindow& window = TheUpdateWindow();
  window.SetSetup(
      {.mainWindow = main_.Hwnd(), .releaseDate = TextToDate(Narrow(Env(L"VORU_TEST_OLD_DATE")))});
  const int endedBefore = window.DownloadsEnded();
  ASSERT_TRUE(window.Open(false, false));
  ASSERT_TRUE(PumpUntil([&] { return window.updateButton().IsCreated(); },
                        "the newer version's notes and button", 60000));
  EXPECT_EQ(window.notes().Content(), notes);
  window.updateButton().SendEvent(kEventClick, 0, 0);
  ASSERT_TRUE(
      PumpUntil([&] { return window.DownloadsEnded() > endedBefore && QueuedUiWork() == 0; },
                "the installer's download and verification", 60000));
  ASSERT_TRUE(PumpPending());
  ASSERT_EQ(window.LastDownloadResult(), kDownloadDone);
  ASSERT_EQ(window.form().TimerPeriod(UpdateWindow::kInstallerTimer),
            UpdateWindow::kInstallerDelayMs)
      << "the downloaded installer was verified";
  std::string published, downloaded;
  ReadWholeFile(AnchorPath("package\\new\\update\\Updata\\Updata.exe"), &published);
  ReadWholeFile(AnchorPath(kInstallerPath), &downloaded);
  EXPECT_EQ(downloaded, published);

  window.OnTimer(UpdateWindow::kInstallerTimer);
  EXPECT_TRUE(PumpUntil([&] { return !main_.IsLoaded(); }, "the main window's close"));
  const std::wstring image = Widen(AnchorPath(kInstallerPath));
  HANDLE installer = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (installer = OpenProcessOf(image)) != nullptr; },
                        "the installer's process", 60000));
  const DWORD pid = GetProcessId(installer);
  // Through its pages as a user would: the folder of the installed version, install, finish.
  ULONGLONG lastPress = 0;
  EXPECT_TRUE(PumpUntil(
      [&] {
        if (WaitForSingleObject(installer, 0) == WAIT_OBJECT_0) return true;
        if (GetTickCount64() - lastPress > 700) {
          lastPress = GetTickCount64();
          PressNext(pid);
        }
        return false;
      },
      "the installer's end", kInstallBoundMs));
  CloseHandle(installer);
  EXPECT_EQ(FileVersion(InstallDir() + L"\\voru.exe"), NewVersion());
  EXPECT_EQ(RegText(HKEY_CURRENT_USER, kUninstallKey, L"DisplayVersion"), NewVersion());
  // The finish page starts the new version; it is closed again.
  HWND started = nullptr;
  EXPECT_TRUE(
      PumpUntil([&] { return (started = MainWindowOf(InstallDir() + L"\\voru.exe")) != nullptr; },
                "the new version's main window", 60000));
  if (started) {
    DWORD startedPid = 0;
    GetWindowThreadProcessId(started, &startedPid);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, startedPid);
    PostMessageW(started, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(process, 60000), WAIT_OBJECT_0);
    CloseHandle(process);
  }
}

}  // namespace
}  // namespace voru
