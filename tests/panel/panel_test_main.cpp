// Starts what the program starts before its main window: COM, the road from workers to the UI
// thread, the toolkit with its controls, and the shared pictures from the test program's own
// res folder.
#include <gtest/gtest.h>

#include "panel/shared_values.h"
#include "runtime/handles.h"
#include "runtime/ui_queue.h"
#include "ui/controls/controls_startup.h"

namespace {

class PanelEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(voru::InitUiQueue());
    ASSERT_TRUE(voru::UiControlsStartup());
    voru::LoadSharedValues();
  }
  void TearDown() override { voru::ReleaseSharedValues(); }
};

}  // namespace

int main(int argc, char** argv) {
  voru::ComScope com;
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new PanelEnvironment);
  return RUN_ALL_TESTS();
}
