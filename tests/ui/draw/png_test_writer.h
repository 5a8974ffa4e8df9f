// PNGs built in tests: chunks with real CRCs (zlib's crc32), 8-bit RGBA rows filtered with the
// five filter types of the PNG standard, deflated with zlib. The PNG reader's native tests, its
// fuzz target's seeds and the drawing tests under Wine make their pictures with it. Portable.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace voru::test {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void AppendBigEndian(Bytes& out, std::uint32_t value);
// One chunk: length, type, data, CRC of type and data.
Bytes PngChunk(std::string_view type, std::span<const std::uint8_t> data);
// The 13 bytes of IHDR.
Bytes PngHeaderData(std::uint32_t width, std::uint32_t height, std::uint8_t depth = 8,
                    std::uint8_t colourType = 6, std::uint8_t interlace = 0);
// The rows of ARGB pixels (0xAARRGGBB, width x height) as the filtered scanlines of an 8-bit
// RGBA picture: each row starts with its filter type, filters[y % filters.size()].
Bytes FilteredRows(int width, int height, std::span<const std::uint32_t> argb,
                   std::span<const int> filters);
Bytes Deflate(std::span<const std::uint8_t> raw, int level = 6);

// A whole PNG: the signature, IHDR, the chunks `before`, the deflated rows split into `pieces`
// IDAT chunks of about equal size, the chunks `after`, IEND.
struct PngRecipe {
  int width = 1;
  int height = 1;
  std::vector<std::uint32_t> pixels;  // width x height ARGB
  std::vector<int> filters = {0};
  int pieces = 1;
  std::vector<Bytes> before;  // whole chunks (PngChunk)
  std::vector<Bytes> after;
};
Bytes MakePng(const PngRecipe& recipe);

// Pixels of varied colour and alpha (fully transparent and opaque ones among them), the same
// for the same seed.
std::vector<std::uint32_t> VariedPixels(int width, int height, std::uint32_t seed);

}  // namespace voru::test
