// Starts the toolkit once for the drawing tests (GDI+, default style, built-in pictures).
#include <gtest/gtest.h>

#include "ui/draw/startup.h"

namespace {

class ToolkitEnvironment : public testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(voru::UiStartup()); }
};

const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

}  // namespace
