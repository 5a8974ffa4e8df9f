// The dialogs' figures, as ratios against a baseline measured in the same run:
// - NewRecordName on a header store of 2,000 categories, against reading their 2,000
//   record-file fields once through StoreHandle (the check against every field is the cost);
// - opening each window (from the call to its first present on the screen), against the same
//   form with only its host attached.
// It runs the panel inside the benchmark, in its own program folder (bin/dialogs_bench).
// `--show category|details|about` instead opens the panel with that window over it and keeps
// them on screen for twenty seconds, for a screenshot of the virtual display.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "data/config.h"
#include "data/item_lists.h"
#include "data/item_store.h"
#include "dialogs/about_window.h"
#include "dialogs/categories.h"
#include "dialogs/category_window.h"
#include "dialogs/details_window.h"
#include "panel/main_window.h"
#include "panel/organizer.h"
#include "panel/shared_values.h"
#include "runtime/files.h"
#include "runtime/form.h"
#include "runtime/handles.h"
#include "shell/file_icons.h"
#include "runtime/ui_queue.h"
#include "ui/controls/controls_startup.h"
#include "wall_clock.h"

using namespace voru;
using bench::Median;
using bench::Now;

namespace {

constexpr int kCategories = 2000;
constexpr int kRuns = 15;
double showUntil = 0;

void PumpPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

double Time(const std::function<void()>& work) {
  const double start = Now();
  work();
  return Now() - start;
}

void RecordNames() {
  {
    StoreHandle header = StoreHandle::Open(kHeaderStore);
    for (int c = 1; c <= kCategories; ++c)
      header.AddCategory(
          {"分类 " + std::to_string(c), 0, {}, std::to_string(10000000 + c) + ".dat"});
    if (!header.Close()) std::printf("the header store could not be written\n");
  }
  StoreHandle header = StoreHandle::Open(kHeaderStore);
  std::vector<double> names, reads;
  size_t sink = 0;
  for (int run = 0; run < kRuns; ++run) {
    reads.push_back(Time([&] {
      for (int c = 1; c <= kCategories; ++c) sink += header.ListText(c).size();
    }));
    names.push_back(Time([&] { sink += NewRecordName(header).value_or("").size(); }));
  }
  const double n = Median(names), r = Median(reads);
  std::printf(
      "NewRecordName, %d categories: %.3f ms; reading their fields once: %.3f ms; "
      "ratio %.2f (target at most 1.5)\n",
      kCategories, n * 1000, r * 1000, n / r);
  (void)sink;
}

// From the call to the window's first present: the call itself, then the messages it queued
// (the layered window's first paint among them).
double OpenTime(const std::function<void()>& open) {
  return Time([&] {
    open();
    PumpPending();
  });
}

// The baseline: a form of that size whose host is attached as the window attaches its own, and
// nothing else.
double BareTime(int width, int height, const UiAttachOptions& options) {
  Form form(width, height, "");
  UiWindow host;
  form.onCreated = [&](Form& f) { host.Attach(f.Hwnd(), options); };
  const double t = OpenTime([&] { form.Load(false, MainForm().Hwnd()); });
  form.Destroy();
  PumpPending();
  return t;
}

// The panel on one category with an item, that item selected.
void OpenPanel() {
  // One category with a few items, so the details window has an item to show.
  DeleteFolder(AnchorPath("data"));
  CreateFolder(AnchorPath("data"));
  {
    StoreHandle header = StoreHandle::Open(kHeaderStore);
    header.AddCategory({"常用", 0, {}, "c1.dat"});
    (void)header.Close();
    // Real programs of the system with their shell icons, as a user's category holds them.
    StoreHandle list = StoreHandle::Open("data\\c1.dat");
    const struct {
      const char* name;
      const char* path;
    } programs[] = {{"记事本", "C:\\windows\\notepad.exe"},
                    {"写字板", "C:\\windows\\system32\\wordpad.exe"},
                    {"文件管理器", "C:\\windows\\system32\\winefile.exe"},
                    {"扫雷", "C:\\windows\\system32\\winemine.exe"}};
    for (const auto& p : programs)
      list.AddItem({p.name, IconForPath(p.path).bytes, p.path, 2, "", "", "https://example.com/",
                    "常用的小工具"});
    (void)list.Close();
  }
  config::SetSelectedCategory(1);
  LoadMainWindow();
  for (int i = 0; i < 2000 && (CategoryStrip().Count() == 0 || ItemGrid().Count() == 0); ++i) {
    PumpPending();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);  // the panel's own load
  }
  ItemGrid().Selected(1);
}

void Windows() {
  OpenPanel();

  UiAttachOptions frameOnly;
  frameOnly.frameMode = 2;
  frameOnly.captionFlags = 0;
  frameOnly.resizable = false;
  UiAttachOptions titled = frameOnly;
  titled.captionFlags = 4 | 8 | 16;
  UiAttachOptions about = titled;
  about.frameMode = 0;
  about.frameSkin = DialogFrameSkin();
  about.backImage = MainHost().BackImage();
  about.alpha = MainHost().Alpha();

  struct Row {
    const char* name;
    std::function<void()> open, close;
    int width, height;
    UiAttachOptions options;
  };
  const Row rows[] = {
      {"category window", [] { OpenCategoryWindow(CategoryWindow::Mode::kEdit); },
       [] { CloseCategoryWindow(); }, CategoryWindow::kWidth, CategoryWindow::kHeight, frameOnly},
      {"details window", [] { TheDetailsWindow().Open(); }, [] { TheDetailsWindow().Close(); },
       DetailsWindow::kWidth, DetailsWindow::kHeight, titled},
  };
  for (const Row& row : rows) {
    std::vector<double> opened, bare;
    for (int run = 0; run < kRuns; ++run) {
      opened.push_back(OpenTime(row.open));
      row.close();
      PumpPending();
      bare.push_back(BareTime(row.width, row.height, row.options));
    }
    const double o = Median(opened), b = Median(bare);
    std::printf("%s: opening %.2f ms; the same form with only its host %.2f ms; ratio %.2f\n",
                row.name, o * 1000, b * 1000, o / b);
  }
  // The About window is modal: its opening is timed up to its first present, from a timer its
  // loop runs, which then closes it.
  std::vector<double> opened, bare;
  static double started = 0, shown = 0;
  for (int run = 0; run < kRuns; ++run) {
    const UINT_PTR timer = SetTimer(nullptr, 0, 1, [](HWND, UINT, UINT_PTR id, DWORD) {
      if (!TheAboutWindow().form().IsLoaded()) return;
      KillTimer(nullptr, id);
      shown = Now();
      TheAboutWindow().Close();
    });
    started = Now();
    OpenAboutWindow();
    KillTimer(nullptr, timer);
    opened.push_back(shown - started);
    bare.push_back(BareTime(AboutWindow::kWidth, AboutWindow::kHeight, about));
  }
  const double o = Median(opened), b = Median(bare);
  std::printf(
      "About window: opening %.2f ms; the same form with only its host %.2f ms; "
      "ratio %.2f (the About figure includes one timer tick)\n",
      o * 1000, b * 1000, o / b);
  MainForm().Destroy();
  PumpPending();
}

// Keeps the panel and a window on screen for twenty seconds.
void Show(const std::string& which) {
  LoadSharedValues();
  OpenPanel();
  const double until = Now() + 20;
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
    if (Now() > showUntil) {
      TheAboutWindow().Close();
      PostQuitMessage(0);
    }
  });
  showUntil = until;
  if (which == "category") {
    OpenCategoryWindow(CategoryWindow::Mode::kEdit);
  } else if (which == "details") {
    TheDetailsWindow().Open();
  } else if (which == "about") {
    OpenAboutWindow();  // modal: returns when the timer closes it
  }
  MSG msg;
  while (Now() < until && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  KillTimer(nullptr, timer);
  ReleaseSharedValues();
}

}  // namespace

int main(int argc, char** argv) {
  ComScope com;
  InitUiQueue();
  UiControlsStartup();
  if (argc == 3 && std::string(argv[1]) == "--show") {
    Show(argv[2]);
    return 0;
  }
  DeleteFolder(AnchorPath("data"));
  CreateFolder(AnchorPath("data"));
  RecordNames();
  LoadSharedValues();
  Windows();
  ReleaseSharedValues();
  return 0;
}
