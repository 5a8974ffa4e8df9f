#include "shell/picture_limits.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "runtime/handles.h"
#include "shell/wide_path.h"

namespace voru {
namespace {

using Bytes = std::span<const std::uint8_t>;

// Bounds-checked readers: false when the value would lie past the end.
bool Be16(Bytes b, std::size_t at, std::uint32_t& v) {
  if (at > b.size() || b.size() - at < 2) return false;
  v = (b[at] << 8) | b[at + 1];
  return true;
}
bool Be32(Bytes b, std::size_t at, std::uint32_t& v) {
  std::uint32_t high = 0, low = 0;
  if (!Be16(b, at, high) || !Be16(b, at + 2, low)) return false;
  v = (high << 16) | low;
  return true;
}
bool Le16(Bytes b, std::size_t at, std::uint32_t& v) {
  if (at > b.size() || b.size() - at < 2) return false;
  v = b[at] | (b[at + 1] << 8);
  return true;
}
bool Le32(Bytes b, std::size_t at, std::uint32_t& v) {
  std::uint32_t low = 0, high = 0;
  if (!Le16(b, at, low) || !Le16(b, at + 2, high)) return false;
  v = low | (high << 16);
  return true;
}
bool StartsWith(Bytes b, std::string_view signature) {
  return b.size() >= signature.size() &&
         std::memcmp(b.data(), signature.data(), signature.size()) == 0;
}

PictureSize Plain(PictureKind kind, std::uint32_t width, std::uint32_t height) {
  return {kind, width, height, std::uint64_t{width} * height};
}

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

std::optional<PictureSize> PngSize(Bytes b) {
  std::uint32_t width = 0, height = 0;
  if (!StartsWith(b, kPngSignature) || b.size() < 24 || std::memcmp(&b[12], "IHDR", 4) != 0 ||
      !Be32(b, 16, width) || !Be32(b, 20, height))
    return std::nullopt;
  return Plain(PictureKind::kPng, width, height);
}

std::optional<PictureSize> JpegSize(Bytes b) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  std::size_t at = 2;
  for (;;) {
    // A marker: 0xFF, any number of 0xFF fill bytes, then its code.
    if (at >= b.size() || b[at] != 0xFF) return std::nullopt;
    while (at < b.size() && b[at] == 0xFF) ++at;
    if (at >= b.size()) return std::nullopt;
    const std::uint8_t code = b[at++];
    if (code == 0x01 || (code >= 0xD0 && code <= 0xD8)) continue;  // no length follows
    if (code == 0xD9 || code == 0xDA) return std::nullopt;  // the image ends or starts unsized
    std::uint32_t length = 0;
    if (!Be16(b, at, length) || length < 2) return std::nullopt;
    // Start of frame: every 0xC0..0xCF but the Huffman (C4), extension (C8) and arithmetic
    // coding (CC) tables. Height, then width, after the sample precision.
    if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC) {
      std::uint32_t height = 0, width = 0;
      if (!Be16(b, at + 3, height) || !Be16(b, at + 5, width)) return std::nullopt;
      return Plain(PictureKind::kJpeg, width,
                   height);  // a height of 0 (given later by DNL) is refused
    }
    at += length;
  }
}

// Skips a run of GIF data sub-blocks (size byte, that many bytes, ... a size of 0).
bool SkipGifBlocks(Bytes b, std::size_t& at) {
  for (;;) {
    if (at >= b.size()) return false;
    const std::size_t size = b[at++];
    if (size == 0) return true;
    at += size;
  }
}

std::optional<PictureSize> GifSize(Bytes b) {
  std::uint32_t width = 0, height = 0;
  if ((!StartsWith(b, "GIF87a") && !StartsWith(b, "GIF89a")) || b.size() < 13 ||
      !Le16(b, 6, width) || !Le16(b, 8, height))
    return std::nullopt;
  PictureSize size = Plain(PictureKind::kGif, width, height);
  std::uint64_t frames = 0;
  std::size_t at = 13;
  if (b[10] & 0x80) at += 3u << ((b[10] & 7) + 1);  // the global colour table
  // Every frame is decoded whole at its own size: they are all counted. A file cut short after
  // its first frame still decodes and counts what it holds.
  while (at < b.size()) {
    const std::uint8_t block = b[at++];
    if (block == 0x3B) break;  // trailer
    if (block == 0x21) {       // extension: its label, then sub-blocks
      ++at;
      if (!SkipGifBlocks(b, at)) break;
    } else if (block == 0x2C) {  // image descriptor
      std::uint32_t frameWidth = 0, frameHeight = 0;
      if (!Le16(b, at + 4, frameWidth) || !Le16(b, at + 6, frameHeight) || at + 8 >= b.size())
        break;
      frames += std::uint64_t{frameWidth} * frameHeight;
      const std::uint8_t flags = b[at + 8];
      at += 9;
      if (flags & 0x80) at += 3u << ((flags & 7) + 1);  // a local colour table
      ++at;                                             // the LZW code size
      if (!SkipGifBlocks(b, at)) break;
    } else {
      break;  // not GIF data: the decoder stops here as well
    }
  }
  size.pixels = std::max(size.pixels, frames);
  return size;
}

std::optional<PictureSize> BmpSize(Bytes b) {
  std::uint32_t header = 0, width = 0, height = 0;
  if (!StartsWith(b, "BM") || !Le32(b, 14, header)) return std::nullopt;
  if (header == 12) {  // the old OS/2 header: 16-bit sizes
    if (!Le16(b, 18, width) || !Le16(b, 20, height)) return std::nullopt;
    return Plain(PictureKind::kBmp, width, height);
  }
  if (header < 40 || !Le32(b, 18, width) || !Le32(b, 22, height)) return std::nullopt;
  // Signed: a negative height is a top-down picture; a negative width is refused as 0.
  const std::int32_t signedWidth = static_cast<std::int32_t>(width);
  const std::int64_t signedHeight = static_cast<std::int32_t>(height);
  return Plain(PictureKind::kBmp, signedWidth > 0 ? signedWidth : 0,
               static_cast<std::uint32_t>(signedHeight < 0 ? -signedHeight : signedHeight));
}

// An icon file: the largest of its pictures, taking the size of an embedded PNG from the PNG
// itself (the directory's byte sizes cannot tell more than 256).
std::optional<PictureSize> IcoSize(Bytes b) {
  std::uint32_t reserved = 0, type = 0, count = 0;
  if (!Le16(b, 0, reserved) || !Le16(b, 2, type) || !Le16(b, 4, count) || reserved != 0 ||
      (type != 1 && type != 2) || count == 0 || b.size() < 6 + 16 * std::size_t{count})
    return std::nullopt;
  PictureSize largest;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 16 * std::size_t{i};
    PictureSize size =
        Plain(PictureKind::kIcon, b[entry] ? b[entry] : 256, b[entry + 1] ? b[entry + 1] : 256);
    std::uint32_t length = 0, offset = 0;
    Le32(b, entry + 8, length);
    Le32(b, entry + 12, offset);
    if (offset < b.size()) {
      const Bytes data = b.subspan(offset, std::min<std::size_t>(length, b.size() - offset));
      if (StartsWith(data, kPngSignature)) {
        const auto png = PngSize(data);
        if (!png) return std::nullopt;
        size = {PictureKind::kIcon, png->width, png->height, png->pixels};
      }
    }
    if (size.pixels > largest.pixels) largest = size;
  }
  return largest;
}

}  // namespace

std::optional<PictureSize> ReadPictureSize(std::span<const std::uint8_t> bytes) {
  if (StartsWith(bytes, kPngSignature)) return PngSize(bytes);
  if (StartsWith(bytes, "\xFF\xD8")) return JpegSize(bytes);
  if (StartsWith(bytes, "GIF8")) return GifSize(bytes);
  if (StartsWith(bytes, "BM")) return BmpSize(bytes);
  if (StartsWith(bytes, std::string_view("\0\0", 2))) return IcoSize(bytes);
  return std::nullopt;
}

std::optional<PictureSize> CheckPictureLimits(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kPictureFileLimit) return std::nullopt;
  const auto size = ReadPictureSize(bytes);
  if (!size || size->width == 0 || size->height == 0 ||
      std::uint64_t{size->width} * size->height > kPicturePixelLimit ||
      size->pixels > kPicturePixelLimit)
    return std::nullopt;
  return size;
}

bool ReadPictureFile(std::string_view path, MemoryStream& into, std::size_t limit) {
  into.Close();
  std::wstring wide;
  if (!WideFilePath(path, wide)) return false;
  UniqueFile file(CreateFileW(wide.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) return false;
  // The size only decides the first block: the file may shrink or grow while it is read, so
  // the read goes on until the end of the file or one byte past the limit. One spare byte lets
  // the read that finds the end go without growing the block. The bytes go straight into the
  // block a stream is made on, as a second copy of a large photo costs as much again.
  LARGE_INTEGER size{};
  std::size_t capacity = 64 * 1024;
  if (GetFileSizeEx(file.get(), &size) && size.QuadPart >= 0)
    capacity = std::min<std::uint64_t>(size.QuadPart + 1, limit + 1);
  UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE, capacity));
  std::size_t total = 0;
  for (;;) {
    if (!block) return false;
    if (total == capacity) {
      if (capacity > limit) return false;
      capacity = std::min(capacity * 2, limit + 1);
      HGLOBAL grown = GlobalReAlloc(block.get(), capacity, GMEM_MOVEABLE);
      if (!grown) return false;
      block.release();
      block.reset(grown);
    }
    auto* bytes = static_cast<std::uint8_t*>(GlobalLock(block.get()));
    DWORD read = 0;
    const bool ok = bytes && ReadFile(file.get(), bytes + total,
                                      static_cast<DWORD>(capacity - total), &read, nullptr);
    GlobalUnlock(block.get());
    if (!ok) return false;
    total += read;
    if (total > limit) return false;
    if (read == 0) break;
  }
  ComPtr<IStream> stream;
  ULARGE_INTEGER length{};
  length.QuadPart = total;
  if (total == 0 || FAILED(CreateStreamOnHGlobal(block.get(), FALSE, stream.put())) ||
      FAILED(stream->SetSize(length)) || !into.Attach(stream.get()))
    return false;
  block.release();  // the MemoryStream frees it now
  return true;
}

std::vector<std::uint8_t> ReadPictureFile(std::string_view path, std::size_t limit) {
  MemoryStream stream;
  return ReadPictureFile(path, stream, limit) ? stream.ToBytes() : std::vector<std::uint8_t>();
}

}  // namespace voru
