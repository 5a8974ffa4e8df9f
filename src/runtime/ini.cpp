#include "runtime/ini.h"

#include <mutex>

#include "runtime/files.h"
#include "runtime/gbk_path.h"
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

}  // namespace

bool IniWrite(std::string_view file, std::string_view section, std::string_view key,
              std::string_view value) {
  if (HoldsLineBreak(section) || HoldsLineBreak(key) || HoldsLineBreak(value)) return false;
  static std::mutex writeLock;
  std::lock_guard<std::mutex> hold(writeLock);
  std::string text;
  if (!ReadWholeFile(file, &text) && FileExists(file)) return false;  // unreadable: keep it
  // A settings file in a folder that is not there yet (a fresh program folder) gets its folder.
  CreateFolder(FolderOfPath(AnchorPath(file)));
  return WriteWholeFile(file, IniSet(text, section, key, value));
}

}  // namespace voru
