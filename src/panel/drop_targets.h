// Forms that accept files dropped from the file manager.
//
// RegisterDropTarget lets a form accept dropped files and hands their paths to a callback:
// every dropped name read at its full length through the wide API, joined by "\r\n" as GBK
// text. A name that GBK cannot hold goes by its short (8.3) path, or is left out when it has
// none. The drop reaches the form's own handler (Form::onFilesDropped), so whatever else hooks
// into the window's procedure stays as it is. UI thread only.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/form.h"

namespace voru {

using DropCallback = std::function<void(const std::string& paths)>;

// False when the form is not loaded. A second registration replaces the first.
bool RegisterDropTarget(Form& form, DropCallback callback);
// The form takes no more drops.
void UnregisterDropTarget(Form& form);

// The paths of a drop, as the callback gets them (also for tests that build a drop block).
std::string DroppedPaths(HDROP drop);
// The text split at "\r\n".
std::vector<std::string> SplitDroppedPaths(std::string_view paths);

}  // namespace voru
