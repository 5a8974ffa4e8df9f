#include "ui/controls/panel.h"

namespace voru {

bool UiPanel::CreatePanel(UiParent parent, std::string_view name, int x, int y, int width,
                          int height, bool visible, bool disabled) {
  if (!UiControl::Create(parent, name, x, y, width, height, TextStyle{"", 0, 0, 0, 0, 0, 0, 0},
                         kKindPanel, visible, disabled, false, false))
    return false;
  SendEvent(kEventCreate, 0, 0);
  return true;
}

}  // namespace voru
