// The resource soak: opens and closes every window of the program over the real panel, N times
// each (default 1,000), and compares what the process holds before and after: GDI and USER
// objects, private bytes and handles (resource_counts.h says how each is counted, also under
// Wine). Every window first runs a few warm-up cycles, so that what an opening loads once per
// run (skins, caches, a worker pool) is counted in both figures.
//
//   resource_soak.exe [N] [NAME...]   NAME picks rows by name (default: all)
//
// It runs in its own program folder (bin\soak: data.dll, res\, WebBrowser.exe, data\ written
// afresh), prints one row per window and exits non-zero when any count grew: GDI objects,
// windows by even one, handles, heap bytes and private bytes by more than the allowances below.
// A first row, "WinINet alone", measures what Wine's WinINet keeps per request without any
// window; the rows of windows that make requests are allowed that much per request.
//
// The update and skin windows talk to a real HTTP server on 127.0.0.1 that announces a newer
// version with its notes and serves a catalogue of twelve thumbnails, so that every opening
// shows the notes and the button, or fills the list with pictures. The server runs in a second
// process (this program with --serve), so that its own sockets, threads and records are not
// counted with the windows'.
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/item_lists.h"
#include "data/item_store.h"
#include "dialogs/about_window.h"
#include "dialogs/category_window.h"
#include "dialogs/details_window.h"
#include "dialogs/settings_window.h"
#include "online/internet_handle.h"
#include "online/skin_window.h"
#include "online/update_window.h"
#include "panel/categories.h"
#include "panel/item_commands.h"
#include "panel/main_window.h"
#include "panel/organizer.h"
#include "panel/shared_values.h"
#include "panel/web_frame.h"
#include "archive_fixtures.h"
#include "pump_until.h"
#include "resource_counts.h"
#include "runtime/convert.h"
#include "runtime/ini.h"
#include "runtime/text.h"
#include "test_server.h"
#include "runtime/files.h"
#include "runtime/handles.h"
#include "runtime/ui_queue.h"
#include "ui/controls/controls_startup.h"
#include "ui/controls/message_box.h"
#include "ui/core/tooltip.h"

using namespace voru;
using soak::CountResources;
using soak::ResourceCounts;
using testing_support::PumpPending;
using testing_support::PumpUntil;
using testing_support::Route;

namespace {

constexpr int kWarmUp = 5;
// Private bytes may move by heap fragmentation and the allocator's own caches; a leak of even
// 256 bytes per cycle over 1,000 cycles exceeds this.
constexpr int64_t kPrivateAllowance = 256 * 1024;
// The system may make a handle or two once, when a window's work first needs it (a thread of
// WinINet's or of the worker pool); a leak grows with the cycles.
constexpr int64_t kHandleAllowance = 2;
// The bytes in use in the heaps: a fixed 64 KiB for caches that settle, and 16 bytes a cycle
// (a leak of one small block per opening exceeds it), beside what the baseline allows a
// window's requests.
constexpr int64_t kHeapAllowance = 64 * 1024;
constexpr int64_t kHeapPerCycle = 16;

bool failed = false;    // a window did not do its part: the cycles stop
bool grewAny = false;   // a count grew
int webPagesShown = 0;  // web frame cycles whose helper's window was adopted
// The web frame's wait for its helper's window, longer than the program's own: the soak starts
// a thousand helpers, on a machine that other work may load.
constexpr int kWebWaitMs = 30000;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::printf("soak: %s\n", what);
  failed = true;
}

void Wait(const std::function<bool()>& done, const char* what,
          int limitMs = testing_support::kPumpBoundMs) {
  const auto waited = PumpUntil(done, what, limitMs);
  if (!waited) {
    std::printf("soak: %s\n", waited.message());
    failed = true;
  }
}

// A thread timer that calls `step` until it returns true; the modal windows' own loops run it.
class Stepper {
 public:
  explicit Stepper(std::function<bool()> step) {
    current_ = std::move(step);
    timer_ = SetTimer(nullptr, 0, 1, [](HWND, UINT, UINT_PTR id, DWORD) {
      if (current_ && current_()) {
        KillTimer(nullptr, id);
        current_ = nullptr;
      }
    });
  }
  ~Stepper() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }

 private:
  static inline std::function<bool()> current_;
  UINT_PTR timer_ = 0;
};

constexpr char kPortFile[] = "temp\\soak-server-port.txt";

// The --serve side: the answers, its port in kPortFile, then it serves until its parent ends.
int Serve(DWORD parent) {
  const UniqueHandle parentProcess(OpenProcess(SYNCHRONIZE, FALSE, parent));
  if (!parentProcess) return 1;
  testing_support::TestServer server;
  server.Serve("/Updata%2Ftime.txt", Route{.body = "2099-01-01"});
  server.Serve("/Updata%2FUpdata.txt", Route{.body = "1. 新的分类图标\r\n2. 修正了若干问题"});
  std::vector<testing_support::ZipEntry> entries;
  for (int n = 1; n <= 12; ++n)
    entries.push_back({std::to_string(n) + ".jpg", testing_support::MakeJpeg(118, 70, n)});
  const std::string zip = AnchorPath("temp\\soak-catalogue.zip");
  std::string bytes;
  if (!testing_support::WriteZip(zip, entries) || !ReadWholeFile(zip, &bytes)) return 1;
  server.Serve("/Skindata%2Fthumbnail.zip", Route{.body = bytes});
  server.Serve("/Skindata%2Ftime.txt", Route{.body = "2024-05-01 10:30"});
  if (!WriteWholeFile(AnchorPath(kPortFile), std::to_string(server.port()))) return 1;
  WaitForSingleObject(parentProcess.get(), INFINITE);
  return 0;
}

// Starts the --serve side and points the storage server at it; the process handle comes back.
UniqueHandle StartServer() {
  DeleteFileAt(kPortFile);
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring line =
      L"\"" + std::wstring(self) + L"\" --serve " + std::to_wstring(GetCurrentProcessId());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(self, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &started)) {
    Check(false, "the server process did not start");
    return {};
  }
  CloseHandle(started.hThread);
  UniqueHandle process(started.hProcess);
  std::string port;
  Wait([&] { return ReadWholeFile(AnchorPath(kPortFile), &port) && !port.empty(); },
       "the server's port");
  Check(IniWrite(config::kConfigFile, "Online", "StorageServer", "http://127.0.0.1:" + port),
        "the storage server could not be set");
  return process;
}

void WriteData() {
  DeleteFolder(AnchorPath("data"));
  CreateFolder(AnchorPath("data"));
  StoreHandle header = StoreHandle::Open(kHeaderStore);
  header.AddCategory({"常用", 0, {}, "c1.dat"});
  header.AddCategory({"网页", 1, {}, "http://127.0.0.1:1/"});
  Check(header.Close(), "the header store could not be written");
  StoreHandle list = StoreHandle::Open("data\\c1.dat");
  for (const char* name : {"甲", "乙", "丙"})
    list.AddItem({name, {}, std::string("C:\\items\\") + name + ".exe", 2, "-a", "", "", "备注"});
  Check(list.Close(), "the list store could not be written");
  config::SetSelectedCategory(1);
}

void OpenMainWindow() {
  LoadMainWindow();
  Wait([] { return CategoryStrip().Count() == 2 && ItemGrid().Count() == 3 && !ItemsLoading(); },
       "the panel to show its items");
  // The windows above the panel borrow the main window of the moment, as the program's wiring
  // lends it at every start.
  SetUpdateWindowSetup({.mainWindow = MainForm().Hwnd(), .releaseDate = TextToDate("2015-07-20")});
  TheSkinWindow().SetSetup(
      {.mainWindow = MainForm().Hwnd(), .replaceMainBackground = &ReplaceBackgroundImage});
}

void CloseMainWindow() {
  MainForm().Destroy();
  PumpPending();
}

struct Row {
  const char* name;
  std::function<void()> cycle;  // one opening and closing
  int requests = 0;             // HTTP requests each cycle makes
};

// The baseline of the rows that make requests: one bare WinINet request to the same server and
// nothing else. Wine's WinINet keeps some bytes for every request it has made (about 150, kept
// for the process's lifetime); a window's requests are allowed what this row measures for them.
void BareRequest() {
  const std::string base = IniRead(config::kConfigFile, "Online", "StorageServer", "");
  const auto port = static_cast<INTERNET_PORT>(std::atoi(base.substr(base.rfind(':') + 1).c_str()));
  const UniqueInternet session(
      InternetOpenA("soak", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  const UniqueInternet connection(
      InternetConnectA(session.get(), "127.0.0.1", port, "", "", INTERNET_SERVICE_HTTP, 0, 0));
  const UniqueInternet request(
      HttpOpenRequestA(connection.get(), "GET", "/Updata%2Ftime.txt", "HTTP/1.1", nullptr, nullptr,
                       INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0));
  Check(request && HttpSendRequestA(request.get(), nullptr, 0, nullptr, 0),
        "the bare request was not answered");
  char buffer[256];
  DWORD read = 0;
  while (InternetReadFile(request.get(), buffer, sizeof buffer, &read) && read > 0) {
  }
}

std::vector<Row> Rows() {
  return {
      {"main window", [] { CloseMainWindow(), OpenMainWindow(); }},
      {"category window",
       [] {
         OpenCategoryWindow(CategoryWindow::Mode::kEdit);
         PumpPending();
         CloseCategoryWindow();
         PumpPending();
       }},
      {"details window",
       [] {
         ItemGrid().Selected(1);
         TheDetailsWindow().Open();
         PumpPending();
         TheDetailsWindow().Close();
         PumpPending();
       }},
      {"settings window",
       [] {
         Stepper closer([] {
           if (!TheSettingsWindow().form().IsLoaded()) return false;
           TheSettingsWindow().Close();
           return true;
         });
         TheSettingsWindow().Open();  // modal: returns once closed
         PumpPending();
       }},
      {"About window",
       [] {
         Stepper closer([] {
           if (!TheAboutWindow().form().IsLoaded()) return false;
           TheAboutWindow().Close();
           return true;
         });
         OpenAboutWindow();  // modal
         PumpPending();
       }},
      {"update window",
       [] {
         voru::UpdateWindow& w = TheUpdateWindow();
         Check(w.Open(true, false), "the update window did not open");
         Wait([&] { return w.updateButton().IsCreated(); }, "the newer version's notes");
         w.Close();
         PumpPending();
       },
       2},  // the published date and the notes
      {"skin window",
       [] {
         SkinWindow& w = TheSkinWindow();
         Check(w.Open(false), "the skin window did not open");
         Wait([&] { return w.CatalogueShown(); }, "the skin catalogue");
         Check(w.list().Count() == 12, "the skin catalogue's twelve thumbnails");
         w.Close();
         PumpPending();
       },
       1},  // the catalogue's date (the catalogue itself comes from its cache)
      {"main menu",
       [] {
         ShowMainMenu();
         Check(MainMenu().IsOpen(), "the main menu did not open");
         MainMenu().Close();
         PumpPending();
       }},
      {"item menu",
       [] {
         const UiRect cell = ItemGrid().CellRect(1);
         const UiRect& grid = ItemGrid().HostBounds();
         const LPARAM at =
             MAKELPARAM(grid.x + cell.x + cell.width / 2, grid.y + cell.y + cell.height / 2);
         SendMessageW(MainForm().Hwnd(), WM_MOUSEMOVE, 0, at);
         SendMessageW(MainForm().Hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, at);
         SendMessageW(MainForm().Hwnd(), WM_RBUTTONUP, 0, at);
         Check(ItemMenu().IsOpen(), "the item menu did not open");
         ItemMenu().Close();
         PumpPending();
       }},
      {"message box",
       [] {
         const int result = ShowMessageBox(
             MainForm().Hwnd(), "资源测试的消息", "岚舟桌面", kBoxIconInformation, kBoxButtonsOk,
             nullptr, nullptr, [](HWND box) { PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0); });
         Check(result == kBoxResultCancel, "the message box did not end by Escape");
         PumpPending();
       }},
      {"tooltip",
       [] {
         ShowTooltip(MainForm().Hwnd(), "提示文字", TextStyle{});
         // Its delay and fade-in stepped here: the window is made at the first tick.
         for (int tick = 0; tick < 64 && TooltipAlpha() < 255; ++tick) TooltipTick();
         Check(TooltipWindow() != nullptr && TooltipAlpha() == 255, "the tooltip did not show");
         HideTooltip();
         PumpPending();
       }},
      {"web frame",
       [] {
         // A loaded machine may start the helper slower than the frame waits: a frame that gave
         // up has still started and ended its helper, and counts as a cycle.
         OpenWebFrame(2);
         Wait([] { return TheWebFrame().CurrentState() != WebFrame::State::kWaiting; },
              "the web page's window to be adopted", 2 * kWebWaitMs);
         if (TheWebFrame().CurrentState() == WebFrame::State::kShowing) ++webPagesShown;
         CloseWebFrame();
         PumpPending();
       }},
  };
}

double MiB(int64_t bytes) {
  return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  ComScope com;
  InitUiQueue();
  UiControlsStartup();
  if (argc == 3 && std::string(argv[1]) == "--serve")
    return Serve(static_cast<DWORD>(std::atol(argv[2])));
  const int cycles = argc > 1 ? std::atoi(argv[1]) : 1000;
  if (cycles <= 0) {
    std::printf("usage: resource_soak.exe [N] [NAME...]\n");
    return 2;
  }
  std::vector<std::string> picked(argv + std::min(argc, 2), argv + argc);
  WriteData();
  CreateFolder(AnchorPath("temp"));
  UniqueHandle server = StartServer();
  LoadSharedValues();
  TheWebFrame().SetWaitBound(kWebWaitMs);
  OpenMainWindow();
  // Any message box a window shows on its own (a failed check, a failed download) is
  // answered at once.
  const auto answer = [](HWND box) { PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0); };
  TheUpdateWindow().SetMessageObserver(answer);
  TheSkinWindow().SetMessageObserver(answer);

  const ResourceCounts how = CountResources();
  std::printf(
      "counted: GDI objects by %s; USER objects by %s; private bytes by %s; handles by "
      "%s\n",
      how.gdi.source.c_str(), how.user.source.c_str(), how.privateBytes.source.c_str(),
      how.handles.source.c_str());
  std::printf("%-16s %6s %15s %15s %15s %21s %21s %9s %8s\n", "window", "cycles",
              "GDI before/after", "USER before/after", "handles", "private MiB", "heap KiB",
              "heap/cyc", "seconds");
  // The baseline first: what WinINet itself keeps per request.
  const Row baseline{"WinINet alone", &BareRequest, 1};
  double perRequest = 0;
  std::vector<Row> rows = {baseline};
  for (Row& row : Rows())
    if (picked.empty() || std::find(picked.begin(), picked.end(), row.name) != picked.end())
      rows.push_back(std::move(row));
  for (const Row& row : rows) {
    for (int i = 0; i < kWarmUp && !failed; ++i) row.cycle();
    PumpPending();
    const ResourceCounts before = CountResources();
    const ULONGLONG start = GetTickCount64();
    for (int i = 0; i < cycles && !failed; ++i) row.cycle();
    PumpPending();
    const ResourceCounts after = CountResources();
    const double seconds = static_cast<double>(GetTickCount64() - start) / 1000.0;
    const double heapPerCycle = static_cast<double>(after.heapBytes - before.heapBytes) / cycles;
    bool grew = false;
    if (&row == &rows.front()) {
      perRequest = std::max(0.0, heapPerCycle);
    } else {
      // What the requests may keep, by the baseline, with a quarter more for its noise.
      const double requests = 1.25 * perRequest * row.requests * cycles;
      grew =
          after.gdi.value > before.gdi.value || after.user.value > before.user.value ||
          after.handles.value > before.handles.value + kHandleAllowance ||
          after.privateBytes.value > before.privateBytes.value + kPrivateAllowance + requests ||
          after.heapBytes > before.heapBytes + kHeapAllowance + kHeapPerCycle * cycles + requests;
    }
    std::printf(
        "%-16s %6d %7lld/%-7lld %7lld/%-7lld %7lld/%-7lld %10.2f/%-10.2f %10.1f/%-10.1f %9.1f "
        "%8.1f%s\n",
        row.name, cycles, static_cast<long long>(before.gdi.value),
        static_cast<long long>(after.gdi.value), static_cast<long long>(before.user.value),
        static_cast<long long>(after.user.value), static_cast<long long>(before.handles.value),
        static_cast<long long>(after.handles.value), MiB(before.privateBytes.value),
        MiB(after.privateBytes.value), before.heapBytes / 1024.0, after.heapBytes / 1024.0,
        heapPerCycle, seconds, grew ? "  GREW" : "");
    if (std::string(row.name) == "web frame")
      std::printf("%-16s the page's window adopted in %d of %d cycles (with the warm-up)\n", "",
                  webPagesShown, cycles + kWarmUp);
    std::fflush(stdout);
    if (grew) grewAny = true;
  }
  CloseMainWindow();
  ReleaseSharedValues();
  if (server) {
    TerminateProcess(server.get(), 0);  // it would end with this process anyway
    WaitForSingleObject(server.get(), 5000);
  }
  std::printf(failed ? "soak: FAILED\n" : grewAny ? "soak: GREW\n" : "soak: no growth\n");
  return failed || grewAny ? 1 : 0;
}
