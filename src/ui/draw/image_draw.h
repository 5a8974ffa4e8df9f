// Drawing images with GDI+: whole, a part, at natural size, or faded by a constant alpha.
//
// A null graphics or image draws nothing and returns false. UI thread only.
#pragma once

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
// The whole image into the rectangle, its alpha multiplied by alpha / 255.
bool DrawImageFaded(Gdiplus::GpGraphics* graphics, Gdiplus::GpImage* image, float x, float y,
                    float width, float height, int alpha = 255);

}  // namespace voru
