// Colour packing between the two forms the program uses.
//
// Settings and the application speak Windows colour numbers (COLORREF, 0x00BBGGRR); the
// drawing layer speaks GDI+ ARGB (0xAARRGGBB). Pure functions, any thread.
#pragma once

#include <cstdint>

namespace voru {

using Argb = std::uint32_t;      // 0xAARRGGBB
using Colorref = std::uint32_t;  // 0x00BBGGRR

struct ColorrefAlpha {
  Colorref colorref = 0;
  std::uint8_t alpha = 0;
  friend bool operator==(const ColorrefAlpha&, const ColorrefAlpha&) = default;
};

// Swaps the red and blue bytes and puts the alpha on top.
constexpr Argb MakeArgb(Colorref colorref, std::uint8_t alpha = 255) {
  return (Argb{alpha} << 24) | ((colorref & 0xFF) << 16) | (colorref & 0xFF00) |
         ((colorref >> 16) & 0xFF);
}

constexpr ColorrefAlpha ArgbToColorref(Argb argb) {
  return {((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF),
          static_cast<std::uint8_t>(argb >> 24)};
}

constexpr std::uint8_t AlphaOf(Argb argb) {
  return static_cast<std::uint8_t>(argb >> 24);
}

// A colour with its channels multiplied by its alpha (how canvases store pixels).
constexpr Argb Premultiply(Argb argb) {
  const Argb alpha = argb >> 24;
  if (alpha == 255) return argb;
  if (alpha == 0) return 0;
  Argb premultiplied = alpha << 24;
  for (int shift = 0; shift < 24; shift += 8)
    premultiplied |= (((argb >> shift) & 0xFF) * alpha + 127) / 255 << shift;
  return premultiplied;
}

// Premultiplied `source` over premultiplied `below` (what AlphaBlend with per-pixel alpha at
// full strength gives).
constexpr Argb PremultipliedOver(Argb source, Argb below) {
  const Argb alpha = source >> 24;
  if (alpha == 255) return source;
  if (alpha == 0) return below;
  const Argb keep = 255 - alpha;
  Argb blended = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const Argb channel =
        (((below >> shift) & 0xFF) * keep + 127) / 255 + ((source >> shift) & 0xFF);
    blended |= (channel > 255 ? 255 : channel) << shift;
  }
  return blended;
}

}  // namespace voru
