#include "shell/shortcuts.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <cstring>

#include "base/gbk.h"
#include "runtime/automation.h"
#include "runtime/files.h"
#include "runtime/gbk_path.h"
#include "runtime/handles.h"
#include "runtime/text.h"

namespace voru {
namespace {

constexpr char kShellProgId[] = "WScript.Shell";

// The shortcut's file name on the desktop: a path keeps its file name without extension; what
// a file name forbids goes (a ':' would otherwise write into an alternate data stream of
// another file); ".lnk" is added unless the name ends with it. Empty when nothing is left.
std::string ShortcutFileName(const std::string& name) {
  std::string part = name;
  if (LastSeparator(part) != std::string::npos) {
    part = FileNameOfPath(part);
    part.resize(part.size() - ExtensionOfPath(part).size());
  }
  part = WithoutForbiddenNameCharacters(part);
  const bool isLink = AsciiLower(ExtensionOfPath(part)) == ".lnk";
  if (part.empty() || (isLink && part.size() == 4)) return {};
  return isLink ? part : part + ".lnk";
}

// Whether the file starts as every shell link does: the header size 0x4C and the link class
// {00021401-0000-0000-C000-000000000046}.
bool IsShortcutFile(const std::wstring& path) {
  static constexpr unsigned char kLinkHeader[20] = {0x4C, 0, 0,    0, 0x01, 0x14, 0x02, 0, 0, 0,
                                                    0,    0, 0xC0, 0, 0,    0,    0,    0, 0, 0x46};
  UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  unsigned char start[sizeof kLinkHeader] = {};
  DWORD read = 0;
  return file && ReadFile(file.get(), start, sizeof start, &read, nullptr) &&
         read == sizeof start && std::memcmp(start, kLinkHeader, sizeof start) == 0;
}

}  // namespace

std::string DesktopFolder() {
  const std::string folder = UserFolder(UserFolderKind::kDesktop);
  return folder.empty() ? folder : folder + "\\";
}

bool WriteDesktopShortcut(const std::string& name, const std::string& target,
                          const std::string& arguments,
                          const std::optional<std::string>& iconLocation, int windowStyle,
                          const std::string& description, const std::string& hotKey) {
  const std::string desktop = DesktopFolder();
  const std::string fileName = ShortcutFileName(name);
  if (desktop.empty() || fileName.empty()) return false;  // never relative to the working folder
  const std::string path = desktop + fileName;
  std::wstring widePath;
  if (!base::GbkPathToWide(path, widePath)) return false;  // would name some other file
  // Only a shortcut is ever replaced: a folder or any other file of that name is the user's.
  const bool replacing = FileExists(path);
  if (replacing && (FolderExists(path) || !IsShortcutFile(widePath))) return false;

  const std::string workingFolder = FolderOfPath(target);
  if (workingFolder.empty()) return false;  // a target without a folder

  auto shell = AutoObject::Create(kShellProgId);
  if (!shell) return false;
  // The old shortcut of that name goes only now, when the new one can be made.
  if (replacing && !DeleteFileAt(path)) return false;
  auto link = shell->Call("CreateShortcut", {path}).Object();
  if (!link || !link->Put("TargetPath", target)) return false;
  std::string icon;
  if (iconLocation)
    icon = *iconLocation;
  else if (!ExtensionOfPath(target).empty())
    icon = target + ",0";
  else
    icon = "SHELL32.dll,4";
  link->Put("WorkingDirectory", workingFolder);
  link->Put("IconLocation", icon);
  link->Put("WindowStyle", windowStyle);
  link->Put("Description", description);
  link->Put("Arguments", arguments);
  link->Put("Hotkey", hotKey);
  bool saved = false;
  link->Call("Save", {}, &saved);
  return saved && FileExists(path);
}

ShortcutInfo ReadShortcut(const std::string& path) {
  ShortcutInfo info;
  ComPtr<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(link.put()))))
    return info;
  ComPtr<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.put()))) ||
      FAILED(file->Load(Widen(path).c_str(), STGM_READ)))
    return info;
  std::wstring buffer(INFOTIPSIZE, L'\0');
  auto take = [&buffer] { return Narrow(buffer.c_str()); };
  // The item id list names the target in full Unicode; the stored path text may have passed
  // through the ANSI code page of whoever wrote the file.
  PIDLIST_ABSOLUTE ids = nullptr;
  buffer[0] = 0;
  if (SUCCEEDED(link->GetIDList(&ids)) && ids) {
    if (SHGetPathFromIDListW(ids, buffer.data())) info.targetPath = take();
    CoTaskMemFree(ids);
  }
  buffer[0] = 0;
  if (info.targetPath.empty() &&
      SUCCEEDED(link->GetPath(buffer.data(), static_cast<int>(buffer.size()), nullptr, 0)))
    info.targetPath = take();
  buffer[0] = 0;
  if (SUCCEEDED(link->GetArguments(buffer.data(), static_cast<int>(buffer.size()))))
    info.arguments = take();
  buffer[0] = 0;
  if (SUCCEEDED(link->GetWorkingDirectory(buffer.data(), static_cast<int>(buffer.size()))))
    info.workingFolder = take();
  buffer[0] = 0;
  int index = 0;
  if (SUCCEEDED(link->GetIconLocation(buffer.data(), static_cast<int>(buffer.size()), &index)) &&
      buffer[0])
    info.iconLocation = take() + "," + std::to_string(index);
  return info;
}

std::string ShortcutArguments(const std::string& path) {
  return ReadShortcut(path).arguments;
}

std::string ShortcutTargetPath(const std::string& path) {
  return ReadShortcut(path).targetPath;
}

}  // namespace voru
