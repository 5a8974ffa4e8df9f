#include "ui/draw/text_draw.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/text.h"
#include "ui/draw/graphics.h"
#include "ui/draw/image.h"
#include "ui/draw/image_draw.h"

namespace voru {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// DrawText's scratch picture draws with this hint; the graphics-less MeasureText measures with it.
constexpr TextRenderingHint kDrawnTextHint = TextRenderingHintAntiAliasGridFit;

// Used for both drawing and measuring, so a flag changed here moves both together. Trailing spaces
// count towards the measured width, and characters the font lacks are not taken from another font.
UiStringFormat MakeStringFormat(StringAlignment horizontal, StringAlignment vertical,
                                bool singleLine) {
  GpStringFormat* raw = nullptr;
  if (GdipCreateStringFormat(0, 0, &raw) != Ok) return {};
  UiStringFormat format(raw);
  GdipSetStringFormatAlign(raw, horizontal);
  GdipSetStringFormatLineAlign(raw, vertical);
  INT flags = StringFormatFlagsNoFontFallback | StringFormatFlagsMeasureTrailingSpaces;
  if (singleLine) flags |= StringFormatFlagsNoWrap;
  // Replaces the whole set of flags, so they are gathered first and set once.
  GdipSetStringFormatFlags(raw, flags);
  return format;
}

bool DrawString(GpGraphics* graphics, const std::wstring& text, GpFont* font,
                GpStringFormat* format, GpBrush* brush, UiRectF rect) {
  const RectF layout(rect.x, rect.y, rect.width, rect.height);
  return GdipDrawString(graphics, text.c_str(), static_cast<INT>(text.size()), font, &layout,
                        format, brush) == Ok;
}

// Shrinks the glow picture by the style's scale and blows it up again: a cheap blur.
void BlurGlow(GpGraphics* picture, GpImage* glow, float width, float height, float glowScale) {
  // A rectangle of 100 by 20 with scale 2 gives a picture of 50 by 10.
  const UiSize small = GlowPictureSize(width, height, glowScale);
  UiImage shrunk = NewBitmap(small.width, small.height);
  if (shrunk) {
    UiGraphics g = GraphicsFromImage(shrunk.get());
    SetSmoothingMode(g.get(), SmoothingModeAntiAlias);
    SetCompositingQuality(g.get(), CompositingQualityGammaCorrected);
    SetInterpolationMode(g.get(), InterpolationModeHighQualityBilinear);
    SetPixelOffsetMode(g.get(), PixelOffsetModeNone);
    DrawImage(g.get(), glow, 0, 0, static_cast<float>(small.width),
              static_cast<float>(small.height));
  }
  // The glow image and the picture are the same bitmap here, so the small copy has to be finished
  // before this clear. If the small picture could not be made, the glow is simply gone and the
  // text is still drawn afterwards.
  GraphicsClear(picture, 0);
  if (shrunk) DrawImage(picture, shrunk.get(), 0, 0, width, height);
}

// Coverage 0..255 of pixel (x, y) of a width x height field, 0 outside.
std::uint32_t CoverageAt(const std::vector<std::uint8_t>& coverage, int width, int height, int x,
                         int y) {
  return x >= 0 && y >= 0 && x < width && y < height ? coverage[static_cast<size_t>(y) * width + x]
                                                     : 0;
}

// The glow and the text of a picture at scale 1 from one drawing of the glyphs: their coverage
// (drawn in white) gives the three glow strokes, offset by a pixel each way as the glyphs would
// be drawn, and the text over the blurred glow. What GDI+ gives for four drawings of the
// string, at a part of the cost. False when the pixels cannot be read or written.
bool DrawGlowingText(GpGraphics* graphics, GpImage* picture, const std::wstring& text, GpFont* font,
                     GpStringFormat* format, const TextStyle& style, float w, float h) {
  UiBrush white = SolidBrush(0xFFFFFFFF);
  if (!DrawString(graphics, text, font, format, white.get(), {0, 0, w, h})) return false;
  std::vector<Argb> pixels = ImagePixels(picture);
  const int width = ImageWidth(picture), height = ImageHeight(picture);
  if (pixels.empty()) return false;
  std::vector<std::uint8_t> coverage(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i)
    coverage[i] = static_cast<std::uint8_t>(pixels[i] >> 24);
  // The strokes drawn at (-1, 0), (1, 0) and (-1, -1), one over the other in the glow colour.
  const std::uint32_t glowAlpha = style.glowColour >> 24;
  const Argb glowColour = style.glowColour & 0x00FFFFFFu;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t through = 255;  // what the strokes let through
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {1, 1}}) {
        const std::uint32_t stroke =
            glowAlpha * CoverageAt(coverage, width, height, x + dx, y + dy);
        through = through * (255 * 255 - stroke) / (255 * 255);
      }
      const std::uint32_t alpha = 255 - through;
      pixels[static_cast<size_t>(y) * width + x] = alpha == 0 ? 0 : (alpha << 24) | glowColour;
    }
  }
  if (!SetImagePixels(picture, pixels)) return false;
  BlurGlow(graphics, picture, w, h, style.glowScale);
  // The text in its colour over the blurred glow (colours kept unpremultiplied, as the
  // picture stores them).
  pixels = ImagePixels(picture);
  if (pixels.size() != coverage.size()) return false;
  const std::uint32_t textAlpha = style.textColour >> 24;
  for (size_t i = 0; i < pixels.size(); ++i) {
    const std::uint32_t source = textAlpha * coverage[i] / 255;
    if (source == 0) continue;
    const Argb below = pixels[i];
    const std::uint32_t belowAlpha = below >> 24;
    const std::uint32_t belowPart = belowAlpha * (255 - source) / 255;
    const std::uint32_t alpha = source + belowPart;
    Argb out = alpha << 24;
    for (int shift = 0; shift < 24; shift += 8) {
      const std::uint32_t s = (style.textColour >> shift) & 0xFF, b = (below >> shift) & 0xFF;
      out |= ((s * source + b * belowPart + alpha / 2) / alpha) << shift;
    }
    pixels[i] = out;
  }
  return SetImagePixels(picture, pixels);
}

}  // namespace

UiFont CreateFont(std::string_view fontName, float size, int fontStyle, Unit unit) {
  // Finding a family by name searches the installed fonts, which costs more than drawing a
  // short caption; the families found are kept (a program uses a handful, and GDI+ is never
  // shut down). Names that are not found are looked for again.
  static std::mutex lock;
  // The transparent comparison lets find take the string_view without building a string.
  static std::map<std::string, UiFontFamily, std::less<>> families;
  std::lock_guard<std::mutex> hold(lock);
  auto found = families.find(fontName);
  if (found == families.end()) {
    GpFontFamily* rawFamily = nullptr;
    if (GdipCreateFontFamilyFromName(Widen(fontName).c_str(), nullptr, &rawFamily) != Ok) return {};
    found = families.emplace(std::string(fontName), UiFontFamily(rawFamily)).first;
  }
  GpFont* font = nullptr;
  // The family stays with the map; only the font passes to the caller.
  if (GdipCreateFont(found->second.get(), size, fontStyle, unit, &font) != Ok) return {};
  return UiFont(font);
}

UiSize GlowPictureSize(float width, float height, float glowScale) {
  // Written as a negation so that NaN is refused along with zero and negative scales.
  if (!(glowScale > 0)) return {};
  // Fractions are cut off, so a side shorter than the scale becomes 0.
  return {static_cast<int>(width / glowScale), static_cast<int>(height / glowScale)};
}

namespace {

// The text and its glow in a picture of the rectangle's size; with an outline, the outline is
// drawn first into `target` at `rect` (it lies under the picture, outside of it).
// At a scale other than 1 the picture holds that many pixels per unit and its graphics draw
// in units, so that the glyphs are drawn at the display's size.
UiImage DrawTextPicture(GpGraphics* target, const std::wstring& wide, UiRectF rect,
                        const TextStyle& style, StringAlignment horizontal,
                        StringAlignment vertical, bool singleLine, float scale) {
  const int pw = static_cast<int>(rect.width);
  const int ph = static_cast<int>(rect.height);
  const bool scaled = scale != 1.0f;
  UiImage picture = scaled ? NewBitmap(static_cast<int>(std::ceil(pw * scale - 0.01f)),
                                       static_cast<int>(std::ceil(ph * scale - 0.01f)))
                           : NewBitmap(pw, ph);
  if (!picture) return {};
  UiGraphics pg = GraphicsFromImage(picture.get());
  if (pg && scaled) GdipScaleWorldTransform(pg.get(), scale, scale, MatrixOrderPrepend);
  UiFont font = CreateFont(style.fontName, static_cast<float>(style.size), style.fontStyle);
  UiStringFormat format = MakeStringFormat(horizontal, vertical, singleLine);
  if (!pg || !font || !format) return {};
  SetTextRenderingHint(pg.get(), kDrawnTextHint);
  const float w = rect.width, h = rect.height;

  if (style.effect == kTextGlow && !scaled &&
      DrawGlowingText(pg.get(), picture.get(), wide, font.get(), format.get(), style, w, h))
    return picture;
  if (style.effect == kTextGlow) {
    GraphicsClear(pg.get(), 0);  // whatever a failed attempt above left
    UiBrush glow = SolidBrush(style.glowColour);
    for (const auto& [dx, dy] : {std::pair{-1.0f, 0.0f}, {1.0f, 0.0f}, {-1.0f, -1.0f}}) {
      DrawString(pg.get(), wide, font.get(), format.get(), glow.get(), {dx, dy, w, h});
    }
    if (scaled) GdipResetWorldTransform(pg.get());
    BlurGlow(pg.get(), picture.get(), scaled ? static_cast<float>(ImageWidth(picture.get())) : w,
             scaled ? static_cast<float>(ImageHeight(picture.get())) : h, style.glowScale);
    if (scaled) GdipScaleWorldTransform(pg.get(), scale, scale, MatrixOrderPrepend);
  } else if (style.effect == kTextOutline && target) {
    UiBrush outline = SolidBrush(style.outlineColour);
    for (const auto& [dx, dy] :
         {std::pair{-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f}}) {
      DrawString(target, wide, font.get(), format.get(), outline.get(),
                 {rect.x + dx, rect.y + dy, w, h});
    }
  }
  UiBrush brush = SolidBrush(style.textColour);
  DrawString(pg.get(), wide, font.get(), format.get(), brush.get(), {0, 0, w, h});
  return picture;
}

}  // namespace

bool DrawText(GpGraphics* graphics, std::string_view text, UiRectF rect, const TextStyle& style,
              StringAlignment horizontal, StringAlignment vertical, bool singleLine) {
  if (!graphics) return false;
  const float scale = GraphicsScale(graphics);
  UiImage picture =
      DrawTextPicture(graphics, Widen(text), rect, style, horizontal, vertical, singleLine, scale);
  return picture && DrawImageAtScale(graphics, picture.get(), rect.x, rect.y, scale);
}

UiImage RenderText(std::string_view text, UiSize size, const TextStyle& style,
                   StringAlignment horizontal, StringAlignment vertical, bool singleLine,
                   float scale) {
  if (style.effect == kTextOutline) return {};
  return DrawTextPicture(nullptr, Widen(text),
                         {0, 0, static_cast<float>(size.width), static_cast<float>(size.height)},
                         style, horizontal, vertical, singleLine, scale > 0.0f ? scale : 1.0f);
}

// Measures with the rendering hint already set on the graphics, so the result matches DrawText
// only when that hint is the one DrawText uses. The returned rectangle is in the layout's
// coordinates, not relative to its corner.
std::optional<UiRectF> MeasureText(GpGraphics* graphics, std::string_view text, UiRectF layout,
                                   const TextStyle& style, StringAlignment horizontal,
                                   StringAlignment vertical, bool singleLine) {
  if (!graphics) return std::nullopt;
  UiFont font = CreateFont(style.fontName, static_cast<float>(style.size), style.fontStyle);
  UiStringFormat format = MakeStringFormat(horizontal, vertical, singleLine);
  if (!font || !format) return std::nullopt;
  const std::wstring wide = Widen(text);
  const RectF box(layout.x, layout.y, layout.width, layout.height);
  RectF bounds;
  INT fitted = 0, lines = 0;
  if (GdipMeasureString(graphics, wide.c_str(), static_cast<INT>(wide.size()), font.get(), &box,
                        format.get(), &bounds, &fitted, &lines) != Ok) {
    return std::nullopt;
  }
  return UiRectF{bounds.X, bounds.Y, bounds.Width, bounds.Height};
}

std::optional<UiRectF> MeasureText(std::string_view text, UiRectF layout, const TextStyle& style,
                                   StringAlignment horizontal, StringAlignment vertical,
                                   bool singleLine) {
  // One pixel is enough: nothing is drawn, and the room for the text comes from the layout. The
  // bitmap is declared first so that it outlives the graphics made on it.
  UiImage scratch = NewBitmap(1, 1);
  UiGraphics graphics = GraphicsFromImage(scratch.get());
  if (!graphics) return std::nullopt;
  SetTextRenderingHint(graphics.get(), kDrawnTextHint);
  return MeasureText(graphics.get(), text, layout, style, horizontal, vertical, singleLine);
}

// Gives 0 for a null font or a failed query, so callers cannot tell the two apart.
float FontHeight(GpFont* font, GpGraphics* graphics) {
  REAL height = 0;
  if (!font || GdipGetFontHeight(font, graphics, &height) != Ok) return 0;
  return height;
}

}  // namespace voru
