// Starts the toolkit with its controls once for the edit box tests.
#include <gtest/gtest.h>

#include "ui/controls/controls_startup.h"

namespace {

class ToolkitEnvironment : public testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(voru::UiControlsStartup()); }
};

const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

}  // namespace
