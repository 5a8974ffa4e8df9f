// TextStyle: how a control draws its text, and the process-wide default style.
//
// A value record that each control copies. MakeTextStyle fills every field the caller leaves
// "not given" (empty name, size 10 or less, colour 0, tiny glow scale, effect 0) from the
// default style, which UiStartup sets and the application may replace once at start.
// Texts are GBK. UI thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/draw/colour.h"

namespace voru {

// Values of TextStyle::effect; any other value draws plain text too.
inline constexpr int kTextPlain = 1;
inline constexpr int kTextOutline = 2;
inline constexpr int kTextGlow = 3;

struct TextStyle {
  std::string fontName = "宋体";  // GBK
  int size = 16;                  // pixels
  int fontStyle = 0;              // GDI+ FontStyle bits: 1 bold, 2 italic, 4 underline, 8 strikeout
  Argb textColour = 0xFF000000;
  float glowScale = 2.0f;  // down-scaling factor of the glow blur
  Argb glowColour = 0xC80088FF;
  Argb outlineColour = 0x640088FF;
  int effect = kTextGlow;
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

TextStyle MakeTextStyle(std::string_view fontName, int size, std::optional<int> fontStyle,
                        Argb textColour, float glowScale, Argb glowColour, Argb outlineColour,
                        int effect);

const TextStyle& DefaultTextStyle();
// Replaces the default style as given (no defaulting).
void SetDefaultTextStyle(const TextStyle& style);
// The default style's font in a size, colour and GDI+ font style, without glow or outline.
TextStyle PlainTextStyle(int size, Argb colour, int fontStyle = 0);

}  // namespace voru
