// Opening the settings window over a header store of 2,000 categories against an empty one, in
// this program's own folder (bin\settings_bench: data.dll, res\, data\ written afresh), next to
// its baseline measured in the same run:
//
//   extra / fields read   the opening's extra time with 2,000 categories (median of runs
//                         minus the empty store's median) against reading the 2,000 record-file
//                         fields alone through StoreHandle (one open, one pass)
//   pass / fields read    the window's one pass over the store for its preset switches
//                         (PresetStates, 2,000 categories less an empty store) against the same
//                         baseline: the only part of the opening that grows with the categories
//
// The aim is a ratio of at most 1.5. Each opening builds the whole window (not shown) and
// destroys it unchanged, with the empty and the full store in turns; it is timed as the
// window's building (its creation handler) and as the whole Load. Under Wine the building is
// mostly text drawn with GDI+ and varies from run to run by more than the store's whole pass,
// so the first ratio is printed with the spread of the runs (quartiles) and the second one
// measures the pass itself. Run by hand under Wine in a virtual display:
//   cd build/win/bin/settings_bench && xvfb-run -a wine ./settings_bench.exe
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "data/item_lists.h"
#include "data/item_store.h"
#include "dialogs/presets.h"
#include "dialogs/settings_window.h"
#include "panel/shared_values.h"
#include "runtime/files.h"
#include "runtime/handles.h"
#include "runtime/ui_queue.h"
#include "ui/controls/controls_startup.h"
#include "wall_clock.h"

namespace {

using namespace voru;
using namespace voru::bench;

constexpr int kCategories = 2000;
constexpr int kRuns = 21;

bool WriteHeader(int count) {
  DeleteFolder(AnchorPath("data"));
  if (!CreateFolder(AnchorPath("data"))) return false;
  StoreHandle header = StoreHandle::Open(kHeaderStore);
  for (int c = 1; c <= count; ++c) {
    char list[16];
    std::snprintf(list, sizeof list, "%08d.dat", c);
    if (header.AddCategory({"分类 " + std::to_string(c), 0, {}, list}) == 0) return false;
  }
  return header.Close();
}

struct Opening {
  double building = -1;      // the window's creation handler
  double whole = -1;         // Load: the system's window and the building
  double low = 0, high = 0;  // the building's quartiles
};

double Quartile(std::vector<double> values, int which) {
  std::sort(values.begin(), values.end());
  return values[values.size() * which / 4];
}

// Medians of opening the window (not shown) and destroying it unchanged, with the header store
// holding `empty` and `full` in turns, so that both see the same state of the machine.
std::pair<Opening, Opening> OpeningSeconds(const std::string& empty, const std::string& full) {
  Form& form = TheSettingsWindow().form();
  const std::function<void(Form&)> build = form.onCreated;
  double building = 0;
  form.onCreated = [&](Form& f) {
    const double start = Now();
    build(f);
    building = Now() - start;
  };
  std::vector<double> builds[2], wholes[2];
  for (int i = 0; i < 2 * kRuns; ++i) {
    if (!WriteWholeFile(AnchorPath(kHeaderStore), i % 2 ? full : empty)) break;
    const double start = Now();
    if (!form.Load(false, nullptr, false)) break;
    wholes[i % 2].push_back(Now() - start);
    builds[i % 2].push_back(building);
    form.Destroy();
    ProcessPendingMessages();
  }
  form.onCreated = build;
  if (static_cast<int>(builds[1].size()) < kRuns) return {};
  auto opening = [&](int k) {
    return Opening{Median(builds[k]), Median(wholes[k]), Quartile(builds[k], 1),
                   Quartile(builds[k], 3)};
  };
  return {opening(0), opening(1)};
}

// Medians of the settings window's own pass over the store and, in turns with it, of one open
// and one pass over every record-file field through StoreHandle.
std::pair<double, double> PassAndFieldsSeconds() {
  std::vector<double> passes, fields;
  std::size_t bytes = 0;
  for (int i = 0; i < kRuns; ++i) {
    double start = Now();
    PresetStates();
    passes.push_back(Now() - start);
    start = Now();
    {
      StoreHandle header = StoreHandle::Open(kHeaderStore);
      const int count = header.Count();
      for (int c = 1; c <= count; ++c) bytes += header.ListText(c).size();
    }
    fields.push_back(Now() - start);
  }
  return {Median(passes), bytes > 0 ? Median(fields) : -1};
}

}  // namespace

int main() {
  ComScope com;
  if (!InitUiQueue() || !UiControlsStartup()) return 1;
  LoadSharedValues();
  if (!WriteHeader(0)) return 1;
  std::string empty;
  ReadWholeFile(AnchorPath(kHeaderStore), &empty);
  if (!WriteHeader(kCategories)) return 1;
  std::string full;
  if (!ReadWholeFile(AnchorPath(kHeaderStore), &full)) return 1;
  OpeningSeconds(empty, full);  // warm: pictures, fonts, the skin read once per run
  const auto [emptyOpening, fullOpening] = OpeningSeconds(empty, full);
  WriteWholeFile(AnchorPath(kHeaderStore), empty);
  const double emptyPass = PassAndFieldsSeconds().first;
  WriteWholeFile(AnchorPath(kHeaderStore), full);
  const auto [fullPass, fields] = PassAndFieldsSeconds();
  ReleaseSharedValues();
  if (emptyOpening.building < 0 || fullOpening.building < 0 || fields <= 0) {
    std::printf("settings_bench: a measurement failed\n");
    return 1;
  }
  for (const auto& [name, o] :
       {std::pair{"empty store     ", emptyOpening}, std::pair{"2000 categories ", fullOpening}})
    std::printf("building the window, %s %8.3f ms (quartiles %.1f to %.1f; whole opening %.1f)\n",
                name, o.building * 1e3, o.low * 1e3, o.high * 1e3, o.whole * 1e3);
  std::printf("reading %d record-file fields        %8.3f ms\n", kCategories, fields * 1e3);
  std::printf("the window's store pass: empty %.3f ms, %d categories %.3f ms\n", emptyPass * 1e3,
              kCategories, fullPass * 1e3);
  std::printf("extra / fields read                   %8.2f (aim: at most 1.5; within the spread)\n",
              (fullOpening.building - emptyOpening.building) / fields);
  std::printf("pass / fields read                    %8.2f (aim: at most 1.5)\n",
              (fullPass - emptyPass) / fields);
  return 0;
}
