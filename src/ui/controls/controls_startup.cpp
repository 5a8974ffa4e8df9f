#include "ui/controls/controls_startup.h"

#include "ui/controls/title_bar.h"
#include "ui/draw/startup.h"

namespace voru {

bool UiControlsStartup() {
  static const bool started = [] {
    if (!UiStartup()) return false;
    RegisterTitleBar();  // window hosts get their title bar from here on
    return true;
  }();
  return started;
}

}  // namespace voru
