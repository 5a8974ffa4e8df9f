// Whole files, folders, the program's own location and the user's shell folders.
//
// Paths are GBK. A relative path is anchored to the program's own folder (the working
// directory is not trusted: a start through the Run registry value sets none). A path whose
// bytes are not GBK names no file: every call on it fails. Writes replace the file atomically:
// the bytes go to a temporary file in the same folder, are flushed, and the temporary file is
// renamed over the old one, so a crash or a failed write never leaves a truncated file behind.
// The routines themselves are base/files.h, which data.dll shares. Any thread may call these.
//
// Test seam: the environment variables VORU_TEST_DESKTOP and VORU_TEST_APPDATA, when set,
// name the folders UserFolder returns in place of the user's desktop and application-data
// folders. They exist only so that tests of the program (which start voru.exe itself and
// write the first-run marker and the desktop shortcut) never touch a real user profile;
// nothing else sets them.
#pragma once

#include <string>
#include <string_view>

namespace voru {

// Folder of the running program, without a trailing backslash ("C:\Program Files\岚舟").
std::string ProgramFolder();
// File name of the running program ("voru.exe").
std::string RunningFileName();
// The path itself when absolute, otherwise ProgramFolder() + "\" + path.
std::string AnchorPath(std::string_view path);

// The whole file into bytes; false when it cannot be read (bytes left empty).
bool ReadWholeFile(std::string_view path, std::string* bytes);
// Replaces the file with the bytes atomically; false (and the old file untouched) on failure.
bool WriteWholeFile(std::string_view path, std::string_view bytes);

bool FileExists(std::string_view path);  // a file or a folder
bool FolderExists(std::string_view path);
bool DeleteFileAt(std::string_view path);  // false when it was not there or is in use
// Creates the folder and every missing folder above it; true when it exists afterwards.
bool CreateFolder(std::string_view path);
// Deletes the folder with everything in it; true when it is gone afterwards.
bool DeleteFolder(std::string_view path);

enum class UserFolderKind {
  kDesktop,  // CSIDL_DESKTOPDIRECTORY; VORU_TEST_DESKTOP in tests
  kAppData,  // CSIDL_APPDATA; VORU_TEST_APPDATA in tests
};
// The folder without a trailing backslash; empty when the shell does not know it.
std::string UserFolder(UserFolderKind kind);

}  // namespace voru
