// The window that shows a web category's page, glued to the panel below its category strip.
// Until the page window exists these do nothing (no page is shown, and nothing is loaded). UI
// thread only.
#pragma once

#include <windows.h>

namespace voru {

// Opens the frame for a web category (its address is read from the header store).
void OpenWebFrame(int category);
// Destroys the frame when it is loaded.
void CloseWebFrame();
bool WebFrameLoaded();
HWND WebFrameWindow();
// Follows the panel: to (left, top) in screen coordinates, and to a size.
void MoveWebFrame(int left, int top);
void SizeWebFrame(int width, int height);

}  // namespace voru
