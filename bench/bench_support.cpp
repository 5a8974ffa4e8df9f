/*
 * Gathers the shared measuring work: taking medians over runs, keeping this thread's messages
 * moving, building test icons and lists, and running a program as a child process.
 * StartWithReadyEvent returns the handles and start time that WaitReady and CloseProcess then work
 * from. The event's name reaches the child through this process's own environment, which is
 * changed only around the launch. Failures come back as false, a negative number or an empty
 * handle, so callers must check before using a figure.
 */
#include "bench_support.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "data/item_store.h"
#include "ui/draw/draw.h"
#include "wall_clock.h"

namespace voru::bench {

// Takes its own copy because it sorts: {4, 1, 3, 2} becomes {1, 2, 3, 4} and gives (2 + 3) / 2 =
// 2.5. No values give 0.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void Stages::Add(const std::string& log) {
  std::istringstream lines(log);
  std::map<std::string, bool> seen;
  for (std::string line; std::getline(lines, line);) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string name = line.substr(0, tab);
    if (seen[name]) continue;
    seen[name] = true;
    // Must come before times[name], which creates the entry. A stage first reached in a later run
    // goes to the end of the order.
    if (!times.count(name)) order.push_back(name);
    times[name].push_back(std::atof(line.c_str() + tab + 1));
  }
}

void Stages::Print() const {
  for (const std::string& name : order) {
    const std::vector<double>& t = times.at(name);
    std::printf("  %-34s %8.1f (%zu runs)\n", name.c_str(), Median(t), t.size());
  }
}

bool PumpUntil(const std::function<bool()>& done, double boundSeconds) {
  const double start = Now();
  MSG msg;
  while (!done()) {
    if (Now() - start > boundSeconds) return false;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    } else {
      // The 1 ms limit lets `done` be asked again even when no message arrives.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
  }
  return true;
}

std::vector<std::vector<std::uint8_t>> MakeIcons(int count) {
  std::vector<std::vector<std::uint8_t>> icons;
  icons.reserve(count);
  for (int i = 0; i < count; ++i) {
    UiImage image = NewBitmap(48, 48);
    auto* bitmap = static_cast<Gdiplus::GpBitmap*>(image.get());
    // The multiplier is odd, so the low 24 bits differ for every i below 2^24; i = 1 gives
    // 0xFF3779B1.
    const Argb colour = 0xFF000000u | ((static_cast<Argb>(i) * 2654435761u) & 0x00FFFFFFu);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x)
        Gdiplus::DllExports::GdipBitmapSetPixel(bitmap, x, y,
                                                (x + y) % 48 == i % 48 ? 0xFFFFFFFF : colour);
    icons.push_back(EncodePng(image.get()));
  }
  return icons;
}

bool WriteItemList(const std::string& listPath,
                   const std::vector<std::vector<std::uint8_t>>& icons) {
  StoreHandle list = StoreHandle::Open(listPath);
  if (!list) return false;
  for (size_t i = 0; i < icons.size(); ++i) {
    const std::string name = "项目 " + std::to_string(i + 1);
    if (list.AddItem({name, IconBytes(icons[i].begin(), icons[i].end()),
                      "C:\\items\\" + name + ".exe", 2}) == 0)
      return false;
  }
  return list.Close();
}

ReadyProcess StartWithReadyEvent(const std::wstring& commandLine, const std::wstring& folder) {
  static int serial = 0;
  const std::wstring name = L"VoruBenchReady_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                            std::to_wstring(++serial);
  ReadyProcess p;
  // Manual reset: the event stays set, so a child that is ready before WaitReady is called still
  // counts.
  p.ready.reset(CreateEventW(nullptr, TRUE, FALSE, name.c_str()));
  SetEnvironmentVariableW(L"VORU_READY_EVENT", name.c_str());
  // CreateProcessW may write into the command line, so it gets a writable copy.
  std::wstring line = commandLine;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  p.started = Now();
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si,
                     &pi)) {
    CloseHandle(pi.hThread);
    p.process.reset(pi.hProcess);
  }
  // The child already has its copy of the environment; clearing the name keeps later children from
  // inheriting it.
  SetEnvironmentVariableW(L"VORU_READY_EVENT", nullptr);
  return p;
}

double WaitReady(const ReadyProcess& p, DWORD timeoutMs) {
  if (!p.process || !p.ready) return -1;
  // The event comes first because the lowest signalled index wins: a child that got ready and then
  // ended still counts as ready.
  const HANDLE both[] = {p.ready.get(), p.process.get()};
  if (WaitForMultipleObjects(2, both, FALSE, timeoutMs) != WAIT_OBJECT_0) return -1;
  return Now() - p.started;
}

double PrivateMegabytes(HANDLE process) {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                            sizeof counters))
    return -1;
  // Windows documents PagefileUsage as the same figure (the commit charge); Wine fills only
  // PagefileUsage, with the process's private anonymous memory.
  const SIZE_T bytes = counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
  return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

namespace {

BOOL CALLBACK CloseIfOf(HWND window, LPARAM processId) {
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // Posted, not sent, so a hung window cannot block this thread.
  if (owner == static_cast<DWORD>(processId)) PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

}  // namespace

void CloseProcess(const ReadyProcess& p) {
  if (!p.process) return;
  EnumWindows(&CloseIfOf, static_cast<LPARAM>(GetProcessId(p.process.get())));
  if (WaitForSingleObject(p.process.get(), 30000) != WAIT_OBJECT_0) {
    TerminateProcess(p.process.get(), 1);
    // TerminateProcess returns before the process is gone, hence a second wait.
    WaitForSingleObject(p.process.get(), 30000);
  }
}

}  // namespace voru::bench
