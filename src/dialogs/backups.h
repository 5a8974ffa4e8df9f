// Backups of the data folder and their restore.
//
// A backup is a zip archive in data\backup\ of what the program keeps in data\: the header
// store classification.dat, every list file it names (and the list files no category names
// any more, when they open as lists), config.ini, and a small manifest
// (backup.ini: why and when it was made, how many categories and items it holds). Its name
// carries the local date and time and the reason: "20270102-080005-daily.zip" (a second one in
// the same second gets "-2", "-3"...). The archive is written with minizip's writer to a
// temporary name ("<name>.<process>-<n>.tmp"), flushed, and renamed when complete, so a crash
// never leaves a broken backup under a real name; leftover temporary files are never listed and
// are removed by the next pruning.
//
// When. Once a day at start (on a worker, after the first full paint), and before each change
// that removes data: deleting a category, turning a preset on again over a changed list, and
// restoring. Retention, after every backup: the newest 14 daily backups, and every other
// backup of the last 30 days; files whose names are not a backup's are never removed.
//
// Listing. Every *.zip in the folder is listed; one whose every entry reads back (CRC checked)
// and that holds the header store and a manifest of this program is usable, anything else
// (damaged, foreign, a backup of a damaged header) is listed as unusable and cannot be
// restored.
//
// Restoring replaces the stores and config.ini of data\ with the backup's, all or nothing:
//   1. the archive is unpacked into data\backup\restoring\ (entry names through the archive
//      name rule of online/entry_name.h), and every store in it must open through data.dll
//      (the header, and each list file as a list); a list name that is not a plain file name
//      refuses the backup. Nothing of data\ has changed when any of this fails;
//   2. the current state is backed up (reason "restore");
//   3. a journal (data\backup\restore.journal) names the files that go and come; then the old
//      files move into data\backup\replaced\ and the new ones into data\ (renames within one
//      volume). The journal makes the swap finish: a crash during it is completed by
//      FinishInterruptedRestore at the next start, before anything reads the store, so the
//      data folder always ends up holding the old or the new set whole. data\backup\ stays.
// The running main window's handle (config.ini [Windows] Hwnd) is kept over the restore.
//
// Backups and restores are serialised by one lock of this module; any thread may write a
// backup. Restore, and the organizer's reload after it, belong to the UI thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace voru {

enum class BackupReason { kDaily, kDeleteCategory, kPreset, kRestore, kManual };

// The local date and time a backup is named after.
struct BackupTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  friend bool operator==(const BackupTime&, const BackupTime&) = default;
};

// "2027-01-02 08:00:05".
std::string BackupTimeText(const BackupTime& time);

struct BackupInfo {
  std::string fileName;  // inside data\backup
  std::uint64_t size = 0;
  bool usable = false;
  bool named = false;  // the name is a backup's: time and reason below are known
  BackupTime time;
  BackupReason reason = BackupReason::kManual;
  int categories = 0;
  int items = 0;
};

// "data\backup", anchored to the program's folder.
std::string BackupFolder();
// The user's words for a reason ("每日备份"...), and the word in a file name ("daily"...).
std::string ReasonText(BackupReason reason);
std::string ReasonWord(BackupReason reason);

// Writes a backup of data\ now; its file name, or nothing when there was nothing to back up
// (no header store) or the write failed. A header store that does not open is backed up as it
// is (with every list-like file of data\) only for kRestore; the others refuse it, so that a
// damaged state never pushes good backups out.
std::optional<std::string> WriteBackup(BackupReason reason);
// The daily backup, when none of today exists yet; true when one was written.
bool WriteDailyBackupIfDue();
// WriteDailyBackupIfDue on a worker.
void StartDailyBackup();
// Removes what the retention rule lets go (and leftover temporary files).
void PruneBackups();

// Every *.zip of the backup folder: the named ones newest first, then the others by name.
std::vector<BackupInfo> ListBackups();
// One archive of the folder, looked at as the list does.
BackupInfo ReadBackupInfo(const std::string& fileName);

// Restores the backup (a file name of the list); the message for the user when nothing was
// replaced, empty when data\ now holds the backup. The strip and the grid show the restored
// categories afterwards. UI thread.
std::string RestoreBackup(const std::string& fileName);
// Completes a swap that a crash interrupted, or clears what an unfinished restore left; called
// at start before the store is read. True when data\ is whole (nothing was pending, or the swap
// was completed).
bool FinishInterruptedRestore();

// Tests: the clock the names and the retention use (nothing: the real one), and a step of the
// swap after which the restore stops as a crash would (0: none; n: after the n-th rename).
void SetBackupClockForTesting(std::optional<BackupTime> now);
void StopSwapAfterRenameForTesting(int renames);

}  // namespace voru
