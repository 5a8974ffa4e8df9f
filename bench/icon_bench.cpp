// IconForPath over 1,000 real files against the platform's own work for the same files, as
// ratios measured in the same run:
//
//   pictures (800 x 600 JPEG and PNG photos)   against decoding the file and
//                                              GdipGetImageThumbnail at 48 x 48
//   programs, documents, folders, shortcuts    against SHGetFileInfoW (SHGFI_SYSICONINDEX) and
//                                              ImageList_GetIcon
//
// Both sides run over every file once before anything is timed (the shell caches the icons it
// extracts, the system caches the files), then each kind is timed in turns, three rounds, and
// the fastest round of each side counts. The goal is a total ratio of at most 1.3.
//
// Run by hand under Wine (see the README), after the build made the photos and test programs.
#include <windows.h>
#include <commctrl.h>
#include <commoncontrols.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "runtime/files.h"
#include "runtime/handles.h"
#include "runtime/system.h"
#include "runtime/text.h"
#include "shell/file_icons.h"
#include "ui/draw/gdiplus_handles.h"
#include "ui/draw/startup.h"
#include "wall_clock.h"

namespace {

using namespace voru;
using bench::Now;

struct Kind {
  const char* name;
  bool picture;
  std::vector<std::string> paths;
  double ours = 1e9, platform = 1e9;  // fastest round, seconds for all its files
};

bool Copy(const std::string& from, const std::string& to) {
  return CopyFileW(Widen(from).c_str(), Widen(to).c_str(), FALSE) != 0;
}

bool Shortcut(const std::string& path, const std::string& target) {
  ComPtr<IShellLinkW> link;
  ComPtr<IPersistFile> file;
  return SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(link.put()))) &&
         SUCCEEDED(link->SetPath(Widen(target).c_str())) &&
         SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.put()))) &&
         SUCCEEDED(file->Save(Widen(path).c_str(), TRUE));
}

HIMAGELIST ExtraLargeList() {
  IID id{};
  void* list = nullptr;
  CLSIDFromString(L"{46EB5926-582E-4017-9FDF-E8998DAA0950}", &id);
  return SUCCEEDED(SHGetImageList(SHIL_EXTRALARGE, id, &list)) ? static_cast<HIMAGELIST>(list)
                                                               : nullptr;
}

// The platform's own work for one file; returns something so that nothing is left out.
std::size_t PlatformWork(const std::string& path, bool picture, HIMAGELIST list) {
  const std::wstring wide = Widen(path);
  if (picture) {
    Gdiplus::GpImage* image = nullptr;
    Gdiplus::GpImage* thumbnail = nullptr;
    std::size_t made = 0;
    if (Gdiplus::DllExports::GdipLoadImageFromFile(wide.c_str(), &image) == Gdiplus::Ok &&
        Gdiplus::DllExports::GdipGetImageThumbnail(image, 48, 48, &thumbnail, nullptr, nullptr) ==
            Gdiplus::Ok) {
      made = 1;
      Gdiplus::DllExports::GdipDisposeImage(thumbnail);
    }
    if (image) Gdiplus::DllExports::GdipDisposeImage(image);
    return made;
  }
  SHFILEINFOW info{};
  if (!SHGetFileInfoW(wide.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX)) return 0;
  HICON icon = ImageList_GetIcon(list, info.iIcon, ILD_TRANSPARENT);
  if (!icon) return 0;
  DestroyIcon(icon);
  return 1;
}

double Time(const std::function<std::size_t()>& work, std::size_t& sink) {
  const double start = Now();
  sink += work();
  return Now() - start;
}

}  // namespace

int main() {
  ComScope com;
  if (!UiStartup()) {
    std::printf("GDI+ did not start\n");
    return 1;
  }
  // As on Windows, ".exe" files show the program's own icon (Wine's prefix lacks the mapping).
  constexpr char kExeClass[] = "Software\\Classes\\.exe";
  const bool addedExeClass = RegistryReadText(HKEY_CLASSES_ROOT, ".exe", "").empty() &&
                             RegistryWriteText(HKEY_LOCAL_MACHINE, kExeClass, "", "exefile");

  const std::string fixtures = ProgramFolder() + "\\fixtures\\";
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::string folder =
      Narrow(temp) + "voru_icon_bench_" + std::to_string(GetCurrentProcessId());
  DeleteFolder(folder);
  CreateFolder(folder);

  std::vector<Kind> kinds = {{"JPEG photos", true, {}}, {"PNG photos", true, {}},
                             {"programs", false, {}},   {"documents", false, {}},
                             {"folders", false, {}},    {"shortcuts", false, {}}};
  const char* programs[] = {"shell\\icon_alpha_program.exe", "shell\\icon_mask24_program.exe",
                            "shell\\icon_none_program.exe"};
  const char* documents[] = {".txt", ".doc", ".pdf", ".ini", ".html"};
  const int counts[] = {200, 200, 200, 150, 100, 150};
  bool made = true;
  for (int i = 0; i < counts[0]; ++i)
    made &= Copy(fixtures + "bench\\photo.jpg",
                 kinds[0].paths.emplace_back(folder + "\\照片" + std::to_string(i) + ".jpg"));
  for (int i = 0; i < counts[1]; ++i)
    made &= Copy(fixtures + "bench\\photo.png",
                 kinds[1].paths.emplace_back(folder + "\\photo" + std::to_string(i) + ".png"));
  for (int i = 0; i < counts[2]; ++i)
    made &= Copy(fixtures + programs[i % 3],
                 kinds[2].paths.emplace_back(folder + "\\程序" + std::to_string(i) + ".exe"));
  for (int i = 0; i < counts[3]; ++i)
    made &= WriteWholeFile(
        kinds[3].paths.emplace_back(folder + "\\文档" + std::to_string(i) + documents[i % 5]),
        "some text\r\n");
  for (int i = 0; i < counts[4]; ++i)
    made &= CreateFolder(kinds[4].paths.emplace_back(folder + "\\文件夹" + std::to_string(i)));
  for (int i = 0; i < counts[5]; ++i)
    made &=
        Shortcut(kinds[5].paths.emplace_back(folder + "\\快捷方式" + std::to_string(i) + ".lnk"),
                 kinds[2 + i % 2].paths[i]);
  if (!made) {
    std::printf("could not make the files in %s (are the fixtures built?)\n", folder.c_str());
    return 1;
  }

  const HIMAGELIST list = ExtraLargeList();
  std::size_t sink = 0;
  for (const Kind& kind : kinds)
    for (const std::string& path : kind.paths) {
      sink += PlatformWork(path, kind.picture, list);
      sink += IconForPath(path).bytes.size();
    }
  for (int round = 0; round < 3; ++round)
    for (Kind& kind : kinds) {
      kind.platform = std::min(kind.platform, Time(
                                                  [&] {
                                                    std::size_t n = 0;
                                                    for (const std::string& path : kind.paths)
                                                      n += PlatformWork(path, kind.picture, list);
                                                    return n;
                                                  },
                                                  sink));
      kind.ours = std::min(kind.ours, Time(
                                          [&] {
                                            std::size_t n = 0;
                                            for (const std::string& path : kind.paths)
                                              n += IconForPath(path).bytes.size();
                                            return n;
                                          },
                                          sink));
    }

  double ours = 0, platform = 0;
  std::size_t files = 0;
  std::printf("%-12s %6s %14s %14s %8s\n", "kind", "files", "ours ms/file", "platform ms/file",
              "ratio");
  for (const Kind& kind : kinds) {
    const double n = static_cast<double>(kind.paths.size());
    std::printf("%-12s %6zu %14.3f %16.3f %8.2f\n", kind.name, kind.paths.size(),
                kind.ours * 1e3 / n, kind.platform * 1e3 / n, kind.ours / kind.platform);
    ours += kind.ours, platform += kind.platform, files += kind.paths.size();
  }
  std::printf("%-12s %6zu %14.3f %16.3f %8.2f   (goal: at most 1.30)\n", "all", files,
              ours * 1e3 / files, platform * 1e3 / files, ours / platform);
  std::printf("(%zu)\n", sink % 10);

  DeleteFolder(folder);
  if (addedExeClass) RegDeleteKeyW(HKEY_LOCAL_MACHINE, Widen(kExeClass).c_str());
  return 0;
}
