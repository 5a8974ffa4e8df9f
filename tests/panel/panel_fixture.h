// The panel inside the test program: a program folder of its own (bin/panel) whose data folder
// each test writes afresh, the real main form loaded on it, and ways to look at the grid and at
// the stored lists. Files that tests drop or launch live in a TestFolder (Chinese path). UI
// thread only.
#pragma once

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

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
    if (MainForm().IsLoaded()) MainForm().Destroy();
    EXPECT_TRUE(PumpUntil([] { return !ItemsLoading(); }, "the last load to end"));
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

}  // namespace voru::panel_test
