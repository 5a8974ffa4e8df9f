/*
 * Starts stored items and builds the command lines for "Open with", the file manager and desktop
 * shortcuts. LaunchItem settles the path on the UI thread and gives a LaunchJob to a worker, so a
 * slow shell call does not hold up the panel. LaunchWorker posts the result back, and
 * LaunchFinished may then close the panel. An item can hold a registry key name instead of a path;
 * InstalledProgram looks up the program through that key's uninstall entry.
 */
#include "panel/launch.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <utility>

#include "data/config.h"
#include "data/item_lists.h"
#include "panel/main_window.h"
#include "panel/panel_message.h"
#include "runtime/files.h"
#include "runtime/gbk_path.h"
#include "runtime/system.h"
#include "runtime/text.h"
#include "runtime/ui_queue.h"
#include "shell/shortcuts.h"

namespace voru {
namespace {

constexpr char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::function<void(bool)>& LaunchObserver() {
  static auto* observer = new std::function<void(bool)>;
  return *observer;
}

// The worker owns the job and frees it on return. The shell call's structure points into these
// strings, so the job must outlive that call.
struct LaunchJob {
  std::wstring path;
  std::wstring parameters;
  std::wstring folder;  // empty: none
};

// The shell's verdict, back on the UI thread.
void LaunchFinished(bool started) {
  // The panel closes only after a successful start, and the observer hears the result after that,
  // when the form may already be gone.
  if (started && config::LeaveAfterLaunch() && MainForm().IsLoaded()) MainForm().Destroy();
  if (LaunchObserver()) LaunchObserver()(started);
}

void LaunchWorker(uintptr_t parameter) {
  const std::unique_ptr<LaunchJob> job(reinterpret_cast<LaunchJob*>(parameter));
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // The thread ends soon after the call and runs no message loop, so the shell is told to finish
  // its work before returning. It shows no error box either; a failure is known only by the
  // result.
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = job->path.c_str();
  info.lpParameters = job->parameters.empty() ? nullptr : job->parameters.c_str();
  info.lpDirectory = job->folder.empty() ? nullptr : job->folder.c_str();
  info.nShow = SW_SHOW;
  const bool started = ShellExecuteExW(&info) != FALSE;
  PostToUi([started] { LaunchFinished(started); });
}

std::string SystemFolder() {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  // A length of MAX_PATH or more is the size the call would have needed; the buffer then holds no
  // usable path.
  return length > 0 && length < MAX_PATH ? Narrow(folder) : std::string();
}

std::string WindowsFolder() {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
  return length > 0 && length < MAX_PATH ? Narrow(folder) : std::string();
}

bool IsWebAddress(std::string_view text) {
  const std::string lower = AsciiLower(text);
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

// Starts the downloader for a program that is not installed.
void StartDownloader(const std::string& address, const std::string& name) {
  if (!IsWebAddress(address)) return;
  RunCommand(JoinCommandLine(ProgramFolder() + "\\download.exe", {address, name}));
}

}  // namespace

// Cuts an uninstall entry's icon value down to an existing .exe file, or returns empty text. A
// quoted value ends at its closing quote, so "C:\P\x.exe",0 in that form loses its index along
// with the quote.
std::string ProgramFromDisplayIcon(std::string_view value) {
  auto trim = [](std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
  };
  value = trim(value);
  if (!value.empty() && value.front() == '"') {
    value.remove_prefix(1);
    const size_t close = value.find('"');  // a GBK trail byte is never 0x22
    if (close != std::string_view::npos) value = value.substr(0, close);
  } else {
    // "C:\P\x.exe,0" or "C:\P\x.exe,-101": the icon's index goes.
    const size_t comma = value.rfind(',');
    if (comma != std::string_view::npos) {
      std::string_view index = trim(value.substr(comma + 1));
      if (!index.empty() && index.front() == '-') index.remove_prefix(1);
      // Only digits after the last comma count as an index. For "C:\P\x.exe,-101" the minus is
      // dropped, "101" passes and the text is cut at the comma; for "C:\A,B\x.exe" the rest is
      // "B\x.exe", so the comma stays.
      if (!index.empty() && index.find_first_not_of("0123456789") == std::string_view::npos)
        value = value.substr(0, comma);
    }
  }
  value = trim(value);
  // Five characters is the least that leaves a name in front of ".exe".
  if (value.size() < 5 || AsciiLower(value.substr(value.size() - 4)) != ".exe") return {};
  const std::string program(value);
  const DWORD attributes = GetFileAttributesW(Widen(program).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  return program;
}

std::string InstalledProgram(std::string_view key) {
  // An empty key would address the Uninstall key itself instead of a program's entry.
  if (key.empty()) return {};
  const std::string entry = kUninstallKey + std::string(key);
  const struct {
    HKEY root;
    RegistryView view;
  } places[] = {{HKEY_LOCAL_MACHINE, RegistryView::k64},
                {HKEY_LOCAL_MACHINE, RegistryView::k32},
                {HKEY_CURRENT_USER, RegistryView::kOwn}};
  // The first place that yields an existing program wins, so a machine-wide entry goes before the
  // user's own.
  for (const auto& place : places) {
    std::string program =
        ProgramFromDisplayIcon(RegistryReadText(place.root, entry, "DisplayIcon", place.view));
    if (!program.empty()) return program;
  }
  return {};
}

// False means only that the list could not be opened. A position outside the list or a failed
// start still gives true; the outcome of a start comes later through LaunchFinished.
bool LaunchItem(int category, int position) {
  StoreHandle list = OpenItemList(category);
  if (!list) return false;
  if (position < 1 || position > list.Count()) return true;
  std::string path = list.ItemPath(position);
  // The four characters "reg=" mark a key name: "reg=Foo" looks up the uninstall entry "Foo".
  if (path.rfind("reg=", 0) == 0) {
    const std::string program = InstalledProgram(path.substr(4));
    if (!program.empty()) {
      // Installed: from now on the item launches the program directly.
      ItemRecord changes;
      // The other fields stay empty, which leaves their stored values as they are.
      changes.path = program;
      if (list.ModifyItem(position, changes)) path = program;
    } else {
      StartDownloader(list.ItemRemark(position), list.ItemName(position));
    }
  }
  const std::string parameters = list.ItemCommandLine(position);
  static_cast<void>(list.Close());  // a failed write is held and written at the program's end
  std::string folder = FolderOfPath(path);
  if (!folder.empty() && !FolderExists(folder)) folder.clear();  // web addresses get none
  auto* job = new LaunchJob{Widen(path), Widen(parameters), Widen(folder)};
  // The job belongs to the worker only once the thread has started. Otherwise it is freed here and
  // the failure is reported at once, before LaunchItem returns.
  if (!StartWorkerThread(&LaunchWorker, reinterpret_cast<uintptr_t>(job))) {
    delete job;
    LaunchFinished(false);
  }
  return true;
}

void OpenItemWith(int category, int position) {
  const std::string path = ListItemPath(category, position);
  const std::string system = SystemFolder();
  if (path.empty() || system.empty()) return;
  // The file name is the rest of the command line, unquoted, as the entry point reads it.
  RunCommand("\"" + system + "\\rundll32.exe\"  " + system + "\\shell32.dll OpenAs_RunDLL " + path);
}

void RevealItem(int category, int position) {
  const std::string path = ListItemPath(category, position);
  const std::string windows = WindowsFolder();
  // A quote in the path would end explorer's argument and start another.
  if (path.empty() || windows.empty() || path.find('"') != std::string::npos) return;
  RunCommand("\"" + windows + "\\explorer.exe\" /n,/select,\"" + path + "\"", SW_SHOWNORMAL);
}

void CreateItemShortcut(int category, int position) {
  // Both texts are copied out in a block of their own, so the list is released before a message
  // box can open.
  std::string path, parameters;
  {
    StoreHandle list = OpenItemList(category);
    if (!list || position < 1 || position > list.Count()) return;
    path = list.ItemPath(position);
    parameters = list.ItemCommandLine(position);
  }
  if (ExtensionOfPath(path) != ".exe") {
    ShowPanelMessage("非应用程序不能创建桌面快捷方式!", "信息", 0);
    return;
  }
  // The shortcut starts the organizer, whose command line opens the item: the path and its
  // parameters go as two arguments, each quoted as needed.
  WriteDesktopShortcut(ItemGrid().ItemText(position), AnchorPath(RunningFileName()),
                       QuoteArgument(path) + " " + QuoteArgument(parameters), path + ",0", 0, "",
                       "");
}

// An empty function removes the observer, since LaunchFinished tests it before the call.
void SetLaunchObserverForTesting(std::function<void(bool)> observer) {
  LaunchObserver() = std::move(observer);
}

}  // namespace voru
