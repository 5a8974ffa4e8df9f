// GBK paths for the wide file functions, long ones included.
//
// The shell's pictures of files are read from whatever path the user dropped, and a path of
// MAX_PATH characters or more (deep folders, long names) is refused by the plain wide file
// functions: it is made absolute and given the "\\?\" form ("\\?\UNC\server\share\..." for a
// share) that lifts the limit. Shorter paths stay as they are. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace voru {

// False for a path that is empty, not GBK or cannot be made absolute.
bool WideFilePath(std::string_view gbk, std::wstring& wide);

}  // namespace voru
