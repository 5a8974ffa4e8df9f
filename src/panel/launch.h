// Opening items: launching, "open with", revealing in the file manager, a desktop shortcut.
//
// An item's path is opened by the shell on a worker thread, so that a path on an unreachable
// network share does not freeze the panel; the result comes back to the UI thread, where
// leaving after a successful launch closes the panel. A path "reg=" + key stands for a program
// that may be installed: the uninstall entry's DisplayIcon names it (the 64-bit registry view,
// then the 32-bit view, then the user's own entries); once found, the item's path becomes the
// program for good. When it is not installed the downloader (download.exe in the program's
// folder) is started with the item's download address and name. UI thread only, except
// ProgramFromDisplayIcon, which is pure.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace voru {

// Launches item `position` of `category`; false when its list does not open.
bool LaunchItem(int category, int position);
void OpenItemWith(int category, int position);
void RevealItem(int category, int position);
void CreateItemShortcut(int category, int position);

// The program a DisplayIcon value names: quotes and a ",index" dropped; only a path ending in
// ".exe" (any case) whose file exists counts. Empty otherwise.
std::string ProgramFromDisplayIcon(std::string_view value);
// The installed program of an uninstall key; empty when it is not installed.
std::string InstalledProgram(std::string_view key);

// Tests watch launches finish through this (called on the UI thread with the shell's verdict).
void SetLaunchObserverForTesting(std::function<void(bool started)> observer);

}  // namespace voru
