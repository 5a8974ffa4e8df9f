// The list file layout, checked against files built byte by byte from it, both ways.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>

#include "store/data_store.h"
#include "store_test_support.h"

namespace voru::store_test {
namespace {

// A null block becomes the text "<null>", so a failed read shows up as an ordinary mismatch
// instead of a crash. The text is copied before FreeDataBlock gets the block, so callers must not
// use the pointer afterwards.
std::string TakeText(char* block) {
  std::string text = block ? std::string(block) : "<null>";
  FreeDataBlock(block);
  return text;
}

// The buffer is a fixed 1 MiB. uncompress reads the capacity from size and puts the real length
// back there. A damaged stream or a larger result fails the expectation, but the test goes on.
std::vector<uint8_t> Inflate(const std::string& stream) {
  std::vector<uint8_t> out(1 << 20);
  uLongf size = static_cast<uLongf>(out.size());
  EXPECT_EQ(uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(stream.data()),
                       static_cast<uLong>(stream.size())),
            Z_OK);
  out.resize(size);
  return out;
}

TEST(StoreLayout, AListFileWrittenByTheLayoutReadsBack) {
  ScratchFolder folder;
  const std::vector<uint8_t> png = MakePng(48, 7);
  const std::vector<RawItem> items = {
      {"网站一", ZlibStream(png), "http://one.example/", 2, "", "", "one.example", ""},
      {"two", "", "C:\\two.exe", 0, "-x", "sc", "", "rem"},
      {"three", ZlibStream(MakePng(16, 3)), "reg=Three", -1, "", "", "", "http://dl/"},
  };
  const std::string file = BuildListFile(items);
  // with n records the first one sits at 14 + 4n and the offset table starts with 0
  ASSERT_EQ(U32At(file, 10), 14u + 4 * 3);
  ASSERT_EQ(U32At(file, 14), 0u);
  ASSERT_EQ(U32At(file, 14 + 4 * 3), items[0].name.size());  // first field of first record
  const std::string path = folder.Path("I_WebCategorize.Dat");
  WriteFileBytes(path, file);

  const intptr_t h = OpenDatabase(path.c_str());
  ASSERT_GT(h, 0);
  ASSERT_EQ(GetdataMember(h), 3);
  // Store positions count from 1 and the vector from 0, hence items[i - 1].
  for (int i = 1; i <= 3; ++i) {
    const RawItem& item = items[i - 1];
    SCOPED_TRACE(i);
    EXPECT_EQ(TakeText(ReadentriesName(h, i)), item.name);
    EXPECT_EQ(TakeText(ReadentriesPath(h, i)), item.path);
    EXPECT_EQ(ReadentriesKind(h, i), item.kind);
    EXPECT_EQ(TakeText(ReadentriesCMD(h, i)), item.commandLine);
    EXPECT_EQ(TakeText(ReadentriesShortcuts(h, i)), item.shortcuts);
    EXPECT_EQ(TakeText(ReadentriesOffweb(h, i)), item.webSite);
    EXPECT_EQ(TakeText(ReadentriesRemark(h, i)), item.remark);
  }
  uint8_t* icon = ReadentriesIcon(h, 1);
  ASSERT_NE(icon, nullptr);
  uint32_t length = 0;
  // The icon comes back inflated, its length in the four bytes before the pointer, so it is
  // compared with the PNG itself and not with the zlib stream in the file.
  std::memcpy(&length, icon - 4, 4);
  EXPECT_EQ(std::vector<uint8_t>(icon, icon + length), png);
  FreeDataBlock(icon);
  EXPECT_EQ(ReadentriesIcon(h, 2), nullptr);
  // reading changes nothing on disk
  EXPECT_EQ(CloseDatabase(h), 1);
  EXPECT_EQ(ReadFileBytes(path), file);
}

TEST(StoreLayout, TheStoreWritesTheLayout) {
  ScratchFolder folder;
  const std::string path = folder.Path("list.dat");
  const std::vector<uint8_t> png = MakePng(48, 9);
  const std::vector<uint8_t> icon = WithLength(png);
  const intptr_t h = OpenDatabase(path.c_str());
  ASSERT_EQ(Joinentry(h, "a", icon.data() + 4, "pa", 2, "ca", "sa", "wa", "ra"), 1);
  ASSERT_EQ(Joinentry(h, "b", nullptr, "pb", -3, "", "", "", ""), 2);
  ASSERT_EQ(CloseDatabase(h), 1);

  const std::string file = ReadFileBytes(path);
  const std::string stored = ZlibStream(png);  // any zlib stream will do; compare contents
  const std::string expectedWithoutIcon =
      BuildListFile({{"a", "", "pa", 2, "ca", "sa", "wa", "ra"}, {"b", "", "pb", -3}});
  // With two records the first one starts at 14 + 4 * 2 = 22, so a shorter file could not hold the
  // header and the offset table read below.
  ASSERT_GE(file.size(), 22u);
  EXPECT_EQ(file.substr(0, 2), "da");
  EXPECT_EQ(U32At(file, 2), 1u);
  EXPECT_EQ(U32At(file, 6), 2u);
  EXPECT_EQ(U32At(file, 10), 22u);
  EXPECT_EQ(U32At(file, 14), 0u);
  // record 1: name "a", then the icon field
  EXPECT_EQ(U32At(file, 22), 1u);
  // Record 1 starts at 22 with a four-byte length and the single byte "a", which puts the icon's
  // length at 27 and its bytes at 31.
  const uint32_t iconLength = U32At(file, 27);
  EXPECT_EQ(Inflate(file.substr(31, iconLength)), png);
  // with the icon field emptied the file is the layout byte for byte
  std::string withoutIcon =
      file.substr(0, 27) + std::string(4, '\0') + file.substr(31 + iconLength);
  // The second offset is the size of record 1, so it must shrink along with the icon. What remains
  // is 47: eight length fields of 4 bytes, 11 bytes of text and the 4-byte kind.
  PutU32(withoutIcon, 18, U32At(file, 18) - iconLength);
  EXPECT_EQ(withoutIcon, expectedWithoutIcon);
}

TEST(StoreLayout, TheHeaderStoreUsesTheSameContainerWithItsOwnMagic) {
  ScratchFolder folder;
  const std::string path = folder.Path("classification.dat");
  const intptr_t h = OpenDatabase(path.c_str());
  ASSERT_EQ(JoinHeader(h, "T", 1, nullptr, 0, "http://x/"), 1);
  ASSERT_EQ(CloseDatabase(h), 1);
  std::string expected = "dc";
  expected += std::string("\1\0\0\0\1\0\0\0\22\0\0\0\0\0\0\0", 16);
  expected += std::string("\1\0\0\0T\0\0\0\0\4\0\0\0\1\0\0\0\11\0\0\0http://x/", 30);
  EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST(StoreLayout, AnEmptyListIsAValidFile) {
  ScratchFolder folder;
  const std::string path = folder.Path("empty.dat");
  WriteFileBytes(path, BuildListFile({}));
  const intptr_t h = OpenDatabase(path.c_str());
  ASSERT_GT(h, 0);
  EXPECT_EQ(GetdataMember(h), 0);
  ASSERT_EQ(Joinentry(h, "x", nullptr, "p", 2, "", "", "", ""), 1);
  ASSERT_EQ(Deleteaformitem(h, 1), 1);
  ASSERT_EQ(CloseDatabase(h), 1);
  // Adding one item and deleting it must leave the bare 14-byte header again, with a count of 0
  // and a record start of 14.
  EXPECT_EQ(ReadFileBytes(path), BuildListFile({}));
}

}  // namespace
}  // namespace voru::store_test
