// The store side of the item commands: categories' list stores found through the header store
// in the program's data folder, list names that would reach outside it refused, and the item
// operations checked in the stored files.
#include "data/item_lists.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "base/files.h"

namespace voru {
namespace {

// The tests address these categories by their 1-based position, so the order in SetUp matters: 1
// and 6 are usable icon lists, 2 is a web page, and 3, 4 and 5 are icon lists whose names carry a
// parent folder, a drive and a subfolder.
class ItemLists : public ::testing::Test {
 protected:
  void SetUp() override {
    Clean();
    StoreHandle header = StoreHandle::Open(kHeaderStore);
    ASSERT_TRUE(header);
    const CategoryRecord categories[] = {
        {"常用", 0, {}, "ItemLists1.dat"},           {"网页", 1, {}, "http://example.com/"},
        {"上层", 0, {}, "..\\ItemListsOutside.dat"}, {"盘符", 0, {}, "C:ItemListsDrive.dat"},
        {"斜杠", 0, {}, "sub/ItemLists.dat"},        {"文档", 0, {}, "ItemLists6.dat"},
    };
    for (const CategoryRecord& c : categories) ASSERT_GT(header.AddCategory(c), 0);
    // Closing is what writes the header, and its result is the result of that write. The list
    // functions under test take only a category number, so they depend on the header being stored
    // by now.
    ASSERT_TRUE(header.Close());
  }
  void TearDown() override { Clean(); }
  static void Clean() {
    for (const char* file : {"data\\classification.dat", "data\\ItemLists1.dat",
                             "data\\ItemLists6.dat", "ItemListsOutside.dat"})
      DeleteFileA(base::AnchorPath(file).c_str());
  }
  static std::vector<std::string> Names(int category) {
    std::vector<std::string> names;
    // A category without a usable list gives an invalid handle whose count is 0, so the result is
    // empty.
    StoreHandle list = OpenItemList(category);
    for (int i = 1; i <= list.Count(); ++i) names.push_back(list.ItemName(i));
    return names;
  }
};

TEST(ItemListNames, OnlyPlainFileNames) {
  struct Case {
    std::string text;
    bool plain;
  } cases[] = {
      {"list.dat", true},   {"分类 一.dat", true}, {"僜.dat", true},  // 0x83 0x5C
      {"", false},          {".", false},          {"..", false},
      {"..\\x.dat", false}, {"a\\b.dat", false},   {"a/b.dat", false},
      {"C:\\x.dat", false}, {"C:x.dat", false},    {"\\\\server\\x", false},
      {"tab\there", false},
  };
  // The name marked 0x83 0x5C has a second byte equal to the backslash. A check going byte by byte
  // would take it for a folder separator and refuse a valid name.
  for (const Case& c : cases) EXPECT_EQ(IsPlainListName(c.text), c.plain) << c.text;
}

TEST_F(ItemLists, OnlyIconListsWithPlainNamesOpen) {
  EXPECT_EQ(ListStorePath(1), "data\\ItemLists1.dat");
  EXPECT_EQ(ListStorePath(6), "data\\ItemLists6.dat");
  // 0, 7 and -1 lie outside the six categories; 2 to 5 exist but have no usable list name.
  for (int category : {0, 2, 3, 4, 5, 7, -1}) {
    EXPECT_EQ(ListStorePath(category), "") << category;
    EXPECT_FALSE(OpenItemList(category)) << category;
    EXPECT_FALSE(AppendListItem(category, {"x", {}, "C:\\x.exe", 2})) << category;
  }
  // Category 3's name, taken from the data folder, would land in the program folder itself, so the
  // refused append must have left no file there.
  EXPECT_EQ(GetFileAttributesA(base::AnchorPath("ItemListsOutside.dat").c_str()),
            INVALID_FILE_ATTRIBUTES);
}

TEST_F(ItemLists, ItemOperationsReachTheStoredList) {
  ASSERT_TRUE(AppendListItem(1, {"甲", {1, 2, 3}, "C:\\甲.exe", 2, "-q"}));
  ASSERT_TRUE(AppendListItem(1, {"乙", {}, "C:\\乙.txt", 2}));
  ASSERT_TRUE(AppendListItem(1, {"丙", {}, "http://example.com/", 2}));
  EXPECT_EQ(Names(1), (std::vector<std::string>{"甲", "乙", "丙"}));
  EXPECT_EQ(ListItemPath(1, 1), "C:\\甲.exe");
  EXPECT_EQ(ListItemPath(1, 4), "");
  EXPECT_EQ(ListItemPath(2, 1), "");

  // An empty name means "keep the stored one", so this changes the path alone.
  ASSERT_TRUE(ModifyListItem(1, 2, {"", {}, "D:\\乙.txt"}));
  EXPECT_EQ(OpenItemList(1).Item(2).name, "乙");
  EXPECT_EQ(ListItemPath(1, 2), "D:\\乙.txt");

  // The arguments are source category, item and target category. The later items of the source
  // move up by one.
  ASSERT_TRUE(MoveListItem(1, 1, 6));
  EXPECT_EQ(Names(1), (std::vector<std::string>{"乙", "丙"}));
  EXPECT_EQ(Names(6), std::vector<std::string>{"甲"});
  const ItemRecord moved = OpenItemList(6).Item(1);
  EXPECT_EQ(moved.commandLine, "-q");
  // A move keeps the command line but resets the kind, stored as 2 above, to 0.
  EXPECT_EQ(moved.kind, 0);

  EXPECT_FALSE(MoveListItem(1, 1, 1));  // the same category
  EXPECT_FALSE(MoveListItem(1, 1, 2));  // a web page
  EXPECT_FALSE(MoveListItem(1, 9, 6));  // no such item
  // The refused moves must not have taken the item out of the source first.
  EXPECT_EQ(Names(1), (std::vector<std::string>{"乙", "丙"}));

  ASSERT_TRUE(RemoveListItem(1, 1));
  EXPECT_FALSE(RemoveListItem(1, 5));
  EXPECT_EQ(Names(1), std::vector<std::string>{"丙"});
}

}  // namespace
}  // namespace voru
