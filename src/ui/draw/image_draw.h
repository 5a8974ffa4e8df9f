// Drawing images with GDI+: whole, a part, at natural size, or faded by a constant alpha.
//
// A null graphics or image draws nothing and returns false. UI thread only.
#pragma once

#include "ui/draw/canvas.h"
#include "ui/draw/gdiplus_handles.h"
#include "ui/draw/geometry.h"

namespace voru {

// The whole image into the rectangle.
bool DrawImage(Gdiplus::GpGraphics* graphics, Gdiplus::GpImage* image, float x, float y,
               float width, float height, Gdiplus::Unit sourceUnit = Gdiplus::UnitPixel,
               Gdiplus::GpImageAttributes* attributes = nullptr);
bool DrawImageRect(Gdiplus::GpGraphics* graphics, Gdiplus::GpImage* image, UiRectF destination,
                   UiRectF source, Gdiplus::Unit sourceUnit = Gdiplus::UnitPixel,
                   Gdiplus::GpImageAttributes* attributes = nullptr);
// At (x, y) with the image's natural size.
bool DrawImageAt(Gdiplus::GpGraphics* graphics, Gdiplus::GpImage* image, float x, float y);
// A picture made at `scale` pixels per unit (a text or a cell drawn for a scaled display) at
// (x, y), one picture pixel per display pixel: the corner goes to the nearest display pixel
// and the pixels are copied, not resampled. At scale 1 the same as DrawImageAt.
bool DrawImageAtScale(Gdiplus::GpGraphics* graphics, Gdiplus::GpImage* image, float x, float y,
                      float scale);
// `image` with its top-left corner at pixel (x, y) of `canvas`, one picture pixel per canvas
// pixel, over what the canvas holds, inside `clip` (canvas pixels): the pixels are read as they
// are stored and put in place here, which costs a small part of a GDI+ draw. Only for a canvas
// made at scale 1 and a bitmap stored as 24-bit RGB or 32-bit RGB, ARGB or PARGB (decoded
// pictures, drawn captions); false for anything else, and the canvas is untouched then.
bool DrawImagePixels(UiCanvas& canvas, Gdiplus::GpImage* image, int x, int y, UiRect clip);
// The whole image into the rectangle, its alpha multiplied by alpha / 255.
bool DrawImageFaded(Gdiplus::GpGraphics* graphics, Gdiplus::GpImage* image, float x, float y,
                    float width, float height, int alpha = 255);

}  // namespace voru
