// The field rules, the picture checks, the new list names and the placement, called directly.
#include "dialogs/input_rules.h"

#include <gtest/gtest.h>

#include <set>

#include "data/item_lists.h"
#include "data/item_store.h"
#include "dialogs/categories.h"
#include "runtime/files.h"
#include "shell/picture_limits.h"
#include "test_folder.h"

namespace voru {
namespace {

// Checks the dialogs' rules by plain calls, with no window or panel open. A table of texts with
// their verdicts covers the fields; pictures, list names and window places are then tried at or
// beyond their limits. A returned problem text means refusal and an empty one means acceptance.
// The picture and name tests work on files below the program folder, and the name test deletes and
// rebuilds the data folder there.
TEST(FieldRules, LengthsLinesAndQuotes) {
  // Lengths count bytes, and the limits are tried at the last size that passes and the first that
  // fails, such as 64 and 65 for a title. Tabs and line breaks fail in the one-line fields but
  // pass in a remark. The row with the zero byte gives its length of 3, since a plain literal
  // would end at the zero and become "a".
  const struct Case {
    Field field;
    std::string text;
    bool passes;
  } cases[] = {
      {Field::kCategoryTitle, "", false},
      {Field::kCategoryTitle, std::string(64, 'a'), true},
      {Field::kCategoryTitle, std::string(65, 'a'), false},
      {Field::kCategoryTitle, std::string(64, '\xB0'), true},  // 32 double-byte characters
      {Field::kCategoryTitle, "名\t称", false},
      {Field::kCategoryTitle, "a\r\nb", false},
      {Field::kCategoryTitle, "..\\..\\x:*?\"<>|", true},  // stored as it is, never a path
      {Field::kItemName, std::string(128, 'n'), true},
      {Field::kItemName, std::string(129, 'n'), false},
      {Field::kTarget, "", false},
      {Field::kTarget, std::string(2048, 't'), true},
      {Field::kTarget, std::string(2049, 't'), false},
      {Field::kCommandLine, "", true},
      {Field::kCommandLine, std::string(2049, 'c'), false},
      {Field::kWebSite, "", true},
      {Field::kWebSite, "http://a/\tb", false},
      {Field::kCategoryAddress, "", false},
      {Field::kCategoryAddress, "http://a/?q=\"x\"", false},
      {Field::kCategoryAddress, "http://例子.com/", true},
      {Field::kRemark, "第一行\r\n\t第二行", true},
      {Field::kRemark, std::string(8192, 'r'), true},
      {Field::kRemark, std::string(8193, 'r'), false},
      {Field::kRemark, std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) {
    // The text is cut to 20 bytes to keep the trace short; the size tells apart rows such as 64
    // and 65 times 'a'.
    SCOPED_TRACE(c.text.substr(0, 20) + " / " + std::to_string(c.text.size()));
    EXPECT_EQ(CheckField(c.field, c.text).empty(), c.passes) << CheckField(c.field, c.text);
  }
  EXPECT_EQ(CheckField(Field::kCategoryTitle, ""), "名称不能为空!");
  EXPECT_EQ(CheckField(Field::kItemName, ""), "名称不能为空!");
  EXPECT_EQ(CheckField(Field::kTarget, ""), "目标不能为空!");
  EXPECT_EQ(CheckField(Field::kCategoryAddress, ""), "网址不能为空!");
}

TEST(IconPictures, PicturesGiveTheirCopyAndEverythingElseIsRefused) {
  TestFolder folder;
  const IconPicture good = LoadIconPicture(AnchorPath("res\\bkg.png"), 20, 20);
  ASSERT_TRUE(good.problem.empty()) << good.problem;
  // The size is read from the returned bytes, so it shows that the copy itself was scaled to the
  // 20 x 20 asked for.
  const auto size = ReadPictureSize(good.bytes);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 20u);
  EXPECT_EQ(size->height, 20u);

  ASSERT_TRUE(WriteWholeFile(folder / "文字.png", "just some text, no picture"));
  EXPECT_EQ(LoadIconPicture(folder / "文字.png", 20, 20).problem, "不是可用的图片文件");
  // A picture whose header claims 10,000 x 10,000 pixels: refused before decoding.
  std::string huge;
  // Starts from a real PNG, so that the signature and chunk layout are right and only the claimed
  // size is out of bounds.
  ASSERT_TRUE(ReadWholeFile(AnchorPath("res\\bkg.png"), &huge));
  // In a PNG the width is at bytes 16 to 19 and the height at 20 to 23, high byte first. 0x2710 is
  // 39 * 256 + 16 = 10,000, so the header claims 100,000,000 pixels, twice the 50 million named in
  // the message.
  huge[16] = 0, huge[17] = 0, huge[18] = 0x27, huge[19] = 0x10;  // width 10,000
  huge[20] = 0, huge[21] = 0, huge[22] = 0x27, huge[23] = 0x10;  // height 10,000
  ASSERT_TRUE(WriteWholeFile(folder / "huge.png", huge));
  const IconPicture tooMany = LoadIconPicture(folder / "huge.png", 20, 20);
  EXPECT_TRUE(tooMany.bytes.empty());
  EXPECT_NE(tooMany.problem.find("5000万像素"), std::string::npos) << tooMany.problem;
  EXPECT_FALSE(LoadIconPicture(folder / "missing.png", 20, 20).problem.empty());
  EXPECT_FALSE(LoadIconPicture(folder.path(), 20, 20).problem.empty()) << "a folder";
}

// The new list names: eight digits, never a record-file field of the store (ignoring case) or a
// file of the data folder, and different at each call without any delay between calls.
TEST(NewListNames, UnusedInTheStoreAndOnDisk) {
  // The result is not checked because the folder may not exist yet; creating it must succeed.
  DeleteFolder(AnchorPath("data"));
  ASSERT_TRUE(CreateFolder(AnchorPath("data")));
  {
    StoreHandle header = StoreHandle::Open(kHeaderStore);
    // Only the header knows this name, with its extension in capitals; no such file is made on
    // disk.
    ASSERT_GT(header.AddCategory({"a", 0, {}, "12345678.DAT"}), 0);
    // Closed before the header is opened again below, so the new handle finds the added category.
    ASSERT_TRUE(header.Close());
  }
  std::set<std::string> names;
  StoreHandle header = StoreHandle::Open(kHeaderStore);
  // The names are neither added to the store nor written to disk, so nothing but the generator
  // keeps them apart.
  for (int i = 0; i < 200; ++i) {
    const std::optional<std::string> name = NewRecordName(header);
    ASSERT_TRUE(name);
    ASSERT_EQ(name->size(), 8u);
    EXPECT_EQ(name->find_first_not_of("0123456789"), std::string::npos) << *name;
    EXPECT_NE(*name, "12345678");
    EXPECT_FALSE(FileExists(AnchorPath("data\\" + *name + ".dat")));
    names.insert(*name);
  }
  // The set drops duplicates, so up to four repeats in 200 calls are allowed. Chance repeats are
  // very rare among 100,000,000 eight-digit names, while a generator seeded from the clock at each
  // call would repeat many.
  EXPECT_GT(names.size(), 195u) << "the names repeat: the generator is reseeded";
  DeleteFolder(AnchorPath("data"));
}

// The rectangles are 100 x 50: one inside, one past the top left, one past the bottom right. With
// a work area of 0,0 to 1920,1040 the last goes in as 1910,1035 to 2010,1085 and must come back as
// 1820,990 to 1920,1040, moved but not resized.
TEST(Placement, WindowsStayInTheWorkArea) {
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  const POINT inside{area.left + 10, area.top + 10};
  const struct Case {
    RECT rect;
    RECT want;
  } cases[] = {
      {{area.left + 5, area.top + 5, area.left + 105, area.top + 55},
       {area.left + 5, area.top + 5, area.left + 105, area.top + 55}},
      {{area.left - 300, area.top - 20, area.left - 200, area.top + 30},
       {area.left, area.top, area.left + 100, area.top + 50}},
      {{area.right - 10, area.bottom - 5, area.right + 90, area.bottom + 45},
       {area.right - 100, area.bottom - 50, area.right, area.bottom}},
  };
  for (const Case& c : cases) {
    const RECT got = KeepInWorkArea(c.rect, inside);
    EXPECT_EQ(got.left, c.want.left);
    EXPECT_EQ(got.top, c.want.top);
    EXPECT_EQ(got.right, c.want.right);
    EXPECT_EQ(got.bottom, c.want.bottom);
  }
  // The pointer in the bottom right corner: the category window's place is pulled back in.
  SetCursorPos(area.right - 1, area.bottom - 1);
  // The place depends on the pointer, so the pointer is set first. In a work area of 1920 x 1040 a
  // window of 314 x 239 may start no further than 1606,801.
  const POINT placed = PlaceBesidePointer(314, 239);
  EXPECT_LE(placed.x + 314, area.right);
  EXPECT_LE(placed.y + 239, area.bottom);
  EXPECT_GE(placed.x, area.left);
}

}  // namespace
}  // namespace voru
