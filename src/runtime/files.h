// Whole files, folders and the program's own location.
//
// Paths are GBK. A relative path is anchored to the program's own folder (the working
// directory is not trusted: a start through the Run registry value sets none). Writes replace
// the file atomically: the bytes go to a temporary file in the same folder, are flushed, and
// the temporary file is renamed over the old one, so a crash or a failed write never leaves a
// truncated file behind. Any thread may call these.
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

}  // namespace voru
