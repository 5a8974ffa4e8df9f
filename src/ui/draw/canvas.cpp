#include "ui/draw/canvas.h"

#include "ui/draw/gdi.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace voru {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

UiCanvas::UiCanvas(UiCanvas&& other) noexcept
    : dc_(std::exchange(other.dc_, nullptr)),
      size_(std::exchange(other.size_, {})),
      pixels_(std::exchange(other.pixels_, {})),
      scale_(std::exchange(other.scale_, 1.0f)),
      bitmap_(std::exchange(other.bitmap_, nullptr)),
      oldBitmap_(std::exchange(other.oldBitmap_, nullptr)),
      bits_(std::exchange(other.bits_, nullptr)) {}

UiCanvas& UiCanvas::operator=(UiCanvas&& other) noexcept {
  if (this != &other) {
    Free();
    dc_ = std::exchange(other.dc_, nullptr);
    size_ = std::exchange(other.size_, {});
    pixels_ = std::exchange(other.pixels_, {});
    scale_ = std::exchange(other.scale_, 1.0f);
    bitmap_ = std::exchange(other.bitmap_, nullptr);
    oldBitmap_ = std::exchange(other.oldBitmap_, nullptr);
    bits_ = std::exchange(other.bits_, nullptr);
  }
  return *this;
}

bool UiCanvas::Create(int width, int height) {
  return CreateDib({width, height}, {width, height}, 1.0f);
}

bool UiCanvas::Create(int width, int height, float scale) {
  if (!(scale > 0.0f) || scale == 1.0f) return Create(width, height);
  auto up = [scale](int n) { return static_cast<int>(std::ceil(n * scale - 0.01f)); };
  return CreateDib({width, height}, {up(width), up(height)}, scale);
}

bool UiCanvas::CreateForPixels(UiSize pixels, float scale) {
  if (!(scale > 0.0f) || scale == 1.0f) return Create(pixels.width, pixels.height);
  auto down = [scale](int n) { return static_cast<int>(std::lround(n / scale)); };
  return CreateDib({down(pixels.width), down(pixels.height)}, pixels, scale);
}

bool UiCanvas::CreateDib(UiSize size, UiSize pixels, float scale) {
  if (dc_ || size.width <= 0 || size.height <= 0 || pixels.width <= 0 || pixels.height <= 0)
    return false;
  const int width = pixels.width, height = pixels.height;
  HDC screen = ::GetDC(nullptr);
  UniqueMemoryDc dc(CreateCompatibleDC(screen));
  ::ReleaseDC(nullptr, screen);
  if (!dc) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // positive: rows bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) return false;
  oldBitmap_ = SelectObject(dc.get(), bitmap);
  if (scale != 1.0f) {
    // Every GDI call on the DC takes the canvas's units; clip regions stay in pixels.
    SetGraphicsMode(dc.get(), GM_ADVANCED);
    const XFORM transform{scale, 0, 0, scale, 0, 0};
    SetWorldTransform(dc.get(), &transform);
  }
  dc_ = dc.release();
  bitmap_ = bitmap;
  bits_ = bits;
  size_ = size;
  pixels_ = pixels;
  scale_ = scale;
  return true;
}

void UiCanvas::Free() {
  if (dc_) {
    if (oldBitmap_) SelectObject(dc_, oldBitmap_);
    DeleteDC(dc_);
  }
  if (bitmap_) DeleteObject(bitmap_);
  dc_ = nullptr;
  bitmap_ = nullptr;
  oldBitmap_ = nullptr;
  bits_ = nullptr;
  size_ = {};
  pixels_ = {};
  scale_ = 1.0f;
}

void UiCanvas::Clear(Argb argb) {
  // Every pixel at once in memory: GDI+'s clear goes pixel by pixel through its converter.
  FillPixels({0, 0, pixels_.width, pixels_.height}, argb);
}

bool UiCanvas::Fill(const UiRect& rect, Argb argb) {
  if (!bits_ || scale_ != 1.0f) return false;
  FillPixels(rect, argb);
  return true;
}

void UiCanvas::FillPixels(const UiRect& rect, Argb argb) {
  const UiRect r = Intersect(rect, {0, 0, pixels_.width, pixels_.height});
  if (!bits_ || IsEmpty(r)) return;
  const Argb premultiplied = Premultiply(argb);
  GdiFlush();  // GDI drawing still queued lands first, and is then covered
  auto* pixels = static_cast<Argb*>(bits_);
  // Rows are stored bottom-up.
  for (int y = r.y; y < r.y + r.height; ++y) {
    Argb* row = pixels + static_cast<size_t>(pixels_.height - 1 - y) * pixels_.width + r.x;
    std::fill(row, row + r.width, premultiplied);
  }
}

bool BlendCanvasOver(UiCanvas& to, int x, int y, const UiCanvas& from, int fromX, int fromY,
                     int width, int height) {
  if (!to.GetBits() || !from.GetBits() || to.Scale() != 1.0f || from.Scale() != 1.0f ||
      width <= 0 || height <= 0 || x < 0 || y < 0 || fromX < 0 || fromY < 0 ||
      x + width > to.PixelWidth() || y + height > to.PixelHeight() ||
      fromX + width > from.PixelWidth() || fromY + height > from.PixelHeight())
    return false;
  GdiFlush();
  const auto* source = static_cast<const Argb*>(from.GetBits());
  auto* target = static_cast<Argb*>(to.GetBits());
  // Both store their rows bottom-up.
  for (int row = 0; row < height; ++row) {
    const Argb* a =
        source + static_cast<size_t>(from.PixelHeight() - 1 - (fromY + row)) * from.PixelWidth() +
        fromX;
    Argb* b = target + static_cast<size_t>(to.PixelHeight() - 1 - (y + row)) * to.PixelWidth() + x;
    for (int column = 0; column < width; ++column)
      b[column] = PremultipliedOver(a[column], b[column]);
  }
  return true;
}

void UiCanvas::ClearRect(const UiRect& rect) {
  if (!dc_) return;
  // A black GDI fill on the 32-bit canvas leaves every byte zero.
  const RECT r{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
  FillRect(dc_, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

COLORREF UiCanvas::GetPixel(int x, int y) const {
  return dc_ ? ::GetPixel(dc_, x, y) : 0;
}

COLORREF UiCanvas::SetPixel(COLORREF colour, int x, int y) {
  return dc_ ? ::SetPixel(dc_, x, y, colour) : 0;
}

Argb UiCanvas::PixelAt(int x, int y) const {
  if (!bits_ || x < 0 || y < 0 || x >= pixels_.width || y >= pixels_.height) return 0;
  GdiFlush();
  const auto* pixels = static_cast<const std::uint32_t*>(bits_);
  return pixels[static_cast<std::size_t>(pixels_.height - 1 - y) * pixels_.width + x];
}

CanvasGraphics::CanvasGraphics(UiCanvas& canvas) {
  if (!canvas.GetBits()) return;
  GdiFlush();
  // The DIB is bottom-up: GDI+ sees it top-down by starting at the last row with a negative
  // stride.
  const int stride = canvas.PixelWidth() * 4;
  auto* top = static_cast<BYTE*>(canvas.GetBits()) +
              static_cast<std::size_t>(canvas.PixelHeight() - 1) * stride;
  GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromScan0(canvas.PixelWidth(), canvas.PixelHeight(), -stride,
                                PixelFormat32bppPARGB, top, &bitmap) != Ok) {
    return;
  }
  bitmap_.reset(bitmap);
  GpGraphics* graphics = nullptr;
  if (GdipGetImageGraphicsContext(bitmap, &graphics) == Ok) graphics_.reset(graphics);
  if (graphics_ && canvas.Scale() != 1.0f)
    GdipScaleWorldTransform(graphics_.get(), canvas.Scale(), canvas.Scale(), MatrixOrderPrepend);
}

CanvasGraphics::~CanvasGraphics() {
  if (graphics_) GdipFlush(graphics_.get(), FlushIntentionSync);
}

bool PresentCanvas(HWND window, int x, int y, const UiCanvas& canvas, int alpha) {
  HDC dc = canvas.GetDC();
  if (!dc) return false;
  if (canvas.Scale() == 1.0f)
    return PresentLayered(window, x, y, canvas.Width(), canvas.Height(), dc, 0, 0, alpha);
  // The window takes the canvas's pixels one to one.
  XFORM saved{};
  GetWorldTransform(dc, &saved);
  ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
  const bool done =
      PresentLayered(window, x, y, canvas.PixelWidth(), canvas.PixelHeight(), dc, 0, 0, alpha);
  SetWorldTransform(dc, &saved);
  return done;
}

bool BlendCanvas(HDC destination, int x, int y, const UiCanvas& canvas, int constantAlpha,
                 bool useSourceAlpha) {
  HDC dc = canvas.GetDC();
  if (!dc) return false;
  XFORM saved{};
  const bool scaled = canvas.Scale() != 1.0f;
  if (scaled) {
    GetWorldTransform(dc, &saved);
    ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
  }
  const int w = canvas.PixelWidth(), h = canvas.PixelHeight();
  const bool done = Blend(destination, x, y, w, h, dc, 0, 0, w, h, constantAlpha, useSourceAlpha);
  if (scaled) SetWorldTransform(dc, &saved);
  return done;
}

std::optional<UiCanvas> NewMemoryBitmap(int width, int height, float scale) {
  UiCanvas bitmap;
  if (!bitmap.Create(width, height, scale)) return std::nullopt;
  return bitmap;
}

void FreeMemoryBitmap(UiCanvas& bitmap) {
  bitmap.Free();
}

}  // namespace voru
