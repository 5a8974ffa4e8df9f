#include "panel/search_line.h"

#include <commctrl.h>
#include <imm.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/item_lists.h"
#include "data/item_search.h"
#include "panel/categories.h"
#include "panel/launch.h"
#include "panel/main_window.h"
#include "runtime/files.h"
#include "runtime/text.h"
#include "runtime/ui_queue.h"
#include "ui/draw/text_style.h"

namespace voru {
namespace {

constexpr UINT_PTR kSearchSubclass = 0x46494E44;  // "FIND"
// The line's place: over the grid's bottom edge, centred, at most this wide.
constexpr int kLineHeight = 28;
constexpr int kLineMaxWidth = 440;
constexpr int kLineGap = 8;        // between the line and the grid's bottom edge
constexpr int kNoteWidth = 120;    // the note at the line's right end
constexpr int kCaptionWidth = 36;  // the caption at its left end
constexpr UiEditMargins kLineMargins{kCaptionWidth + 6, 6, kNoteWidth + 4, 4};

constexpr char kCaption[] = "查找";
constexpr char kNoteEmpty[] = "名称或拼音首字母";
constexpr char kNoteBuilding[] = "正在建立索引…";
constexpr char kNoteNone[] = "没有找到";

// A file's size and last write, as the stores' freshness is judged by.
struct FileStamp {
  std::string path;
  std::uint64_t size = 0;
  std::uint64_t written = 0;
  bool present = false;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
using StoreStamp = std::vector<FileStamp>;

FileStamp StampOf(std::string path) {
  FileStamp stamp;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (GetFileAttributesExW(Widen(AnchorPath(path)).c_str(), GetFileExInfoStandard, &data)) {
    stamp.present = true;
    stamp.size = std::uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
    stamp.written = std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32 |
                    data.ftLastWriteTime.dwLowDateTime;
  }
  stamp.path = std::move(path);
  return stamp;
}

// The header store and the list store of every icon-list category. Any thread.
StoreStamp ReadStoreStamp() {
  StoreStamp stamp{StampOf(kHeaderStore)};
  StoreHandle header = StoreHandle::Open(kHeaderStore);
  for (int c = 1; c <= header.Count(); ++c) {
    if (header.PageType(c) != 0) continue;
    const std::string list = header.ListText(c);
    stamp.push_back(StampOf(IsPlainListName(list) ? "data\\" + list : std::string()));
  }
  return stamp;
}

struct Search {
  UiEdit line;
  UiLabel caption;
  UiLabel note;
  HWND window = nullptr;
  bool active = false;
  int previous = 0;   // the category shown before
  std::string query;  // the line's text the shown matches are for
  std::shared_ptr<const ItemSearchIndex> index;
  StoreStamp stamp;  // the stores as the index was built from them
  bool building = false;
  std::vector<std::size_t> shown;  // per grid item, its entry in the index
};

Search& TheSearch() {
  static auto* search = new Search;  // lives as long as the process
  return *search;
}

// The newest build's number; an older build's result is dropped.
std::atomic<unsigned> indexGeneration{0};

struct IndexJob {
  unsigned generation;
};

void Refilter();

void IndexWorker(uintptr_t parameter) {
  const std::unique_ptr<IndexJob> job(reinterpret_cast<IndexJob*>(parameter));
  const unsigned generation = job->generation;
  // The stamp is taken first: a change made while the lists are read makes it stale.
  StoreStamp stamp = ReadStoreStamp();
  auto index = std::make_shared<ItemSearchIndex>();
  std::vector<int> lists;
  {
    StoreHandle header = StoreHandle::Open(kHeaderStore);
    for (int c = 1; c <= header.Count(); ++c)
      if (header.PageType(c) == 0) lists.push_back(c);
  }
  for (const int category : lists) {
    if (indexGeneration != generation) return;  // a newer build took over
    StoreHandle list = OpenItemList(category);
    int position = 0;
    list.ForEachItem([&](std::string_view name, std::span<const uint8_t> icon) {
      index->Add(category, ++position, name, {icon.begin(), icon.end()});
      return true;
    });
  }
  PostToUi([generation, index = std::move(index), stamp = std::move(stamp)]() mutable {
    if (indexGeneration != generation) return;
    Search& s = TheSearch();
    s.index = std::move(index);
    s.stamp = std::move(stamp);
    s.building = false;
    if (s.active) Refilter();
  });
}

void BuildIndex() {
  Search& s = TheSearch();
  auto* job = new IndexJob{++indexGeneration};
  s.building = true;
  if (!StartWorkerThread(&IndexWorker, reinterpret_cast<uintptr_t>(job))) {
    delete job;
    s.building = false;
  }
}

// Builds the index again unless it is built (or being built) from the stores as they are.
void EnsureFreshIndex() {
  Search& s = TheSearch();
  if (s.building) return;
  if (!s.index || ReadStoreStamp() != s.stamp) BuildIndex();
}

void ShowNote(std::string_view text) {
  Search& s = TheSearch();
  if (s.note.IsCreated() && s.note.Caption() != text) s.note.Caption(text);
}

// Shows the matches of the line's text.
void Refilter() {
  Search& s = TheSearch();
  UiIconGrid& grid = ItemGrid();
  s.query = s.line.Content();
  s.shown.clear();
  grid.Clear();
  if (s.building || !s.index) {
    ShowNote(kNoteBuilding);
    return;
  }
  if (s.query.empty()) {
    ShowNote(kNoteEmpty);  // Ctrl+F opens the line empty
    return;
  }
  s.shown = s.index->Find(s.query);
  std::vector<UiIconGrid::Item> items;
  items.reserve(s.shown.size());
  for (const std::size_t i : s.shown) {
    const ItemSearchEntry& entry = s.index->Entry(i);
    items.push_back({entry.name, entry.picture});
  }
  grid.AppendItems(std::move(items));
  if (!s.shown.empty()) grid.Selected(1);
  ShowNote(s.shown.empty() ? std::string(kNoteNone) : std::to_string(s.shown.size()) + " 项");
}

// After a key, a character or a menu command reached the line: a changed text is searched for,
// an emptied one closes the line.
void AfterEdit() {
  Search& s = TheSearch();
  if (!s.active || s.line.Content() == s.query) return;
  if (s.line.Content().empty()) {
    CloseSearch(true);
    return;
  }
  Refilter();
}

void FocusLine() {
  Search& s = TheSearch();
  if (!s.line.HasFocus()) s.line.SetFocus();
}

void LaunchSelected() {
  const ItemPlace place = SearchMatchPlace(ItemGrid().Selected());
  if (place.category != 0) LaunchItem(place.category, place.position);
}

bool Held(int key) {
  return GetKeyState(key) < 0;
}

// The text of an input method's result; empty when the message carries none.
std::string ImeResult(HWND window, LPARAM flags) {
  if (!(flags & GCS_RESULTSTR)) return {};
  HIMC context = ImmGetContext(window);
  if (!context) return {};
  std::wstring text;
  const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
  if (bytes > 0) {
    text.resize(static_cast<std::size_t>(bytes) / sizeof(wchar_t));
    ImmGetCompositionStringW(context, GCS_RESULTSTR, text.data(), static_cast<DWORD>(bytes));
  }
  ImmReleaseContext(window, context);
  return Narrow(text);
}

LRESULT CALLBACK SearchKeysProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                DWORD_PTR) {
  Search& s = TheSearch();
  switch (message) {
    case WM_KEYDOWN:
      if (wparam == 'F' && Held(VK_CONTROL) && !Held(VK_MENU)) {
        OpenSearch(s.active ? s.line.Content() : std::string());
        return 0;
      }
      if (!s.active) break;
      switch (wparam) {
        case VK_ESCAPE:
          CloseSearch(true);
          return 0;
        case VK_RETURN:
          LaunchSelected();
          return 0;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
          ItemGrid().MoveSelection(static_cast<int>(wparam));
          return 0;
        default: {
          // Every other key edits the line, wherever the focus went meanwhile.
          FocusLine();
          const LRESULT result = DefSubclassProc(window, message, wparam, lparam);
          AfterEdit();
          return result;
        }
      }
    case WM_CHAR: {
      // Control characters (Backspace, Enter, Escape, Ctrl+letters) are no typing.
      if (wparam < 32 || wparam == 127 || (wparam >= 0xD800 && wparam <= 0xDFFF)) break;
      const wchar_t typed = static_cast<wchar_t>(wparam);
      const std::string text = Narrow(std::wstring_view(&typed, 1));
      if (!s.active) {
        OpenSearch(text);
        return 0;
      }
      FocusLine();
      // The box types printable ASCII itself; a double-byte character arrives inserted.
      if (wparam < 128) {
        const LRESULT result = DefSubclassProc(window, message, wparam, lparam);
        AfterEdit();
        return result;
      }
      s.line.InsertText(text);
      AfterEdit();
      return 0;
    }
    case WM_IME_COMPOSITION:
      if (!s.active) {
        const std::string text = ImeResult(window, lparam);
        if (text.empty()) break;
        OpenSearch(text);
        return 0;
      } else {
        FocusLine();
        const LRESULT result = DefSubclassProc(window, message, wparam, lparam);
        AfterEdit();
        return result;
      }
    case WM_NCDESTROY:
      RemoveWindowSubclass(window, &SearchKeysProc, kSearchSubclass);
      s.active = false;
      s.window = nullptr;
      s.shown.clear();
      ++indexGeneration;  // a build still running hands nothing to the next window
      s.building = false;
      break;
    default:
      break;
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

}  // namespace

void CreateSearchLine(HWND mainWindow) {
  Search& s = TheSearch();
  s.window = mainWindow;
  s.active = false;
  s.query.clear();
  s.shown.clear();
  s.index.reset();  // a new window may stand on other stores: its index is built afresh
  s.stamp.clear();
  s.building = false;
}

void WatchSearchKeys() {
  Search& s = TheSearch();
  if (!s.window || !IsWindow(s.window)) return;
  if (!s.line.IsCreated()) {
    UiEditOptions options;
    options.margins = kLineMargins;
    options.visible = false;
    if (s.line.CreateEdit(s.window, "查找_编辑", 0, 0, kLineMaxWidth, kLineHeight, "",
                          DefaultTextStyle(), options)) {
      // The box's own menu edits the text too: its commands are searched for like keys.
      s.line.ContextMenu().SetCommandHandler([](int level, int item) {
        TheSearch().line.OnMenuCommand(level, item);
        AfterEdit();
      });
      const TextStyle grey = PlainTextStyle(12, 0xFF808080);
      s.caption.Create(s.window, "查找_标题", 0, 0, kCaptionWidth, kLineHeight, kCaption, false,
                       UiLabel::kCentre, UiLabel::kCentre, 0, grey, "", false);
      s.note.Create(s.window, "查找_数目", 0, 0, kNoteWidth, kLineHeight, "", false, UiLabel::kFar,
                    UiLabel::kCentre, 0, grey, "", false);
    }
    LayoutSearchLine();
  }
  // Again for the same window only updates the subclass's data.
  SetWindowSubclass(s.window, &SearchKeysProc, kSearchSubclass, 0);
}

void LayoutSearchLine() {
  Search& s = TheSearch();
  if (!s.line.IsCreated() || !MainHost().GetHwnd()) return;
  const UiSize client = MainHost().ClientSize();
  const int gridBottom = client.height - 31;  // the grid runs from 70 to H - 31
  const int width = std::min(kLineMaxWidth, client.width - 4 * kLineGap);
  const int x = (client.width - width) / 2;
  const int y = gridBottom - kLineGap - kLineHeight;
  s.line.Move(x, y, width, kLineHeight);
  if (s.caption.IsCreated()) s.caption.Move(x + 4, y, kCaptionWidth, kLineHeight);
  if (s.note.IsCreated()) s.note.Move(x + width - kNoteWidth - 8, y, kNoteWidth, kLineHeight);
}

void StartIndexingItems() {
  if (!TheSearch().building) BuildIndex();
}

bool SearchShowing() {
  return TheSearch().active;
}

ItemPlace SearchMatchPlace(int gridIndex) {
  const Search& s = TheSearch();
  if (!s.active || !s.index || gridIndex < 1 || gridIndex > static_cast<int>(s.shown.size()))
    return {};
  const ItemSearchEntry& entry = s.index->Entry(s.shown[static_cast<std::size_t>(gridIndex - 1)]);
  StoreHandle list = OpenItemList(entry.category);
  if (entry.position > list.Count() || list.ItemName(entry.position) != entry.name) return {};
  return {entry.category, entry.position};
}

int CategoryBeforeSearch() {
  return TheSearch().previous;
}

void SetCategoryBeforeSearch(int category) {
  TheSearch().previous = category;
}

void OpenSearch(std::string_view text) {
  Search& s = TheSearch();
  if (!s.line.IsCreated() || !MainForm().IsLoaded()) return;
  if (!s.active) {
    s.previous = CurrentCategory;
    // Whatever the grid showed goes, with its load and a web page's frame.
    ShowCategoryNumber(0);
    CategoryStrip().ClearSelection();
    s.active = true;
    s.query.clear();
    s.line.Visible(true);
    if (s.caption.IsCreated()) s.caption.Visible(true);
    if (s.note.IsCreated()) s.note.Visible(true);
    EnsureFreshIndex();
  }
  FocusLine();
  s.line.Content(text);
  const int end = static_cast<int>(s.line.Content().size()) + 1;
  s.line.Select(end, end);
  s.line.UpdateCaret();
  Refilter();
}

void CloseSearch(bool restore) {
  Search& s = TheSearch();
  if (!s.active) return;
  s.active = false;
  s.shown.clear();
  s.query.clear();
  s.line.Content("");
  s.line.Visible(false);
  if (s.caption.IsCreated()) s.caption.Visible(false);
  if (s.note.IsCreated()) s.note.Visible(false);
  if (!restore) return;
  int previous = s.previous;
  int count = 0;
  {
    StoreHandle header = StoreHandle::Open(kHeaderStore);
    count = header.Count();
  }
  if (previous > count) previous = 0;  // removed meanwhile
  UiCategoryList& strip = CategoryStrip();
  if (strip.IsCreated() && previous >= 1)
    strip.Selected(previous);  // its handler shows it
  else
    ShowCategoryNumber(previous);
}

void RefreshSearch() {
  Search& s = TheSearch();
  if (!s.active) return;
  BuildIndex();
  Refilter();
}

UiEdit& SearchLine() {
  return TheSearch().line;
}

UiLabel& SearchNote() {
  return TheSearch().note;
}

bool SearchSettled() {
  Search& s = TheSearch();
  return s.index && !s.building && (!s.active || s.query == s.line.Content());
}

}  // namespace voru
