/*
 * Shows the backup list through a fixed grid of labels and starts manual backups and restores. The
 * list, the selection and the first shown position are the shared state: Refill rereads the list,
 * Select and ScrollTo move within it, and all three end in ShowRows, which redraws the grid from
 * that state. Clicks and wheel turns arrive through the host's event hook. Positions are 1-based,
 * so indexing the list takes one off, and a nonzero selection must always lie inside the list.
 */
#include "dialogs/backup_window.h"

#include <algorithm>
#include <cstdio>

#include "dialogs/category_window.h"
#include "dialogs/details_window.h"
#include "dialogs/input_rules.h"
#include "panel/organizer.h"
#include "panel/panel_message.h"
#include "ui/controls/message_box.h"
#include "ui/core/control_events.h"
#include "ui/draw/text_style.h"

namespace voru {
namespace {

constexpr char kCaption[] = "备份与恢复";
constexpr char kBackUpName[] = "立即备份";
constexpr char kRestoreName[] = "恢复";
constexpr char kCellName[] = "备份_表格";
constexpr char kUnusable[] = "不可用";

constexpr int kLeft = 16;
constexpr int kHeaderTop = 42;
constexpr int kRowHeight = 28;
constexpr int kTableTop = kHeaderTop + kRowHeight;
constexpr int kBarWidth = 14;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 30;

struct Column {
  const char* title;
  int width;
  int align;
};
// The first four widths add up to 426. The 0 is a placeholder that OnCreated replaces in its own
// copy of the entry.
constexpr Column kTable[BackupWindow::kColumns] = {
    {"备份时间", 192, UiLabel::kNear}, {"原因", 104, UiLabel::kNear},
    {"分类", 60, UiLabel::kCentre},    {"项目", 70, UiLabel::kCentre},
    {"大小", 0, UiLabel::kFar},  // the rest of the width
};

constexpr Argb kHeaderBack = 0xD0E4EDF7;
constexpr Argb kRowBack[2] = {0xB8FFFFFF, 0xA0F2F6FA};
constexpr Argb kSelectedBack = 0xE0BFDcF7;
constexpr Argb kText = 0xFF22313F;
constexpr Argb kGreyText = 0xFF8A96A3;
constexpr Argb kWarningText = 0xFFC0392B;

}  // namespace

BackupWindow::BackupWindow() : form_(kWidth, kHeight, kCaption) {
  form_.onCreated = [this](Form&) { OnCreated(); };
  form_.onWillBeDestroyed = [this](Form&) { OnWillBeDestroyed(); };
}

void BackupWindow::Open() {
  if (!form_.IsLoaded()) form_.Load(true, OrganizerWindow());
}

void BackupWindow::Close() {
  if (form_.IsLoaded()) form_.Destroy();
}

// The unit is chosen before rounding, so 1536 gives "1.5 KB" but 1048575, one byte short of a
// megabyte, gives "1024.0 KB".
std::string BackupWindow::SizeText(std::uint64_t bytes) {
  char text[32];
  if (bytes < 1024)
    std::snprintf(text, sizeof text, "%u B", static_cast<unsigned>(bytes));
  else if (bytes < 1024 * 1024)
    std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / 1024);
  else
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024 * 1024));
  return text;
}

// A file whose name does not parse has no time to show, so its file name stands in the time
// column. Counts of an unusable backup are dashes, as its zeros would read as an empty backup.
std::array<std::string, BackupWindow::kColumns> BackupWindow::RowTexts(const BackupInfo& b) {
  const std::string when = b.named ? BackupTimeText(b.time) : b.fileName;
  if (!b.usable) return {when, kUnusable, "—", "—", SizeText(b.size)};
  return {when, ReasonText(b.reason), std::to_string(b.categories), std::to_string(b.items),
          SizeText(b.size)};
}

void BackupWindow::OnCreated() {
  const HWND hwnd = form_.Hwnd();
  AttachOverMainWindow(form_, host_, kWidth, kHeight);
  host_.SetEventHook([this](int event, HWND, UiControl* control, std::intptr_t wparam,
                            std::intptr_t) { return OnEvent(event, control, wparam); });
  const UiSize client = host_.ClientSize();
  const TextStyle header = PlainTextStyle(13, kText, 1);
  const TextStyle row = PlainTextStyle(13, kText);
  // The last column takes what the others and the scroll bar leave of the client's width.
  int x = kLeft;
  int fixed = 0;
  for (int c = 0; c + 1 < kColumns; ++c) fixed += kTable[c].width;
  // With a client width of 560 this is 560 - 32 - 14 - 426 = 88. The member keeps it because
  // Refill widens the column from this base whenever the bar is hidden.
  const int lastWidth = lastWidth_ = client.width - 2 * kLeft - kBarWidth - fixed;
  for (int c = 0; c < kColumns; ++c) {
    Column column = kTable[c];
    if (c == kColumns - 1) column.width = lastWidth;
    // The outer columns keep their text off the table's edges.
    const std::string pad = c == 0 ? "  " : "";
    headers_[c].Create(hwnd, "备份_表头", x, kHeaderTop, column.width, kRowHeight,
                       pad + column.title + (c == kColumns - 1 ? "  " : ""), false, column.align,
                       UiLabel::kCentre, kHeaderBack, header, "");
    for (int r = 0; r < kRows; ++r)
      cells_[r][c].Create(hwnd, kCellName, x, kTableTop + r * kRowHeight, column.width, kRowHeight,
                          "", false, column.align, UiLabel::kCentre, kRowBack[r % 2], row, "");
    x += column.width;
  }
  UiScrollBarOptions bar;
  bar.visible = false;
  bar_.CreateScrollBar(hwnd, "备份_滚动条", x, kTableTop, kBarWidth, kRows * kRowHeight, bar);
  bar_.SetChangeHandler([this](UiScrollBar*, int position) { ScrollTo(position); });
  // 70 + 9 * 28 = 322, the lower edge of the table.
  const int below = kTableTop + kRows * kRowHeight;
  status_.Create(hwnd, "备份_说明", kLeft, below + 8, client.width - 2 * kLeft, 24, "", false,
                 UiLabel::kNear, UiLabel::kCentre, 0, PlainTextStyle(12, 0xFF4A5B6C), "");
  const int buttonTop = client.height - kButtonHeight - 14;
  const int right = client.width - kLeft;
  restore_.Create(hwnd, kRestoreName, right - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight,
                  kRestoreName, {}, std::nullopt, false, DialogButtonSkin(), "",
                  DialogButtonStyle(), true);
  backUp_.Create(hwnd, kBackUpName, right - 2 * kButtonWidth - 12, buttonTop, kButtonWidth,
                 kButtonHeight, kBackUpName, {}, std::nullopt, false, DialogButtonSkin(), "",
                 DialogButtonStyle(), false);
  // Must come before Refill, which looks up the selected entry in the list; the list is still
  // empty here.
  selected_ = 0;
  top_ = 1;
  Refill();
  Select(backups_.empty() ? 0 : 1);
}

// The object outlives the form, so the controls are destroyed here and can be created again at the
// next opening. List and selection are reset together: a selection left over an empty list would
// make Refill index past its end.
void BackupWindow::OnWillBeDestroyed() {
  for (UiLabel& h : headers_) h.Destroy();
  for (auto& r : cells_)
    for (UiLabel& c : r) c.Destroy();
  bar_.Destroy();
  status_.Destroy();
  backUp_.Destroy();
  restore_.Destroy();
  backups_.clear();
  selected_ = 0;
}

void BackupWindow::Refill() {
  // The selection is carried over by file name, since positions shift: when a new backup lands on
  // top, the one at position 2 moves to 3. If the file is gone, nothing is selected.
  const std::string kept =
      selected_ >= 1 ? backups_[static_cast<std::size_t>(selected_ - 1)].fileName : "";
  backups_ = ListBackups();
  selected_ = 0;
  for (std::size_t i = 0; i < backups_.size(); ++i)
    if (!kept.empty() && backups_[i].fileName == kept) selected_ = static_cast<int>(i) + 1;
  const int count = static_cast<int>(backups_.size());
  // The highest position the first row may show: 12 backups give 4, so the rows hold 4 to 12; nine
  // or fewer give 1.
  const int last = std::max(1, count - kRows + 1);
  if (bar_.IsCreated()) {
    // Without the bar the last column reaches the table's right edge.
    const bool scrolls = count > kRows;
    bar_.Visible(scrolls);
    bar_.Maximum(last);
    const int width = lastWidth_ + (scrolls ? 0 : kBarWidth);
    headers_[kColumns - 1].Move(std::nullopt, std::nullopt, width);
    for (auto& r : cells_) r[kColumns - 1].Move(std::nullopt, std::nullopt, width);
  }
  // The list may have become shorter since the last reading.
  top_ = std::clamp(top_, 1, last);
  int usable = 0;
  for (const BackupInfo& b : backups_) usable += b.usable ? 1 : 0;
  if (count == 0)
    status_.Caption("还没有备份。程序每天启动时自动备份一次，删除分类等操作之前也会备份。");
  else
    status_.Caption("共 " + std::to_string(count) + " 个备份（" + std::to_string(usable) +
                    " 个可用），保存在 data\\backup 文件夹中。");
  ShowRows();
}

void BackupWindow::ShowRows() {
  // Refill and Select are public and can be called while the window is closed, when there are no
  // cells to fill.
  if (!form_.IsLoaded()) return;
  const int count = static_cast<int>(backups_.size());
  for (int r = 0; r < kRows; ++r) {
    const int position = top_ + r;
    const bool filled = position <= count;
    // Rows past the end of the list keep these empty texts, which wipes what they showed before.
    std::array<std::string, kColumns> texts{};
    if (filled) texts = RowTexts(backups_[static_cast<std::size_t>(position - 1)]);
    const bool usable = filled && backups_[static_cast<std::size_t>(position - 1)].usable;
    const Argb back = filled && position == selected_ ? kSelectedBack : kRowBack[r % 2];
    for (int c = 0; c < kColumns; ++c) {
      UiLabel& cell = cells_[r][c];
      // Colours first, without drawing; setting the caption draws the cell once.
      const Argb colour = !filled || usable ? kText : (c == 1 ? kWarningText : kGreyText);
      cell.SuspendRedraw();
      cell.Style(std::nullopt, std::nullopt, std::nullopt, colour);
      cell.BackColour(back);
      cell.ResumeRedraw();
      const std::string& text = texts[c];
      const std::string caption = text.empty()        ? text
                                  : c == 0            ? "  " + text
                                  : c == kColumns - 1 ? text + "  "
                                                      : text;
      cell.Caption(caption);  // draws the cell
    }
  }
  // Every change of selection or list passes through here, so the button follows both.
  restore_.Disabled(!(selected_ >= 1 && backups_[static_cast<std::size_t>(selected_ - 1)].usable));
  // If the bar reports this position back, ScrollTo finds it equal to the first shown one and
  // stops, so the two cannot call each other endlessly.
  if (bar_.IsCreated() && bar_.IsVisible() && bar_.Position() != top_) bar_.Position(top_);
}

void BackupWindow::ScrollTo(int top) {
  const int last = std::max(1, static_cast<int>(backups_.size()) - kRows + 1);
  top = std::clamp(top, 1, last);
  if (top == top_) return;
  top_ = top;
  ShowRows();
}

// Scrolls no further than needed: with rows 1 to 9 shown, selecting 12 makes 12 - 9 + 1 = 4 the
// first row. A position outside the list clears the selection and leaves the scrolling alone.
void BackupWindow::Select(int position) {
  const int count = static_cast<int>(backups_.size());
  selected_ = position >= 1 && position <= count ? position : 0;
  if (selected_ != 0) {
    if (selected_ < top_) top_ = selected_;
    if (selected_ >= top_ + kRows) top_ = selected_ - kRows + 1;
  }
  ShowRows();
}

void BackupWindow::BackUpNow() {
  const std::optional<std::string> written = WriteBackup(BackupReason::kManual);
  if (!written) {
    ShowMessageOwnedBy(form_.Hwnd(), "无法写入备份：没有分类数据，或备份文件夹无法写入。", kCaption,
                       kBoxIconWarning);
    return;
  }
  // Clearing the list is only valid with the selection at 0, because Refill would otherwise read
  // an entry of the emptied list.
  selected_ = 0;
  backups_.clear();
  Refill();
  // The new backup is looked up by name; the list is sorted by time, so it need not be first if
  // the clock was set back.
  for (std::size_t i = 0; i < backups_.size(); ++i)
    if (backups_[i].fileName == *written) Select(static_cast<int>(i) + 1);
  // Comes after Refill, which writes its own summary into the same label.
  status_.Caption("已写入备份 " + *written + "。");
}

void BackupWindow::RestoreSelected() {
  if (selected_ < 1) return;
  // A copy, because Refill replaces the list while the name, time and counts are still needed
  // below.
  const BackupInfo chosen = backups_[static_cast<std::size_t>(selected_ - 1)];
  if (!chosen.usable) {
    ShowMessageOwnedBy(form_.Hwnd(), "这个备份已损坏或不是本程序的备份，不能恢复。", kCaption,
                       kBoxIconWarning);
    return;
  }
  const std::string question = "要恢复到 " + BackupTimeText(chosen.time) + " 的备份吗？\r\n" +
                               "当前的分类和项目会先备份一次，然后被这个备份替换。";
  if (ShowMessageOwnedBy(form_.Hwnd(), question, kCaption, kBoxIconQuestion, 1) != 0) return;
  // The window may have been closed while the question was open.
  if (!form_.IsLoaded()) return;
  // The other windows on the categories and items would act on what is replaced.
  CloseCategoryWindow();
  TheDetailsWindow().Close();
  const std::string problem = RestoreBackup(chosen.fileName);
  // Also needed after a failure: the backup of the current state may already have been written by
  // then.
  Refill();
  if (!problem.empty()) {
    ShowMessageOwnedBy(form_.Hwnd(), problem, kCaption, kBoxIconWarning);
    return;
  }
  status_.Caption("已恢复到 " + BackupTimeText(chosen.time) + " 的备份（" +
                  std::to_string(chosen.categories) + " 个分类，" + std::to_string(chosen.items) +
                  " 个项目）。");
}

int BackupWindow::OnEvent(int event, UiControl* control, std::intptr_t wparam) {
  if (event == kEventMouseWheel) {
    // One row per wheel event; ScrollTo clamps at both ends.
    ScrollTo(top_ + (wparam == 1 ? -1 : 1));
    return 0;
  }
  if (event != kEventClick || !control) return 0;
  if (control == &backUp_) {
    BackUpNow();
  } else if (control == &restore_) {
    RestoreSelected();
  } else {
    // The cell's row gives the position: with 4 as the first shown, the third row selects 6.
    // Clicks on rows below the last backup keep the selection.
    for (int r = 0; r < kRows; ++r)
      for (const UiLabel& cell : cells_[r])
        if (control == &cell && top_ + r <= static_cast<int>(backups_.size())) Select(top_ + r);
  }
  return 0;
}

// Created at the first call and not deleted, so the pointer to it held by the form's callbacks
// stays valid.
BackupWindow& TheBackupWindow() {
  static auto* window = new BackupWindow;  // lives as long as the process
  return *window;
}

void OpenBackupWindow() {
  TheBackupWindow().Open();
}

}  // namespace voru
