// The fixture of the online tests: a fresh test server, the settings of section Online
// pointing at it (in the test program's own data\config.ini), and a fresh folder under the
// program's temp\ folder for downloads. Everything is removed afterwards.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "data/config.h"
#include "runtime/files.h"
#include "runtime/ini.h"
#include "test_server.h"

namespace voru {

class OnlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeleteFileAt(config::kConfigFile);
    folder_ = "temp\\online_" + std::to_string(GetCurrentProcessId());
    DeleteFolder(folder_);
    ASSERT_TRUE(CreateFolder(folder_));
    SetOnline("StorageServer", server_.Base());
    SetOnline("StatisticsServer", server_.Base());
  }
  void TearDown() override {
    DeleteFileAt(config::kConfigFile);
    DeleteFolder(folder_);
  }
  static void SetOnline(const char* key, const std::string& value) {
    ASSERT_TRUE(IniWrite(config::kConfigFile, "Online", key, value));
  }
  // A path in this test's download folder (relative, anchored to the program's folder).
  std::string Local(const std::string& name) const { return folder_ + "\\" + name; }

  static std::string Pattern(size_t size) { return testing_support::PatternBytes(size); }

  testing_support::TestServer server_;
  std::string folder_;
};

}  // namespace voru
