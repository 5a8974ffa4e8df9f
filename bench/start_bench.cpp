// The panel's start and memory, with the real voru.exe as a process, against the smallest
// layered-window program (layered_baseline.exe) measured in the same run:
//
//   start / baseline    from the process's creation to its first full paint (the named event of
//                       VORU_READY_EVENT), median of several runs each, taken in turns; voru.exe
//                       shows 20 categories with 200 items in the selected one
//   stages              for voru.exe, the median time of each stage of its start (the marks it
//                       writes to the file named by VORU_STAGE_LOG), from the process's creation
//   memory              private bytes once the panel shows 1,000 items, and once it shows an
//                       empty category: both, their difference, and the baseline's figure
//
// voru.exe runs in a program folder of the benchmark's own (bin\start_bench: voru.exe, data.dll
// and the baseline stripped of their debug information as a user's copies are, and res\, all
// put there by the build; data\ written afresh on every run of the benchmark), with the desktop
// and application-data folders redirected into it. Run by hand under Wine (see the README).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support.h"
#include "data/item_store.h"
#include "runtime/files.h"
#include "runtime/ini.h"
#include "runtime/text.h"
#include "ui/draw/startup.h"

namespace {

using namespace voru;
using namespace voru::bench;

constexpr int kRuns = 7;
constexpr int kMemoryRuns = 3;
constexpr int kCategories = 20;
constexpr DWORD kBound = 120000;  // ms for one start

// The categories: 1 holds 200 items (the start), 2 holds 1,000 (memory), the rest are empty.
bool WriteData(const std::string& folder) {
  const std::string data = folder + "\\data";
  DeleteFolder(data);
  if (!CreateFolder(data)) return false;
  const std::vector<std::vector<std::uint8_t>> icons = MakeIcons(1000);
  {
    StoreHandle header = StoreHandle::Open(data + "\\classification.dat");
    for (int c = 1; c <= kCategories; ++c)
      if (header.AddCategory(
              {"分类 " + std::to_string(c), 0, {}, "list" + std::to_string(c) + ".dat"}) != c)
        return false;
    if (!header.Close()) return false;
  }
  return WriteItemList(data + "\\list1.dat", {icons.begin(), icons.begin() + 200}) &&
         WriteItemList(data + "\\list2.dat", icons);
}

struct Figures {
  double seconds = -1;
  double megabytes = -1;
};

// One start: to the ready event, the memory then, and the end. With `stages`, the start's
// stage log is added to them.
Figures RunOnce(const std::wstring& commandLine, const std::string& folder,
                Stages* stages = nullptr) {
  const std::string log = folder + "\\stages.log";
  DeleteFileW(Widen(log).c_str());
  if (stages) SetEnvironmentVariableW(L"VORU_STAGE_LOG", Widen(log).c_str());
  ReadyProcess p = StartWithReadyEvent(commandLine, Widen(folder));
  SetEnvironmentVariableW(L"VORU_STAGE_LOG", nullptr);
  Figures f;
  f.seconds = WaitReady(p, kBound);
  if (f.seconds >= 0) {
    WaitForInputIdle(p.process.get(), 10000);
    f.megabytes = PrivateMegabytes(p.process.get());
  }
  CloseProcess(p);
  std::string text;
  if (stages && f.seconds >= 0 && ReadWholeFile(log, &text)) stages->Add(text);
  return f;
}

}  // namespace

int main() {
  if (!UiStartup()) return 1;
  const std::string folder = ProgramFolder() + "\\start_bench";
  if (!FileExists(folder + "\\voru.exe") || !FileExists(folder + "\\layered_baseline.exe") ||
      !FileExists(folder + "\\res\\bkg.jpg") || !WriteData(folder)) {
    std::printf("cannot lay out the program folder %s\n", folder.c_str());
    return 1;
  }
  CreateFolder(folder + "\\desktop");
  CreateFolder(folder + "\\appdata");
  SetEnvironmentVariableW(L"VORU_TEST_DESKTOP", Widen(folder + "\\desktop").c_str());
  SetEnvironmentVariableW(L"VORU_TEST_APPDATA", Widen(folder + "\\appdata").c_str());
  const std::string config = folder + "\\data\\config.ini";
  const std::wstring voru = L"\"" + Widen(folder + "\\voru.exe") + L"\"";
  const std::wstring baseline = L"\"" + Widen(folder + "\\layered_baseline.exe") + L"\" \"" +
                                Widen(folder + "\\res\\bkg.jpg") + L"\"";

  // A first start of each, not counted: the first run's steps, and files into the cache.
  IniWrite(config, "Buttongroup", "Selectcategory", "1");
  if (RunOnce(voru, folder).seconds < 0 || RunOnce(baseline, folder).seconds < 0) {
    std::printf("a first start did not signal its first full paint\n");
    return 1;
  }
  std::vector<double> panelTimes, baseTimes, baseMemory;
  Stages stages;
  for (int i = 0; i < kRuns; ++i) {
    const Figures panel = RunOnce(voru, folder, &stages);
    const Figures base = RunOnce(baseline, folder);
    if (panel.seconds < 0 || base.seconds < 0) {
      std::printf("run %d: no first full paint\n", i + 1);
      return 1;
    }
    panelTimes.push_back(panel.seconds);
    baseTimes.push_back(base.seconds);
    baseMemory.push_back(base.megabytes);
  }
  std::vector<double> fullMemory, emptyMemory;
  for (int i = 0; i < kMemoryRuns; ++i) {
    IniWrite(config, "Buttongroup", "Selectcategory", "2");
    fullMemory.push_back(RunOnce(voru, folder).megabytes);
    IniWrite(config, "Buttongroup", "Selectcategory", "3");
    emptyMemory.push_back(RunOnce(voru, folder).megabytes);
  }

  const double panel = Median(panelTimes), base = Median(baseTimes);
  std::printf("start to first full paint, median of %d runs each\n", kRuns);
  std::printf("  voru.exe, 20 categories, 200 items %8.1f ms\n", panel * 1e3);
  std::printf("  layered_baseline.exe               %8.1f ms\n", base * 1e3);
  std::printf("  voru / baseline = %.3f (target <= 1.2)\n", panel / base);
  std::printf("voru.exe's stages, median ms from the process's creation\n");
  stages.Print();
  const double full = Median(fullMemory), empty = Median(emptyMemory);
  std::printf("private bytes, median of %d runs each\n", kMemoryRuns);
  std::printf("  voru.exe showing 1,000 items       %8.1f MB\n", full);
  std::printf("  voru.exe showing an empty category %8.1f MB\n", empty);
  std::printf("  difference                         %8.1f MB (target <= 15)\n", full - empty);
  std::printf("  layered_baseline.exe               %8.1f MB\n", Median(baseMemory));
  return 0;
}
