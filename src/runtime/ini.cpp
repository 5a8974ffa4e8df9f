#include "runtime/ini.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "base/files.h"
#include "runtime/files.h"
#include "runtime/gbk_path.h"
#include "runtime/handles.h"
#include "runtime/ini_text.h"

namespace voru {

std::string IniRead(std::string_view file, std::string_view section, std::string_view key,
                    std::string_view defaultValue) {
  std::string text;
  if (!ReadWholeFile(file, &text)) return std::string(defaultValue);
  return IniGet(text, section, key).value_or(std::string(defaultValue));
}

namespace {

// A line break would end the entry early and start another line: a value "x\r\n[Windows]"
// would add a section and keys nobody wrote. (CR and LF are never trail bytes of GBK.)
bool HoldsLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

// How long a write waits for another writer of the same file; a writer holds it for one
// read-modify-replace, so running out means that writer hangs.
constexpr DWORD kCrossProcessWaitMs = 10000;

// The lock every thread and process of ours takes around a write of one file, so that two
// writers of different keys (the panel and the web browser program) both land: a mutex is held
// by one thread at a time, also inside one process. Its name
// comes from the file's canonical path, the same for every spelling of it.
class FileWriteLock {
 public:
  explicit FileWriteLock(std::string_view file) {
    const std::string key = base::CanonicalKey(AnchorPath(file));
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : key) hash = (hash ^ c) * 1099511628211ull;
    wchar_t name[64];
    swprintf(name, 64, L"Local\\VoruIniWrite_%016llx", static_cast<unsigned long long>(hash));
    mutex_.reset(CreateMutexW(nullptr, FALSE, name));
    if (!mutex_) return;
    const DWORD waited = WaitForSingleObject(mutex_.get(), kCrossProcessWaitMs);
    // An abandoned lock (its writer died) is ours now; the file itself is whole, since every
    // write replaces it atomically.
    held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
  }
  FileWriteLock(const FileWriteLock&) = delete;
  FileWriteLock& operator=(const FileWriteLock&) = delete;
  ~FileWriteLock() {
    if (held_) ReleaseMutex(mutex_.get());
  }
  bool Held() const { return held_; }

 private:
  UniqueHandle mutex_;
  bool held_ = false;
};

}  // namespace

bool IniWrite(std::string_view file, std::string_view section, std::string_view key,
              std::string_view value) {
  if (HoldsLineBreak(section) || HoldsLineBreak(key) || HoldsLineBreak(value)) return false;
  const FileWriteLock lock(file);
  if (!lock.Held()) return false;
  std::string text;
  if (!ReadWholeFile(file, &text) && FileExists(file)) return false;  // unreadable: keep it
  // A settings file in a folder that is not there yet (a fresh program folder) gets its folder.
  CreateFolder(FolderOfPath(AnchorPath(file)));
  // Temporary files of writers that died while writing here go first.
  base::RemoveStaleTemporariesBeside(AnchorPath(file));
  return WriteWholeFile(file, IniSet(text, section, key, value));
}

}  // namespace voru
