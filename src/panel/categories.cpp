#include "panel/categories.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "data/config.h"
#include "data/item_lists.h"
#include "panel/drop_targets.h"
#include "panel/main_window.h"
#include "panel/search_line.h"
#include "panel/web_frame.h"
#include "runtime/form.h"
#include "runtime/gbk_path.h"
#include "runtime/stage_log.h"
#include "runtime/ui_queue.h"
#include "shell/file_icons.h"
#include "shell/shortcuts.h"

namespace voru {

std::atomic<int> CurrentCategory{0};

namespace {

// Items a load hands over at once. Every item that lands in view is drawn (picture and caption)
// while its batch is appended, so the batches stay small until a screenful of a large panel has
// come: no single batch holds the UI thread for long, and the first cells show at once. Later
// batches are twice as large each, up to a bound, since every batch costs a recompose of the
// list however many items it brings, and appending items below the view costs little.
constexpr size_t kFirstBatch = 8;
constexpr size_t kScreenful = 96;
constexpr size_t kLargestBatch = 1024;
// A drop lets the message loop run between its files, at most this often, and what it draws
// reaches the screen at most every kDropPresentMs: a present costs a whole window's pixels,
// several times what a file's own work costs.
constexpr ULONGLONG kDropTurnMs = 15;
constexpr ULONGLONG kDropPresentMs = 50;

// The newest load's number; a load appends only while it is the newest.
std::atomic<unsigned> loadGeneration{0};
// The newest load has not posted its end yet (UI thread).
bool loading = false;

struct LoadJob {
  int category;
  unsigned generation;
  // The cells a full view shows, and their look: the worker decodes their pictures and draws
  // their captions, so that the UI thread only puts them in place.
  size_t shownCells;
  UiIconGridLook look;
};

bool Current(unsigned generation) {
  return loadGeneration.load() == generation;
}

// The first screenful of the category the panel shows at start, read and made on a worker while
// the main window is built. The category's first load takes it when the list still begins with
// the same items; it is dropped when another category is loaded first.
struct FirstScreen {
  std::mutex lock;
  std::condition_variable finished;
  int category = 0;  // 0: none waiting or being made
  bool done = false;
  std::vector<UiIconGrid::Item> items;
  UiIconGridPrepared prepared;
};

FirstScreen& TheFirstScreen() {
  static auto* first = new FirstScreen;  // never destroyed: its worker may still be running
  return *first;
}

struct FirstScreenJob {
  int category;
  UiIconGridLook look;
  size_t cells;
};

void PrepareFirstScreenWorker(uintptr_t parameter) {
  const std::unique_ptr<FirstScreenJob> job(reinterpret_cast<FirstScreenJob*>(parameter));
  std::vector<UiIconGrid::Item> items;
  {
    StoreHandle list = OpenItemList(job->category);
    list.ForEachItem([&](std::string_view name, std::span<const uint8_t> icon) {
      items.push_back({std::string(name), IconBytes(icon.begin(), icon.end())});
      return items.size() < job->cells;
    });
  }
  UiIconGridPrepared prepared = PrepareIconGridCells(job->look, items, items.size());
  FirstScreen& first = TheFirstScreen();
  {
    std::lock_guard<std::mutex> hold(first.lock);
    if (first.category == job->category) {
      first.items = std::move(items);
      first.prepared = std::move(prepared);
      first.done = true;
    }
  }
  first.finished.notify_all();
}

// The first screen made for `category`, once it is made, for the load that shows it; nothing
// when none was asked for it. Any thread.
std::optional<std::pair<std::vector<UiIconGrid::Item>, UiIconGridPrepared>> TakeFirstScreen(
    int category) {
  FirstScreen& first = TheFirstScreen();
  std::unique_lock<std::mutex> hold(first.lock);
  if (first.category != category) return std::nullopt;
  first.finished.wait(hold, [&] { return first.done || first.category != category; });
  if (first.category != category) return std::nullopt;
  auto taken = std::make_pair(std::move(first.items), std::move(first.prepared));
  first.category = 0;
  first.done = false;
  return taken;
}

// Another category is loaded first: what was made is of no use any more.
void DropFirstScreenUnless(int category) {
  FirstScreen& first = TheFirstScreen();
  std::vector<UiIconGrid::Item> items;
  UiIconGridPrepared prepared;
  {
    std::lock_guard<std::mutex> hold(first.lock);
    if (first.category == 0 || first.category == category) return;
    items = std::move(first.items);
    prepared = std::move(first.prepared);
    first.category = 0;
    first.done = false;
  }
  first.finished.notify_all();
}

// The batch's items are the ones the first screen was made of.
bool SameItems(std::span<const UiIconGrid::Item> a, std::span<const UiIconGrid::Item> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.caption == y.caption && x.picture == y.picture;
  });
}

void AppendBatch(unsigned generation, int category, std::vector<UiIconGrid::Item> batch,
                 UiIconGridPrepared prepared) {
  if (!Current(generation) || CurrentCategory != category) return;
  static bool first = true;
  const bool isFirst = std::exchange(first, false);
  if (isFirst) MarkStage("first batch arrives");
  ItemGrid().AppendItems(std::move(batch), std::move(prepared));
  ShowPanelAsDrawn();
  if (isFirst) MarkStage("first batch shown");
}

void LoadItemsWorker(uintptr_t parameter) {
  const std::unique_ptr<LoadJob> job(reinterpret_cast<LoadJob*>(parameter));
  const int category = job->category;
  const unsigned generation = job->generation;
  std::vector<UiIconGrid::Item> batch;
  // The first screen made during the start comes as the first batch, if the list still begins
  // with its items.
  auto firstScreen = TakeFirstScreen(category);
  if (firstScreen && firstScreen->first.empty()) firstScreen.reset();
  size_t batchSize = firstScreen ? firstScreen->first.size() : kFirstBatch;
  size_t handedOver = 0;
  auto handOver = [&] {
    if (batch.empty()) return;
    auto prepared = std::make_shared<UiIconGridPrepared>();  // queued work is copyable
    if (firstScreen && SameItems(batch, firstScreen->first))
      *prepared = std::move(firstScreen->second);
    else if (handedOver < job->shownCells)
      *prepared = PrepareIconGridCells(job->look, batch, job->shownCells - handedOver);
    firstScreen.reset();
    handedOver += batch.size();
    if (handedOver >= kScreenful) batchSize = std::min(batchSize * 2, kLargestBatch);
    PostToUi([generation, category, items = std::move(batch), prepared]() mutable {
      AppendBatch(generation, category, std::move(items), std::move(*prepared));
    });
    batch = {};
  };
  {
    StoreHandle list = OpenItemList(category);
    MarkStage("worker: list opened");
    // The grid makes room for the bar now if the whole list will need it.
    PostToUi([generation, category, count = list.Count()] {
      if (Current(generation) && CurrentCategory == category) ItemGrid().ExpectItems(count);
    });
    list.ForEachItem([&](std::string_view name, std::span<const uint8_t> icon) {
      if (!Current(generation)) return false;  // a newer load or another category took over
      batch.push_back({std::string(name), IconBytes(icon.begin(), icon.end())});
      if (batch.size() >= batchSize) handOver();
      return true;
    });
  }
  handOver();
  MarkStage("worker: list read");
  PostToUi([generation] {
    if (!Current(generation)) return;
    ItemGrid().ExpectItems(0);  // a list cut short by a failed read keeps no empty rows
    loading = false;
    SignalFirstFullPaint();
  });
}

// Restarts the shown list's load when it is still running: a change made to the stored list
// meanwhile would otherwise be missed by the loader or shown twice.
bool RestartIfLoading(int category) {
  if (!loading || CurrentCategory != category) return false;
  StartLoadingItems(category);
  return true;
}

}  // namespace

void FillCategoryStrip() {
  MarkStage("strip fill starts");
  UiCategoryList& strip = CategoryStrip();
  int count = 0;
  {
    StoreHandle header = StoreHandle::Open(kHeaderStore);
    count = header.Count();  // 0 when the store is missing or damaged
    // Drawn once when all are in, not once per entry.
    const bool drawing = strip.IsRedrawEnabled();
    if (drawing) strip.SuspendRedraw();
    for (int c = 1; c <= count; ++c) strip.InsertItem(0, header.CategoryIcon(c), header.Title(c));
    if (drawing) {
      strip.ResumeRedraw();
      if (count > 0) strip.Redraw();
    }
  }
  MarkStage("strip filled");
  const int stored = config::SelectedCategory();
  if (stored >= 1 && stored <= count) {
    if (strip.IsCreated())
      strip.Selected(stored);  // its handler shows it
    else
      ShowCategoryNumber(stored);  // no strip (the skin lacks its picture): the items still show
  }
  if (!loading) SignalFirstFullPaint();  // nothing to load: the panel is complete as it is
}

void ShowCategory() {
  ShowCategoryNumber(CategoryStrip().Selected());
}

void ShowCategoryNumber(int category) {
  CloseSearch(false);  // a category chosen while a search shows ends the search
  CurrentCategory = category;
  int pageType = -1;
  {
    StoreHandle header = StoreHandle::Open(kHeaderStore);
    if (header) pageType = header.PageType(category);
  }
  ++loadGeneration;  // whatever was loading stops appending
  loading = false;
  ItemGrid().Clear();
  CloseWebFrame();
  if (pageType == 1) {
    OpenWebFrame(category);
  } else if (pageType == 0) {
    StartLoadingItems(category);
  }
}

void PrepareFirstScreen(int category, const UiIconGridLook& look, size_t cells) {
  FirstScreen& first = TheFirstScreen();
  if (category < 1 || cells == 0) return;
  {
    std::lock_guard<std::mutex> hold(first.lock);
    if (first.category != 0) return;  // one is being made already
    first.category = category;
    first.done = false;
  }
  auto* job = new FirstScreenJob{category, look, cells};
  if (!StartWorkerThread(&PrepareFirstScreenWorker, reinterpret_cast<uintptr_t>(job))) {
    delete job;
    std::lock_guard<std::mutex> hold(first.lock);
    first.category = 0;
  }
}

void StartLoadingItems(int category) {
  DropFirstScreenUnless(category);
  const unsigned generation = ++loadGeneration;
  ItemGrid().Clear();
  loading = true;
  auto* job = new LoadJob{category, generation, ItemGrid().GridLayout().positions.size(),
                          ItemGrid().Look()};
  if (!StartWorkerThread(&LoadItemsWorker, reinterpret_cast<uintptr_t>(job))) {
    delete job;
    loading = false;
  }
}

bool ItemsLoading() {
  return loading;
}

void StopLoadingItems() {
  ++loadGeneration;
  loading = false;
  CurrentCategory = 0;
}

void AddDroppedFiles(const std::string& paths) {
  const int category = CurrentCategory;
  const HWND panel = MainForm().Hwnd();
  bool changedWhileLoading = false;
  {
    StoreHandle list = OpenItemList(category);
    if (!list) return;  // no category, a web page, or no list store
    ULONGLONG lastTurn = GetTickCount64(), lastPresent = lastTurn;
    MainHost().HoldPresents(true, static_cast<unsigned>(kDropPresentMs));
    for (const std::string& dropped : SplitDroppedPaths(paths)) {
      ItemRecord item;
      item.name = DisplayNameOfPath(dropped, true);
      item.commandLine = ShortcutArguments(dropped);
      // At the grid's display scale, so that the picture is as sharp as the grid.
      const UiWindow* host = ItemGrid().Host();
      FileIcon icon = IconForPath(dropped, host ? host->ToPixels(kItemIconSize) : kItemIconSize);
      item.icon = std::move(icon.bytes);
      item.path = std::move(icon.path);
      item.kind = 2;
      if (list.AddItem(item) == 0) break;
      if (CurrentCategory == category) {
        if (loading)
          changedWhileLoading = true;
        else
          ItemGrid().InsertItem(std::nullopt, item.name, item.icon);
      }
      if (GetTickCount64() - lastTurn >= kDropTurnMs) {
        ProcessPendingMessages();
        lastTurn = GetTickCount64();
        if (!IsWindow(panel)) break;  // the panel closed meanwhile: keep what is stored
        if (lastTurn - lastPresent >= kDropPresentMs) {
          MainHost().HoldPresents(false);
          MainHost().HoldPresents(true, static_cast<unsigned>(kDropPresentMs));
          lastPresent = lastTurn;
        }
      }
    }
    MainHost().HoldPresents(false);
    // A failed write is held by the store and written at the latest when the program ends.
    static_cast<void>(list.Close());
  }
  // The load that ran meanwhile may have read the list before these items were stored (even if
  // it has finished by now): load it again.
  if (changedWhileLoading && CurrentCategory == category) StartLoadingItems(category);
}

bool CopyItemTo(int category, const ItemRecord& item, bool show) {
  if (!AppendListItem(category, item)) return false;
  if (show && CurrentCategory == category && !RestartIfLoading(category))
    ItemGrid().InsertItem(std::nullopt, item.name, item.icon);
  return true;
}

bool RemoveItem(int category, int position) {
  if (!RemoveListItem(category, position)) return false;
  if (CurrentCategory == category && !RestartIfLoading(category)) ItemGrid().DeleteItem(position);
  return true;
}

bool MoveItemTo(int category, int position, int toCategory) {
  if (!MoveListItem(category, position, toCategory)) return false;
  if (CurrentCategory == category && !RestartIfLoading(category)) ItemGrid().DeleteItem(position);
  return true;
}

bool ModifyItem(int category, int position, const ItemRecord& changes) {
  return ModifyListItem(category, position, changes);
}

std::string ItemPath(int category, int position) {
  return ListItemPath(category, position);
}

}  // namespace voru
