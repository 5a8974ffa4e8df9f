// The icon grid with 10,000 items in a real 800 x 530 list under Wine: each figure next to a
// baseline measured in the same run, as a ratio.
//
//   insert / decode    all 10,000 inserts against decoding the 10,000 PNGs once (the inserts
//                      decode nothing; since the program reads its PNGs itself, a decode costs
//                      less than an insert's own work, so the ratio lies above 1)
//   last / first       time per item of the last 1,000 inserts against the first 1,000 (about 1)
//   wheel / compose    one wheel step against composing the list's area once
//
// Run by hand (see the README): it opens a window, so it needs a display.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_support.h"
#include "ui/controls/controls_startup.h"
#include "ui/controls/icon_grid.h"
#include "ui/core/window.h"
#include "ui/draw/draw.h"
#include "wall_clock.h"

namespace {

using namespace voru;
using bench::Now;

constexpr int kItems = 10000;
constexpr int kSlice = 1000;
constexpr int kWheelSteps = 200;

HWND MakeWindow() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = instance;
  wc.lpszClassName = L"VoruGridBench";
  RegisterClassExW(&wc);
  return CreateWindowExW(0, L"VoruGridBench", L"bench", WS_POPUP, 0, 0, 820, 560, nullptr, nullptr,
                         instance, nullptr);
}

}  // namespace

int main() {
  if (!UiControlsStartup()) return 1;
  const std::vector<std::vector<std::uint8_t>> icons = bench::MakeIcons(kItems);

  double start = Now();
  for (const auto& icon : icons) {
    UiImage decoded = LoadImageFromBytes(icon);
    if (!decoded) return 1;
  }
  const double decode = Now() - start;

  HWND window = MakeWindow();
  UiWindow host;
  UiAttachOptions options;
  options.frameMode = 1;
  if (!window || !host.Attach(window, options)) return 1;
  ShowWindow(window, SW_SHOWNOACTIVATE);
  UiIconGrid grid;
  if (!grid.CreateIconGrid(window, "图标列表", 0, 0, 800, 530)) return 1;

  double first = 0, last = 0;
  start = Now();
  double sliceStart = start;
  for (int i = 0; i < kItems; ++i) {
    grid.InsertItem(std::nullopt, "项目 " + std::to_string(i + 1), icons[i]);
    if (i + 1 == kSlice) first = Now() - sliceStart;
    if (i + 1 == kItems - kSlice) sliceStart = Now();
  }
  last = Now() - sliceStart;
  const double insert = Now() - start;

  const std::uint64_t drawnBefore = grid.CellsDrawn();
  grid.Redraw();
  const std::uint64_t paintCells = grid.CellsDrawn() - drawnBefore;

  host.ResetComposeStats();
  start = Now();
  for (int i = 0; i < kWheelSteps; ++i) grid.SendEvent(kEventMouseWheel, 2, 0);
  const double wheel = (Now() - start) / kWheelSteps;
  const UiComposeStats stats = host.ComposeStats();
  start = Now();
  for (int i = 0; i < kWheelSteps; ++i) host.Compose(grid.HostBounds());
  const double compose = (Now() - start) / kWheelSteps;

  std::printf("items %d, list 800 x 530, %d columns, %d visible rows\n", kItems, grid.Columns(),
              grid.GridLayout().visibleRows);
  std::printf("decode all      %9.1f ms\n", decode * 1e3);
  std::printf("insert all      %9.1f ms   insert / decode = %.3f\n", insert * 1e3, insert / decode);
  std::printf("first %d     %9.3f ms/item, last %d %.3f ms/item   last / first = %.3f\n", kSlice,
              first * 1e3 / kSlice, kSlice, last * 1e3 / kSlice, last / first);
  std::printf("full paint      %9llu cells (at most %d)\n",
              static_cast<unsigned long long>(paintCells),
              grid.GridLayout().visibleRows * grid.Columns());
  std::printf("wheel step      %9.3f ms, %.1f composes per step   wheel / compose = %.3f\n",
              wheel * 1e3, static_cast<double>(stats.composes) / kWheelSteps, wheel / compose);
  grid.Destroy();
  DestroyWindow(window);
  return 0;
}
