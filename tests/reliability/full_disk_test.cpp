// The program's writes on a drive that is full or read-only. full_disk.sh runs this program
// from a folder on such a drive (a Wine drive letter linked to a small file system that the
// test fills, or to a read-only mount), so that the program's own folder with its data\ and
// temp\ lies there, and names the case in VORU_DISK_CASE:
//   prepare   writes the old state (stores, settings, an earlier download, an unpacked
//             catalogue, a new archive) into the program's folder, for a later read-only run
//   full      writes the old state itself, fills the drive, then runs the cases; the last one
//             frees the space again and writes
//   readonly  runs the cases on the old state a prepare run left
// Every case asks for a write through the real code: the call reports the failure, every
// file of data\ and temp\ stays byte for byte, and nothing new (no partial file) appears.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "archive_fixtures.h"
#include "drive_filler.h"
#include "data/config.h"
#include "data/item_store.h"
#include "online/download.h"
#include "online/unzip_archive.h"
#include "runtime/files.h"
#include "runtime/handles.h"
#include "runtime/ini.h"
#include "runtime/text.h"
#include "store_test_support.h"
#include "test_server.h"

namespace voru {
namespace {

using testing_support::ListTree;
using testing_support::PatternBytes;

using testing_support::DiskCase;

IconBytes Png(int seed) {
  return store_test::MakePng(32, static_cast<uint32_t>(seed));
}

std::string JpegLike(int seed, size_t size) {
  return PatternBytes(size + static_cast<size_t>(seed)).substr(static_cast<size_t>(seed));
}

// What the user had before the drive filled up.
void WriteOldState() {
  ASSERT_TRUE(CreateFolder(AnchorPath("data")));
  ASSERT_TRUE(CreateFolder(AnchorPath("temp\\thumbnail")));
  {
    StoreHandle header = StoreHandle::Open("data\\classification.dat");
    ASSERT_TRUE(header.valid());
    ASSERT_EQ(header.AddCategory({"常用工具", 0, Png(1), "tools.dat"}), 1);
    ASSERT_EQ(header.AddCategory({"网页", 1, {}, "http://127.0.0.1/"}), 2);
    ASSERT_TRUE(header.Close());
    StoreHandle list = StoreHandle::Open("data\\tools.dat");
    ASSERT_TRUE(list.valid());
    for (int n = 1; n <= 3; ++n) {
      ASSERT_EQ(list.AddItem({"程序" + std::to_string(n), Png(10 + n),
                              "C:\\tools\\" + std::to_string(n) + ".exe", 2}),
                n);
    }
    ASSERT_TRUE(list.Close());
  }
  ASSERT_TRUE(IniWrite(AnchorPath("data\\config.ini"), "Applied", "Ownerkey", "yes"));
  ASSERT_TRUE(config::SetLeaveAfterLaunch(false));
  ASSERT_TRUE(WriteWholeFile("temp\\old.bin", PatternBytes(100000)));  // an earlier download
  ASSERT_TRUE(WriteWholeFile("temp\\thumbnail\\1.jpg", JpegLike(1, 30000)));
  ASSERT_TRUE(WriteWholeFile("temp\\thumbnail\\2.jpg", JpegLike(2, 30000)));
  // A newer catalogue, far larger than what is left on a full drive.
  ASSERT_TRUE(testing_support::WriteZip(
      AnchorPath("temp\\new.zip"),
      {{"1.jpg", JpegLike(3, 400000), false, true}, {"3.jpg", JpegLike(4, 400000), false, true}}));
}

// Every file of data\ and temp\ with its bytes, and every folder.
std::map<std::string, std::string> Snapshot() {
  std::map<std::string, std::string> files;
  for (const char* folder : {"data", "temp"}) {
    for (const std::string& name : ListTree(AnchorPath(folder))) {
      std::string bytes;
      if (name.back() != '\\')
        EXPECT_TRUE(ReadWholeFile(std::string(folder) + "\\" + name, &bytes));
      files[std::string(folder) + "\\" + name] = bytes;
    }
  }
  return files;
}

// The drive filled to its last byte by one file beside the program's folders.
std::unique_ptr<testing_support::DriveFiller> filler;

class DiskEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const std::string which = DiskCase();
    if (which == "prepare" || which == "full") WriteOldState();
    if (which == "full") {
      filler = std::make_unique<testing_support::DriveFiller>(Widen(AnchorPath("filler.bin")));
      ASSERT_TRUE(filler->filled());
    }
  }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DiskEnvironment);

class Disk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (DiskCase() != "full" && DiskCase() != "readonly") {
      GTEST_SKIP() << "runs through full_disk.sh, from a full or read-only drive";
    }
    before_ = Snapshot();
    ASSERT_TRUE(before_.count("data\\classification.dat")) << "the old state is missing";
  }
  void ExpectNothingChanged() {
    const auto now = Snapshot();
    EXPECT_EQ(now.size(), before_.size());
    for (const auto& [name, bytes] : before_) {
      const auto it = now.find(name);
      EXPECT_TRUE(it != now.end() && it->second == bytes) << name << " changed or went";
    }
    for (const auto& [name, bytes] : now) {
      EXPECT_TRUE(before_.count(name)) << name << " appeared";
    }
  }
  static void ExpectOldStores() {
    StoreHandle header = StoreHandle::Open("data\\classification.dat");
    ASSERT_TRUE(header.valid());
    ASSERT_EQ(header.Count(), 2);
    EXPECT_EQ(header.Title(1), "常用工具");
    EXPECT_EQ(header.CategoryIcon(1), Png(1));
    EXPECT_EQ(header.ListText(2), "http://127.0.0.1/");
    StoreHandle list = StoreHandle::Open("data\\tools.dat");
    ASSERT_TRUE(list.valid());
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.ItemName(3), "程序3");
    EXPECT_EQ(list.ItemIcon(3), Png(13));
  }
  int Download(const std::string& url, const std::string& path) {
    DownloadRequest request;
    request.url = url;
    request.path = path;
    auto done = std::make_shared<UniqueHandle>(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    auto result = std::make_shared<int>(-1);
    request.completion = [done, result](int code) {
      *result = code;
      SetEvent(done->get());
    };
    DownloadHandle handle = StartDownload(std::move(request));
    EXPECT_EQ(WaitForSingleObject(done->get(), 60000), WAIT_OBJECT_0) << "no completion in 60 s";
    return *result;
  }
  std::map<std::string, std::string> before_;
};

TEST_F(Disk, StoreWritesReportTheFailureAndKeepTheStores) {
  {
    StoreHandle header = StoreHandle::Open("data\\classification.dat");
    ASSERT_TRUE(header.valid());
    const int added = header.AddCategory({"新分类", 0, Png(5), "new.dat"});
    const bool closed = header.CloseOrDiscard();
    EXPECT_FALSE(added != 0 && closed) << "the category was reported written";
  }
  {
    StoreHandle list = StoreHandle::Open("data\\tools.dat");
    ASSERT_TRUE(list.valid());
    // Enough to make the store write in the middle of the calls, not only at the close.
    bool all = true;
    for (int n = 0; n < 40; ++n)
      all = list.AddItem({"新程序", Png(20 + n), "C:\\new.exe", 2}) && all;
    const bool closed = list.CloseOrDiscard();
    EXPECT_FALSE(all && closed) << "the items were reported written";
  }
  {
    StoreHandle list = StoreHandle::Open("data\\tools.dat");
    ASSERT_TRUE(list.valid());
    const bool changed = list.ModifyItem(1, {"改名"}) && list.DeleteItem(2);
    const bool closed = list.CloseOrDiscard();
    EXPECT_FALSE(changed && closed) << "the changes were reported written";
  }
  // A list of a new category: the store's first write of a file makes it.
  {
    StoreHandle list = StoreHandle::Open("data\\new.dat");
    ASSERT_TRUE(list.valid());
    const int added = list.AddItem({"新程序", {}, "C:\\new.exe", 2});
    const bool closed = list.CloseOrDiscard();
    EXPECT_FALSE(added != 0 && closed);
  }
  EXPECT_TRUE(WriteHeldStoreChanges()) << "a change the caller was told failed is still held";
  ExpectNothingChanged();
  ExpectOldStores();
}

TEST_F(Disk, SettingsWritesReportTheFailureAndKeepTheFile) {
  EXPECT_FALSE(IniWrite(AnchorPath("data\\config.ini"), "Applied", "Ownerkey", "no"));
  EXPECT_FALSE(IniWrite(AnchorPath("data\\config.ini"), "New", "Key", std::string(5000, 'v')));
  EXPECT_FALSE(config::SetLeaveAfterLaunch(true));
  EXPECT_FALSE(config::SetBossKeyEnabled(false));
  ExpectNothingChanged();
  EXPECT_TRUE(config::BossKeyEnabled());
  EXPECT_FALSE(config::LeaveAfterLaunch());
}

TEST_F(Disk, DownloadsReportTheFailureAndLeaveNoPartialFile) {
  testing_support::TestServer server;
  server.Serve("/file", {.body = PatternBytes(300000)});
  EXPECT_EQ(Download(server.Url("/file"), "temp\\new.bin"), kDownloadLocalFile);
  // Over an earlier download of the same name: the older one stays whole.
  EXPECT_EQ(Download(server.Url("/file"), "temp\\old.bin"), kDownloadLocalFile);
  ExpectNothingChanged();
}

TEST_F(Disk, UnpackingReportsTheFailureAndKeepsTheOlderFiles) {
  EXPECT_NE(UnzipArchive("temp\\new.zip", "temp\\thumbnail"), kUnzipDone);
  ExpectNothingChanged();
  // Into a new folder: at most the folder itself comes (on a full drive; none on a read-only
  // one), no file in it.
  EXPECT_NE(UnzipArchive("temp\\new.zip", "temp\\other"), kUnzipDone);
  before_["temp\\other\\"] = "";
  if (DiskCase() == "readonly") before_.erase("temp\\other\\");
  ExpectNothingChanged();
}

// Last: on the full drive, space comes back, and everything written before is there to build on.
TEST_F(Disk, WhatWasStoredIsThereWhenTheDriveHasSpaceAgain) {
  if (DiskCase() != "full") {
    ExpectOldStores();
    return;
  }
  ASSERT_TRUE(filler && filler->Release());
  ExpectOldStores();
  StoreHandle header = StoreHandle::Open("data\\classification.dat");
  ASSERT_TRUE(header.valid());
  EXPECT_EQ(header.AddCategory({"新分类", 0, Png(5), "new.dat"}), 3);
  EXPECT_TRUE(header.Close());
  EXPECT_TRUE(IniWrite(AnchorPath("data\\config.ini"), "Applied", "Ownerkey", "no"));
  EXPECT_EQ(UnzipArchive("temp\\new.zip", "temp\\thumbnail"), kUnzipDone);
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile("temp\\thumbnail\\1.jpg", &bytes));
  EXPECT_EQ(bytes, JpegLike(3, 400000));
  EXPECT_TRUE(ReadWholeFile("temp\\thumbnail\\2.jpg", &bytes));
  EXPECT_EQ(bytes, JpegLike(2, 30000));
}

}  // namespace
}  // namespace voru
