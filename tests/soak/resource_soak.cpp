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
// windows and handles by even one, private bytes by more than the allowance below.
#include <windows.h>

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
#include "online/skin_window.h"
#include "online/update_window.h"
#include "panel/categories.h"
#include "panel/item_commands.h"
#include "panel/main_window.h"
#include "panel/organizer.h"
#include "panel/shared_values.h"
#include "panel/web_frame.h"
#include "pump_until.h"
#include "resource_counts.h"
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

namespace {

constexpr int kWarmUp = 5;
// Private bytes may move by heap fragmentation and the allocator's own caches; a leak of even
// 256 bytes per cycle over 1,000 cycles exceeds this.
constexpr int64_t kPrivateAllowance = 256 * 1024;

bool failed = false;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::printf("soak: %s\n", what);
  failed = true;
}

void Wait(const std::function<bool()>& done, const char* what) {
  const auto waited = PumpUntil(done, what);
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
  SetUpdateWindowSetup({.mainWindow = MainForm().Hwnd()});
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
};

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
         Wait([&] { return !w.animation().IsCreated(); }, "the update check's answer");
         w.Close();
         PumpPending();
       }},
      {"skin window",
       [] {
         SkinWindow& w = TheSkinWindow();
         Check(w.Open(false), "the skin window did not open");
         Wait([&] { return w.CatalogueShown(); }, "the skin catalogue (or its error picture)");
         w.Close();
         PumpPending();
       }},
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
         OpenWebFrame(2);
         Wait([] { return TheWebFrame().CurrentState() == WebFrame::State::kShowing; },
              "the web page's window to be adopted");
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
  const int cycles = argc > 1 ? std::atoi(argv[1]) : 1000;
  if (cycles <= 0) {
    std::printf("usage: resource_soak.exe [N] [NAME...]\n");
    return 2;
  }
  std::vector<std::string> picked(argv + std::min(argc, 2), argv + argc);
  ComScope com;
  InitUiQueue();
  UiControlsStartup();
  WriteData();
  LoadSharedValues();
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
  std::printf("%-16s %6s %15s %15s %15s %21s %8s\n", "window", "cycles", "GDI before/after",
              "USER before/after", "handles", "private MiB", "seconds");
  for (const Row& row : Rows()) {
    if (!picked.empty() && std::find(picked.begin(), picked.end(), row.name) == picked.end())
      continue;
    for (int i = 0; i < kWarmUp && !failed; ++i) row.cycle();
    PumpPending();
    const ResourceCounts before = CountResources();
    const ULONGLONG start = GetTickCount64();
    for (int i = 0; i < cycles && !failed; ++i) row.cycle();
    PumpPending();
    const ResourceCounts after = CountResources();
    const double seconds = static_cast<double>(GetTickCount64() - start) / 1000.0;
    const bool grew = after.gdi.value > before.gdi.value || after.user.value > before.user.value ||
                      after.handles.value > before.handles.value ||
                      after.privateBytes.value > before.privateBytes.value + kPrivateAllowance;
    std::printf("%-16s %6d %7lld/%-7lld %7lld/%-7lld %7lld/%-7lld %10.2f/%-10.2f %8.1f%s\n",
                row.name, cycles, static_cast<long long>(before.gdi.value),
                static_cast<long long>(after.gdi.value), static_cast<long long>(before.user.value),
                static_cast<long long>(after.user.value),
                static_cast<long long>(before.handles.value),
                static_cast<long long>(after.handles.value), MiB(before.privateBytes.value),
                MiB(after.privateBytes.value), seconds, grew ? "  GREW" : "");
    std::fflush(stdout);
    if (grew) failed = true;
  }
  CloseMainWindow();
  ReleaseSharedValues();
  std::printf(failed ? "soak: FAILED\n" : "soak: no growth\n");
  return failed ? 1 : 0;
}
