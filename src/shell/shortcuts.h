// Windows shortcut files (".lnk"). They are written through the Windows Script Host shell
// object ("WScript.Shell") by COM automation, and read through the shell's link object itself
// (IShellLink with IPersistFile::Load), which reads every shortcut file the same way wherever
// the script host does not load an existing file.
//
// The calling thread must have COM initialised (the UI thread does from the start; worker
// threads started with StartWorkerThread do too). Texts are GBK.
#pragma once

#include <optional>
#include <string>

namespace voru {

// The user's desktop folder with a trailing backslash; empty when it cannot be found. Tests
// redirect it with VORU_TEST_DESKTOP (runtime/files.h, UserFolder).
std::string DesktopFolder();

// Writes a shortcut on the desktop. name: the shortcut's name (a path keeps only its file name
// without extension; the characters a file name forbids, \ / : * ? " < > | and control
// characters, are left out; ".lnk" is added unless the name already ends with it, in any
// letter case); target: the full path it opens, whose folder becomes the working folder;
// iconLocation: "file,index" when given, otherwise the target + ",0" (or "SHELL32.dll,4" for a
// target without extension). An existing shortcut of that name is replaced; a folder or a file
// of that name that is not a shortcut is never touched (false). True only when the shell saved
// the shortcut and the file is there. Refuses (false, nothing written) when the desktop folder
// is unknown, nothing is left of the name, or the target has no folder.
bool WriteDesktopShortcut(const std::string& name, const std::string& target,
                          const std::string& arguments,
                          const std::optional<std::string>& iconLocation, int windowStyle,
                          const std::string& description, const std::string& hotKey);

// What a shortcut file holds; all empty when it cannot be read.
struct ShortcutInfo {
  std::string targetPath;
  std::string arguments;
  std::string workingFolder;
  std::string iconLocation;  // "file,index"
};
ShortcutInfo ReadShortcut(const std::string& path);
// The Arguments and TargetPath of a shortcut file; empty when it cannot be read.
std::string ShortcutArguments(const std::string& path);
std::string ShortcutTargetPath(const std::string& path);

}  // namespace voru
