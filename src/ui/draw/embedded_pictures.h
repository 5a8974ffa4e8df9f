// The toolkit's 22 built-in pictures (PNG, embedded at build time from res/toolkit/): 17 skin
// pictures, the message box's four icon pictures and the progress bar's default strip.
//
// Pictures 1 to 16 are decoded once by UiStartup and live for the whole process, read-only;
// the others (the tooltip background, the message box's pictures, the progress bar's strip)
// are decoded from their bytes each time they are used. The strip tables of the multi-frame
// pictures are made at start as well. UI thread only.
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
  kBoxError = 18,          // message box pictures, 47 x 57: a red circle with a cross,
  kBoxQuestion = 19,       // a blue circle with a question mark,
  kBoxWarning = 20,        // a yellow triangle with an exclamation mark,
  kBoxInformation = 21,    // a blue circle with an "i"
  kProgressBar = 22,       // progress bar: track, fill (19 x 11, two frames of 9)
};

inline constexpr int kPictureCount = 22;
// Pictures 1 .. kDecodedPictures are decoded at start; the rest only from their bytes.
inline constexpr int kDecodedPictures = 16;

// The PNG bytes of a picture; empty for a number outside 1..22.
std::span<const std::uint8_t> EmbeddedPictureBytes(Picture picture);
// The decoded picture (1..16, after UiStartup); null before start or for pictures 17 to 22.
Gdiplus::GpImage* EmbeddedPicture(Picture picture);
// The strip table made at start (empty before start or for picture 17).
const StripTable& EmbeddedStrip(Picture picture);

// Decodes pictures 1..16 and makes their strip tables; called by UiStartup.
bool LoadEmbeddedPictures();

}  // namespace voru
