// Settings files: INI read and write on disk.
//
// No caching: every read opens the file, so it sees the last write of any thread or process.
// Every write reads the file, changes the one key (keeping everything else byte for byte) and
// replaces the file atomically, first removing the temporary files that writers which died
// there left in the file's folder. Writes of one file are serialised across threads and processes
// (a named lock per file, see ini.cpp), so that two writers of different keys at once both land.
// Files written by the Windows profile functions are read, and files written here are read by them.
// Paths are GBK, relative ones anchored to the program's folder. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace voru {

// The value, or the default when the file, section or key is absent.
std::string IniRead(std::string_view file, std::string_view section, std::string_view key,
                    std::string_view defaultValue = {});
// Creates file, section and key as needed; false (old file untouched) when it fails, and
// when the section, key or value holds a line break (CR or LF), which could add lines of its
// own to the file.
bool IniWrite(std::string_view file, std::string_view section, std::string_view key,
              std::string_view value);

}  // namespace voru
