// The program's wrapper over data.dll: values in, values out, the handle closed by scope,
// paths anchored to the program's folder, and moves that never lose an item.
#include "data/item_store.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <filesystem>

#include "base/files.h"
#include "store_test_support.h"

namespace voru {
namespace {

using store_test::BuildListFile;
using store_test::MakePng;
using store_test::ReadFileBytes;
using store_test::ScratchFolder;

// Makes every write of one store file fail while it lives. On Windows the writes happen inside
// data.dll, so the file is held open the way another program would hold it, which refuses the
// rename that replaces it; natively the store's own fault switch does it.
class FailingWrites {
 public:
  explicit FailingWrites(const std::string& path) {
#ifdef _WIN32
    holder_ = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                          nullptr);
    EXPECT_NE(holder_, INVALID_HANDLE_VALUE) << path;
#else
    (void)path;
    base::FailWriteStepForTesting(base::WriteStep::kRename);
#endif
  }
  FailingWrites(const FailingWrites&) = delete;
  FailingWrites& operator=(const FailingWrites&) = delete;
  ~FailingWrites() {
#ifdef _WIN32
    if (holder_ != INVALID_HANDLE_VALUE) CloseHandle(holder_);
#else
    base::FailWriteStepForTesting(base::WriteStep::kNone);
#endif
  }

 private:
#ifdef _WIN32
  HANDLE holder_ = INVALID_HANDLE_VALUE;
#endif
};

// A list file written through the wrapper with items named `names` (path "p" + name, kind 2).
void WriteList(const std::string& path, const std::vector<std::string>& names) {
  StoreHandle store = StoreHandle::Open(path);
  ASSERT_TRUE(store);
  for (const std::string& name : names) ASSERT_GT(store.AddItem({name, {}, "p" + name, 2}), 0);
  ASSERT_TRUE(store.Close());
}

TEST(ItemStore, ItemsRoundTripThroughTheWrapper) {
  ScratchFolder folder;
  const std::string path = folder.Path("list.dat");
  const ItemRecord item{"名称", MakePng(48, 3), "C:\\a.exe", 2, "-x", "sc", "web", "rem"};
  {
    StoreHandle store = StoreHandle::Open(path);
    ASSERT_TRUE(store.valid());
    EXPECT_EQ(store.AddItem(item), 1);
    EXPECT_EQ(store.AddItem(ItemRecord{"second"}), 2);
  }  // closed (and written) here
  StoreHandle store = StoreHandle::Open(path);
  ASSERT_EQ(store.Count(), 2);
  const ItemRecord read = store.Item(1);
  EXPECT_EQ(read.name, item.name);
  EXPECT_EQ(read.icon, item.icon);
  EXPECT_EQ(read.path, item.path);
  EXPECT_EQ(read.kind, 2);
  EXPECT_EQ(read.commandLine, item.commandLine);
  EXPECT_EQ(read.shortcuts, item.shortcuts);
  EXPECT_EQ(read.webSite, item.webSite);
  EXPECT_EQ(read.remark, item.remark);
  EXPECT_TRUE(store.ItemIcon(2).empty());

  std::vector<std::string> names;
  std::vector<size_t> iconSizes;
  EXPECT_TRUE(store.ForEachItem([&](std::string_view name, std::span<const uint8_t> icon) {
    names.emplace_back(name);
    iconSizes.push_back(icon.size());
    return true;
  }));
  EXPECT_EQ(names, (std::vector<std::string>{"名称", "second"}));
  EXPECT_EQ(iconSizes, (std::vector<size_t>{item.icon.size(), 0}));
  names.clear();
  EXPECT_TRUE(store.ForEachItem([&](std::string_view name, std::span<const uint8_t>) {
    names.emplace_back(name);
    return false;  // stop after the first
  }));
  EXPECT_EQ(names.size(), 1u);

  EXPECT_TRUE(store.ModifyItem(1, ItemRecord{"", {}, "D:\\b.exe"}));
  EXPECT_EQ(store.ItemName(1), "名称");
  EXPECT_EQ(store.ItemPath(1), "D:\\b.exe");
  EXPECT_EQ(store.ItemIcon(1), item.icon);
  // The exact replacement stores empty texts as empty and keeps icon, kind and shortcuts.
  EXPECT_TRUE(store.ReplaceItem(1, ItemRecord{"新", {}, "E:\\c.exe", 9, "", "ignored", "", ""}));
  EXPECT_EQ(store.Item(1).commandLine, "");
  EXPECT_EQ(store.Item(1).webSite, "");
  EXPECT_EQ(store.Item(1).remark, "");
  EXPECT_EQ(store.ItemName(1), "新");
  EXPECT_EQ(store.ItemPath(1), "E:\\c.exe");
  EXPECT_EQ(store.ItemKind(1), 2);
  EXPECT_EQ(store.ItemShortcuts(1), "sc");
  EXPECT_EQ(store.ItemIcon(1), item.icon);
  EXPECT_FALSE(store.ReplaceItem(3, ItemRecord{"x", {}, "p"}));
  EXPECT_TRUE(store.DeleteItem(1));
  EXPECT_FALSE(store.DeleteItem(2));
  EXPECT_EQ(store.ItemName(1), "second");
  EXPECT_TRUE(store.Close());
  EXPECT_FALSE(store.Close());
  EXPECT_FALSE(store.valid());
}

TEST(ItemStore, CategoriesRoundTripThroughTheWrapper) {
  ScratchFolder folder;
  const std::string path = folder.Path("classification.dat");
  StoreHandle store = StoreHandle::Open(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(store.AddCategory({"常用", 0, MakePng(48, 1), "12345678.dat"}), 1);
  EXPECT_EQ(store.AddCategory({"网页", 1, {}, "http://example.com/"}), 2);
  EXPECT_TRUE(store.ModifyCategory(1, {"", 0, {}, "87654321.dat"}));
  StoreHandle moved = std::move(store);
  EXPECT_FALSE(store.valid());
  EXPECT_TRUE(moved.Close());

  StoreHandle again = StoreHandle::Open(path);
  EXPECT_EQ(again.Count(), 2);
  EXPECT_EQ(again.Title(1), "常用");
  EXPECT_EQ(again.CategoryIcon(1), MakePng(48, 1));
  EXPECT_EQ(again.ListText(1), "87654321.dat");
  EXPECT_EQ(again.PageType(2), 1);
  EXPECT_TRUE(again.CategoryIcon(2).empty());
  EXPECT_EQ(again.PageType(3), -1);
  EXPECT_TRUE(again.RemoveCategory(1));
  EXPECT_EQ(again.Title(1), "网页");
}

TEST(ItemStore, ADamagedFileGivesNoHandle) {
  ScratchFolder folder;
  const std::string path = folder.Path("list.dat");
  store_test::WriteFileBytes(path, "not a store");
  StoreHandle store = StoreHandle::Open(path);
  EXPECT_FALSE(store.valid());
  EXPECT_EQ(store.Count(), 0);
  EXPECT_EQ(store.AddItem(ItemRecord{"x"}), 0);
  EXPECT_EQ(store_test::ReadFileBytes(path), "not a store");
}

TEST(ItemStore, RelativePathsAreAnchoredToTheProgramFolderNotTheWorkingDirectory) {
  // Started by the Run value or a shortcut, the program's working directory is another folder.
  ScratchFolder elsewhere;
  struct WorkingDirectory {
    std::filesystem::path before = std::filesystem::current_path();
    ~WorkingDirectory() { std::filesystem::current_path(before); }
  } restore;
  std::filesystem::current_path(elsewhere.folder());
  const std::string folder =
      "anchor-" + std::filesystem::path(elsewhere.folder()).filename().string();
  const std::string relative = folder + base::kPathSeparator + "list.dat";
  {
    StoreHandle store = StoreHandle::Open(relative);
    ASSERT_TRUE(store.valid());
    EXPECT_EQ(store.AddItem(ItemRecord{"anchored"}), 1);
    EXPECT_TRUE(store.Close());  // the folder did not exist: the write makes it
  }
  EXPECT_EQ(ReadFileBytes(base::AnchorPath(relative)), BuildListFile({{"anchored"}}));
  EXPECT_FALSE(store_test::FileExists(elsewhere.folder() + "/" + folder));
  std::filesystem::remove_all(base::AnchorPath(folder));
}

TEST(ItemStore, AMoveKeepsTheItemInTheSourceWhenTheTargetCannotBeWritten) {
  ScratchFolder folder;
  const std::string from = folder.Path("from.dat"), to = folder.Path("to.dat");
  WriteList(from, {"a", "b"});
  WriteList(to, {"t"});
  const std::string fromBefore = ReadFileBytes(from), toBefore = ReadFileBytes(to);
  {
    FailingWrites failing(to);
    EXPECT_FALSE(MoveItem(from, 1, to));
  }
  EXPECT_EQ(ReadFileBytes(from), fromBefore);  // the item was not taken out of the source
  EXPECT_EQ(ReadFileBytes(to), toBefore);
  // Nothing of the failed move is left to be written later: no copy appears in the target.
  EXPECT_TRUE(WriteHeldStoreChanges());
  EXPECT_EQ(ReadFileBytes(to), toBefore);
  EXPECT_EQ(StoreHandle::Open(to).Count(), 1);

  EXPECT_FALSE(MoveItem(from, 3, to));  // no such item
  EXPECT_FALSE(MoveItem(folder.Path("missing.dat"), 1, to));
  EXPECT_EQ(ReadFileBytes(to), toBefore);

  ASSERT_TRUE(MoveItem(from, 1, to));
  EXPECT_EQ(ReadFileBytes(from), BuildListFile({{"b", "", "pb", 2}}));
  EXPECT_EQ(ReadFileBytes(to), BuildListFile({{"t", "", "pt", 2}, {"a", "", "pa", 0}}));
}

TEST(ItemStore, ChangesAFailedCloseKeptAreWrittenAtTheProgramsEnd) {
  ScratchFolder folder;
  const std::string path = folder.Path("list.dat");
  WriteList(path, {"one"});
  const std::string before = ReadFileBytes(path);
  StoreHandle store = StoreHandle::Open(path);
  {
    FailingWrites failing(path);
    EXPECT_EQ(store.AddItem({"two", {}, "ptwo", 2}), 2);
    EXPECT_FALSE(store.Close());  // the result of closing is the result of the write
    EXPECT_FALSE(WriteHeldStoreChanges());
    EXPECT_EQ(ReadFileBytes(path), before);
  }
  EXPECT_TRUE(WriteHeldStoreChanges());
  EXPECT_EQ(ReadFileBytes(path), BuildListFile({{"one", "", "pone", 2}, {"two", "", "ptwo", 2}}));
}

TEST(ItemStore, ChangesWhoseCloseFailedAreDroppedWhenAskedTo) {
  ScratchFolder folder;
  const std::string path = folder.Path("list.dat");
  WriteList(path, {"one", "two"});
  const std::string before = ReadFileBytes(path);
  {
    FailingWrites failing(path);
    StoreHandle store = StoreHandle::Open(path);
    EXPECT_TRUE(store.DeleteItem(1));
    EXPECT_EQ(store.AddItem({"three", {}, "pthree", 2}), 2);
    EXPECT_FALSE(store.CloseOrDiscard());
    EXPECT_EQ(StoreHandle::Open(path).ItemName(1), "one") << "the store is back to the file";
  }
  EXPECT_TRUE(WriteHeldStoreChanges());
  EXPECT_EQ(ReadFileBytes(path), before) << "nothing was held for later";
  StoreHandle store = StoreHandle::Open(path);
  EXPECT_EQ(store.ItemName(1), "one");
  EXPECT_TRUE(store.DeleteItem(1));
  EXPECT_TRUE(store.CloseOrDiscard());
  EXPECT_EQ(ReadFileBytes(path), BuildListFile({{"two", "", "ptwo", 2}}));
}

}  // namespace
}  // namespace voru
