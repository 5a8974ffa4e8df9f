// The gallery's own pictures, drawn in memory with GDI+: the skin strip of its image buttons,
// the window background with its cards, a landscape for the picture boxes, icons and the
// window icon. UI thread, after UiStartup.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <vector>

#include "ui/core/host_geometry.h"
#include "ui/draw/draw.h"

namespace voru::gallery {

// A card of the background: a white rounded panel behind one group of controls.
struct Card {
  UiRect rect;
};

// Five frames for UiButton: normal, hovered, pressed, disabled, focused; nine-patches.
UiImage MakeButtonSkin();
// The window background (width x height) with the given cards drawn on it.
UiImage MakeBackground(int width, int height, std::span<const Card> cards, UiPoint offset);
// A small landscape: sky, sun, hills.
UiImage MakeLandscape(int width, int height);
// Icons as PNG bytes, drawn in `colour` on a transparent ground.
enum class Glyph { kArrowDown, kGear, kStar, kCheck };
std::vector<std::uint8_t> MakeIcon(Glyph glyph, Argb colour, int size);
// The window's small icon (16 x 16, with alpha).
HICON MakeWindowIcon();
// The spinner GIF made at build time.
std::span<const std::uint8_t> SpinnerGif();

}  // namespace voru::gallery
