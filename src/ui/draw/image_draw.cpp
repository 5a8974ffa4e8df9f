#include "ui/draw/image_draw.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "ui/draw/image.h"

namespace voru {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// The premultiplied pixel x of a picture's row, stored in `format`.
Argb PixelOfRow(const std::uint8_t* row, int x, PixelFormat format) {
  if (format == PixelFormat24bppRGB) {
    const std::uint8_t* p = row + 3 * x;
    return 0xFF000000u | (Argb{p[2]} << 16) | (Argb{p[1]} << 8) | p[0];
  }
  Argb pixel;
  std::memcpy(&pixel, row + 4 * static_cast<size_t>(x), 4);
  if (format == PixelFormat32bppRGB) return pixel | 0xFF000000u;
  return format == PixelFormat32bppPARGB ? pixel : Premultiply(pixel);
}

}  // namespace

bool DrawImagePixels(UiCanvas& canvas, GpImage* image, int x, int y, UiRect clip) {
  ImageType type = ImageTypeUnknown;
  PixelFormat format = 0;
  if (!image || !canvas.GetBits() || canvas.Scale() != 1.0f ||
      GdipGetImageType(image, &type) != Ok || type != ImageTypeBitmap ||
      GdipGetImagePixelFormat(image, &format) != Ok)
    return false;
  if (format != PixelFormat24bppRGB && format != PixelFormat32bppRGB &&
      format != PixelFormat32bppARGB && format != PixelFormat32bppPARGB)
    return false;
  // The picture's part that lands inside the clip and the canvas.
  const UiRect area = Intersect(Intersect(clip, {0, 0, canvas.PixelWidth(), canvas.PixelHeight()}),
                                {x, y, ImageWidth(image), ImageHeight(image)});
  if (IsEmpty(area)) return true;
  auto* bitmap = static_cast<GpBitmap*>(image);
  const GpRect part(area.x - x, area.y - y, area.width, area.height);
  BitmapData data{};
  if (GdipBitmapLockBits(bitmap, &part, ImageLockModeRead, format, &data) != Ok) return false;
  GdiFlush();
  // The canvas stores its rows bottom-up.
  auto* bits = static_cast<Argb*>(canvas.GetBits());
  const int width = canvas.PixelWidth(), height = canvas.PixelHeight();
  for (int row = 0; row < area.height; ++row) {
    const auto* from = static_cast<const std::uint8_t*>(data.Scan0) +
                       static_cast<std::ptrdiff_t>(row) * data.Stride;
    Argb* to = bits + static_cast<size_t>(height - 1 - (area.y + row)) * width + area.x;
    for (int column = 0; column < area.width; ++column)
      to[column] = PremultipliedOver(PixelOfRow(from, column, format), to[column]);
  }
  GdipBitmapUnlockBits(bitmap, &data);
  return true;
}

bool DrawImageRect(GpGraphics* graphics, GpImage* image, UiRectF destination, UiRectF source,
                   Unit sourceUnit, GpImageAttributes* attributes) {
  if (!graphics || !image) return false;
  return GdipDrawImageRectRect(graphics, image, destination.x, destination.y, destination.width,
                               destination.height, source.x, source.y, source.width, source.height,
                               sourceUnit, attributes, nullptr, nullptr) == Ok;
}

bool DrawImage(GpGraphics* graphics, GpImage* image, float x, float y, float width, float height,
               Unit sourceUnit, GpImageAttributes* attributes) {
  // A null image gives size 0 here and is then refused by DrawImageRect. The size is in pixels, so
  // it spans the whole picture only with UnitPixel.
  const UiSize size = {ImageWidth(image), ImageHeight(image)};
  return DrawImageRect(graphics, image, {x, y, width, height},
                       {0, 0, static_cast<float>(size.width), static_cast<float>(size.height)},
                       sourceUnit, attributes);
}

bool DrawImageAt(GpGraphics* graphics, GpImage* image, float x, float y) {
  // Without a target size GDI+ uses the picture's physical size: 100 pixels stored at 192 dpi
  // cover 50 on a 96 dpi graphics.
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
  // The identity matrix keeps the colours, and this entry scales each pixel's alpha: with alpha
  // 128 the factor is about 0.502, so a pixel alpha of 200 becomes about 100. The value is not
  // clamped, so callers pass 0 to 255.
  matrix.m[3][3] = static_cast<float>(alpha) / 255.0f;
  if (GdipSetImageAttributesColorMatrix(raw, ColorAdjustTypeBitmap, TRUE, &matrix, nullptr,
                                        ColorMatrixFlagsDefault) != Ok) {
    return false;
  }
  // raw is only borrowed; the owner above frees it after the drawing is done.
  return DrawImage(graphics, image, x, y, width, height, UnitPixel, raw);
}

}  // namespace voru
