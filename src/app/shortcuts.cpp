/*
 * Writes and reads .lnk files by driving the WScript.Shell automation object. Writing settles the
 * link's name, desktop path and working folder first and gives up before touching the disk if one
 * is missing; then it fills in a link object and saves it. The two readers share one helper, which
 * yields empty text when no object can be made.
 */
#include "app/shortcuts.h"

#include <shlobj.h>

#include "runtime/automation.h"
#include "runtime/files.h"
#include "runtime/gbk_path.h"
#include "runtime/text.h"

namespace voru {
namespace {

constexpr char kShellProgId[] = "WScript.Shell";

std::string ShortcutProperty(const std::string& path, const char* property) {
  auto shell = AutoObject::Create(kShellProgId);
  if (!shell) return {};
  // CreateShortcut also opens an existing link, and without a Save the file stays unchanged.
  auto link = shell->Call("CreateShortcut", {path}).Object();
  return link ? link->Get(property).Text() : std::string();
}

}  // namespace

std::string DesktopFolder() {
  wchar_t buffer[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathW(nullptr, buffer, CSIDL_DESKTOPDIRECTORY, FALSE) || !buffer[0])
    return {};
  std::string folder = Narrow(buffer);
  // Callers append a file name directly; a drive root already ends in a backslash.
  if (folder.back() != '\\') folder += '\\';
  return folder;
}

bool WriteDesktopShortcut(const std::string& name, const std::string& target,
                          const std::string& arguments,
                          const std::optional<std::string>& iconLocation, int windowStyle,
                          const std::string& description, const std::string& hotKey) {
  std::string linkName = name;
  // Only a name holding a separator loses its folder and extension; a plain "a.b" stays whole and
  // becomes "a.b.lnk".
  if (LastSeparator(linkName) != std::string::npos) {
    linkName = FileNameOfPath(linkName);
    linkName.resize(linkName.size() - ExtensionOfPath(linkName).size());
  }
  const std::string desktop = DesktopFolder();
  if (desktop.empty() || linkName.empty()) return false;  // never relative to the working folder
  std::string path = desktop + linkName;
  // Compared in lower case, so "Tool.LNK" gets no second suffix.
  if (AsciiLower(linkName).find(".lnk") == std::string::npos) path += ".lnk";

  const std::string workingFolder = FolderOfPath(target);
  if (workingFolder.empty()) return false;  // a target without a folder

  auto shell = AutoObject::Create(kShellProgId);
  if (!shell) return false;
  // The old shortcut of that name goes only now, when the new one can be made.
  if (FileExists(path)) DeleteFileAt(path);
  auto link = shell->Call("CreateShortcut", {path}).Object();
  if (!link || !link->Put("TargetPath", target)) return false;
  std::string icon;
  // An empty string counts as given and is passed on; only nullopt derives the icon, so
  // "C:\A\b.exe" gives "C:\A\b.exe,0", its first icon.
  if (iconLocation)
    icon = *iconLocation;
  else if (!ExtensionOfPath(target).empty())
    icon = target + ",0";
  else
    icon = "SHELL32.dll,4";
  // These values live in the link object until Save writes them, so Save must come last.
  link->Put("WorkingDirectory", workingFolder);
  link->Put("IconLocation", icon);
  link->Put("WindowStyle", windowStyle);
  link->Put("Description", description);
  link->Put("Arguments", arguments);
  link->Put("Hotkey", hotKey);
  link->Call("Save");
  return true;
}

std::string ShortcutArguments(const std::string& path) {
  return ShortcutProperty(path, "Arguments");
}

std::string ShortcutTargetPath(const std::string& path) {
  return ShortcutProperty(path, "TargetPath");
}

}  // namespace voru
