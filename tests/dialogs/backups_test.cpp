// The backups of the data folder over the real panel and store: the daily one, the ones before
// a category is deleted and before a preset replaces a changed list, retention, the temporary
// name, and restoring (byte for byte, with the current state backed up first, the panel
// reloaded, bad archives refused with the data folder unchanged, an interrupted swap completed).
// The archives are real zip files, read back with the program's own unpacker.
#include "dialogs/backups.h"

#include <gtest/gtest.h>

#include <map>

#include "archive_fixtures.h"
#include "dialog_fixture.h"
#include "dialogs/categories.h"
#include "dialogs/presets.h"
#include "online/unzip_archive.h"
#include "runtime/handles.h"
#include "runtime/ini.h"

namespace voru::dialog_test {
namespace {

using testing_support::ListTree;
using testing_support::PatchCrc;
using testing_support::WriteZip;

BackupTime At(int month, int day, int hour = 10, int minute = 0) {
  // With the defaults, At(1, 2) is 10:00:00 on the 2nd of January 2027 and shows up in file names
  // as 20270102-100000.
  return {2027, month, day, hour, minute, 0};
}

// Every file of a folder (not its subfolders) with its bytes.
std::map<std::string, std::string> FilesOf(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : ListTree(folder)) {
    // A backslash marks a file in a subfolder. Leaving those out keeps the archives from being
    // compared as if they were data. The map orders the rest by name, so two results compare equal
    // whatever order the folder was read in.
    if (name.find('\\') != std::string::npos) continue;
    files[name] = FileBytes(folder + "\\" + name);
  }
  return files;
}

class BackupsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    SetBackupClockForTesting(At(1, 2));
    // Cleared before and after each test, since a file left from an earlier unpacking would count
    // as part of an archive.
    DeleteFolder(AnchorPath("unpacked"));
  }
  void TearDown() override {
    SetBackupClockForTesting(std::nullopt);
    // The stop applies to swaps outside a single test too, so it is reset here even when a failed
    // ASSERT left the test before its own reset.
    StopSwapAfterRenameForTesting(0);
    DeleteFolder(AnchorPath("unpacked"));
    DialogTest::TearDown();
  }

  static void WriteThreeCategories() {
    // Three categories, but only two list files and 2 + 3 = 5 items, because the web category
    // keeps an address instead of a list. The setting written afterwards gives config.ini a value
    // that the restore test can change and then find again.
    WriteCategories({{"常用工具", 0, "11111111.dat", {"记事本", "计算器"}},
                     {"游戏", 0, "22222222.dat", {"扫雷", "纸牌", "空当接龙"}},
                     {"网址", 1, "https://example.com/"}});
    ASSERT_TRUE(config::SetLeaveAfterLaunch(true));
  }
  static std::vector<std::string> BackupNames() {
    std::vector<std::string> names;
    for (const BackupInfo& b : ListBackups()) names.push_back(b.fileName);
    return names;
  }
  // The data folder's files (without the backup folder), for comparing byte for byte.
  static std::map<std::string, std::string> DataFiles() { return FilesOf(AnchorPath("data")); }
  // A backup's files as the program's unpacker gives them.
  static std::map<std::string, std::string> Unpacked(const std::string& fileName) {
    // Each archive unpacks into a folder of its own name, so the files of two backups in one test
    // do not mix.
    const std::string target = AnchorPath("unpacked\\" + fileName);
    EXPECT_EQ(UnzipArchive(BackupFolder() + "\\" + fileName, target), kUnzipDone);
    return FilesOf(target);
  }
  static std::map<std::string, std::string> WithoutManifest(std::map<std::string, std::string> m) {
    // The manifest exists only inside an archive and has to go before a comparison with the data
    // folder. The map is taken by value, so the caller's copy keeps it.
    m.erase("backup.ini");
    return m;
  }
};

TEST_F(BackupsTest, DailyBackupIsWrittenOncePerDay) {
  WriteThreeCategories();
  EXPECT_TRUE(WriteDailyBackupIfDue());
  // Eight and a half hours later but the same date: what counts is the calendar day, not the time
  // passed. The next one is due at 08:05 on the 3rd, less than 24 hours after the first.
  SetBackupClockForTesting(At(1, 2, 18, 30));
  EXPECT_FALSE(WriteDailyBackupIfDue()) << "one a day";
  EXPECT_EQ(BackupNames(), std::vector<std::string>{"20270102-100000-daily.zip"});
  SetBackupClockForTesting(At(1, 3, 8, 5));
  EXPECT_TRUE(WriteDailyBackupIfDue());
  EXPECT_EQ(BackupNames(),
            (std::vector<std::string>{"20270103-080500-daily.zip", "20270102-100000-daily.zip"}));
  // Another kind of backup on a day does not count as its daily one.
  SetBackupClockForTesting(At(1, 4));
  ASSERT_TRUE(WriteBackup(BackupReason::kManual));
  EXPECT_TRUE(WriteDailyBackupIfDue());
}

TEST_F(BackupsTest, BackupHoldsTheStoreFilesAndSettingsByteForByte) {
  WriteThreeCategories();
  const std::optional<std::string> name = WriteBackup(BackupReason::kManual);
  ASSERT_EQ(name, "20270102-100000-manual.zip");
  const auto files = Unpacked(*name);
  EXPECT_EQ(WithoutManifest(files), DataFiles());
  // The five are classification.dat, 11111111.dat, 22222222.dat, config.ini and backup.ini. The
  // web category adds no file.
  EXPECT_EQ(files.size(), 5u) << "header, two lists, config.ini, manifest";
  const BackupInfo info = ReadBackupInfo(*name);
  EXPECT_TRUE(info.usable);
  EXPECT_EQ(info.reason, BackupReason::kManual);
  EXPECT_EQ(info.time, At(1, 2));
  EXPECT_EQ(info.categories, 3);
  EXPECT_EQ(info.items, 5);
  EXPECT_EQ(info.size, FileBytes(BackupFolder() + "\\" + *name).size());
  // A second one in the same second gets its own name.
  EXPECT_EQ(WriteBackup(BackupReason::kManual), "20270102-100000-manual-2.zip");
}

TEST_F(BackupsTest, NothingToBackUpWithoutAHeaderStoreAndNoDailyOfADamagedOne) {
  EXPECT_FALSE(WriteBackup(BackupReason::kManual));
  // A header store that exists but cannot be read is a different case from none at all: here there
  // would be something to copy, and the daily backup still has to decline.
  ASSERT_TRUE(WriteWholeFile(AnchorPath(kHeaderStore), "damaged"));
  EXPECT_FALSE(WriteDailyBackupIfDue()) << "a damaged state never pushes good backups out";
  EXPECT_TRUE(BackupNames().empty());
}

TEST_F(BackupsTest, RetentionKeepsFourteenDailiesAndThirtyDaysOfTheOthers) {
  WriteThreeCategories();
  // Sixteen dailies, of which the fourteen newest, the 3rd to the 16th, are to remain.
  for (int day = 1; day <= 16; ++day) {
    SetBackupClockForTesting(At(1, day));
    ASSERT_TRUE(WriteDailyBackupIfDue());
  }
  // The clock goes back to place two other backups between the dailies. Seen from the 5th of
  // February at noon, the manual one is 34 days old and goes, while the one from the 10th is 26
  // days old and stays.
  SetBackupClockForTesting(At(1, 2, 12));
  ASSERT_TRUE(WriteBackup(BackupReason::kManual));
  SetBackupClockForTesting(At(1, 10, 12));
  ASSERT_TRUE(WriteBackup(BackupReason::kDeleteCategory));
  const std::string foreign = BackupFolder() + "\\相册.zip";
  ASSERT_TRUE(WriteZip(foreign, {{"a.txt", "not ours"}}));
  SetBackupClockForTesting(At(2, 5, 12));
  // This backup brings the clock to the final date, and the limits are applied with it. The daily
  // of the 3rd survives at 33 days because dailies are limited by number, not by age.
  ASSERT_TRUE(WriteBackup(BackupReason::kPreset));
  std::vector<std::string> expected{"20270205-120000-preset.zip"};
  for (int day = 16; day >= 3; --day) {
    // The list is newest first, so the deletion's backup from 12:00 on the 10th stands before that
    // day's daily from 10:00.
    if (day == 10) expected.push_back("20270110-120000-delete.zip");
    expected.push_back("202701" + std::string(day < 10 ? "0" : "") + std::to_string(day) +
                       "-100000-daily.zip");
  }
  // A name without a time is sorted last, and retention leaves the file alone because it is not
  // one of the program's backups.
  expected.push_back("相册.zip");
  EXPECT_EQ(BackupNames(), expected)
      << "dailies of the 1st and 2nd and the manual one of the 2nd (34 days) are gone";
}

TEST_F(BackupsTest, ATemporaryFileIsNeverListedAndIsRemovedByTheNextBackup) {
  WriteThreeCategories();
  ASSERT_TRUE(CreateFolder(BackupFolder()));
  // The name contains ".zip" but does not end with it. A listing that merely searched for the
  // extension would show this half-written file.
  const std::string leftover = BackupFolder() + "\\20270101-100000-daily.zip.4242-1.tmp";
  ASSERT_TRUE(WriteWholeFile(leftover, "PK\x03\x04 half an archive"));
  EXPECT_TRUE(BackupNames().empty());
  EXPECT_TRUE(WriteDailyBackupIfDue()) << "a leftover is no backup of the day before";
  EXPECT_EQ(BackupNames(), std::vector<std::string>{"20270102-100000-daily.zip"});
  EXPECT_FALSE(FileExists(leftover));
  for (const std::string& name : ListTree(BackupFolder()))
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST_F(BackupsTest, DeletingACategoryBacksUpFirst) {
  WriteThreeCategories();
  OpenPanel(2);
  // Taken after the panel is open, because opening it writes the window's handle into config.ini.
  // An earlier snapshot would differ from the backup in that file.
  const auto before = DataFiles();
  ASSERT_TRUE(DeleteCategory(2));
  ASSERT_EQ(BackupNames(), std::vector<std::string>{"20270102-100000-delete.zip"});
  EXPECT_EQ(WithoutManifest(Unpacked("20270102-100000-delete.zip")), before);
  // Three categories in the manifest show that the backup was written before the removal, not
  // after it.
  const BackupInfo info = ReadBackupInfo("20270102-100000-delete.zip");
  EXPECT_EQ(info.reason, BackupReason::kDeleteCategory);
  EXPECT_EQ(info.categories, 3);
  EXPECT_EQ(info.items, 5);
}

TEST_F(BackupsTest, DeletingIsRefusedWhenNoBackupCanBeWritten) {
  WriteThreeCategories();
  OpenPanel(1);
  // A file where the backup folder belongs: nothing can be written there.
  ASSERT_TRUE(WriteWholeFile(BackupFolder(), "in the way"));
  // The refusal has to come before the header store is touched, so its bytes are compared as well
  // as the strip.
  const std::string header = HeaderBytes();
  const CategoryResult result = DeleteCategory(1);
  EXPECT_FALSE(result);
  EXPECT_EQ(result.problem, "无法写入备份，分类没有删除。");
  EXPECT_EQ(HeaderBytes(), header);
  EXPECT_EQ(CategoryStrip().Count(), 3);
}

TEST_F(BackupsTest, APresetOverAChangedListBacksUpFirst) {
  WriteThreeCategories();
  OpenPanel(1);
  // The first time the list file is new: nothing is replaced, nothing backed up.
  ASSERT_EQ(EnablePreset(Preset::kWebSites), "");
  EXPECT_TRUE(BackupNames().empty());
  ASSERT_EQ(DisablePreset(Preset::kWebSites), "");
  ASSERT_EQ(BackupNames().size(), 1u) << "the removal of its category";
  {
    // The handle is closed within this block, so the added item is on disk before the snapshot is
    // taken and the preset replaces the file.
    StoreHandle list = StoreHandle::Open(std::string("data\\") + kWebSitesListName);
    ASSERT_GT(list.AddItem(MakeItem("我的网站", "https://mine.example/")), 0);
    ASSERT_TRUE(list.Close());
  }
  const auto changed = DataFiles();
  // An hour later the new backup gets its own name and stands in front of the one written for the
  // removal at 10:00.
  SetBackupClockForTesting(At(1, 2, 11));
  ASSERT_EQ(EnablePreset(Preset::kWebSites), "");
  const std::string name = "20270102-110000-preset.zip";
  ASSERT_EQ(BackupNames().front(), name);
  const auto files = Unpacked(name);
  EXPECT_EQ(files.at(kWebSitesListName), changed.at(kWebSitesListName))
      << "the user's item is in the backup";
  EXPECT_EQ(ReadBackupInfo(name).reason, BackupReason::kPreset);
}

TEST_F(BackupsTest, RestoreBringsBackADeletedCategoryByteForByte) {
  WriteThreeCategories();
  // Backed up before the panel writes its window's handle into config.ini.
  const std::string saved = *WriteBackup(BackupReason::kManual);
  const auto before = DataFiles();
  OpenPanel(2);
  ASSERT_TRUE(DeleteCategory(2));
  // Switched off after the backup was made, so finding it on again below shows that config.ini
  // itself was restored and not just the stores.
  ASSERT_TRUE(config::SetLeaveAfterLaunch(false));
  ASSERT_EQ(StripTitles(), (std::vector<std::string>{"常用工具", "网址"}));
  const auto changed = DataFiles();

  SetBackupClockForTesting(At(1, 2, 12));
  // An empty string means success; a refusal or failure returns the message to show.
  ASSERT_EQ(RestoreBackup(saved), "");
  auto after = DataFiles();
  // The running window's handle is kept over the restore; everything else is the backup's.
  EXPECT_EQ(IniRead(config::kConfigFile, "Windows", "Hwnd"),
            std::to_string(reinterpret_cast<std::uintptr_t>(MainForm().Hwnd())));
  // The count of 1 also shows that config.ini is there at all. It is left out of the comparison
  // because the handle of the running window differs from the backup's.
  EXPECT_EQ(after.erase("config.ini"), 1u);
  auto expected = before;
  expected.erase("config.ini");
  EXPECT_EQ(after, expected);
  EXPECT_TRUE(config::LeaveAfterLaunch()) << "config.ini came back";
  // The state before the restore is in a backup of its own.
  const std::string pre = "20270102-120000-restore.zip";
  ASSERT_TRUE(FileExists(BackupFolder() + "\\" + pre));
  // The deleted category's list file and the changed setting are part of this state too, so a user
  // can return to exactly what was there before the restore.
  EXPECT_EQ(WithoutManifest(Unpacked(pre)), changed);
  EXPECT_EQ(ReadBackupInfo(pre).categories, 2);
  // The panel shows the restored categories: the strip afresh, the grid the shown one.
  EXPECT_EQ(StripTitles(), (std::vector<std::string>{"常用工具", "游戏", "网址"}));
  ASSERT_TRUE(LoadSettles());
  EXPECT_EQ(CategoryStrip().Selected(), 1) << "the shown position (1 after the deletion)";
  EXPECT_EQ(GridNames(), (std::vector<std::string>{"记事本", "计算器"}));
  CategoryStrip().Selected(2);
  ASSERT_TRUE(LoadSettles());
  EXPECT_EQ(GridNames(), (std::vector<std::string>{"扫雷", "纸牌", "空当接龙"}));
  // Nothing of the swap stays behind.
  for (const std::string& name : ListTree(BackupFolder()))
    EXPECT_TRUE(name.ends_with(".zip")) << name;
}

TEST_F(BackupsTest, RestoreRemovesListsTheBackupDoesNotHave) {
  WriteCategories({{"常用工具", 0, "11111111.dat"}});  // no item yet: no list file
  const std::string saved = *WriteBackup(BackupReason::kManual);
  {
    StoreHandle list = StoreHandle::Open("data\\11111111.dat");
    ASSERT_GT(list.AddItem(MakeItem("记事本", "C:\\notepad.exe")), 0);
    ASSERT_TRUE(list.Close());
  }
  OpenPanel(1);
  ASSERT_EQ(GridNames().size(), 1u);
  SetBackupClockForTesting(At(1, 2, 12));
  // The backup holds a header store but no list file for the category. Copying files in would not
  // be enough: the list left in place would show an item that the restored state did not have.
  ASSERT_EQ(RestoreBackup(saved), "");
  EXPECT_FALSE(FileExists(AnchorPath("data\\11111111.dat")));
  ASSERT_TRUE(LoadSettles());
  EXPECT_TRUE(GridNames().empty());
  EXPECT_EQ(StoredNames(1).size(), 0u);
}

struct BadArchive {
  const char* what;
  // Writes the archive for one case to `path`. `good` is the path of a usable backup, for the
  // cases that damage a copy of its bytes.
  std::function<void(const std::string& path, const std::string& good)> make;
};

TEST_F(BackupsTest, DamagedAndForeignArchivesAreUnusableAndRefused) {
  WriteThreeCategories();
  const std::string good = BackupFolder() + "\\" + *WriteBackup(BackupReason::kManual);
  const std::string manifest =
      "[Backup]\r\nProgram=voru\r\nReason=manual\r\nTime=x\r\nCategories=1\r\nItems=0\r\n";
  const BadArchive cases[] = {
      {"an entry fails its CRC",
       [](const std::string& path, const std::string& good) {
         ASSERT_TRUE(WriteWholeFile(path, PatchCrc(FileBytes(good), 0)));
       }},
      {"cut short",
       [](const std::string& path, const std::string& good) {
         // A zip keeps its directory at the end, so the first half has file data but nothing that
         // lists it.
         const std::string bytes = FileBytes(good);
         ASSERT_TRUE(WriteWholeFile(path, bytes.substr(0, bytes.size() / 2)));
       }},
      {"not a zip",
       [](const std::string& path, const std::string&) {
         ASSERT_TRUE(WriteWholeFile(path, "just some text"));
       }},
      {"a zip of another program",
       [](const std::string& path, const std::string&) {
         // A correct zip that unpacks without an error, so it can be refused only for what it
         // contains.
         ASSERT_TRUE(WriteZip(path, {{"readme.txt", "hello"}, {"photo.jpg", "jpeg"}}));
       }},
      {"no header store",
       [&](const std::string& path, const std::string&) {
         ASSERT_TRUE(WriteZip(path, {{"backup.ini", manifest}}));
       }},
      {"no manifest",
       [](const std::string& path, const std::string&) {
         ASSERT_TRUE(WriteZip(path, {{"classification.dat", ""}}));
       }},
  };
  const auto data = DataFiles();
  int minute = 1;
  for (const BadArchive& c : cases) {
    SCOPED_TRACE(c.what);
    // Minutes run from 1 to 6 and are padded to two digits: the first case is
    // 20270101-100100-daily.zip. Every name is valid, which is why `named` stays true while
    // `usable` is false.
    const std::string name = "20270101-10" + std::string(minute < 10 ? "0" : "") +
                             std::to_string(minute) + "00-daily.zip";
    ++minute;
    c.make(BackupFolder() + "\\" + name, good);
    const BackupInfo info = ReadBackupInfo(name);
    EXPECT_FALSE(info.usable);
    EXPECT_TRUE(info.named);
    EXPECT_EQ(RestoreBackup(name), "这个备份已损坏或不是本程序的备份，不能恢复。");
    EXPECT_EQ(DataFiles(), data);
  }
  int unusable = 0;
  for (const BackupInfo& b : ListBackups()) unusable += b.usable ? 0 : 1;
  EXPECT_EQ(unusable, 6);
  // Six bad archives and the good one. A restore that backed up the current state before checking
  // the archive would make it more.
  EXPECT_EQ(BackupNames().size(), 7u) << "no backup before a refused restore";
}

TEST_F(BackupsTest, ABackupWhoseStoresDoNotOpenIsRefusedBeforeAnythingIsReplaced) {
  WriteThreeCategories();
  OpenPanel(1);
  // The counts here do not match the stores, and the time is no time, yet the archive is expected
  // to be usable. Reading its information does not compare the manifest with the stores; the
  // restore finds the damage when it opens them.
  const std::string manifest =
      "[Backup]\r\nProgram=voru\r\nReason=manual\r\nTime=x\r\nCategories=2\r\nItems=1\r\n";
  const std::string header = FileBytes(AnchorPath(kHeaderStore));
  const std::string list = FileBytes(AnchorPath("data\\11111111.dat"));
  struct Case {
    const char* what;
    std::vector<testing_support::ZipEntry> entries;
  };
  const Case cases[] = {
      {"a damaged header store",
       {{"classification.dat", header.substr(0, header.size() - 3)}, {"backup.ini", manifest}}},
      {"a damaged list",
       {{"classification.dat", header},
        {"11111111.dat", list.substr(0, list.size() - 1)},
        {"backup.ini", manifest}}},
      {"a header store in a list's place",
       {{"classification.dat", header}, {"11111111.dat", header}, {"backup.ini", manifest}}},
      {"a list in the header's place", {{"classification.dat", list}, {"backup.ini", manifest}}},
  };
  const auto data = DataFiles();
  ASSERT_TRUE(CreateFolder(BackupFolder()));
  int minute = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case number is a single digit of the minute, so the first name is
    // 20270101-110100-manual.zip. A tenth case would break the format.
    const std::string name = "20270101-110" + std::to_string(minute++) + "00-manual.zip";
    ASSERT_TRUE(WriteZip(BackupFolder() + "\\" + name, c.entries));
    EXPECT_TRUE(ReadBackupInfo(name).usable) << "the archive itself reads back";
    EXPECT_EQ(RestoreBackup(name), "这个备份中的数据文件已损坏，数据没有改动。");
    EXPECT_EQ(DataFiles(), data);
    // The stores are checked after unpacking, so a refusal also has to remove the folder they were
    // unpacked to.
    EXPECT_FALSE(FolderExists(BackupFolder() + "\\restoring"));
  }
  EXPECT_EQ(BackupNames().size(), 4u) << "no backup before a refused restore";
  EXPECT_EQ(StripTitles(), (std::vector<std::string>{"常用工具", "游戏", "网址"}));
}

TEST_F(BackupsTest, AListNameThatLeavesTheDataFolderRefusesTheBackup) {
  // Builds a real header store whose list path climbs out of the data folder. Its bytes are kept,
  // then the folder is deleted and filled with ordinary categories, so the bad path exists only
  // inside the archive.
  WriteCategories({{"外面", 0, "..\\outside.dat", {"记事本"}}});
  const std::string header = FileBytes(AnchorPath(kHeaderStore));
  DeleteFolder(AnchorPath("data"));
  WriteThreeCategories();
  const auto data = DataFiles();
  const std::string manifest =
      "[Backup]\r\nProgram=voru\r\nReason=manual\r\nTime=x\r\nCategories=1\r\nItems=1\r\n";
  const std::string name = "20270101-100000-manual.zip";
  ASSERT_TRUE(CreateFolder(BackupFolder()));
  ASSERT_TRUE(WriteZip(BackupFolder() + "\\" + name,
                       {{"classification.dat", header}, {"backup.ini", manifest}}));
  EXPECT_EQ(RestoreBackup(name), "这个备份中的数据文件已损坏，数据没有改动。");
  EXPECT_EQ(DataFiles(), data);
  // The list file was created next to the data folder, not in it, so deleting that folder did not
  // remove it.
  DeleteFileAt(AnchorPath("outside.dat"));
}

TEST_F(BackupsTest, AnInterruptedSwapIsCompletedAtTheNextStart) {
  WriteThreeCategories();
  const std::string saved = *WriteBackup(BackupReason::kManual);
  const auto before = DataFiles();
  OpenPanel(1);
  ASSERT_TRUE(DeleteCategory(1));
  ASSERT_TRUE(DeleteFileAt(AnchorPath("data\\11111111.dat")));  // gone with its category
  {
    StoreHandle list = StoreHandle::Open("data\\22222222.dat");
    ASSERT_GT(list.AddItem(MakeItem("新游戏", "C:\\game.exe")), 0);
    ASSERT_TRUE(list.Close());
  }
  // Seven renames: three files out (header, the list, config.ini), four in.
  for (int stop : {1, 3, 5, 6}) {
    SCOPED_TRACE(stop);
    const auto changed = DataFiles();
    // The minute follows the stop, so each round writes its backup under a new and later name.
    SetBackupClockForTesting(At(1, 3, 10, stop));
    StopSwapAfterRenameForTesting(stop);
    ASSERT_EQ(RestoreBackup(saved), "stopped");
    // The journal is what allows the next start to complete the swap instead of discarding it.
    EXPECT_TRUE(FileExists(BackupFolder() + "\\restore.journal"));
    EXPECT_NE(DataFiles(), before);
    // Cleared before the completion, so that neither it nor the restore at the end of the round is
    // stopped again.
    StopSwapAfterRenameForTesting(0);
    EXPECT_TRUE(FinishInterruptedRestore());
    auto after = DataFiles();
    after.erase("config.ini");
    auto expected = before;
    expected.erase("config.ini");
    EXPECT_EQ(after, expected);
    for (const std::string& name : ListTree(BackupFolder()))
      EXPECT_TRUE(name.ends_with(".zip")) << name;
    // Back to the changed state for the next stop.
    const std::string pre = BackupNames().front();
    ASSERT_TRUE(pre.ends_with("-restore.zip")) << pre;
    EXPECT_EQ(WithoutManifest(Unpacked(pre)), changed);
    // Half a minute after this round's first restore and before the next round: 10:01:00,
    // 10:01:30, then 10:03:00. The newest backup is therefore the one each round's front()
    // expects.
    SetBackupClockForTesting(BackupTime{2027, 1, 3, 10, stop, 30});
    ASSERT_EQ(RestoreBackup(pre), "");
    auto back = DataFiles();
    back.erase("config.ini");
    auto changedStores = changed;
    changedStores.erase("config.ini");
    EXPECT_EQ(back, changedStores);
  }
}

TEST_F(BackupsTest, ASwapThatCannotFinishIsUndoneWithTheDataAsItWas) {
  WriteThreeCategories();
  const std::string saved = *WriteBackup(BackupReason::kManual);
  OpenPanel(2);
  ASSERT_TRUE(DeleteCategory(1));
  const auto changed = DataFiles();
  // Another program holds a list open without letting it be renamed: the swap stops there.
  UniqueFile held(CreateFileW(Widen(AnchorPath("data\\22222222.dat")).c_str(), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  // Sharing only for reading lets the backup before the restore copy the file, while the rename
  // fails because deletion is not shared.
  ASSERT_TRUE(held);
  SetBackupClockForTesting(At(1, 2, 12));
  EXPECT_EQ(RestoreBackup(saved), "无法替换数据文件，数据没有改动。");
  // Released only after the restore has returned, so undoing the renames already made had to work
  // with the file still held.
  held.reset();
  EXPECT_EQ(DataFiles(), changed);
  for (const std::string& name : ListTree(BackupFolder()))
    EXPECT_TRUE(name.ends_with(".zip")) << name;
  EXPECT_EQ(StripTitles(), (std::vector<std::string>{"游戏", "网址"}));
  ASSERT_TRUE(LoadSettles());
  EXPECT_EQ(GridNames(), (std::vector<std::string>{"扫雷", "纸牌", "空当接龙"}));
}

TEST_F(BackupsTest, AnUnfinishedRestoreWithoutItsJournalLeavesTheDataAsItWas) {
  WriteThreeCategories();
  const auto data = DataFiles();
  // A folder without a journal is what an interruption during unpacking leaves: no data file has
  // been moved yet. The half file must be thrown away, not swapped in.
  ASSERT_TRUE(CreateFolder(BackupFolder() + "\\restoring"));
  ASSERT_TRUE(WriteWholeFile(BackupFolder() + "\\restoring\\classification.dat", "half"));
  EXPECT_TRUE(FinishInterruptedRestore());
  EXPECT_FALSE(FolderExists(BackupFolder() + "\\restoring"));
  EXPECT_EQ(DataFiles(), data);
}

}  // namespace
}  // namespace voru::dialog_test
