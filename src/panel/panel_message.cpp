#include "panel/panel_message.h"

#include <windows.h>

#include "panel/main_window.h"
#include "panel/shared_values.h"
#include "ui/controls/message_box.h"

namespace voru {

int ShowPanelMessage(std::string_view text, std::string_view caption, int buttons) {
  return ShowMessageOwnedBy(MainForm().Hwnd(), text, caption, kBoxIconInformation, buttons);
}

int ShowMessageOwnedBy(HWND owner, std::string_view text, std::string_view caption, int icon,
                       int buttons) {
  // The program's icon resource; a test program without it gives a box without icon.
  static const HICON windowIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(129));
  return ShowMessageBox(owner, text, caption, icon, buttons, MessageFrameImage.get(), windowIcon);
}

}  // namespace voru
