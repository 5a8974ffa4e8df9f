// The backup window ("备份与恢复"): the backups of data\backup in a table (time, reason, number
// of categories and items, size), newest first, with "立即备份" and "恢复".
//
// The table is nine rows of labels, one per column, over the main window's background; the rows
// show a window of the list that the scroll bar (and the wheel) moves, and a click on a row
// selects its backup. A backup that cannot be restored (damaged, foreign) is listed as "不可用"
// and "恢复" stays disabled on it. Restoring asks first, closes the category and details
// windows, then restores (backups.h), which backs up the current state and reloads the panel;
// the list then shows that new backup too.
//
// Modal over the main window, centred over it, skinned like the settings and About windows.
// The window object lives for the whole process and is reused at every opening. UI thread only.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "dialogs/backups.h"
#include "runtime/form.h"
#include "ui/controls/button.h"
#include "ui/controls/label.h"
#include "ui/controls/scroll_bar.h"
#include "ui/core/window.h"

namespace voru {

class BackupWindow {
 public:
  static constexpr int kWidth = 560;
  static constexpr int kHeight = 440;
  static constexpr int kRows = 9;
  static constexpr int kColumns = 5;  // time, reason, categories, items, size

  BackupWindow();
  BackupWindow(const BackupWindow&) = delete;
  BackupWindow& operator=(const BackupWindow&) = delete;

  // Opens the window modally over the main window; returns when it has been closed.
  void Open();
  void Close();

  // Reads the folder again and shows it, keeping the selected backup when it is still there.
  void Refill();
  // Selects the backup at a position of the list (1-based; 0 none), scrolling it into view.
  void Select(int position);
  // The buttons' actions: "立即备份", and "恢复" of the selected backup (with its question).
  void BackUpNow();
  void RestoreSelected();

  // The window's parts, for tests.
  Form& form() { return form_; }
  UiWindow& host() { return host_; }
  const std::vector<BackupInfo>& Backups() const { return backups_; }
  int SelectedBackup() const { return selected_; }
  int FirstShown() const { return top_; }
  UiLabel& cell(int row, int column) { return cells_[row][column]; }
  UiLabel& status() { return status_; }
  UiButton& backUpButton() { return backUp_; }
  UiButton& restoreButton() { return restore_; }
  UiScrollBar& scrollBar() { return bar_; }
  // The texts a row of the table shows for a backup.
  static std::array<std::string, kColumns> RowTexts(const BackupInfo& backup);
  static std::string SizeText(std::uint64_t bytes);

 private:
  void OnCreated();
  void OnWillBeDestroyed();
  void ShowRows();
  void ScrollTo(int top);
  int OnEvent(int event, UiControl* control, std::intptr_t wparam);

  Form form_;
  UiWindow host_;
  std::array<UiLabel, kColumns> headers_;
  std::array<std::array<UiLabel, kColumns>, kRows> cells_;
  UiScrollBar bar_;
  UiLabel status_;
  UiButton backUp_;
  UiButton restore_;
  std::vector<BackupInfo> backups_;
  int selected_ = 0;   // position in backups_, 0 none
  int top_ = 1;        // the list position the first row shows
  int lastWidth_ = 0;  // the size column's width beside the scroll bar
};

BackupWindow& TheBackupWindow();
// "备份与恢复" of the main menu.
void OpenBackupWindow();

}  // namespace voru
