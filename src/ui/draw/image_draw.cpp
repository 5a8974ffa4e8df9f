#include "ui/draw/image_draw.h"

#include <cmath>

#include "ui/draw/image.h"

namespace voru {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

bool DrawImageRect(GpGraphics* graphics, GpImage* image, UiRectF destination, UiRectF source,
                   Unit sourceUnit, GpImageAttributes* attributes) {
  if (!graphics || !image) return false;
  return GdipDrawImageRectRect(graphics, image, destination.x, destination.y, destination.width,
                               destination.height, source.x, source.y, source.width, source.height,
                               sourceUnit, attributes, nullptr, nullptr) == Ok;
}

bool DrawImage(GpGraphics* graphics, GpImage* image, float x, float y, float width, float height,
               Unit sourceUnit, GpImageAttributes* attributes) {
  const UiSize size = {ImageWidth(image), ImageHeight(image)};
  return DrawImageRect(graphics, image, {x, y, width, height},
                       {0, 0, static_cast<float>(size.width), static_cast<float>(size.height)},
                       sourceUnit, attributes);
}

bool DrawImageAt(GpGraphics* graphics, GpImage* image, float x, float y) {
  return graphics && image && GdipDrawImage(graphics, image, x, y) == Ok;
}

bool DrawImageAtScale(GpGraphics* graphics, GpImage* image, float x, float y, float scale) {
  if (scale == 1.0f || !(scale > 0.0f)) return DrawImageAt(graphics, image, x, y);
  if (!graphics || !image) return false;
  const float w = static_cast<float>(ImageWidth(image));
  const float h = static_cast<float>(ImageHeight(image));
  GraphicsState state = 0;
  GdipSaveGraphics(graphics, &state);
  GdipSetInterpolationMode(graphics, InterpolationModeNearestNeighbor);
  GdipSetPixelOffsetMode(graphics, PixelOffsetModeHalf);
  const float px = std::round(x * scale) / scale;
  const float py = std::round(y * scale) / scale;
  const bool drawn = DrawImageRect(graphics, image, {px, py, w / scale, h / scale}, {0, 0, w, h});
  GdipRestoreGraphics(graphics, state);
  return drawn;
}

bool DrawImageFaded(GpGraphics* graphics, GpImage* image, float x, float y, float width,
                    float height, int alpha) {
  if (alpha == 255) return DrawImage(graphics, image, x, y, width, height);
  GpImageAttributes* raw = nullptr;
  if (GdipCreateImageAttributes(&raw) != Ok) return false;
  UiImageAttributes attributes(raw);
  ColorMatrix matrix{};
  for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1.0f;
  matrix.m[3][3] = static_cast<float>(alpha) / 255.0f;
  if (GdipSetImageAttributesColorMatrix(raw, ColorAdjustTypeBitmap, TRUE, &matrix, nullptr,
                                        ColorMatrixFlagsDefault) != Ok) {
    return false;
  }
  return DrawImage(graphics, image, x, y, width, height, UnitPixel, raw);
}

}  // namespace voru
