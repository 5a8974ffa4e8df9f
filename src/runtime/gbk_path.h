// Path pieces of GBK paths.
//
// A backslash byte (0x5C) can be the second byte of a GBK double-byte character, so paths are
// walked character by character, never searched byte-wise. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace voru {

// Byte positions of the path separators '\' and '/' that are characters of their own.
size_t LastSeparator(std::string_view path);  // npos when none

// Up to and including the last backslash; empty when there is none.
std::string FolderOfPath(std::string_view path);
// After the last backslash (the whole path when there is none).
std::string FileNameOfPath(std::string_view path);
// The extension of the file name part with its dot (".lnk"), empty when it has none.
std::string ExtensionOfPath(std::string_view path);
// The name an item or a wallpaper gets from its path: one trailing backslash and then one
// trailing slash go; then the text after the last backslash, or after the last slash when
// there is no backslash, or the whole text. With `stripExtension` the last dot and what follows
// it go as well. "C:\\Tools\\app.exe" gives "app" (stripped) or "app.exe", "C:\\Photos\\"
// gives "Photos", "C:\\" gives "C:".
std::string DisplayNameOfPath(std::string_view path, bool stripExtension);
// ASCII letters folded to lower case, double-byte characters kept.
std::string AsciiLower(std::string_view text);
// The text without the characters a Windows file name forbids: \ / : * ? " < > | and the
// control characters below 0x20. Double-byte characters are kept whole, also those whose
// second byte looks like one of these.
std::string WithoutForbiddenNameCharacters(std::string_view name);

}  // namespace voru
