// The web frame and the downloader against the least the same work can cost, in one run, in a
// program folder of the benchmark's own (bin\web_bench: res\, and data.dll, WebBrowser.exe,
// download.exe and the web frame tests' stand-in helper stripped of their debug information, as
// a user's copies are; data\ written afresh):
//
//   adopt / start window    from selecting a web category on the real panel to the helper's
//                           window adopted by the frame, against starting a trivial window
//                           program (the stand-in) and waiting for its window (target <= 3x)
//   download.exe / fetch    download.exe fetching 64 MiB from the loopback server (a program:
//                           the unsigned test installer padded to that size, vouched for by its
//                           hash) until the process ends after running it, against
//                           StartDownload of the same answer alone
//   transfer / fetch        the transfer as download.exe runs it, from its start to the file
//                           checked (its stage marks "transfer started" and "checked"), against
//                           the same StartDownload alone (target <= 1.1x: the process's start
//                           and its window, which the transfer overlaps, are left out)
//
// Then the stages download.exe marks, as medians from its process's creation.
// Each figure is the median of several turns taken alternately. Run by hand under Wine in a
// virtual display (see the README).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "data/config.h"
#include "data/item_store.h"
#include "download_and_wait.h"
#include "online/download.h"
#include "online/verify.h"
#include "panel/main_window.h"
#include "panel/shared_values.h"
#include "panel/web_frame.h"
#include "runtime/files.h"
#include "runtime/handles.h"
#include "runtime/system.h"
#include "runtime/text.h"
#include "runtime/ui_queue.h"
#include "test_server.h"
#include "ui/controls/controls_startup.h"
#include "wall_clock.h"

namespace {

using namespace voru;
using bench::DownloadAndWait;
using bench::Median;
using bench::Now;
using testing_support::Route;
using testing_support::TestServer;

constexpr int kTurns = 11;  // the fetch varies by a tenth from turn to turn: the median of many
constexpr double kBoundSeconds = 120;
constexpr size_t kDownloadBytes = size_t{64} << 20;

// Handles messages until `done` holds; false when the bound ran out.
bool PumpUntil(const std::function<bool()>& done) {
  return bench::PumpUntil(done, kBoundSeconds);
}

int Fail(const char* what) {
  std::printf("failed: %s\n", what);
  return 1;
}

struct Search {
  DWORD process;
  HWND found;
};

BOOL CALLBACK FindWindowOf(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != search->process || !IsWindowVisible(window)) return TRUE;
  search->found = window;
  return FALSE;
}

// The baseline of the frame: the stand-in started by its full path, until its window shows.
double StartTrivialWindowProgram(HWND frame) {
  const double start = Now();
  const StartedProcess started =
      StartProcess(ProgramFolder() + "\\web_standin.exe",
                   "page\\" + std::to_string(reinterpret_cast<std::uintptr_t>(frame)));
  Search search{started.id, nullptr};
  const bool shown = started && PumpUntil([&] {
                       EnumWindows(&FindWindowOf, reinterpret_cast<LPARAM>(&search));
                       return search.found != nullptr;
                     });
  const double took = Now() - start;
  if (started) {
    TerminateProcess(started.process.get(), 0);
    WaitForSingleObject(started.process.get(), 10000);
  }
  return shown ? took : -1;
}

// Selects the web category (the second) and waits until the frame adopted its helper's window;
// then goes back to the list category, which ends the helper.
double SelectWebCategory() {
  const double start = Now();
  CategoryStrip().Selected(2);
  const bool adopted =
      PumpUntil([] { return TheWebFrame().CurrentState() == WebFrame::State::kShowing; });
  const double took = Now() - start;
  CategoryStrip().Selected(1);
  PumpUntil([] { return !WebFrameLoaded(); });
  return adopted ? took : -1;
}

// The milliseconds of the stage `name` in a stage log; negative when it is not there.
double StageAt(const std::string& log, const std::string& name) {
  const std::string key = name + "\t";
  for (size_t at = 0; at < log.size();) {
    const size_t end = std::min(log.find('\n', at), log.size());
    if (log.compare(at, key.size(), key) == 0)
      return std::atof(log.substr(at + key.size(), end - at - key.size()).c_str());
    at = end + 1;
  }
  return -1;
}

// download.exe started as the organizer starts it, until the process ends (code 0: it ran the
// file it fetched). The stages it marks on the way are added to `stages`, with the time from
// the start of the process (this program's CreateProcess) to its creation; `transfer` gets the
// seconds from its transfer's start to the file checked (negative when a mark is missing).
double RunDownloader(const std::string& address, bench::Stages& stages, double& transfer) {
  transfer = -1;
  const std::string log = AnchorPath("temp\\web_bench\\download_stages.log");
  DeleteFileW(Widen(log).c_str());
  SetEnvironmentVariableW(L"VORU_STAGE_LOG", Widen(log).c_str());
  const double start = Now();
  const StartedProcess run =
      StartProcess(ProgramFolder() + "\\download.exe", QuoteArgument(address) + " bench");
  SetEnvironmentVariableW(L"VORU_STAGE_LOG", nullptr);
  if (!run || WaitForSingleObject(run.process.get(), static_cast<DWORD>(kBoundSeconds * 1000)) !=
                  WAIT_OBJECT_0)
    return -1;
  const double took = Now() - start;
  DWORD code = 1;
  GetExitCodeProcess(run.process.get(), &code);
  FILETIME created, exited, kernel, user;
  std::string text;
  if (code == 0 && ReadWholeFile(log, &text)) {
    if (GetProcessTimes(run.process.get(), &created, &exited, &kernel, &user)) {
      const auto value = [](const FILETIME& t) {
        return static_cast<double>((std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime);
      };
      // The creation against the wall clock of this program: Now() is the system time too.
      text += "process ended\t" + std::to_string((value(exited) - value(created)) / 1e4) + "\n";
    }
    stages.Add(text);
    const double started = StageAt(text, "transfer started"), checked = StageAt(text, "checked");
    if (started >= 0 && checked >= started) transfer = (checked - started) / 1e3;
  }
  return code == 0 ? took : -1;
}

}  // namespace

int main() {
  ComScope com;
  if (!InitUiQueue() || !UiControlsStartup()) return Fail("the toolkit's start");
  LoadSharedValues();
  const std::string data = AnchorPath("data");
  DeleteFolder(data);
  if (!CreateFolder(data)) return Fail("the data folder");
  {
    StoreHandle header = StoreHandle::Open(data + "\\classification.dat");
    header.AddCategory({"常用", 0, {}, "list.dat"});
    header.AddCategory({"网页", 1, {}, "http://127.0.0.1:9/page"});
    if (!header.Close()) return Fail("writing the categories");
  }
  config::SetSelectedCategory(1);
  LoadMainWindow();
  if (!MainForm().IsLoaded() || !PumpUntil([] { return CategoryStrip().Count() == 2; }))
    return Fail("the panel's start");

  std::vector<double> adopt, trivial;
  for (int turn = 0; turn < kTurns; ++turn) {
    const double a = SelectWebCategory(), t = StartTrivialWindowProgram(MainForm().Hwnd());
    if (a < 0) return Fail("the helper's window to be adopted");
    if (t < 0) return Fail("the trivial program's window");
    adopt.push_back(a);
    trivial.push_back(t);
  }
  MainForm().Destroy();
  PumpUntil([] { return !WebFrameLoaded(); });
  ReleaseSharedValues();

  // A real program of 64 MiB: the test installer with the rest as trailing bytes.
  std::string program;
  if (!ReadWholeFile(AnchorPath("test_installer.exe"), &program))
    return Fail("reading test_installer.exe");
  program.resize(kDownloadBytes, '\x5A');
  TestServer server;
  server.Serve("/big/setup.exe", Route{.body = program});
  const std::string address = server.Url("/big/setup.exe") + "#sha256=" + Sha256OfText(program);
  const std::string alone = "temp\\web_bench\\alone.exe";
  CreateFolder(AnchorPath("temp\\web_bench"));
  std::vector<double> ours, fetch, transfers;
  bench::Stages stages;
  for (int turn = 0; turn < kTurns; ++turn) {
    DeleteFolder(AnchorPath("temp\\downloads"));
    double start = Now();
    if (DownloadAndWait(server.Url("/big/setup.exe"), alone) != kDownloadDone)
      return Fail("StartDownload alone");
    fetch.push_back(Now() - start);
    double transfer = -1;
    const double o = RunDownloader(address, stages, transfer);
    if (o < 0) return Fail("download.exe to fetch, run and end with code 0");
    if (transfer < 0) return Fail("download.exe's marks of its transfer");
    ours.push_back(o);
    transfers.push_back(transfer);
  }
  DeleteFolder(AnchorPath("temp\\web_bench"));
  DeleteFolder(AnchorPath("temp\\downloads"));

  std::printf("the web frame (median of %d)\n", kTurns);
  std::printf("  selection to adopted   %9.1f ms\n", Median(adopt) * 1e3);
  std::printf("  trivial window program %9.1f ms\n", Median(trivial) * 1e3);
  std::printf("  adopt / start window = %.2f (target <= 3)\n", Median(adopt) / Median(trivial));
  std::printf("download.exe, 64 MiB from the loopback server (median of %d)\n", kTurns);
  std::printf("  download.exe to its end %8.1f ms\n", Median(ours) * 1e3);
  std::printf("  StartDownload alone     %8.1f ms\n", Median(fetch) * 1e3);
  std::printf("  download.exe / fetch = %.2f (the whole process)\n", Median(ours) / Median(fetch));
  std::printf("  its transfer to checked %8.1f ms\n", Median(transfers) * 1e3);
  std::printf("  transfer / fetch = %.2f (target <= 1.1)\n", Median(transfers) / Median(fetch));
  std::printf("download.exe's stages, median ms from the process's creation\n");
  stages.Print();
  return 0;
}
