/*
 * Builds PNG files in memory from ARGB pixels. MakePng drives the rest: FilteredRows turns the
 * pixels into filtered RGBA scanlines, Deflate compresses them as one zlib stream, and PngChunk
 * frames the slices with length and CRC. Sizes, filter numbers and extra chunks are not validated,
 * so callers can also build files that a reader should refuse.
 */
#include "png_test_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

namespace voru::test {

void AppendBigEndian(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

Bytes PngChunk(std::string_view type, std::span<const std::uint8_t> data) {
  Bytes out;
  AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers type and data but not the length, hence the offset of 4. The count relies on a
  // type of exactly 4 characters.
  AppendBigEndian(out, static_cast<std::uint32_t>(crc32(0, out.data() + 4, 4 + data.size())));
  return out;
}

Bytes PngHeaderData(std::uint32_t width, std::uint32_t height, std::uint8_t depth,
                    std::uint8_t colourType, std::uint8_t interlace) {
  Bytes out;
  AppendBigEndian(out, width);
  AppendBigEndian(out, height);
  out.insert(out.end(), {depth, colourType, 0, 0, interlace});
  return out;
}

namespace {

// The predictor of filter type 4, as the standard defines it.
int PaethPredictor(int a, int b, int c) {
  // Int arithmetic matters: the estimate can leave the byte range, as 0 + 0 - 255 = -255 does.
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  // The order of the tests settles ties: left before upper, upper before corner.
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

Bytes FilteredRows(int width, int height, std::span<const std::uint32_t> argb,
                   std::span<const int> filters) {
  const std::size_t stride = std::size_t(width) * 4;
  // Prediction reads these unfiltered bytes, which are also what a decoder has restored by then.
  Bytes plain(stride * height);
  for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
    const std::uint32_t v = argb[i];
    plain[i * 4] = std::uint8_t(v >> 16);
    plain[i * 4 + 1] = std::uint8_t(v >> 8);
    plain[i * 4 + 2] = std::uint8_t(v);
    plain[i * 4 + 3] = std::uint8_t(v >> 24);
  }
  Bytes out;
  for (int y = 0; y < height; ++y) {
    // The filter list must not be empty, or this divides by zero.
    const int filter = filters[y % filters.size()];
    out.push_back(std::uint8_t(filter));
    const std::uint8_t* row = &plain[y * stride];
    const std::uint8_t* up = y > 0 ? row - stride : nullptr;
    for (std::size_t i = 0; i < stride; ++i) {
      // Neighbours left of or above the picture count as 0; the left one is 4 bytes back, the same
      // channel of the previous pixel.
      const int a = i >= 4 ? row[i - 4] : 0, b = up ? up[i] : 0, c = up && i >= 4 ? up[i - 4] : 0;
      const int predicted = filter == 1   ? a
                            : filter == 2 ? b
                            : filter == 3 ? (a + b) / 2
                            : filter == 4 ? PaethPredictor(a, b, c)
                                          : 0;
      // The difference wraps modulo 256: 10 - 100 = -90 is stored as 166.
      out.push_back(std::uint8_t(row[i] - predicted));
    }
  }
  return out;
}

Bytes Deflate(std::span<const std::uint8_t> raw, int level) {
  // The worst-case size goes in and compress2 replaces it with the real one; a failure yields an
  // empty result.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), level) != Z_OK)
    return {};
  out.resize(size);
  return out;
}

Bytes MakePng(const PngRecipe& recipe) {
  Bytes out(std::begin(kPngSignature), std::end(kPngSignature));
  const auto append = [&out](const Bytes& chunk) {
    out.insert(out.end(), chunk.begin(), chunk.end());
  };
  append(PngChunk("IHDR", PngHeaderData(recipe.width, recipe.height)));
  for (const Bytes& chunk : recipe.before) append(chunk);
  const Bytes data =
      Deflate(FilteredRows(recipe.width, recipe.height, recipe.pixels, recipe.filters));
  const std::size_t pieces = std::max(recipe.pieces, 1);
  // Rounds up: 100 bytes in 7 pieces gives six of 15 and a last one of 10. With little data the
  // clamps below leave the last chunks empty.
  const std::size_t step = (data.size() + pieces - 1) / pieces;
  for (std::size_t k = 0; k < pieces; ++k) {
    const std::size_t from = std::min(data.size(), k * step);
    const std::size_t to = std::min(data.size(), from + step);
    append(PngChunk("IDAT", std::span(data).subspan(from, to - from)));
  }
  for (const Bytes& chunk : recipe.after) append(chunk);
  append(PngChunk("IEND", {}));
  return out;
}

std::vector<std::uint32_t> VariedPixels(int width, int height, std::uint32_t seed) {
  std::vector<std::uint32_t> pixels(std::size_t(width) * height);
  std::uint32_t state = seed * 2654435761u + 1;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    // The rule for 7 wins over the one for 5, so pixel 35 is transparent. Transparent pixels keep
    // their colour, which shows whether a reader preserves it.
    const std::uint32_t alpha = i % 7 == 0 ? 0 : i % 5 == 0 ? 255 : state >> 24;
    pixels[i] = (alpha << 24) | ((state >> 4) & 0xFFFFFF);
  }
  return pixels;
}

}  // namespace voru::test
