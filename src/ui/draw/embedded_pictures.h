// The toolkit's 17 built-in skin pictures (PNG, embedded at build time from res/toolkit/).
//
// Pictures 1 to 16 are decoded once by UiStartup and live for the whole process, read-only;
// picture 17 (the tooltip background) is drawn from its bytes each time. The strip tables of
// the multi-frame pictures are made at start as well. UI thread only.
#pragma once

#include <cstdint>
#include <span>

#include "ui/draw/gdiplus_handles.h"
#include "ui/draw/strip.h"

namespace voru {

enum class Picture {
  kWindowFrame = 1,        // rounded frame of a skinned window
  kMessageFrame = 2,       // tall light-blue panel
  kTextButton = 3,         // push button: normal, hovered, pressed, focus overlay, disabled
  kCheckBox = 4,           // box normal, hovered, disabled, tick
  kOptionButton = 5,       // circle normal, hovered, disabled, dot
  kPictureFrame = 6,       // thin frame
  kBar = 7,                // light-blue bar
  kEditFrame = 8,          // edit frame normal, hovered, focused
  kComboArrow = 9,         // drop-down arrow states
  kComboPieces = 10,       // three small state pieces
  kScrollVertical = 11,    // track, up x3, down x3, thumb x3
  kScrollHorizontal = 12,  // track, left x3, right x3, thumb x3
  kSlider = 13,            // track and two knob looks
  kCaptionButtons = 14,    // close x3, maximise, restore, minimise, menu, settings, skin x3 each
  kIconGridItem = 15,      // empty, item hovered, item selected
  kPopupMenu = 16,         // menu body with shadow, highlight, two submenu arrows
  kTooltip = 17,           // tooltip background
};

inline constexpr int kPictureCount = 17;

// The PNG bytes of a picture; empty for a number outside 1..17.
std::span<const std::uint8_t> EmbeddedPictureBytes(Picture picture);
// The decoded picture (1..16, after UiStartup); null before start or for picture 17.
Gdiplus::GpImage* EmbeddedPicture(Picture picture);
// The strip table made at start (empty before start or for picture 17).
const StripTable& EmbeddedStrip(Picture picture);

// Decodes pictures 1..16 and makes their strip tables; called by UiStartup.
bool LoadEmbeddedPictures();

}  // namespace voru
