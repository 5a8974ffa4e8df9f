// Windows that accept files dropped from the file manager.
//
// RegisterDropTarget lets a window accept dropped files and hands their paths to a callback:
// every dropped name read at its full length through the wide API, joined by "\r\n" as GBK
// text. A name that GBK cannot hold goes by its short (8.3) path, or is left out when it has
// none. The window keeps its procedure: the table hooks in through the system's subclassing
// (SetWindowSubclass), so entries come and go in any order. UI thread only.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace voru {

using DropCallback = std::function<void(const std::string& paths)>;

// False when the window is already in the table (or is no window).
bool RegisterDropTarget(HWND window, DropCallback callback);
// Removes the window's entry; a null window removes every entry.
void UnregisterDropTarget(HWND window);

// The paths of a drop, as the callback gets them (also for tests that build a drop block).
std::string DroppedPaths(HDROP drop);
// The text split at "\r\n".
std::vector<std::string> SplitDroppedPaths(std::string_view paths);

}  // namespace voru
