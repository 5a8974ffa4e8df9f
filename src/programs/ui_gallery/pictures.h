// The gallery's own pictures, drawn in memory with GDI+: the skin strip of its image buttons,
// the window background with its cards, a landscape for the picture boxes, icons, the
// pictures of the icon grids and the window icon. UI thread, after UiStartup.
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
// What an item of the icon grids stands for, drawn as a picture of `size` pixels: a program
// (a rounded tile in `colour` with a window on it), a document (a page with lines in
// `colour`) or a folder (in `colour`).
enum class ItemKind { kProgram, kDocument, kFolder };
std::vector<std::uint8_t> MakeItemIcon(ItemKind kind, Argb colour, int size);
// A small picture of a skin (width x height): its ground in `accent`, a title band, tabs and
// icons, as the thumbnails of a skin chooser show it.
std::vector<std::uint8_t> MakeSkinThumbnail(int width, int height, Argb accent);
// The window's small icon (16 x 16, with alpha).
HICON MakeWindowIcon();
// The spinner GIF made at build time.
std::span<const std::uint8_t> SpinnerGif();
// The skin pictures of the program's res folder (res/skin), compiled in: the tabs'
// "Selectpage.png", the page selector's "menu_select_platform.png", the strips' scroll arrow
// "00169[65x37x8BPP].png", the thumbnails' "Imagetablehot.png", the 13-frame
// "ScrollbarGrip.png" and the skin window's slider strip "AlpahEstablish.png".
std::span<const std::uint8_t> SelectPagePng();
std::span<const std::uint8_t> SelectPlatformPng();
std::span<const std::uint8_t> ScrollArrowPng();
std::span<const std::uint8_t> ImageTableHotPng();
std::span<const std::uint8_t> ScrollbarGripPng();
std::span<const std::uint8_t> AlphaSliderPng();

}  // namespace voru::gallery
