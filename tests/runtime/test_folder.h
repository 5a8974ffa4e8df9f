// A fresh folder under the system's temporary folder for one test, removed afterwards. Its
// name holds Chinese characters, so every test that uses it also proves that GBK paths work
// while the ANSI code page is not 936.
#pragma once

#include <windows.h>

#include <string>

#include "runtime/files.h"
#include "runtime/text.h"

namespace voru {

class TestFolder {
 public:
  TestFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static int serial = 0;
    path_ = Narrow(temp) + "岚舟测试_" + std::to_string(GetCurrentProcessId()) + "_" +
            std::to_string(++serial);
    DeleteFolder(path_);
    CreateFolder(path_);
  }
  ~TestFolder() { DeleteFolder(path_); }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

}  // namespace voru
