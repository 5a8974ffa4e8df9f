// download.exe: fetches a recommended program that is not installed, verifies it and runs it.
//   download.exe <address>[#sha256=<64 hex>] <display name ...>
// Exit codes: 0 the verified file was run (or another copy already fetches the address),
// 1 failed, 2 cancelled, 3 bad command line.
#include <windows.h>

#include "base/files.h"
#include "downloader_window.h"
#include "runtime/handles.h"
#include "runtime/stage_log.h"
#include "runtime/system.h"
#include "runtime/ui_queue.h"
#include "ui/controls/controls_startup.h"

namespace {

using voru::downloader::DownloaderWindow;

struct Search {
  std::uintptr_t key;
  HWND found;
};

// A window of another copy for the same address: our class, our key, and a process whose image
// is this very program (a window of some other program that copied the class is never touched).
BOOL CALLBACK FindFirstCopy(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (wcscmp(name, DownloaderWindow::kClassName) != 0) return TRUE;
  if (reinterpret_cast<std::uintptr_t>(GetPropW(window, DownloaderWindow::kKeyProperty)) !=
      search->key)
    return TRUE;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId() ||
      voru::base::CanonicalKey(voru::ProcessImagePath(process)) !=
          voru::base::CanonicalKey(voru::base::ProgramPath()))
    return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  voru::MarkStage("main");
  const std::optional<voru::downloader::DownloadOrder> order =
      voru::downloader::ParseDownloadOrder(voru::CommandLineArgs());
  if (!order) return DownloaderWindow::kExitBadLine;
  voru::UniqueHandle once(
      CreateMutexW(nullptr, FALSE, DownloaderWindow::MutexName(order->url).c_str()));
  if (once && GetLastError() == ERROR_ALREADY_EXISTS) {
    Search search{DownloaderWindow::AddressKey(order->url), nullptr};
    EnumWindows(&FindFirstCopy, reinterpret_cast<LPARAM>(&search));
    if (search.found) {
      if (IsIconic(search.found)) ShowWindow(search.found, SW_RESTORE);
      SetForegroundWindow(search.found);
    }
    return 0;
  }
  // The transfer starts as soon as the UI queue it reports to exists: COM, the toolkit and the
  // window start while it connects. (Started before the queue, it only competes with the
  // queue's start, the first window of the process, and connects no sooner.)
  if (!voru::InitUiQueue()) return DownloaderWindow::kExitFailed;
  int code = DownloaderWindow::kExitFailed;
  DownloaderWindow window(*order);
  window.onEnded = [&code](int ended) { code = ended; };
  window.StartFetching();
  const voru::ComScope com;  // the shell's open verb may need it
  if (!voru::UiControlsStartup()) return DownloaderWindow::kExitFailed;
  if (!window.Open()) return DownloaderWindow::kExitFailed;
  voru::MarkStage("window open");
  voru::RunMessageLoop();
  voru::MarkStage("message loop ended");
  return code;
}
