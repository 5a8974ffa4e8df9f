// The organizer's main window: the form "岚舟桌面", its skinned host, and the controls and
// menus of the panel.
//
// The form object lives for the whole process; the controls live with it and are created on
// its window by CreateMainWindow (the form's creation handler): the category strip with the add
// and edit buttons at its right end, and the icon grid below. The window opens where it was
// last closed (placement.h) and stores its restored rectangle and the selected category once on
// every way out: the close button, "退出", or leaving after a launch.
//
// The boss key (Ctrl+Q or the combination of Ownerhotkey, when Ownerkey is "yes") hides the panel
// together with the windows it owns that are on screen, and shows exactly those again. UI thread
// only.
#pragma once

#include <windows.h>

#include "runtime/form.h"
#include "ui/controls/category_list.h"
#include "ui/controls/icon_grid.h"
#include "ui/controls/menu.h"
#include "ui/core/window.h"
#include "ui/draw/image.h"

namespace voru {

// Window class of the main window, by which a second instance recognises it.
inline constexpr wchar_t kMainWindowClass[] = L"VoruMainWindow";
// The smallest panel the frame can be dragged to.
inline constexpr int kMinimumWidth = 800;
inline constexpr int kMinimumHeight = 600;

Form& MainForm();
// Loads the main form, not modal, without owner.
void LoadMainWindow();
// Teardown at the end of the process.
void DestroyMainWindowObjects();

// The panel's parts, for the model, the commands and the dialogs.
UiWindow& MainHost();
// Makes `picture` the panel's background (its host shows it at once) and hands back the one it
// replaces, still alive: a window that borrowed it takes the new one before it is released.
UiImage ReplaceBackgroundImage(UiImage picture);
UiCategoryList& CategoryStrip();
UiIconGrid& ItemGrid();
UiMenu& MainMenu();
UiMenu& ItemMenu();

// The panel, kept off the screen at its start while its first items come, goes on the screen
// as it is drawn now (the first screenful of items is in); later calls change nothing.
void ShowPanelAsDrawn();
// After the first category's items are all shown (or there were none to load): once per
// process, presents them and sets the named event whose name the environment variable
// VORU_READY_EVENT holds, when it is set (a benchmark measures the start to the first full
// paint with it); once per window, hands the UI thread the start's work that the first screen
// does not need (the menus and the silent update check).
void SignalFirstFullPaint();

// Places the controls for the host's client size.
void LayoutMainWindow();

// Registers (on) or removes (off) the boss key on the main window with the combination of the
// settings file (Ownerhotkey, Ctrl+Q by default), registering it again when that changed; true
// when that worked, false when the window is missing or the combination is taken. The settings
// window applies a change at once through it.
bool SetBossKey(bool on);
// Hides the panel with its shown owned windows, or shows them again.
void ToggleBossKey();

}  // namespace voru
