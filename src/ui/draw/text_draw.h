// Text with GDI+: fonts, drawing with the glow and outline effects, measuring.
//
// Texts and font names are GBK and reach GDI+ as UTF-16 converted with code page 936. Drawing
// goes through one scratch picture of the text rectangle's size: the glow is the text drawn
// three times, shrunk by the style's glow scale and blown up again (a cheap blur confined to
// the rectangle); the outline is the text drawn four times, one pixel off each way, straight
// into the target under the scratch picture. On graphics with a scale (a canvas made for a
// display scale) the scratch picture has the display's pixels, so text stays sharp. UI thread
// only.
#pragma once

#include <optional>
#include <string_view>

#include "ui/draw/gdiplus_handles.h"
#include "ui/draw/geometry.h"
#include "ui/draw/image.h"
#include "ui/draw/text_style.h"

// <windows.h> maps these names to their A/W variants; the toolkit's own functions use them.
#undef DrawText
#undef CreateFont

namespace voru {

UiFont CreateFont(std::string_view fontName, float size, int fontStyle,
                  Gdiplus::Unit unit = Gdiplus::UnitPixel);

// Alignments are GDI+ StringAlignment values (near, centre, far). False when nothing could be
// drawn (null graphics, no such font, an empty rectangle).
bool DrawText(Gdiplus::GpGraphics* graphics, std::string_view text, UiRectF rect,
              const TextStyle& style,
              Gdiplus::StringAlignment horizontal = Gdiplus::StringAlignmentNear,
              Gdiplus::StringAlignment vertical = Gdiplus::StringAlignmentNear,
              bool singleLine = false);

// What DrawText draws into a rectangle of `size` at (0, 0), as a picture of that size to be
// drawn later at the rectangle's corner (DrawImageAt) with the same result, as often as
// wanted: for texts drawn again and again. Null for the outline effect, whose outline lies
// outside the rectangle, and on failure. With a scale, the picture holds size * scale pixels
// for a canvas of that scale (drawn with DrawImageAtScale).
UiImage RenderText(std::string_view text, UiSize size, const TextStyle& style,
                   Gdiplus::StringAlignment horizontal = Gdiplus::StringAlignmentNear,
                   Gdiplus::StringAlignment vertical = Gdiplus::StringAlignmentNear,
                   bool singleLine = false, float scale = 1.0f);

// The bounding rectangle of the text laid out in `layout`; none on failure.
std::optional<UiRectF> MeasureText(
    Gdiplus::GpGraphics* graphics, std::string_view text, UiRectF layout, const TextStyle& style,
    Gdiplus::StringAlignment horizontal = Gdiplus::StringAlignmentNear,
    Gdiplus::StringAlignment vertical = Gdiplus::StringAlignmentNear, bool singleLine = false);
// The same on a graphics of its own, set up the way DrawText draws (anti-aliased, grid-fitted):
// the room the text takes when drawn, for callers with no graphics at hand.
std::optional<UiRectF> MeasureText(
    std::string_view text, UiRectF layout, const TextStyle& style,
    Gdiplus::StringAlignment horizontal = Gdiplus::StringAlignmentNear,
    Gdiplus::StringAlignment vertical = Gdiplus::StringAlignmentNear, bool singleLine = false);

float FontHeight(Gdiplus::GpFont* font, Gdiplus::GpGraphics* graphics);

// Size of the glow's down-scaled picture for a text rectangle (what DrawText makes).
UiSize GlowPictureSize(float width, float height, float glowScale);

}  // namespace voru
