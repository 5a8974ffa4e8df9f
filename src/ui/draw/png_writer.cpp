/*
 * Encodes through GDI+'s PNG encoder, into a memory stream for a picture or straight to a file for
 * a canvas, whose pixels are wrapped, not copied.
 */
#include "ui/draw/png_writer.h"

#include <windows.h>

#include "ui/draw/image.h"
#include "ui/draw/memory_stream.h"

namespace voru {

namespace {

using namespace Gdiplus::DllExports;

bool PngEncoder(CLSID& id) {
  return SUCCEEDED(CLSIDFromString(L"{557CF406-1A04-11D3-9A73-0000F81EF32E}", &id));
}

}  // namespace

std::vector<std::uint8_t> EncodePng(Gdiplus::GpImage* image) {
  CLSID png{};
  MemoryStream stream;
  if (!image || !PngEncoder(png) || !stream.OpenEmpty()) return {};
  if (GdipSaveImageToStream(image, stream.Stream(), &png, nullptr) != Gdiplus::Ok) return {};
  return stream.ToBytes();
}

bool SaveCanvasPng(const UiCanvas& canvas, const std::wstring& path) {
  const int w = canvas.PixelWidth(), h = canvas.PixelHeight();
  if (w <= 0 || h <= 0 || !canvas.GetBits()) return false;
  // GDI batches drawing calls, so pending ones must reach the bitmap before its memory is read
  // directly.
  GdiFlush();
  // The canvas rows run bottom-up; a negative stride reads them top-down.
  auto* last = static_cast<BYTE*>(canvas.GetBits()) + static_cast<std::size_t>(h - 1) * w * 4;
  Gdiplus::GpBitmap* view = nullptr;
  // With w = 10 and h = 3, `last` is 80 bytes in and the stride -40: rows are read at 80, 40, 0.
  if (GdipCreateBitmapFromScan0(w, h, -w * 4, PixelFormat32bppPARGB, last, &view) != Gdiplus::Ok)
    return false;
  UiImage owned(view);
  CLSID png{};
  return PngEncoder(png) && GdipSaveImageToFile(view, path.c_str(), &png, nullptr) == Gdiplus::Ok;
}

}  // namespace voru
