// The pictures of items: 48 x 48 icon bytes made from a file's path when the item is added.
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

FileIcon IconForPath(const std::string& path);

// The file's shell icon drawn at 48 x 48 as a PNG; empty when the shell gives none (a path
// that does not exist or cannot be reached). A path the shell refuses although the file is
// there (one longer than MAX_PATH) gets the icon of its kind of file, asked by name alone.
std::vector<std::uint8_t> ShellIconPng(const std::string& path);

// The built-in icons (48 x 48 PNG).
std::span<const std::uint8_t> DefaultProgramIcon();
std::span<const std::uint8_t> DefaultDocumentIcon();

}  // namespace voru
