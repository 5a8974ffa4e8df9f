#include "shell/wide_path.h"

#include <windows.h>

#include "base/gbk.h"

namespace voru {

bool WideFilePath(std::string_view gbk, std::wstring& wide) {
  if (!base::GbkPathToWide(gbk, wide)) return false;
  // A directory's name must leave room for an 8.3 file name inside it, hence the 12.
  if (wide.size() < MAX_PATH - 12 || wide.starts_with(L"\\\\?\\")) return true;
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return false;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return false;
  full.resize(length);
  if (full.starts_with(L"\\\\"))
    wide = L"\\\\?\\UNC\\" + full.substr(2);
  else
    wide = L"\\\\?\\" + full;
  return true;
}

}  // namespace voru
