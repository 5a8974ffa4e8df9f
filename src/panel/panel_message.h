// The panel's messages to the user: the toolkit's message box owned by the main window, with
// the program's message frame and icon. UI thread only.
#pragma once

#include <windows.h>

#include <string_view>

namespace voru {

// An information box with buttons 0 ("确认") or 1 ("确认" and "取消"); returns the box's result
// (0 OK, 1 Cancel or closed).
int ShowPanelMessage(std::string_view text, std::string_view caption, int buttons = 0);
// The same box owned by another window of the program (a dialog), with any icon value.
int ShowMessageOwnedBy(HWND owner, std::string_view text, std::string_view caption, int icon,
                       int buttons = 0);

}  // namespace voru
