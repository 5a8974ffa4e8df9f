// The pictures of items: 48 x 48 icon bytes made from a file's path when the item is added
// (on a display scaled up, the same picture at that many more pixels: 72 x 72 at 150 %).
//
// A picture file (".png", ".bmp", ".gif", ".jpg" in any letter case) gets a small copy of
// itself (picture_thumbnail.h), anything else its shell icon from the system's 48 x 48 image
// list, encoded as PNG. A shortcut shows its own shell icon, or a copy of the picture it points
// to, and is stored with its target as the path. What gives no picture falls back to one of the
// two built-in icons (drawn by res/shell/draw_icons.py): the program icon for ".exe", the
// document icon for everything else (".ico" files too, which GDI+ can decode but not encode).
//
// No mutable state is shared but the system image list, fetched once per process, and GDI+'s
// encoder list: any thread that has COM may call these once GDI+ has been started (UiStartup);
// workers started by StartWorkerThread have COM. Paths are GBK.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace voru {

struct FileIcon {
  std::vector<std::uint8_t> bytes;  // never empty
  std::string path;                 // the path to store: a shortcut's target, when it has one
};

// The size of an item's picture at 96 DPI.
inline constexpr int kItemIconSize = 48;

// `size` is the picture's width and height in pixels (1 to 256); the built-in icons stay 48.
FileIcon IconForPath(const std::string& path, int size = kItemIconSize);

// The file's shell icon drawn at size x size (default 48 x 48) as a PNG; empty when the shell
// gives none (a path that does not exist or cannot be reached). A path the shell refuses
// although the file is there (one longer than MAX_PATH) gets the icon of its kind of file,
// asked by name alone. Above 48 pixels the icon comes from the shell's largest list
// (SHIL_JUMBO), scaled down smoothly.
std::vector<std::uint8_t> ShellIconPng(const std::string& path, int size = kItemIconSize);

// The built-in icons (48 x 48 PNG).
std::span<const std::uint8_t> DefaultProgramIcon();
std::span<const std::uint8_t> DefaultDocumentIcon();

}  // namespace voru
