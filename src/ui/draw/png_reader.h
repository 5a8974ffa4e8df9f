// Reading the PNGs the program draws itself, without GDI+.
//
// Every skin picture, built-in picture and item icon is an 8-bit RGBA, non-interlaced PNG
// (our own scripts in res/ and GDI+'s encoder write them), and GDI+'s decoder is slow for such
// small pictures. DecodeRgbaPng decodes exactly that case with zlib: the signature, IHDR first
// (depth 8, colour type 6, compression 0, filter 0, interlace 0, each side 1 to kPngMaxSide
// with at most kPngMaxPixels pixels), consecutive IDAT chunks, IEND at the very end, and only
// the ancillary chunks that change nothing in the pixels (pHYs, sRGB, gAMA of the sRGB value,
// bKGD before the pixels; tEXt, zTXt, iTXt, tIME anywhere). Every chunk's CRC must match and
// the zlib stream must inflate to exactly height x (1 + 4 x width) bytes with a known filter
// type on each row. Anything else gives nullopt, and the caller hands the bytes to GDI+, so a
// damaged or unusual file decodes as GDI+ decides. Portable (no Windows header); any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace voru {

inline constexpr int kPngMaxSide = 4096;
inline constexpr std::size_t kPngMaxPixels = std::size_t{4096} * 1024;

// A pHYs resolution in pixels per metre.
struct PngResolution {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
};

struct DecodedPng {
  int width = 0;
  int height = 0;
  // From pHYs when its unit is the metre; none without pHYs or with an unknown unit.
  std::optional<PngResolution> resolution;
  // width x height values 0xAARRGGBB, not premultiplied, rows top to bottom: in memory the
  // B, G, R, A bytes of GDI+'s PixelFormat32bppARGB.
  std::vector<std::uint32_t> pixels;
};

std::optional<DecodedPng> DecodeRgbaPng(std::span<const std::uint8_t> bytes);

// Pixels per metre as dots per inch, as the platform's decoder reports them.
inline float PngDotsPerInch(std::uint32_t pixelsPerMetre) {
  return static_cast<float>(pixelsPerMetre * 0.0254);
}

}  // namespace voru
