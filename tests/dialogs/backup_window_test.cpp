// The backup window, modal over the real panel, opened through the main menu's "备份与恢复" and
// driven from a thread timer that its modal loop runs: it lists the real backups of the data
// folder (time, reason, counts, size), "立即备份" adds one, a click on a row selects it, and
// "恢复" asks and restores (the question answered by a real click on the message box). A
// picture of the window over the panel is saved as bin/dialogs/screenshots/backup_window.png
// (after a restore) and backup_window_unusable.png (an unusable backup selected).
#include "dialogs/backup_window.h"

#include <gtest/gtest.h>

#include <functional>

#include "archive_fixtures.h"
#include "dialog_fixture.h"
#include "dialogs/categories.h"
#include "panel/hooks.h"
#include "ui/draw/png_writer.h"

namespace voru::dialog_test {
namespace {

// Holds the script of the one window run in progress. RunBackupWindow fills it and the timer
// callback empties it, so an empty function means there is nothing left to run.
std::function<void(BackupWindow&)> backupScript;
void CALLBACK RunBackupScript(HWND, UINT, UINT_PTR timer, DWORD) {
  // The timer ticks every 20 ms, and ticks that arrive before the window has loaded return without
  // stopping it. The first tick after loading kills the timer and goes on.
  if (!TheBackupWindow().form().IsLoaded() || !backupScript) return;
  KillTimer(nullptr, timer);
  // The script leaves the global before it runs, because it pumps messages itself when it clicks
  // buttons or answers message boxes. A tick already queued then finds nothing and cannot start it
  // twice. The explicit null is needed since a moved-from std::function has no guaranteed state.
  auto script = std::move(backupScript);
  backupScript = nullptr;
  script(TheBackupWindow());
}

class BackupWindowTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    Hooks().backups = &OpenBackupWindow;
  }
  // The clock override and the window go first, while the panel set up by the base class still
  // exists.
  void TearDown() override {
    SetBackupClockForTesting(std::nullopt);
    TheBackupWindow().Close();
    DialogTest::TearDown();
  }

  // Opens the window through the main menu; `script` runs inside it, then the title bar's close
  // button ends it. False when the script never ran.
  static bool RunBackupWindow(std::function<void(BackupWindow&)> script) {
    bool ran = false;
    // The lambda captures locals of RunBackupWindow by reference. That holds because
    // OnMainMenuCommand returns only once the modal loop has ended, and the global is cleared
    // before this frame goes away.
    backupScript = [&](BackupWindow& window) {
      script(window);
      ran = true;
      // A failed ASSERT inside the script returns only from the script, so control still arrives
      // here with `ran` set. The window must close on every path or the modal loop would hang the
      // test: normally by the posted click, otherwise by destroying the form.
      if (::testing::Test::HasFatalFailure() || !PostCloseButtonClick(window.host()))
        window.form().Destroy();
    };
    // The timer has no window, so its ticks are dispatched by whichever message loop runs on this
    // thread, including the modal one. It has to be started first, because the menu command below
    // blocks until the window closes.
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &RunBackupScript);
    // Menu entries count from 1, so 0 stands for "not found" and fails the check below.
    int entry = 0;
    for (int i = 1; i <= MainMenu().ItemCount(1); ++i)
      if (MainMenu().ItemText(1, i) == kBackups) entry = i;
    EXPECT_EQ(entry, 2) << "right below \"设置\"";
    OnMainMenuCommand(1, entry);
    // After a normal run the callback has already killed the timer. This matters when the window
    // did not open: a later tick would otherwise call a script whose captured locals are gone.
    KillTimer(nullptr, timer);
    backupScript = nullptr;
    EXPECT_FALSE(TheBackupWindow().form().IsLoaded());
    return ran;
  }

  // `row` is the place on the screen, counted from 0, not the number of a backup: in a scrolled
  // list, row 0 shows the backup that FirstShown gives. Spaces padding a caption are trimmed so
  // that only the text is compared.
  static std::vector<std::string> RowCells(BackupWindow& w, int row) {
    std::vector<std::string> texts;
    for (int c = 0; c < BackupWindow::kColumns; ++c) {
      std::string text = w.cell(row, c).Caption();
      while (!text.empty() && text.front() == ' ') text.erase(0, 1);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      texts.push_back(text);
    }
    return texts;
  }

  static void WriteTwoCategories() {
    // Two categories with 2 + 3 = 5 items, the counts that the list and the restore message are
    // checked against.
    WriteCategories({{"常用工具", 0, "11111111.dat", {"记事本", "计算器"}},
                     {"游戏", 0, "22222222.dat", {"扫雷", "纸牌", "空当接龙"}}});
  }
};

// The panel and the window over it, each with its own pixels, as they stand on the screen.
void SaveWindowOverPanel(UiWindow& window, const char* name) {
  // The pixels come from the two composed canvases and only the positions from the screen, so
  // another window lying on top does not get into the picture.
  const UiCanvas& panel = MainHost().ComposeCanvas();
  const UiCanvas& dialog = window.ComposeCanvas();
  RECT main{}, over{};
  GetWindowRect(MainForm().Hwnd(), &main);
  GetWindowRect(window.GetHwnd(), &over);
  UiCanvas scene;
  ASSERT_TRUE(scene.Create(panel.Width(), panel.Height()));
  scene.Clear(0);
  // A constant alpha of 255 leaves the blending to each pixel's own alpha. Over the scene cleared
  // to 0, the first blend therefore gives the panel's pixels as they are, and the second lays the
  // window over them.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(scene.GetDC(), 0, 0, panel.Width(), panel.Height(), panel.GetDC(), 0, 0, panel.Width(),
             panel.Height(), blend);
  // The scene's origin is the panel's top left corner. With the panel at (100, 80) and the window
  // at (160, 130), the window is drawn at (60, 50). Whatever reaches beyond the panel is cut off.
  AlphaBlend(scene.GetDC(), over.left - main.left, over.top - main.top, dialog.Width(),
             dialog.Height(), dialog.GetDC(), 0, 0, dialog.Width(), dialog.Height(), blend);
  CreateFolder(AnchorPath("screenshots"));
  EXPECT_TRUE(SaveCanvasPng(scene, Widen(AnchorPath(std::string("screenshots\\") + name))));
}

TEST_F(BackupWindowTest, ListsTheRealBackupsWithTheirCountsAndSizes) {
  WriteTwoCategories();
  OpenPanel(1);
  SetBackupClockForTesting(BackupTime{2027, 1, 2, 9, 30, 0});
  ASSERT_TRUE(WriteDailyBackupIfDue());
  SetBackupClockForTesting(BackupTime{2027, 1, 2, 10, 15, 20});
  // Deleting the category writes the second backup by itself, before the removal, so both real
  // backups hold 2 categories and 5 items.
  ASSERT_TRUE(DeleteCategory(2));
  // The name is well formed, so the row still shows a time, 2027-01-01 08:00:00. Only the content
  // makes it unusable, which replaces the reason and both counts.
  ASSERT_TRUE(testing_support::WriteZip(BackupFolder() + "\\20270101-080000-daily.zip",
                                        {{"readme.txt", "not a backup"}}));
  ASSERT_TRUE(RunBackupWindow([](BackupWindow& w) {
    EXPECT_EQ(w.form().Caption(), "备份与恢复");
    ASSERT_EQ(w.Backups().size(), 3u);
    const auto size = [](const char* name) {
      return BackupWindow::SizeText(FileBytes(BackupFolder() + "\\" + name).size());
    };
    EXPECT_EQ(RowCells(w, 0), (std::vector<std::string>{"2027-01-02 10:15:20", "删除分类前", "2",
                                                        "5", size("20270102-101520-delete.zip")}));
    EXPECT_EQ(RowCells(w, 1), (std::vector<std::string>{"2027-01-02 09:30:00", "每日备份", "2", "5",
                                                        size("20270102-093000-daily.zip")}));
    EXPECT_EQ(RowCells(w, 2), (std::vector<std::string>{"2027-01-01 08:00:00", "不可用", "—", "—",
                                                        size("20270101-080000-daily.zip")}));
    EXPECT_EQ(RowCells(w, 3), std::vector<std::string>(5, ""));
    // Backups count from 1 here, while rows count from 0: the newest, in row 0, is backup 1, and
    // the click on row 2 below selects backup 3.
    EXPECT_EQ(w.SelectedBackup(), 1);
    EXPECT_FALSE(w.restoreButton().IsDisabled());
    EXPECT_FALSE(w.scrollBar().IsVisible()) << "three rows fit";
    // A click on the unusable row selects it; it cannot be restored.
    ClickControl(w.form().Hwnd(), w.cell(2, 1));
    EXPECT_EQ(w.SelectedBackup(), 3);
    EXPECT_TRUE(w.restoreButton().IsDisabled());
    EXPECT_NE(w.status().Caption().find("共 3 个备份（2 个可用）"), std::string::npos);
    SaveWindowOverPanel(w.host(), "backup_window_unusable.png");
  }));
}

TEST_F(BackupWindowTest, BackUpNowAddsOne) {
  WriteTwoCategories();
  OpenPanel(1);
  SetBackupClockForTesting(BackupTime{2027, 1, 2, 9, 30, 0});
  ASSERT_TRUE(WriteDailyBackupIfDue());
  SetBackupClockForTesting(BackupTime{2027, 1, 2, 11, 0, 5});
  ASSERT_TRUE(RunBackupWindow([](BackupWindow& w) {
    ASSERT_EQ(w.Backups().size(), 1u);
    ClickControl(w.form().Hwnd(), w.backUpButton());
    ASSERT_EQ(w.Backups().size(), 2u);
    EXPECT_EQ(w.Backups()[0].fileName, "20270102-110005-manual.zip");
    EXPECT_EQ(RowCells(w, 0)[1], "手动备份");
    EXPECT_EQ(w.SelectedBackup(), 1) << "the new one";
    EXPECT_EQ(w.status().Caption(), "已写入备份 20270102-110005-manual.zip。");
  }));
  EXPECT_TRUE(FileExists(BackupFolder() + "\\20270102-110005-manual.zip"));
}

TEST_F(BackupWindowTest, ManyBackupsScroll) {
  WriteTwoCategories();
  // Each day gets one daily backup. Twelve stay below the fourteen dailies that retention keeps,
  // so none is removed while the list is built.
  for (int day = 1; day <= 12; ++day) {
    SetBackupClockForTesting(BackupTime{2027, 1, day, 9, 0, 0});
    ASSERT_TRUE(WriteDailyBackupIfDue());
  }
  OpenPanel(1);
  ASSERT_TRUE(RunBackupWindow([](BackupWindow& w) {
    ASSERT_EQ(w.Backups().size(), 12u);
    EXPECT_TRUE(w.scrollBar().IsVisible());
    // The maximum is the highest backup number that may stand in the top row with the last row
    // still filled. Position 4 puts the 9th of January on top, since the list runs 12, 11, 10, 9,
    // and the 1st at the bottom.
    EXPECT_EQ(w.scrollBar().Maximum(), 12 - BackupWindow::kRows + 1);
    w.scrollBar().Position(4);
    EXPECT_EQ(w.FirstShown(), 4);
    EXPECT_EQ(RowCells(w, 0)[0], "2027-01-09 09:00:00");
    EXPECT_EQ(RowCells(w, BackupWindow::kRows - 1)[0], "2027-01-01 09:00:00");
    w.Select(1);
    EXPECT_EQ(w.FirstShown(), 1) << "the selection scrolls into view";
  }));
}

TEST_F(BackupWindowTest, RestoreAsksThenBringsTheDeletedCategoryBack) {
  WriteTwoCategories();
  OpenPanel(2);
  SetBackupClockForTesting(BackupTime{2027, 1, 2, 9, 30, 0});
  ASSERT_TRUE(DeleteCategory(2));
  ASSERT_EQ(StripTitles(), std::vector<std::string>{"常用工具"});
  // A later clock gives the backup written before the restore a newer time than the deletion's, so
  // it is listed above it.
  SetBackupClockForTesting(BackupTime{2027, 1, 2, 9, 45, 0});
  bool cancelled = false;
  ASSERT_TRUE(RunBackupWindow([&](BackupWindow& w) {
    ASSERT_EQ(w.Backups().size(), 1u);
    {
      BoxAnswerer answerer(BoxAnswerer::Click("取消"));
      ClickControl(w.form().Hwnd(), w.restoreButton());
      EXPECT_TRUE(
          answerer.Showed("要恢复到 2027-01-02 09:30:00 的备份吗？\r\n"
                          "当前的分类和项目会先备份一次，然后被这个备份替换。"));
      // Noted while the window is still open: neither a new backup nor the deleted category has
      // appeared. The strip still has one title, as a refused question must not even write the
      // backup of the current state.
      cancelled = w.Backups().size() == 1 && StripTitles().size() == 1;
    }
    {
      BoxAnswerer answerer(BoxAnswerer::Click("确认"));
      ClickControl(w.form().Hwnd(), w.restoreButton());
      EXPECT_EQ(answerer.Boxes(), 1) << "no message after a restore that worked";
    }
    EXPECT_EQ(w.status().Caption(), "已恢复到 2027-01-02 09:30:00 的备份（2 个分类，5 个项目）。");
    ASSERT_EQ(w.Backups().size(), 2u);
    EXPECT_EQ(RowCells(w, 0)[1], "恢复前") << "the state before, backed up first";
    EXPECT_EQ(RowCells(w, 0)[2], "1");
    // The restored backup was number 1. The backup of the state before it came in at the front, so
    // the same one is now number 2.
    EXPECT_EQ(w.SelectedBackup(), 2) << "the restored one stays selected";
    EXPECT_EQ(StripTitles(), (std::vector<std::string>{"常用工具", "游戏"}));
    ASSERT_TRUE(LoadSettles());  // the panel behind shows its items in the picture
    SaveWindowOverPanel(w.host(), "backup_window.png");
  }));
  EXPECT_TRUE(cancelled) << "Cancel changed nothing";
  ASSERT_TRUE(LoadSettles());
  CategoryStrip().Selected(2);
  ASSERT_TRUE(LoadSettles());
  EXPECT_EQ(GridNames(), (std::vector<std::string>{"扫雷", "纸牌", "空当接龙"}));
}

}  // namespace
}  // namespace voru::dialog_test
