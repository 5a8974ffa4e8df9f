/*
 * Holds the one hook table, created at first use and never freed.
 */
#include "panel/hooks.h"

namespace voru {

PanelHooks& Hooks() {
  static auto* hooks = new PanelHooks;
  return *hooks;
}

}  // namespace voru
