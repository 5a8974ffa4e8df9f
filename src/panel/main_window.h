// The organizer's main window: the form "岚舟桌面" and its life.
//
// The form object lives for the whole process. Its creation handler records the window handle
// for a second instance and places the window where it was last closed; its first activation
// selects the stored category (categories.h); closing stores the position and the selected
// category again. The panel's content (category strip, icon grid, menus) is built on this
// window by its creation handler. UI thread only.
#pragma once

#include "runtime/form.h"

namespace voru {

// Window class of the main window, by which a second instance recognises it.
inline constexpr wchar_t kMainWindowClass[] = L"VoruMainWindow";

Form& MainForm();
// Loads the main form, not modal, without owner.
void LoadMainWindow();
// Teardown at the end of the process.
void DestroyMainWindowObjects();

}  // namespace voru
