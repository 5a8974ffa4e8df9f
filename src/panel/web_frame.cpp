#include "panel/web_frame.h"

namespace voru {

void OpenWebFrame(int) {}

void CloseWebFrame() {}

bool WebFrameLoaded() {
  return false;
}

HWND WebFrameWindow() {
  return nullptr;
}

void MoveWebFrame(int, int) {}

void SizeWebFrame(int, int) {}

}  // namespace voru
