#include "shell/shortcuts.h"

#include <shlobj.h>
#include <shobjidl.h>

#include "runtime/automation.h"
#include "runtime/files.h"
#include "runtime/gbk_path.h"
#include "runtime/handles.h"
#include "runtime/text.h"

namespace voru {
namespace {

constexpr char kShellProgId[] = "WScript.Shell";

}  // namespace

std::string DesktopFolder() {
  wchar_t buffer[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathW(nullptr, buffer, CSIDL_DESKTOPDIRECTORY, FALSE) || !buffer[0])
    return {};
  std::string folder = Narrow(buffer);
  if (folder.back() != '\\') folder += '\\';
  return folder;
}

bool WriteDesktopShortcut(const std::string& name, const std::string& target,
                          const std::string& arguments,
                          const std::optional<std::string>& iconLocation, int windowStyle,
                          const std::string& description, const std::string& hotKey) {
  std::string linkName = name;
  if (LastSeparator(linkName) != std::string::npos) {
    linkName = FileNameOfPath(linkName);
    linkName.resize(linkName.size() - ExtensionOfPath(linkName).size());
  }
  const std::string desktop = DesktopFolder();
  if (desktop.empty() || linkName.empty()) return false;  // never relative to the working folder
  std::string path = desktop + linkName;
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
  link->Call("Save");
  return true;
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
