// The organizer panel inside this program, as the panel tests run it (the real main form in a
// program folder of its own, bin\panel_bench: data.dll, res\, data\ written afresh), each figure
// next to a baseline measured in the same run:
//
//   10,000 items / decode     from selecting a category of 10,000 items to all of them shown
//                             and presented, against decoding their 10,000 icons alone
//   longest UI wait           a probe thread posts a timestamped message every 5 ms to a window
//                             of the UI thread; the longest delay between posting and handling,
//                             during that load and during the drop below
//   drop / IconForPath        dropping 1,000 files (WM_DROPFILES on the real window) until the
//                             drop is handled, against IconForPath on the same files alone
//   written / final size      the bytes of every replacement of the list file, seen from outside
//                             the store by watching the data folder, against its final size
//
// Run by hand under Wine in a virtual display (see the README).
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "drop_block.h"
#include "data/config.h"
#include "data/item_lists.h"
#include "data/item_store.h"
#include "panel/categories.h"
#include "panel/main_window.h"
#include "panel/shared_values.h"
#include "runtime/files.h"
#include "runtime/handles.h"
#include "runtime/text.h"
#include "runtime/ui_queue.h"
#include "shell/file_icons.h"
#include "ui/controls/controls_startup.h"
#include "ui/draw/draw.h"
#include "wall_clock.h"

namespace {

using namespace voru;
using namespace voru::bench;
using testing_support::MakeDrop;

constexpr int kBigList = 10000;
constexpr int kDropped = 1000;
constexpr double kBoundSeconds = 300;
constexpr UINT kProbeMessage = WM_APP + 17;

// Handles messages until `done` holds; false when the bound ran out.
bool PumpUntil(const std::function<bool()>& done) {
  return bench::PumpUntil(done, kBoundSeconds);
}

// The probe: a window of the UI thread that takes timestamped messages from a thread posting
// one every 5 ms, and keeps the longest delay it saw.
class Probe {
 public:
  Probe() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Probe::WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VoruBenchProbe";
    RegisterClassExW(&wc);
    window_ = CreateWindowExW(0, L"VoruBenchProbe", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              wc.hInstance, nullptr);
  }
  ~Probe() {
    Stop();
    DestroyWindow(window_);
  }
  void Start() {
    longest = 0;
    running_ = true;
    thread_ = std::thread([this] {
      while (running_) {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        PostMessageW(window_, kProbeMessage, 0, static_cast<LPARAM>(now.QuadPart));
        Sleep(5);
      }
    });
  }
  // Stops posting, handles what was posted, and returns the longest delay in ms.
  double Stop() {
    if (!thread_.joinable()) return longest * 1e3;
    running_ = false;
    thread_.join();
    MSG msg;
    while (PeekMessageW(&msg, window_, kProbeMessage, kProbeMessage, PM_REMOVE))
      DispatchMessageW(&msg);
    return longest * 1e3;
  }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != kProbeMessage) return DefWindowProcW(hwnd, message, wparam, lparam);
    static const double frequency = [] {
      LARGE_INTEGER f;
      QueryPerformanceFrequency(&f);
      return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const double delay = static_cast<double>(now.QuadPart - lparam) / frequency;
    if (delay > longest) longest = delay;
    return 0;
  }

  static inline double longest = 0;  // seconds
  HWND window_ = nullptr;
  std::atomic<bool> running_{false};
  std::thread thread_;
};

// Watches the data folder for replacements of one file and adds up the size of each.
class WriteWatch {
 public:
  WriteWatch(const std::string& folder, const std::wstring& file) : file_(file) {
    folder_.reset(CreateFileW(Widen(folder).c_str(), FILE_LIST_DIRECTORY,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED,
                              nullptr));
    path_ = folder + "\\" + Narrow(file);
    stop_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    thread_ = std::thread([this] { Run(); });
  }
  ~WriteWatch() {
    SetEvent(stop_.get());
    thread_.join();
  }
  bool Works() const { return static_cast<bool>(folder_); }
  uint64_t Bytes() const { return bytes_; }
  int Writes() const { return writes_; }

 private:
  void Run() {
    alignas(DWORD) char buffer[16384];
    UniqueHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    for (;;) {
      OVERLAPPED overlapped{};
      overlapped.hEvent = done.get();
      ResetEvent(done.get());
      if (!ReadDirectoryChangesW(folder_.get(), buffer, sizeof buffer, FALSE,
                                 FILE_NOTIFY_CHANGE_FILE_NAME, nullptr, &overlapped, nullptr))
        return;
      const HANDLE both[] = {done.get(), stop_.get()};
      if (WaitForMultipleObjects(2, both, FALSE, INFINITE) != WAIT_OBJECT_0) {
        CancelIoEx(folder_.get(), &overlapped);
        DWORD ignored;
        GetOverlappedResult(folder_.get(), &overlapped, &ignored, TRUE);
        return;
      }
      DWORD length = 0;
      if (!GetOverlappedResult(folder_.get(), &overlapped, &length, FALSE) || length == 0) continue;
      for (size_t at = 0;;) {
        auto* info = reinterpret_cast<FILE_NOTIFY_INFORMATION*>(buffer + at);
        const std::wstring name(info->FileName, info->FileNameLength / sizeof(wchar_t));
        if (name == file_ &&
            (info->Action == FILE_ACTION_RENAMED_NEW_NAME || info->Action == FILE_ACTION_ADDED)) {
          WIN32_FILE_ATTRIBUTE_DATA data;
          if (GetFileAttributesExW(Widen(path_).c_str(), GetFileExInfoStandard, &data)) {
            bytes_ += (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
            ++writes_;
          }
        }
        if (!info->NextEntryOffset) break;
        at += info->NextEntryOffset;
      }
    }
  }

  std::wstring file_;
  std::string path_;
  UniqueFile folder_;
  UniqueHandle stop_;
  std::atomic<uint64_t> bytes_{0};
  std::atomic<int> writes_{0};
  std::thread thread_;
};

uint64_t FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// 1,000 files of the kinds users drop, in turn: a document, a program, a picture, a folder.
std::vector<std::string> MakeDropFiles(const std::string& folder,
                                       const std::vector<std::vector<std::uint8_t>>& pictures) {
  DeleteFolder(folder);
  CreateFolder(folder);
  std::vector<std::string> paths;
  for (int i = 0; i < kDropped; ++i) {
    const std::string base = folder + "\\文件 " + std::to_string(i + 1);
    switch (i % 4) {
      case 0:
        paths.push_back(base + ".txt");
        WriteWholeFile(paths.back(), "text");
        break;
      case 1:
        paths.push_back(base + ".exe");
        WriteWholeFile(paths.back(), "MZ");
        break;
      case 2: {
        paths.push_back(base + ".png");
        const auto& png = pictures[i];
        WriteWholeFile(paths.back(),
                       std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
        break;
      }
      default:
        paths.push_back(base);
        CreateFolder(paths.back());
        break;
    }
  }
  return paths;
}

int Fail(const char* what) {
  std::printf("failed: %s\n", what);
  if (MainForm().IsLoaded()) MainForm().Destroy();
  return 1;
}

}  // namespace

int main() {
  ComScope com;
  if (!InitUiQueue() || !UiControlsStartup()) return Fail("the toolkit's start");
  LoadSharedValues();
  const std::string data = AnchorPath("data");
  DeleteFolder(data);
  if (!CreateFolder(data)) return Fail("the data folder");
  const std::vector<std::vector<std::uint8_t>> icons = MakeIcons(kBigList);
  {
    StoreHandle header = StoreHandle::Open(data + "\\classification.dat");
    header.AddCategory({"大", 0, {}, "big.dat"});
    header.AddCategory({"空", 0, {}, "empty.dat"});
    header.AddCategory({"投放", 0, {}, "drop.dat"});
    if (!header.Close() || !WriteItemList(data + "\\big.dat", icons))
      return Fail("writing the categories");
  }
  config::SetSelectedCategory(2);
  LoadMainWindow();
  if (!MainForm().IsLoaded() ||
      !PumpUntil([] { return CategoryStrip().Count() == 3 && !ItemsLoading(); }))
    return Fail("the panel's start");

  // 10,000 items: selection to all shown, with the probe running.
  Probe probe;
  probe.Start();
  double start = Now();
  CategoryStrip().Selected(1);
  if (!PumpUntil([] { return !ItemsLoading() && ItemGrid().Count() == kBigList; }))
    return Fail("the 10,000 items to be shown");
  MainHost().PresentAll();
  const double load = Now() - start;
  const double loadWait = probe.Stop();

  start = Now();
  for (const auto& icon : icons)
    if (!LoadImageFromBytes(icon)) return Fail("decoding an icon");
  const double decode = Now() - start;

  // 1,000 files dropped on an empty category.
  const std::vector<std::string> files = MakeDropFiles(AnchorPath("drop_files"), icons);
  for (int i = 0; i < 40; ++i) IconForPath(files[i]);  // the shell's caches, for both sides
  start = Now();
  for (const std::string& f : files) IconForPath(f);
  const double iconsAlone = Now() - start;

  CategoryStrip().Selected(3);
  if (!PumpUntil([] { return !ItemsLoading(); })) return Fail("the empty category");
  const std::string list = data + "\\drop.dat";
  uint64_t written = 0, finalSize = 0;
  int writes = 0;
  double drop = 0, dropWait = 0;
  {
    WriteWatch watch(data, L"drop.dat");
    if (!watch.Works()) return Fail("watching the data folder");
    probe.Start();
    start = Now();
    SendMessageW(MainForm().Hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(files)), 0);
    drop = Now() - start;
    dropWait = probe.Stop();
    finalSize = FileSize(list);
    // The last replacement's notice may still be on its way.
    const double until = Now() + 10;
    while (watch.Bytes() < finalSize && Now() < until) Sleep(10);
    written = watch.Bytes();
    writes = watch.Writes();
  }
  const int stored = OpenItemList(3).Count();
  const int shown = ItemGrid().Count();
  MainForm().Destroy();
  PumpUntil([] { return !ItemsLoading(); });
  ReleaseSharedValues();

  std::printf("a category of %d items\n", kBigList);
  std::printf("  selection to all shown %9.1f ms\n", load * 1e3);
  std::printf("  decoding the icons     %9.1f ms\n", decode * 1e3);
  std::printf("  shown / decode = %.3f (target <= 1.3)\n", load / decode);
  std::printf("  longest UI wait during the load %.1f ms (target <= 50)\n", loadWait);
  std::printf("dropping %d files (%d stored, %d shown)\n", kDropped, stored, shown);
  std::printf("  the drop               %9.1f ms\n", drop * 1e3);
  std::printf("  IconForPath alone      %9.1f ms\n", iconsAlone * 1e3);
  std::printf("  drop / IconForPath = %.3f (target <= 1.3)\n", drop / iconsAlone);
  std::printf("  longest UI wait during the drop %.1f ms\n", dropWait);
  std::printf("  list written %llu bytes in %d replacements, final size %llu bytes\n",
              static_cast<unsigned long long>(written), writes,
              static_cast<unsigned long long>(finalSize));
  std::printf("  written / final size = %.3f (target <= 3)\n",
              finalSize ? static_cast<double>(written) / static_cast<double>(finalSize) : 0.0);
  return 0;
}
