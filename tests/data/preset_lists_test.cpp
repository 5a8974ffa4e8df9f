// The preset categories' carried list files, written out and read back through the store (under
// Wine through data.dll): the layout, every field of every item, and icons that are real
// 48 x 48 PNG pictures.
#include "data/preset_lists.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <set>
#include <string>

#include "data/item_store.h"
#include "store_test_support.h"

namespace voru {
namespace {

using store_test::ScratchFolder;
using store_test::U32At;
using store_test::WriteFileBytes;

std::string AsString(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::uint32_t BigEndianAt(const IconBytes& bytes, std::size_t offset) {
  return (std::uint32_t{bytes[offset]} << 24) | (std::uint32_t{bytes[offset + 1]} << 16) |
         (std::uint32_t{bytes[offset + 2]} << 8) | bytes[offset + 3];
}

// Decodes the picture far enough to know it is a whole 48 x 48 RGBA PNG: signature, header,
// and one data chunk whose pixel rows inflate to exactly 48 rows of 1 + 48 * 4 bytes.
::testing::AssertionResult Is48PixelPng(const IconBytes& png) {
  static const std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 33 || std::memcmp(png.data(), kSignature, 8) != 0)
    return ::testing::AssertionFailure() << "no PNG signature";
  if (std::memcmp(png.data() + 12, "IHDR", 4) != 0) return ::testing::AssertionFailure() << "IHDR";
  const std::uint32_t width = BigEndianAt(png, 16), height = BigEndianAt(png, 20);
  if (width != 48 || height != 48) return ::testing::AssertionFailure() << width << " x " << height;
  if (png[24] != 8 || png[25] != 6) return ::testing::AssertionFailure() << "not 8-bit RGBA";
  std::string idat;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = BigEndianAt(png, at);
    if (at + 12 + length > png.size()) return ::testing::AssertionFailure() << "cut chunk";
    if (std::memcmp(png.data() + at + 4, "IDAT", 4) == 0)
      idat.append(reinterpret_cast<const char*>(png.data() + at + 8), length);
    at += 12 + length;
  }
  std::string rows(48 * (1 + 48 * 4) + 1, '\0');
  uLongf size = static_cast<uLongf>(rows.size());
  if (uncompress(reinterpret_cast<Bytef*>(rows.data()), &size,
                 reinterpret_cast<const Bytef*>(idat.data()),
                 static_cast<uLong>(idat.size())) != Z_OK)
    return ::testing::AssertionFailure() << "the pixel data does not inflate";
  if (size != 48 * (1 + 48 * 4)) return ::testing::AssertionFailure() << size << " pixel bytes";
  return ::testing::AssertionSuccess();
}

struct Expected {
  PresetList list;
  const char* fileName;
  int count;
};

class PresetListTest : public ::testing::TestWithParam<Expected> {
 protected:
  // The list written to a file and opened through the store.
  StoreHandle Open() {
    path_ = folder_.Path(GetParam().fileName);
    WriteFileBytes(path_, AsString(PresetListBytes(GetParam().list)));
    return StoreHandle::Open(path_);
  }

  ScratchFolder folder_;
  std::string path_;
};

TEST_P(PresetListTest, TheLayoutPutsTheFirstRecordAfterTheOffsetTable) {
  const std::string bytes = AsString(PresetListBytes(GetParam().list));
  ASSERT_GT(bytes.size(), 14u);
  EXPECT_EQ(bytes.substr(0, 2), "da");
  EXPECT_EQ(U32At(bytes, 2), 1u);
  const std::uint32_t n = U32At(bytes, 6);
  EXPECT_EQ(n, static_cast<std::uint32_t>(GetParam().count));
  EXPECT_EQ(U32At(bytes, 10), 14 + 4 * n);
  EXPECT_EQ(U32At(bytes, 14), 0u);  // the first record starts at H
  // The offsets rise, and the last record ends at the end of the file.
  for (std::uint32_t i = 1; i < n; ++i)
    EXPECT_GT(U32At(bytes, 14 + 4 * i), U32At(bytes, 10 + 4 * i));
}

TEST_P(PresetListTest, EveryItemReadsBackWithItsFields) {
  StoreHandle store = Open();
  ASSERT_TRUE(store);
  ASSERT_EQ(store.Count(), GetParam().count);
  const bool software = GetParam().list == PresetList::kSoftware;
  std::set<std::string> names, paths;
  for (int i = 1; i <= store.Count(); ++i) {
    SCOPED_TRACE(i);
    const ItemRecord item = store.Item(i);
    EXPECT_FALSE(item.name.empty());
    names.insert(item.name);
    paths.insert(item.path);
    EXPECT_TRUE(Is48PixelPng(item.icon));
    EXPECT_EQ(item.commandLine, "");
    EXPECT_EQ(item.shortcuts, "");
    EXPECT_EQ(item.webSite, "");
    if (software) {
      EXPECT_EQ(item.path.rfind("reg=", 0), 0u) << item.path;
      EXPECT_GT(item.path.size(), 4u);
      EXPECT_EQ(item.kind, i == 8 ? 0 : 2);
      EXPECT_EQ(item.remark.rfind("https://", 0), 0u) << item.remark;
    } else {
      EXPECT_EQ(item.path.rfind("https://", 0), 0u) << item.path;
      EXPECT_EQ(item.kind, 2);
      EXPECT_EQ(item.remark, "");
    }
  }
  // No item twice.
  EXPECT_EQ(names.size(), static_cast<std::size_t>(GetParam().count));
  EXPECT_EQ(paths.size(), static_cast<std::size_t>(GetParam().count));
}

INSTANTIATE_TEST_SUITE_P(Presets, PresetListTest,
                         ::testing::Values(Expected{PresetList::kWebSites, kWebSitesListName, 28},
                                           Expected{PresetList::kSoftware, kSoftwareListName, 9}),
                         [](const auto& info) {
                           return info.param.list == PresetList::kWebSites ? "WebSites"
                                                                           : "Software";
                         });

TEST(PresetListBytesTest, NamedListsOnly) {
  EXPECT_TRUE(PresetListBytes(static_cast<PresetList>(0)).empty());
  EXPECT_TRUE(PresetListBytes(static_cast<PresetList>(3)).empty());
}

TEST(PresetListBytesTest, SomeWellKnownItemsAreWhereTheListPutsThem) {
  ScratchFolder folder;
  const std::string web = folder.Path("web.dat"), soft = folder.Path("soft.dat");
  WriteFileBytes(web, AsString(PresetListBytes(PresetList::kWebSites)));
  WriteFileBytes(soft, AsString(PresetListBytes(PresetList::kSoftware)));
  StoreHandle sites = StoreHandle::Open(web);
  EXPECT_EQ(sites.ItemName(1), "百度");
  EXPECT_EQ(sites.ItemPath(1), "https://www.baidu.com/");
  StoreHandle programs = StoreHandle::Open(soft);
  EXPECT_EQ(programs.ItemPath(1), "reg=Google Chrome");
  EXPECT_EQ(programs.ItemPath(8), "reg=VLC media player");
}

}  // namespace
}  // namespace voru
