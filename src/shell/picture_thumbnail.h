// Small copies of pictures, in the picture's own format, and GDI+ encoding by format.
//
// An item made from a picture file shows a 48 x 48 copy of the picture itself; a category's
// icon is a 20 x 20 copy. The copy is squashed to exactly the size asked for (the picture's
// proportions are not kept, nothing is cut off) and encoded in the format the content turns
// out to be (a ".png" holding a JPEG gives a JPEG), so that it stays as small as the original
// kind of picture allows.
//
// These share no mutable state but GDI+'s encoder list, which is read once under a lock; they
// run on any thread once GDI+ has been started (UiStartup) and keep nothing they make.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ui/draw/gdiplus_handles.h"
#include "ui/draw/memory_stream.h"

namespace voru {

// GDI+'s format identifiers (GdipGetImageRawFormat) in their text form.
inline constexpr std::string_view kPngFormat = "{B96B3CAF-0728-11D3-9D7B-0000F81EF32E}";

// The picture squashed to exactly width x height, encoded like the source. Empty for a picture
// that breaks the limits of picture_limits.h (checked before decoding), one GDI+ cannot decode,
// or a format without an encoder (icons).
std::vector<std::uint8_t> PictureThumbnail(std::span<const std::uint8_t> bytes, int width,
                                           int height);
// The same for a picture already in a memory stream (ReadPictureFile), without copying it.
std::vector<std::uint8_t> PictureThumbnail(MemoryStream picture, int width, int height);

// The image encoded by GDI+'s encoder of that format (text like kPngFormat, letter case free);
// empty when there is none or saving fails.
std::vector<std::uint8_t> EncodeImage(Gdiplus::GpImage* image, std::string_view format);

}  // namespace voru
