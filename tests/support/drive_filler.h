// Tests that run from a drive with no space left (tests/reliability/full_disk.sh runs them from
// a small file system mounted as a Wine drive): which case the script asks for, and the file
// that takes the drive's last byte while it lives.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <string>

namespace voru::testing_support {

// "full", "readonly", "prepare", or empty when not run by full_disk.sh.
inline std::string DiskCase() {
  const char* value = std::getenv("VORU_DISK_CASE");
  return value ? value : "";
}

// Fills the drive of `path` (a UTF-16 path) to its last byte with that one file, in ever
// smaller blocks; the destructor removes it, and Release() earlier.
class DriveFiller {
 public:
  explicit DriveFiller(std::wstring path) : path_(std::move(path)) {
    HANDLE file = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    filled_ = file != INVALID_HANDLE_VALUE;
    if (!filled_) return;
    const std::string block(1 << 20, 'f');
    for (DWORD size = static_cast<DWORD>(block.size()); size > 0; size /= 2) {
      DWORD written = 0;
      while (WriteFile(file, block.data(), size, &written, nullptr) && written == size) {
      }
    }
    CloseHandle(file);
  }
  ~DriveFiller() { Release(); }
  DriveFiller(const DriveFiller&) = delete;
  DriveFiller& operator=(const DriveFiller&) = delete;
  bool filled() const { return filled_; }
  bool Release() {
    if (!filled_) return true;
    filled_ = false;
    return DeleteFileW(path_.c_str()) != 0;
  }

 private:
  std::wstring path_;
  bool filled_ = false;
};

}  // namespace voru::testing_support
