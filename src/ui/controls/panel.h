// UiPanel: an invisible container whose children are shown and hidden together.
//
// It has no canvas and never takes the focus; it handles no event. Hiding the panel hides its
// whole subtree, and the host's hit testing skips hidden controls with their children. A panel
// starts hidden unless told otherwise. The settings window keeps one page per entry of its
// page selector in one. UI thread only.
#pragma once

#include <string_view>

#include "ui/core/control.h"

namespace voru {

class UiPanel : public UiControl {
 public:
  bool CreatePanel(UiParent parent, std::string_view name, int x, int y, int width, int height,
                   bool visible = false, bool disabled = false);
};

}  // namespace voru
