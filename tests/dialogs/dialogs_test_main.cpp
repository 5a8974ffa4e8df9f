// Starts what the program starts before its main window (COM, the road from workers to the UI
// thread, the toolkit, the shared pictures) and wires the panel's hooks to the dialogs as the
// program does.
#include <gtest/gtest.h>

#include "dialogs/about_window.h"
#include "dialogs/category_window.h"
#include "dialogs/details_window.h"
#include "dialogs/settings_window.h"
#include "panel/hooks.h"
#include "panel/shared_values.h"
#include "runtime/handles.h"
#include "runtime/ui_queue.h"
#include "ui/controls/controls_startup.h"

namespace {

class DialogsEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(voru::InitUiQueue());
    ASSERT_TRUE(voru::UiControlsStartup());
    voru::LoadSharedValues();
    using voru::CategoryWindow;
    voru::Hooks().addCategory = [] { voru::OpenCategoryWindow(CategoryWindow::Mode::kNew); };
    voru::Hooks().editCategory = [] { voru::OpenCategoryWindow(CategoryWindow::Mode::kEdit); };
    voru::Hooks().closeCategoryWindow = &voru::CloseCategoryWindow;
    voru::Hooks().itemDetails = &voru::OpenDetailsWindow;
    voru::Hooks().about = &voru::OpenAboutWindow;
    voru::Hooks().settings = &voru::OpenSettingsWindow;
  }
  void TearDown() override { voru::ReleaseSharedValues(); }
};

}  // namespace

int main(int argc, char** argv) {
  voru::ComScope com;
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new DialogsEnvironment);
  return RUN_ALL_TESTS();
}
