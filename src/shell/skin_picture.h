// The pictures the panel wears as its background (its skin): the file named by WindowSkin/Bkg
// at start, and what the skin window applies (a wallpaper or the user's own picture).
//
// A skin picture is checked before it is used, so that a file that is not a picture, or one
// whose decoding would take the memory, never blanks the panel: at most kSkinFileLimit bytes,
// a PNG, JPEG, GIF, BMP or ICO header (picture_limits.h) with each side from 1 to
// kSkinSideLimit pixels, and bytes GDI+ then decodes with sides in the same range. The picture
// is decoded from the bytes read for the check, so the file is read once and never held open.
// UI thread only (GDI+ images).
#pragma once

#include <cstddef>
#include <string_view>

#include "ui/draw/image.h"

namespace voru {

inline constexpr std::size_t kSkinFileLimit = std::size_t{50} << 20;
inline constexpr int kSkinSideLimit = 8192;

// The decoded picture (a GBK path, relative ones anchored to the program's folder); empty
// when the file is missing or fails a check.
UiImage LoadSkinPicture(std::string_view path);

}  // namespace voru
