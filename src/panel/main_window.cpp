#include "panel/main_window.h"

#include "data/config.h"
#include "panel/categories.h"
#include "runtime/system.h"

namespace voru {
namespace {

void CreateMainWindow(Form& form) {
  config::SetMainWindowHandle(form.Hwnd());
  config::WindowBounds place =
      config::PlaceMainWindow(config::StoredWindowLocation(), ScreenSize());
  SetWindowPos(form.Hwnd(), nullptr, place.left, place.top, place.width, place.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  Randomize();
}

bool SaveMainWindow(Form& form) {
  RECT outer;
  if (GetWindowRect(form.Hwnd(), &outer)) config::SaveWindowLocation(outer);
  config::SetSelectedCategory(CurrentCategory);
  return true;  // closing is never refused
}

}  // namespace

Form& MainForm() {
  static Form* form = [] {
    auto* f = new Form(800, 600, "岚舟桌面", 50, 50);
    f->SetClassName(kMainWindowClass);
    f->onCreated = CreateMainWindow;
    f->onFirstActivated = [](Form&) { FillCategoryStrip(); };
    f->onCanClose = SaveMainWindow;
    return f;
  }();
  return *form;
}

void LoadMainWindow() {
  MainForm().Load();
}

void DestroyMainWindowObjects() {
  MainForm().Destroy();
}

}  // namespace voru
