// The program's wrapper over data.dll: values in, values out, the handle closed by scope.
#include "data/item_store.h"

#include <gtest/gtest.h>

#include "store_test_support.h"

namespace voru {
namespace {

using store_test::MakePng;
using store_test::ScratchFolder;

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

}  // namespace
}  // namespace voru
