// The settings window ("设置"): six switches on two pages, applied once when it closes.
//
// The basic page holds start-with-Windows, the boss key (with a box that takes its combination)
// and leave-after-launching; the preset page the three preset categories. A column strip at the
// left ("设置_按钮组") shows one page at a time. Nothing is applied while the window is open:
// the states shown at opening are remembered, and at closing every switch whose state differs
// is applied in the table's order (autostart, boss key, leave after launching, the presets),
// once, in whichever way out comes first (the close question or the window's destruction).
// One message then lists whatever could not be saved.
//
// The window is modal over the main window, centred over it, with the main window's background
// and transparency and the dialogs' frame. The page selector's skin "res\menu_select_platform.png"
// is loaded once per run (the shared selection skin when it is missing). The window object lives
// for the whole process and is reused at every opening. UI thread only.
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <vector>

#include "data/hot_key.h"
#include "dialogs/hot_key_box.h"
#include "runtime/form.h"
#include "ui/controls/category_list.h"
#include "ui/controls/check_box.h"
#include "ui/controls/label.h"
#include "ui/controls/panel.h"
#include "ui/core/window.h"

namespace voru {

class SettingsWindow {
 public:
  static constexpr int kWidth = 466;
  static constexpr int kHeight = 340;
  // The switches, in the order they are applied.
  enum Switch { kAutostart, kBossKey, kLeaveAfterLaunch, kWebSites, kNavigation, kSoftware };
  static constexpr int kSwitchCount = 6;

  SettingsWindow();
  SettingsWindow(const SettingsWindow&) = delete;
  SettingsWindow& operator=(const SettingsWindow&) = delete;

  // Opens the window modally over the main window; returns when it has been closed.
  void Open();
  // Closes it (applying the changes) when it is open.
  void Close();

  // The window's parts, for tests and benchmarks.
  Form& form() { return form_; }
  UiWindow& host() { return host_; }
  UiCategoryList& pageSelector() { return selector_; }
  UiPanel& page(int n) { return n == 1 ? basicPage_ : presetPage_; }
  UiCheckBox& switchAt(Switch s) { return switches_[s]; }
  HotKeyBox& hotKeyBox() { return hotKeyBox_; }
  int ShownPage() const { return shownPage_; }
  // What the last closing could not save, one line per setting (empty when all was saved).
  const std::vector<std::string>& LastFailures() const { return failures_; }

  // The boss key switch's text for a combination.
  static std::string BossKeyLabel(const HotKey& key);
  // Lets the next opening read the page selector's skin again.
  static void ForgetSkinForTesting();

 private:
  void OnCreated();
  void ShowPage(int n);
  // Applies the changes once per opening and reports what failed.
  void ApplyOnce(HWND messageOwner);
  std::vector<std::string> Apply();
  static LRESULT CALLBACK SystemKeyProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                        UINT_PTR id, DWORD_PTR data);

  Form form_;
  UiWindow host_;
  UiPanel basicPage_;
  UiPanel presetPage_;
  UiCategoryList selector_;
  std::array<UiCheckBox, kSwitchCount> switches_;
  HotKeyBox hotKeyBox_;
  UiLabel hotKeyHint_;
  std::array<int, kSwitchCount> initial_{};
  HotKey initialKey_;
  int shownPage_ = 0;
  bool applied_ = true;
  std::vector<std::string> failures_;
};

SettingsWindow& TheSettingsWindow();
// "设置" of the main menu.
void OpenSettingsWindow();

}  // namespace voru
