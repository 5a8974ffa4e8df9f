// Images: GDI+ bitmaps loaded from files or bytes, and the queries the controls make on them.
//
// UiImage owns one GDI+ image and, when GDI+ decoded it from bytes, the MemoryStream GDI+
// keeps reading from; both go together (stream first, as GDI+ may still hold it, then the
// image). The program's own kind of PNG (8-bit RGBA, see ui/draw/png_reader.h) is decoded
// without GDI+'s decoder into a 32 bpp ARGB bitmap that owns its pixels and has no stream, with
// the file's pHYs resolution; every other picture is GDI+'s to decode. A load that fails gives
// an empty UiImage (image 0). Functions that only look at or
// draw an image take a borrowed Gdiplus::GpImage*, so process-wide pictures and a control's
// own pictures are used the same way; a null image makes them fail (false, 0, none).
// UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ui/draw/colour.h"
#include "ui/draw/gdiplus_handles.h"
#include "ui/draw/geometry.h"
#include "ui/draw/memory_stream.h"

namespace voru {

class UiImage {
 public:
  UiImage() = default;
  // Takes over `image` and the stream it was decoded from (if any).
  explicit UiImage(Gdiplus::GpImage* image, MemoryStream stream = {});
  UiImage(UiImage&& other) noexcept;
  UiImage& operator=(UiImage&& other) noexcept;
  ~UiImage() { reset(); }

  Gdiplus::GpImage* get() const { return image_; }
  explicit operator bool() const { return image_ != nullptr; }
  const MemoryStream& stream() const { return stream_; }
  // Disposes the image, then closes its stream.
  void reset();

 private:
  Gdiplus::GpImage* image_ = nullptr;
  MemoryStream stream_;
};

// The frame dimension of animated pictures (GIF frames over time).
inline constexpr std::string_view kTimeDimension = "{6AEDBD6D-3FB5-418A-83A6-7F45229DC872}";
// Property id of a GIF's frame delays: one 32-bit value per frame, in 1/100 s.
inline constexpr std::uint32_t kPropertyFrameDelay = 0x5100;

struct PropertyItem {
  std::uint32_t id = 0;
  std::uint32_t length = 0;  // byte length of value
  std::uint16_t type = 0;
  std::vector<std::uint8_t> value;
};

// A GBK path (converted with code page 936). Empty image when missing or undecodable. A PNG
// the reader takes is read whole and not held open; GDI+ holds any other file while the image
// lives. `useIcm` matters to GDI+'s pictures only: those of the reader carry no colour profile.
UiImage LoadImageFromFile(std::string_view path, bool useIcm = false);
// The reader's PNGs become a bitmap of their own; for any other picture the bytes are copied
// into a MemoryStream that the image keeps. Empty image on failure.
UiImage LoadImageFromBytes(std::span<const std::uint8_t> bytes, bool useIcm = false);
// GDI+'s decoder alone, whatever the picture (what LoadImageFromBytes does with the pictures
// the reader refuses); the image keeps its MemoryStream.
UiImage LoadImageThroughGdiplus(std::span<const std::uint8_t> bytes, bool useIcm = false);
// Disposes the image and its stream; true when there was an image. The handle is cleared.
bool DisposeImage(UiImage& image);

// A new blank bitmap (default 32 bpp ARGB, all transparent).
UiImage NewBitmap(int width, int height, Gdiplus::PixelFormat format = PixelFormat32bppARGB);
UiImage CloneArea(Gdiplus::GpImage* image, UiRect area,
                  Gdiplus::PixelFormat format = PixelFormat32bppARGB);

int ImageWidth(Gdiplus::GpImage* image);
int ImageHeight(Gdiplus::GpImage* image);
UiSize ImageSize(Gdiplus::GpImage* image);               // GdipGetImageDimension, truncated
Argb ImagePixel(Gdiplus::GpImage* image, int x, int y);  // 0 outside or on failure
// Every pixel as ImagePixel gives it, row by row (width x height), read at once through the
// picture's locked bits; empty when the picture is no bitmap or cannot be read.
std::vector<Argb> ImagePixels(Gdiplus::GpImage* image);
// Writes every pixel of a bitmap at once (width x height ARGB values, row by row); false when
// the sizes differ or the bits cannot be written.
bool SetImagePixels(Gdiplus::GpImage* image, const std::vector<Argb>& pixels);
bool RotateFlip(Gdiplus::GpImage* image, Gdiplus::RotateFlipType type);

// Frames along a dimension given as GUID text (kTimeDimension for animations). The index of
// SelectFrame is GDI+'s own, counted from 0. FrameCount is 0 on failure.
int FrameCount(Gdiplus::GpImage* image, std::string_view dimension);
bool SelectFrame(Gdiplus::GpImage* image, std::string_view dimension, int index);
std::optional<PropertyItem> GetPropertyItem(Gdiplus::GpImage* image, std::uint32_t propertyId);

}  // namespace voru
