/*
 * Gives the runtime its file and folder operations on GBK paths. A path is anchored first, then
 * either handed to the base library or converted to UTF-16 by WidePath for a Windows call; one
 * that does not convert makes the operation return false. UserFolder looks at an environment
 * variable before it asks the shell.
 */
#include "runtime/files.h"

#include <windows.h>
#include <shlobj.h>

#include "base/files.h"
#include "base/gbk.h"
#include "runtime/gbk_path.h"
#include "runtime/text.h"

namespace voru {
namespace {

// The anchored path in UTF-16; false for a path that is not GBK.
bool WidePath(std::string_view path, std::wstring& wide) {
  return base::GbkPathToWide(AnchorPath(path), wide);
}

std::wstring WithoutTrailingSlash(std::wstring path) {
  while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return path;
}

bool DeleteFolderWide(const std::wstring& full) {
  DWORD a = GetFileAttributesW(full.c_str());
  // A folder that is already gone counts as deleted; a plain file under that name does not.
  if (a == INVALID_FILE_ATTRIBUTES) return true;
  if (!(a & FILE_ATTRIBUTE_DIRECTORY)) return false;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((full + L"\\*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = found.cFileName;
      // continue still runs FindNextFileW in the loop condition, so the search moves on.
      if (name == L"." || name == L"..") continue;
      std::wstring child = full + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // A junction or symbolic link is removed itself, never followed.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
          RemoveDirectoryW(child.c_str());
        else
          DeleteFolderWide(child);
      } else {
        // DeleteFileW refuses a read-only file, so the attribute is cleared first.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
          SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(child.c_str());
      }
    } while (FindNextFileW(find, &found));
    // The search handle is closed before the removal, because an open one can keep the folder in
    // place.
    FindClose(find);
  }
  // Failures on single entries are not collected: an entry that remains makes this call fail, and
  // the caller gets false.
  return RemoveDirectoryW(full.c_str()) != 0;
}

std::string EnvironmentText(const wchar_t* name) {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableW(name, buffer, MAX_PATH);
  // An unset variable gives 0 and a value too long for the buffer gives the size needed; both come
  // out as empty text.
  return n > 0 && n < MAX_PATH ? Narrow(buffer) : std::string();
}

}  // namespace

std::string ProgramFolder() {
  return base::ProgramFolder();
}

std::string RunningFileName() {
  return FileNameOfPath(base::ProgramPath());
}

std::string AnchorPath(std::string_view path) {
  return base::AnchorPath(path);
}

bool ReadWholeFile(std::string_view path, std::string* bytes) {
  return base::ReadWholeFile(AnchorPath(path), *bytes) == base::ReadStatus::kRead;
}

bool WriteWholeFile(std::string_view path, std::string_view bytes) {
  return base::ReplaceFileAtomically(AnchorPath(path), bytes);
}

bool FileExists(std::string_view path) {
  std::wstring wide;
  // Any attributes will do, so a folder passes as well.
  return WidePath(path, wide) && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool FolderExists(std::string_view path) {
  std::wstring wide;
  if (!WidePath(path, wide)) return false;
  const DWORD a = GetFileAttributesW(wide.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DeleteFileAt(std::string_view path) {
  std::wstring wide;
  // Unlike DeleteFolder, a path that is not there gives false.
  return WidePath(path, wide) && DeleteFileW(wide.c_str()) != 0;
}

bool CreateFolder(std::string_view path) {
  return base::CreateFolders(AnchorPath(path));
}

bool DeleteFolder(std::string_view path) {
  std::wstring wide;
  // Trailing slashes go because DeleteFolderWide adds its own before the search pattern and the
  // child names.
  return WidePath(path, wide) && DeleteFolderWide(WithoutTrailingSlash(wide));
}

std::string UserFolder(UserFolderKind kind) {
  const bool desktop = kind == UserFolderKind::kDesktop;
  std::string folder = EnvironmentText(desktop ? L"VORU_TEST_DESKTOP" : L"VORU_TEST_APPDATA");
  if (folder.empty()) {
    wchar_t buffer[MAX_PATH] = {};
    const int csidl = desktop ? CSIDL_DESKTOPDIRECTORY : CSIDL_APPDATA;
    // When the shell has no answer, folder stays empty and is returned so.
    if (SHGetSpecialFolderPathW(nullptr, buffer, csidl, FALSE)) folder = Narrow(buffer);
  }
  // A trailing separator goes; a trail byte 0x5C of the last character stays (GBK).
  while (!folder.empty() && LastSeparator(folder) == folder.size() - 1) folder.pop_back();
  return folder;
}

}  // namespace voru
