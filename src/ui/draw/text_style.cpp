/*
 * Builds text styles as copies filled in from one shared default record, so SetDefaultTextStyle
 * affects the styles built after it while those already built keep their values.
 */
#include "ui/draw/text_style.h"

namespace voru {

namespace {
TextStyle& DefaultStyleSlot() {
  static TextStyle style;
  return style;
}
}  // namespace

TextStyle MakeTextStyle(std::string_view fontName, int size, std::optional<int> fontStyle,
                        Argb textColour, float glowScale, Argb glowColour, Argb outlineColour,
                        int effect) {
  const TextStyle& d = DefaultTextStyle();
  TextStyle style;
  style.fontName = fontName.empty() ? d.fontName : std::string(fontName);
  // Sizes up to 10 count as not given: 9 yields the default's size, 11 is kept. PlainTextStyle has
  // no such threshold and takes 9 as it is.
  style.size = size <= 10 ? d.size : size;
  // Optional because 0 is a real font style (regular) and could not also mean not given.
  style.fontStyle = fontStyle.value_or(d.fontStyle);
  style.textColour = textColour == 0 ? d.textColour : textColour;
  style.glowScale = glowScale > 0.0000001f ? glowScale : d.glowScale;
  style.glowColour = glowColour == 0 ? d.glowColour : glowColour;
  style.outlineColour = outlineColour == 0 ? d.outlineColour : outlineColour;
  style.effect = effect == 0 ? d.effect : effect;
  return style;
}

const TextStyle& DefaultTextStyle() {
  return DefaultStyleSlot();
}

TextStyle PlainTextStyle(int size, Argb colour, int fontStyle) {
  TextStyle style = DefaultTextStyle();
  style.size = size;
  style.textColour = colour;
  style.fontStyle = fontStyle;
  style.effect = kTextPlain;
  return style;
}

void SetDefaultTextStyle(const TextStyle& style) {
  DefaultStyleSlot() = style;
}

}  // namespace voru
