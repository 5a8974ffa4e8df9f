#include "app/program.h"

#include <windows.h>
#include <shellapi.h>

#include "data/config.h"
#include "data/item_store.h"
#include "dialogs/about_window.h"
#include "dialogs/backup_window.h"
#include "dialogs/backups.h"
#include "dialogs/category_window.h"
#include "dialogs/details_window.h"
#include "dialogs/settings_window.h"
#include "online/skin_window.h"
#include "online/update_window.h"
#include "online/usage_report.h"
#include "panel/hooks.h"
#include "panel/main_window.h"
#include "panel/shared_values.h"
#include "release/version.h"
#include "runtime/convert.h"
#include "runtime/files.h"
#include "runtime/form.h"
#include "runtime/gbk_path.h"
#include "runtime/handles.h"
#include "runtime/stage_log.h"
#include "runtime/system.h"
#include "runtime/text.h"
#include "runtime/ui_queue.h"
#include "shell/shortcuts.h"
#include "ui/controls/controls_startup.h"

namespace voru {

double ReleaseDate = kEarliestDate;

namespace {

constexpr wchar_t kInstanceEvent[] = L"VexoraWindow";

// The window a second instance may bring forward: a main window of this program (a stale
// handle may by now belong to any other window), and not one of this very process.
bool IsOurMainWindow(HWND hwnd) {
  if (!hwnd || !IsWindow(hwnd)) return false;
  wchar_t className[64] = {};
  GetClassNameW(hwnd, className, 64);
  if (std::wstring(className) != kMainWindowClass) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  return process != GetCurrentProcessId();
}

void OpenFromCommandLine(const std::vector<std::string>& args) {
  const std::string& path = args[0];
  const std::string parameters = args.size() > 1 ? args[1] : std::string();
  const std::string folder = FolderOfPath(path);
  ShellExecuteW(nullptr, L"Open", Widen(path).c_str(), Widen(parameters).c_str(),
                folder.empty() ? nullptr : Widen(folder).c_str(), SW_SHOW);
}

void FirstRun() {
  if (config::FirstRunDone()) return;
  if (!config::MarkFirstRunDone()) return;  // tried again at the next start
  WriteDesktopShortcut("岚舟桌面", ProgramFolder() + "\\voru.exe", "", std::nullopt, 0, "", "");
}

// The program's icon, shown in the message boxes of its windows.
HICON ProgramIcon() {
  static const HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(129));
  return icon;
}

// The update window borrows the main window (made by now) and the program's shared pictures.
void SetUpUpdateWindow() {
  SetUpdateWindowSetup({.mainWindow = MainForm().Hwnd(),
                        .releaseDate = ReleaseDate,
                        .buttonSkin = DialogButtonImage.get(),
                        .messageFrame = MessageFrameImage.get(),
                        .icon = ProgramIcon()});
}

// The skin window borrows the main window, the dialogs' frame, and takes the new background.
SkinWindowSetup SkinSetup() {
  return {.mainWindow = MainForm().Hwnd(),
          .frameSkin = DialogFrameImage.get(),
          .messageFrame = MessageFrameImage.get(),
          .icon = ProgramIcon(),
          .replaceMainBackground = &ReplaceBackgroundImage};
}

void WireHooks() {
  Hooks().skinWindow = [] { OpenSkinWindow(SkinSetup()); };
  Hooks().addCategory = [] { OpenCategoryWindow(CategoryWindow::Mode::kNew); };
  Hooks().editCategory = [] { OpenCategoryWindow(CategoryWindow::Mode::kEdit); };
  Hooks().closeCategoryWindow = &CloseCategoryWindow;
  Hooks().itemDetails = &OpenDetailsWindow;
  Hooks().about = &OpenAboutWindow;
  Hooks().settings = &OpenSettingsWindow;
  Hooks().backups = &OpenBackupWindow;
  // After the first full paint: the silent update check and the day's backup (on a worker).
  Hooks().loadUpdateWindow = [] {
    SetUpUpdateWindow();
    LoadUpdateWindowHidden();
    StartDailyBackup();
  };
  Hooks().checkForUpdates = [] {
    SetUpUpdateWindow();
    CheckForUpdateFromMenu();
  };
}

void Teardown() {
  TheDetailsWindow().Close();
  CloseCategoryWindow();
  TheAboutWindow().Close();
  TheBackupWindow().Close();
  DestroyMainWindowObjects();
  // Store changes whose closing write failed are still held in memory: last chance to write.
  WriteHeldStoreChanges();
  ReleaseSharedValues();
}

}  // namespace

bool ActivateRunningInstance() {
  static UniqueHandle instanceEvent;
  UniqueHandle existing(OpenEventW(EVENT_ALL_ACCESS, FALSE, kInstanceEvent));
  if (!existing) {
    instanceEvent.reset(CreateEventW(nullptr, FALSE, FALSE, kInstanceEvent));
    // Two programs started at the same moment: only one of them creates the event.
    if (!instanceEvent || GetLastError() != ERROR_ALREADY_EXISTS) return false;
    instanceEvent.reset();
  }
  HWND running = config::MainWindowHandle();
  if (IsOurMainWindow(running)) {
    ShowWindowAsync(running, SW_SHOWNORMAL);
    SetForegroundWindow(running);
  }
  return true;
}

int StartRoutine(const std::vector<std::string>& args) {
  if (!args.empty()) OpenFromCommandLine(args);
  if (ActivateRunningInstance()) return 0;
  // A restore that a crash interrupted is completed before anything reads the store.
  FinishInterruptedRestore();
  StartUsageReport();  // on its own worker: it never delays the main window
  FirstRun();
  MarkStage("first run");
  ReleaseDate = TextToDate(kReleaseDateText);
  LoadSharedValues();
  MarkStage("shared pictures");
  WireHooks();
  LoadMainWindow();
  MarkStage("form created");
  return 0;
}

int RunProgram() {
  MarkStage("main");
  ComScope com;
  InitUiQueue();
  UiControlsStartup();
  MarkStage("toolkit started");
  int code = StartRoutine(CommandLineArgs());
  RunMessageLoop();
  Teardown();
  return code;
}

}  // namespace voru
