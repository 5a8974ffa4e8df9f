// UnzipArchive on real archives written with minizip's writer: hostile names next to a
// sentinel file outside the target, damaged copies (an entry's data overwritten, the file cut
// short, a CRC patched in both headers, a size declared too small), a bomb over the limit,
// an empty file, folders, UTF-8 names and GBK folder names.
#include "online/unzip_archive.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_fixtures.h"
#include "runtime/files.h"

namespace voru {
namespace {

using testing_support::ListTree;
using testing_support::WriteZip;
using testing_support::ZipEntry;

std::string Read(const std::string& path) {
  std::string bytes;
  ReadWholeFile(path, &bytes);
  return bytes;
}

class UnzipArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = AnchorPath("temp\\unzip_" + std::to_string(GetCurrentProcessId()));
    DeleteFolder(root_);
    ASSERT_TRUE(CreateFolder(root_));
    // The sentinel lies beside the target: an entry that climbs out would hit it.
    ASSERT_TRUE(WriteWholeFile(root_ + "\\x", "sentinel"));
    target_ = root_ + "\\out";
    zip_ = root_ + "\\a.zip";
  }
  void TearDown() override { DeleteFolder(root_); }

  int Unzip(const std::vector<ZipEntry>& entries, const UnzipLimits& limits = {}) {
    EXPECT_TRUE(WriteZip(zip_, entries));
    return UnzipArchive(zip_, target_, limits);
  }
  int UnzipBytes(const std::string& bytes) {
    EXPECT_TRUE(WriteWholeFile(zip_, bytes));
    return UnzipArchive(zip_, target_);
  }
  std::string ZipBytes(const std::vector<ZipEntry>& entries) {
    EXPECT_TRUE(WriteZip(zip_, entries));
    return Read(zip_);
  }
  // What lies under the root besides the archive and the sentinel, which must be unchanged.
  std::vector<std::string> Unpacked() {
    EXPECT_EQ(Read(root_ + "\\x"), "sentinel");
    std::vector<std::string> tree = ListTree(root_);
    std::erase(tree, "a.zip");
    std::erase(tree, "x");
    return tree;
  }
  static std::vector<ZipEntry> Numbered(int count) {
    std::vector<ZipEntry> entries;
    for (int n = 1; n <= count; ++n)
      entries.push_back({std::to_string(n) + ".jpg", std::string(500 + n, static_cast<char>(n))});
    return entries;
  }

  std::string root_, target_, zip_;
};

TEST_F(UnzipArchiveTest, HostileNamesAreSkippedAndTheRestUnpacks) {
  const std::vector<std::string> hostile = {"..\\x",
                                            "../x",
                                            "a/../../x",
                                            "\\x",
                                            "/x",
                                            "C:\\x",
                                            "C:x",
                                            "CON",
                                            "nul.jpg",
                                            "a:b",
                                            "x. ",
                                            "x:stream",
                                            std::string(241, 'n'),
                                            "a\tb",
                                            "a|b"};
  std::vector<ZipEntry> entries = {{"1.jpg", "one"}};
  for (const std::string& name : hostile) entries.push_back({name, "evil"});
  entries.push_back({"sub/2.jpg", "two"});
  ASSERT_EQ(Unzip(entries), kUnzipDone);
  EXPECT_EQ(Unpacked(),
            (std::vector<std::string>{"out\\", "out\\1.jpg", "out\\sub\\", "out\\sub\\2.jpg"}));
  EXPECT_EQ(Read(target_ + "\\1.jpg"), "one");
  EXPECT_EQ(Read(target_ + "\\sub\\2.jpg"), "two");
  // Nothing went to the program's folder or the drive's root either.
  EXPECT_FALSE(FileExists(AnchorPath("x")));
  EXPECT_FALSE(FileExists(AnchorPath("temp\\x")));
}

TEST_F(UnzipArchiveTest, FoldersEmptyFilesAndNamesInEitherEncoding) {
  const std::vector<ZipEntry> entries = {
      {"empty.txt", ""},  // an empty file is a file, created empty
      {"folder/", ""},    // a folder entry
      {"stored/s.bin", std::string(20000, 's'), false, true},
      {"壁纸/图.jpg", "gbk"},                               // GBK bytes (the literal is GBK)
      {"\xE5\xA3\x81\xE7\xBA\xB8/u.jpg", "utf8", true},     // "壁纸" in UTF-8, flag bit 11
      {"\xFF\xFE/bad.jpg", "bytes GBK cannot hold", true},  // not UTF-8: skipped
  };
  ASSERT_EQ(Unzip(entries), kUnzipDone);
  EXPECT_EQ(Unpacked(),
            (std::vector<std::string>{"out\\", "out\\empty.txt", "out\\folder\\", "out\\stored\\",
                                      "out\\stored\\s.bin", "out\\壁纸\\", "out\\壁纸\\u.jpg",
                                      "out\\壁纸\\图.jpg"}));
  EXPECT_TRUE(FileExists(target_ + "\\empty.txt"));
  EXPECT_EQ(Read(target_ + "\\empty.txt"), "");
  EXPECT_EQ(Read(target_ + "\\stored\\s.bin"), std::string(20000, 's'));
  EXPECT_EQ(Read(target_ + "\\壁纸\\u.jpg"), "utf8");
}

TEST_F(UnzipArchiveTest, TargetAndArchiveWithChineseNames) {
  target_ = root_ + "\\岚舟皮肤\\缩略图";
  zip_ = root_ + "\\缩略图.zip";
  ASSERT_EQ(Unzip(Numbered(3)), kUnzipDone);
  EXPECT_EQ(Read(target_ + "\\3.jpg"), std::string(503, '\3'));
}

TEST_F(UnzipArchiveTest, DamagedArchivesStopAtTheFailingEntry) {
  const std::string good = ZipBytes(Numbered(5));
  struct Case {
    const char* what;
    std::string bytes;
    int result;
    std::vector<std::string> left;
  } cases[] = {
      {"entry 3's data overwritten",
       testing_support::OverwriteEntryData(good, 2),
       kUnzipReadFailed,
       {"out\\", "out\\1.jpg", "out\\2.jpg"}},
      {"entry 3's CRC patched in both headers",
       testing_support::PatchCrc(good, 2),
       kUnzipReadFailed,
       {"out\\", "out\\1.jpg", "out\\2.jpg"}},
      {"entry 2 declared smaller than it is",
       testing_support::PatchDeclaredSize(good, 1, 100),
       kUnzipReadFailed,
       {"out\\", "out\\1.jpg"}},
      {"cut short", good.substr(0, good.size() / 2), kUnzipBadArchive, {}},
      {"not an archive", "PK\3\4 but nothing more", kUnzipBadArchive, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFolder(target_);
    EXPECT_EQ(UnzipBytes(c.bytes), c.result);
    EXPECT_EQ(Unpacked(), c.left);
  }
  EXPECT_EQ(UnzipArchive(root_ + "\\missing.zip", target_), kUnzipBadArchive);
}

TEST_F(UnzipArchiveTest, ABombStopsAtTheLimit) {
  const UnzipLimits limits{.totalBytes = 1 << 20};
  // One entry beyond the limit: stopped before anything is written.
  EXPECT_EQ(Unzip({{"1.jpg", "ok"}, {"bomb.bin", std::string(4 << 20, '\0')}}, limits),
            kUnzipReadFailed);
  EXPECT_EQ(Unpacked(), (std::vector<std::string>{"out\\", "out\\1.jpg"}));
  // Entries that are each small but together beyond it: the one that passes it stops.
  DeleteFolder(target_);
  EXPECT_EQ(
      Unzip({{"a.bin", std::string(600 << 10, '\0')}, {"b.bin", std::string(600 << 10, '\0')}},
            limits),
      kUnzipReadFailed);
  EXPECT_EQ(Unpacked(), (std::vector<std::string>{"out\\", "out\\a.bin"}));
  // The program's own limit: 256 MiB.
  EXPECT_EQ(UnzipLimits{}.totalBytes, std::uint64_t{256} << 20);
}

TEST_F(UnzipArchiveTest, AnOutputThatCannotBeCreatedGives254) {
  // A file where a folder must go, and a folder where a file must go.
  ASSERT_TRUE(CreateFolder(target_ + "\\2.jpg"));
  EXPECT_EQ(Unzip(Numbered(3)), kUnzipCreateFailed);
  EXPECT_EQ(Unpacked(), (std::vector<std::string>{"out\\", "out\\1.jpg", "out\\2.jpg\\"}));
  DeleteFolder(target_);
  EXPECT_EQ(Unzip({{"a", "file"}, {"a/b.jpg", "below a file"}}), kUnzipCreateFailed);
}

}  // namespace
}  // namespace voru
