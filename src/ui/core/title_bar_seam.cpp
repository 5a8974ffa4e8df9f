/*
 * Keeps the process's single title bar maker, null until set, and restyles a bar by adopting the
 * style before redrawing.
 */
#include "ui/core/title_bar_seam.h"

namespace voru {

namespace {
UiTitleBarMaker& Maker() {
  static UiTitleBarMaker maker = nullptr;
  return maker;
}
}  // namespace

void UiTitleBarBase::UseStyle(const TextStyle& style) {
  AdoptStyle(style);
  Redraw();
}

void SetTitleBarMaker(UiTitleBarMaker maker) {
  Maker() = maker;
}
UiTitleBarMaker TitleBarMaker() {
  return Maker();
}

}  // namespace voru
