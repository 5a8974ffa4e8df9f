// The settings-file format, on bytes in memory.
//
// Reads and edits the text of an INI file the way the Windows profile functions see it:
// "[section]" lines, "key=value" lines, ';' comment lines; section and key names compare
// without regard to ASCII letter case (GBK double-byte characters compare exactly); blanks
// around names and values are ignored and one pair of enclosing double quotes is taken off a
// value. Everything else in the file (other sections, keys, comments, blank lines, line ends)
// is kept byte for byte by an edit. Bytes are GBK and never reinterpreted. Pure functions; any
// thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace voru {

// The value of key in section, or nothing when the section or key is absent.
std::optional<std::string> IniGet(std::string_view file, std::string_view section,
                                  std::string_view key);

// The file text with key in section set to value: the key's line is replaced in place, a new
// key goes after the last entry of its section, a new section goes at the end.
std::string IniSet(std::string_view file, std::string_view section, std::string_view key,
                   std::string_view value);

// The text without the blanks and tabs at its ends, as names and values are read.
std::string_view Trim(std::string_view text);

}  // namespace voru
