#include "ui/draw/png_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace voru {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// deflate never compresses more than 1032:1, so a header that promises more pixels than the
// compressed bytes can hold is refused before anything is allocated for them.
constexpr std::size_t kMaxDeflateRatio = 1032;
// gAMA of sRGB (1 / 2.2 in units of 1 / 100,000), taken give or take one for writers that round
// otherwise.
constexpr std::uint32_t kSrgbGamma = 45455;

std::uint32_t BigEndian(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

constexpr std::uint32_t Tag(const char (&name)[5]) {
  return (std::uint32_t(std::uint8_t(name[0])) << 24) |
         (std::uint32_t(std::uint8_t(name[1])) << 16) |
         (std::uint32_t(std::uint8_t(name[2])) << 8) | std::uint32_t(std::uint8_t(name[3]));
}

struct Chunk {
  std::uint32_t type = 0;
  std::span<const std::uint8_t> data;
};

// The chunk at `at`, its CRC checked; advances `at` past it. Nullopt when it does not fit in
// the bytes or its CRC differs.
std::optional<Chunk> NextChunk(std::span<const std::uint8_t> bytes, std::size_t& at) {
  if (bytes.size() - at < 12) return std::nullopt;
  const std::uint32_t length = BigEndian(&bytes[at]);
  if (length > 0x7FFFFFFFu || length > bytes.size() - at - 12) return std::nullopt;
  const std::uint8_t* typeAndData = &bytes[at + 4];
  const std::uint32_t stored = BigEndian(typeAndData + 4 + length);
  if (crc32(0, typeAndData, 4 + length) != stored) return std::nullopt;
  at += 12 + std::size_t{length};
  return Chunk{BigEndian(typeAndData), {typeAndData + 4, length}};
}

// The predictor of filter type 4: of left, above and upper left, the one nearest to
// left + above - upper left, ties in that order. Written without branches (random pixels would
// mispredict them): a when pa <= pb and pa <= pc, else b when pb <= pc, else c.
int Paeth(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  const int nearerOfBC = pb <= pc ? b : c;
  return pa <= std::min(pb, pc) ? a : nearerOfBC;
}

// Undoes the filter of one row of `length` bytes in place (4 bytes a pixel), given the row above
// as it was after its own unfiltering (null for the first row, whose row above counts as zeros).
// False for an unknown filter type.
bool Unfilter(int filter, std::uint8_t* row, const std::uint8_t* above, std::size_t length) {
  constexpr std::size_t kPixel = 4;
  if (filter == 0) return true;
  if (filter > 4) return false;
  if (!above) {
    if (filter == 2) return true;
    if (filter == 3) {
      for (std::size_t i = kPixel; i < length; ++i) row[i] += row[i - kPixel] >> 1;
      return true;
    }
    // Sub, and Paeth, whose predictor over a row of zeros is the left byte
    for (std::size_t i = kPixel; i < length; ++i) row[i] += row[i - kPixel];
    return true;
  }
  switch (filter) {
    case 1:
      for (std::size_t i = kPixel; i < length; ++i) row[i] += row[i - kPixel];
      break;
    case 2:
      for (std::size_t i = 0; i < length; ++i) row[i] += above[i];
      break;
    case 3:
      for (std::size_t i = 0; i < kPixel; ++i) row[i] += above[i] >> 1;
      for (std::size_t i = kPixel; i < length; ++i)
        row[i] += static_cast<std::uint8_t>((row[i - kPixel] + above[i]) >> 1);
      break;
    default:
      // the first pixel's predictor has zeros left and up-left: the byte above
      for (std::size_t i = 0; i < kPixel; ++i) row[i] += above[i];
      for (std::size_t i = kPixel; i < length; ++i)
        row[i] += static_cast<std::uint8_t>(Paeth(row[i - kPixel], above[i], above[i - kPixel]));
      break;
  }
  return true;
}

// Inflates the IDAT chunks' data into exactly `out.size()` bytes: false when the stream is
// damaged, ends early, would give more, or is followed by more bytes.
bool InflateExactly(const std::vector<std::span<const std::uint8_t>>& parts,
                    std::span<std::uint8_t> out) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  // Room for one byte more than wanted shows a stream that goes on beyond the pixels.
  std::uint8_t beyond = 0;
  bool spare = false, ended = false;
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  std::size_t next = 0;
  for (;;) {
    if (z.avail_in == 0 && next < parts.size()) {
      z.next_in = const_cast<Bytef*>(parts[next].data());
      z.avail_in = static_cast<uInt>(parts[next].size());
      ++next;
      continue;
    }
    if (z.avail_out == 0) {
      if (spare) break;
      spare = true;
      z.next_out = &beyond;
      z.avail_out = 1;
    }
    // Z_OK only when it made progress; Z_BUF_ERROR here means that the input ran out.
    const int result = inflate(&z, Z_NO_FLUSH);
    if (result == Z_STREAM_END) ended = true;
    if (result != Z_OK) break;
  }
  bool rest = z.avail_in > 0;
  for (; next < parts.size(); ++next) rest = rest || !parts[next].empty();
  const bool exact = ended && !rest && z.total_out == out.size();
  inflateEnd(&z);
  return exact;
}

}  // namespace

std::optional<DecodedPng> DecodeRgbaPng(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, 8) != 0)
    return std::nullopt;
  std::size_t at = sizeof kSignature;
  const std::optional<Chunk> header = NextChunk(bytes, at);
  if (!header || header->type != Tag("IHDR") || header->data.size() != 13) return std::nullopt;
  const std::uint8_t* h = header->data.data();
  const std::uint32_t width = BigEndian(h), height = BigEndian(h + 4);
  if (width < 1 || height < 1 || width > kPngMaxSide || height > kPngMaxSide ||
      std::size_t{width} * height > kPngMaxPixels)
    return std::nullopt;
  if (h[8] != 8 || h[9] != 6 || h[10] != 0 || h[11] != 0 || h[12] != 0) return std::nullopt;

  DecodedPng png;
  png.width = static_cast<int>(width);
  png.height = static_cast<int>(height);
  std::vector<std::span<const std::uint8_t>> pixelData;
  std::size_t compressed = 0;
  // Chunks seen: after the pixel data began, before it; IDAT over and IEND.
  bool inPixels = false, pastPixels = false, end = false;
  bool physical = false, srgb = false, gamma = false, background = false;
  while (!end) {
    const std::optional<Chunk> chunk = NextChunk(bytes, at);
    if (!chunk) return std::nullopt;
    const std::span<const std::uint8_t> d = chunk->data;
    const bool beforePixels = !inPixels && !pastPixels;
    if (chunk->type == Tag("IDAT")) {
      if (pastPixels) return std::nullopt;
      inPixels = true;
      pixelData.push_back(d);
      compressed += d.size();
      continue;
    }
    if (inPixels) {
      inPixels = false;
      pastPixels = true;
    }
    switch (chunk->type) {
      case Tag("IEND"):
        if (!d.empty() || !pastPixels) return std::nullopt;
        end = true;
        break;
      case Tag("pHYs"):
        if (d.size() != 9 || !beforePixels || physical || d[8] > 1) return std::nullopt;
        physical = true;
        if (d[8] == 1) png.resolution = PngResolution{BigEndian(&d[0]), BigEndian(&d[4])};
        break;
      case Tag("sRGB"):
        if (d.size() != 1 || !beforePixels || srgb || d[0] > 3) return std::nullopt;
        srgb = true;
        break;
      case Tag("gAMA"): {
        if (d.size() != 4 || !beforePixels || gamma) return std::nullopt;
        const std::uint32_t value = BigEndian(&d[0]);
        if (value + 1 < kSrgbGamma || value > kSrgbGamma + 1) return std::nullopt;
        gamma = true;
        break;
      }
      case Tag("bKGD"):
        if (d.size() != 6 || !beforePixels || background) return std::nullopt;
        background = true;
        break;
      case Tag("tIME"):
        if (d.size() != 7) return std::nullopt;
        break;
      case Tag("tEXt"):
      case Tag("zTXt"):
      case Tag("iTXt"):
        break;
      default:  // a palette, transparency, colour management, or any chunk not known here
        return std::nullopt;
    }
  }
  if (at != bytes.size()) return std::nullopt;

  const std::size_t rowBytes = 1 + std::size_t{4} * width;
  const std::size_t rawBytes = rowBytes * height;
  if (rawBytes > compressed * kMaxDeflateRatio + 1024) return std::nullopt;
  const auto raw = std::make_unique_for_overwrite<std::uint8_t[]>(rawBytes);
  if (!InflateExactly(pixelData, {raw.get(), rawBytes})) return std::nullopt;

  png.pixels.resize(std::size_t{width} * height);
  std::uint32_t* out = png.pixels.data();
  const std::uint8_t* above = nullptr;
  for (std::uint32_t y = 0; y < height; ++y) {
    std::uint8_t* line = raw.get() + y * rowBytes;
    std::uint8_t* row = line + 1;
    if (!Unfilter(line[0], row, above, rowBytes - 1)) return std::nullopt;
    for (std::uint32_t x = 0; x < width; ++x, row += 4)
      *out++ = (std::uint32_t{row[3]} << 24) | (std::uint32_t{row[0]} << 16) |
               (std::uint32_t{row[1]} << 8) | std::uint32_t{row[2]};
    above = line + 1;
  }
  return png;
}

}  // namespace voru
