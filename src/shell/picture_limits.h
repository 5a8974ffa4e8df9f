// The limits every picture file the program decodes has to keep, checked before decoding.
//
// Pictures come from whatever the user drops or picks, so one huge or hostile file must not
// exhaust the memory or crash the program: a file is read up to 32 MiB and no further, its
// dimensions are read from its header (never trusted to match the file's size), and a picture
// of more than 50 million pixels is refused. The item icons (file_icons.h) and the icon chooser
// of the category window use these same checks. Only PNG, JPEG, GIF, BMP and ICO headers are
// understood; anything else is refused, as its size cannot be known before decoding.
//
// Pure functions apart from the file read; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ui/draw/memory_stream.h"

namespace voru {

inline constexpr std::size_t kPictureFileLimit = std::size_t{32} << 20;  // bytes
inline constexpr std::uint64_t kPicturePixelLimit = 50'000'000;

enum class PictureKind { kPng, kJpeg, kGif, kBmp, kIcon };

struct PictureSize {
  PictureKind kind = PictureKind::kPng;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // The pixels a decoder holds: width x height, but for a GIF every frame's own area added up
  // (each frame is decoded whole, and a frame may claim more than the picture's own size).
  std::uint64_t pixels = 0;
};

// The kind and size as the header gives them; none for an unknown format or a header cut short.
std::optional<PictureSize> ReadPictureSize(std::span<const std::uint8_t> bytes);

// The picture's kind and size when the bytes may be decoded: at most kPictureFileLimit of
// them, a known format whose header gives a size of at least 1 x 1 and at most
// kPicturePixelLimit pixels. None otherwise.
std::optional<PictureSize> CheckPictureLimits(std::span<const std::uint8_t> bytes);

// The whole file (a GBK path; long paths too), read once without trusting a size taken before
// the read, into a memory stream ready for decoding. False (and the stream empty) when the file
// cannot be opened or read (missing, locked, a folder), is empty, or holds more than `limit`
// bytes: then at most that much plus one byte was read.
bool ReadPictureFile(std::string_view path, MemoryStream& into,
                     std::size_t limit = kPictureFileLimit);
// The same as bytes; empty on failure.
std::vector<std::uint8_t> ReadPictureFile(std::string_view path,
                                          std::size_t limit = kPictureFileLimit);

}  // namespace voru
