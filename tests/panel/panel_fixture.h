// The panel inside the test program: a program folder of its own (bin/panel) whose data folder
// each test writes afresh, the real main form loaded on it, and ways to look at the grid and at
// the stored lists. Files that tests drop or launch live in a TestFolder (Chinese path). Input
// reaches the panel as real messages: mouse messages over a cell of the grid, keys and clicks
// on the levels of the real popup menu, clicks and keys on the real message box. UI thread
// only.
#pragma once

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/config.h"
#include "data/item_lists.h"
#include "data/item_store.h"
#include "drop_block.h"
#include "panel/categories.h"
#include "panel/main_window.h"
#include "pump_until.h"
#include "runtime/files.h"
#include "runtime/text.h"
#include "test_folder.h"
#include "ui/controls/label.h"
#include "ui/controls/message_box.h"
#include "ui/controls/title_bar.h"

namespace voru::panel_test {

using testing_support::MakeDrop;
using testing_support::PumpPending;
using testing_support::PumpUntil;

struct TestCategory {
  std::string title;
  int pageType = 0;
  std::string listText;              // the list file name, or a web address
  std::vector<std::string> items{};  // item names (path "C:\items\" + name + ".exe")
};

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeleteFolder(AnchorPath("data"));
    ASSERT_TRUE(CreateFolder(AnchorPath("data")));
  }
  void TearDown() override {
    ClosePanel();
    EXPECT_TRUE(PumpUntil([] { return !ItemsLoading(); }, "the last load to end"));
    PumpPending();
  }

  // Closes the panel when it is open, and takes out the WM_QUIT that the last form posts, which
  // would otherwise end the next modal loop (a message box) at once.
  static void ClosePanel() {
    if (MainForm().IsLoaded()) MainForm().Destroy();
    PumpPending();
  }

  static void WriteCategories(const std::vector<TestCategory>& categories) {
    StoreHandle header = StoreHandle::Open(kHeaderStore);
    ASSERT_TRUE(header);
    for (const TestCategory& c : categories) {
      ASSERT_GT(header.AddCategory({c.title, c.pageType, {}, c.listText}), 0);
      if (c.pageType != 0) continue;
      StoreHandle list = StoreHandle::Open("data\\" + c.listText);
      ASSERT_TRUE(list);
      for (const std::string& name : c.items)
        ASSERT_GT(list.AddItem({name, {}, "C:\\items\\" + name + ".exe", 2}), 0);
      ASSERT_TRUE(list.Close());
    }
    ASSERT_TRUE(header.Close());
  }

  // Loads the panel with `selected` stored as the selected category and waits until its items
  // are shown.
  static void OpenPanel(int selected) {
    config::SetSelectedCategory(selected);
    LoadMainWindow();
    ASSERT_TRUE(MainForm().IsLoaded());
    ASSERT_TRUE(PumpUntil([&] { return CategoryStrip().Count() > 0 || selected == 0; },
                          "the category strip to be filled"));
    ASSERT_TRUE(PumpUntil([] { return !ItemsLoading(); }, "the items to be loaded"));
  }

  static std::vector<std::string> GridNames() {
    std::vector<std::string> names;
    for (int i = 1; i <= ItemGrid().Count(); ++i) names.push_back(ItemGrid().ItemText(i));
    return names;
  }
  static std::vector<std::string> StoredNames(int category) {
    std::vector<std::string> names;
    StoreHandle list = OpenItemList(category);
    for (int i = 1; i <= list.Count(); ++i) names.push_back(list.ItemName(i));
    return names;
  }
  static ::testing::AssertionResult LoadSettles() {
    return PumpUntil([] { return !ItemsLoading(); }, "the load to settle");
  }
};

// Drops the files on the main window, as the shell does, and waits until the drop is handled.
inline void DropFiles(const std::vector<std::string>& paths) {
  SendMessageW(MainForm().Hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(paths)), 0);
}

// An item with its own path (the fixture's items all point to "C:\items\...").
inline ItemRecord MakeItem(const std::string& name, const std::string& path,
                           const std::string& commandLine = "", const std::string& remark = "") {
  ItemRecord item;
  item.name = name;
  item.path = path;
  item.commandLine = commandLine;
  item.remark = remark;
  item.kind = 2;
  return item;
}

inline std::string FileBytes(const std::string& path) {
  std::string bytes;
  ReadWholeFile(path, &bytes);
  return bytes;
}

// --- the grid, under the mouse ---

// A point of the main window's client area over the centre of the shown item `index`.
inline POINT CellCentre(int index) {
  const UiRect cell = ItemGrid().CellRect(index);
  const UiRect& grid = ItemGrid().HostBounds();
  return {grid.x + cell.x + cell.width / 2, grid.y + cell.y + cell.height / 2};
}
// A point of the grid's bottom right corner, where no item is while the items fill less than
// its last row.
inline POINT EmptySpot() {
  const UiRect& grid = ItemGrid().HostBounds();
  return {grid.x + grid.width - 30, grid.y + grid.height - 10};
}
inline void SendMouse(UINT message, POINT at, WPARAM keys = 0) {
  SendMessageW(MainForm().Hwnd(), message, keys, MAKELPARAM(at.x, at.y));
}
// A right click as the mouse makes it: the move that makes the item hot, the press (which opens
// the item menu) and the release.
inline void RightClickAt(POINT at) {
  SendMouse(WM_MOUSEMOVE, at);
  SendMouse(WM_RBUTTONDOWN, at, MK_RBUTTON);
  SendMouse(WM_RBUTTONUP, at);
}
inline void DoubleClickAt(POINT at) {
  SendMouse(WM_MOUSEMOVE, at);
  SendMouse(WM_LBUTTONDOWN, at, MK_LBUTTON);
  SendMouse(WM_LBUTTONUP, at);
  SendMouse(WM_LBUTTONDBLCLK, at, MK_LBUTTON);
  SendMouse(WM_LBUTTONUP, at);
}

// --- the item menu's levels ---

// The entry of a level with that text; 0 when there is none.
inline int MenuEntry(int level, std::string_view text) {
  for (int i = 1; i <= ItemMenu().ItemCount(level); ++i)
    if (ItemMenu().ItemText(level, i) == text) return i;
  return 0;
}
inline void MenuKey(int level, int key) {
  SendMessageW(ItemMenu().LevelWindow(level), WM_KEYDOWN, key, 0);
}
// A click on the centre of an entry of a shown level, once the level has faded in (the test
// sends the fade's ticks itself: the pointer is ignored while a level fades in).
inline void MenuClick(int level, int item) {
  const HWND window = ItemMenu().LevelWindow(level);
  for (int tick = 0; tick < 16 && ItemMenu().LevelAlpha(level) < 255; ++tick)
    SendMessageW(window, WM_TIMER, kMenuFadeTimer, 0);
  ASSERT_EQ(ItemMenu().LevelAlpha(level), 255) << "the level did not fade in";
  const UiRect r = ItemMenu().ItemRect(level, item);
  const LPARAM at = MAKELPARAM(r.x + r.width / 2, r.y + r.height / 2);
  SendMessageW(window, WM_MOUSEMOVE, 0, at);
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(window, WM_LBUTTONUP, 0, at);
}

// --- the message box, while it waits ---

// Answers every message box of this thread that is shown while the answerer lives: a thread
// timer (which the box's own loop runs) finds each box window of the box class, notes the
// texts of its controls and hands it to `answer`, which posts real input to it. A box still
// waiting a bound after it showed is ended by a WM_QUIT and fails the test instead of hanging
// it. One answerer at a time.
class BoxAnswerer {
 public:
  using Answer = std::function<void(HWND box)>;
  explicit BoxAnswerer(Answer answer) : answer_(std::move(answer)) {
    active_ = this;
    timer_ = SetTimer(nullptr, 0, 20, &Tick);
  }
  ~BoxAnswerer() {
    KillTimer(nullptr, timer_);
    active_ = nullptr;
    MSG msg;
    if (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
      ADD_FAILURE() << "a box was still waiting after the bound";
  }
  BoxAnswerer(const BoxAnswerer&) = delete;
  BoxAnswerer& operator=(const BoxAnswerer&) = delete;

  int Boxes() const { return static_cast<int>(answered_.size()); }
  // The boxes' texts: the message, and the names of their controls.
  const std::vector<std::string>& Texts() const { return texts_; }
  bool Showed(std::string_view text) const {
    for (const std::string& t : texts_)
      if (t == text) return true;
    return false;
  }

  // Answers: a click on the button with that caption, the title bar's close button, a key.
  static Answer Click(std::string caption) {
    return [caption](HWND box) {
      const UiWindow* host = UiWindow::FromHwnd(box);
      for (UiControl* c = host ? host->Controls().First() : nullptr; c; c = c->NextNode()) {
        if (c->Text() != ButtonName(caption)) continue;
        const UiRect& b = c->HostBounds();
        PostClick(box, b.x + b.width / 2, b.y + b.height / 2);
        return;
      }
      ADD_FAILURE() << "the box has no button " << caption;
    };
  }
  static Answer CloseButton() {
    return [](HWND box) {
      const UiWindow* host = UiWindow::FromHwnd(box);
      const auto* bar = host ? dynamic_cast<const UiTitleBar*>(host->TitleBar()) : nullptr;
      if (!bar) return ADD_FAILURE() << "the box has no title bar", void();
      for (const UiTitleBar::CaptionButton& b : bar->Buttons()) {
        if (b.flag != kCaptionClose) continue;
        const UiPoint o = bar->HostOrigin();
        PostClick(box, o.x + b.rect.x + b.rect.width / 2, o.y + b.rect.y + b.rect.height / 2);
        return;
      }
      ADD_FAILURE() << "the box has no close button";
    };
  }
  static Answer Key(WPARAM key) {
    return [key](HWND box) {
      PostMessageW(box, WM_KEYDOWN, key, 1);
      PostMessageW(box, WM_KEYUP, key, 0xC0000001);
    };
  }

 private:
  // The box names each button by its caption after a prefix.
  static std::string ButtonName(std::string_view caption) {
    return "Qsi_信息框_" + std::string(caption);
  }
  static void PostClick(HWND box, int x, int y) {
    PostMessageW(box, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    PostMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
  static BOOL CALLBACK Visit(HWND window, LPARAM) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (wcscmp(name, kMessageBoxClass) != 0 || !IsWindowVisible(window)) return TRUE;
    BoxAnswerer& self = *active_;
    const ULONGLONG now = GetTickCount64();
    const auto [seen, first] = self.seen_.try_emplace(window, now);
    if (now - seen->second > testing_support::kPumpBoundMs) {
      PostQuitMessage(0);  // the box's loop ends on it and hands it on to the destructor
      return TRUE;
    }
    if (self.answered_.contains(window)) return TRUE;
    // A box is answered once its buttons are there (it may show while it is being built).
    const UiWindow* host = UiWindow::FromHwnd(window);
    std::vector<std::string> texts;  // the controls' names, and the label's caption
    for (UiControl* c = host ? host->Controls().First() : nullptr; c; c = c->NextNode()) {
      texts.push_back(c->Text());
      if (auto* label = dynamic_cast<UiLabel*>(c)) texts.push_back(label->Caption());
    }
    if (std::find(texts.begin(), texts.end(), ButtonName("确认")) == texts.end()) return TRUE;
    self.answered_.insert(window);
    self.texts_.insert(self.texts_.end(), texts.begin(), texts.end());
    if (self.answer_) self.answer_(window);
    return TRUE;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (active_) EnumThreadWindows(GetCurrentThreadId(), &Visit, 0);
  }

  static inline BoxAnswerer* active_ = nullptr;
  Answer answer_;
  UINT_PTR timer_ = 0;
  std::set<HWND> answered_;
  std::map<HWND, ULONGLONG> seen_;  // when each box was first seen
  std::vector<std::string> texts_;
};

// --- processes ---

// How many processes this test program has started so far (directly or through the shell):
// the program puts itself in a job object on the first call, and every process it starts
// afterwards joins the job and is counted there at its creation. -1 when that is not possible.
inline int StartedProcesses() {
  static const HANDLE job = [] {
    HANDLE j = CreateJobObjectW(nullptr, nullptr);
    if (j && !AssignProcessToJobObject(j, GetCurrentProcess())) {
      CloseHandle(j);
      j = nullptr;
    }
    return j;
  }();
  JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
  if (!job || !QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info,
                                         sizeof info, nullptr))
    return -1;
  return static_cast<int>(info.TotalProcesses) - 1;  // not the test program itself
}

}  // namespace voru::panel_test
