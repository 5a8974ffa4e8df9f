/*
 * Loads pictures into owned GDI+ bitmaps and reads or changes their pixels, frames and properties.
 * Both loaders try the program's PNG reader first and fall back to GDI+ when it yields no image. A
 * bitmap that GDI+ makes from bytes travels together with its stream, while the others carry none.
 * The helpers that take a bare GpImage only borrow it, and those for pixels and areas cast it to
 * GpBitmap, so they must be given a bitmap and not a metafile.
 */
#include "ui/draw/image.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "runtime/text.h"
#include "ui/draw/png_reader.h"

namespace voru {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

UiImage::UiImage(GpImage* image, MemoryStream stream) : image_(image), stream_(std::move(stream)) {}

// The source is left with a null image, so its own reset cannot dispose the same GDI+ object a
// second time.
UiImage::UiImage(UiImage&& other) noexcept
    : image_(std::exchange(other.image_, nullptr)), stream_(std::move(other.stream_)) {}

// The old image goes first, while its own stream is still in place. Without the self test, a move
// onto itself would dispose the very image it should keep.
UiImage& UiImage::operator=(UiImage&& other) noexcept {
  if (this != &other) {
    reset();
    image_ = std::exchange(other.image_, nullptr);
    stream_ = std::move(other.stream_);
  }
  return *this;
}

void UiImage::reset() {
  // GDI+ holds a reference of its own to the stream, so the block stays valid until the image
  // is gone; the image is disposed first, then our stream and its block.
  if (image_) GdipDisposeImage(std::exchange(image_, nullptr));
  stream_.Close();
}

namespace {

constexpr std::uint8_t kPngStart[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A PNG file larger than this goes to GDI+ unread: the reader takes no picture that big.
constexpr LONGLONG kMaxPngFileBytes = 64ll << 20;

// A GDI+ bitmap of its own memory holding the reader's pixels, with the resolution pHYs gives.
UiImage BitmapFromPng(const DecodedPng& png) {
  // With no pixel pointer and stride 0, GDI+ allocates the memory itself, so the bitmap does not
  // depend on `png` after the copy.
  GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromScan0(png.width, png.height, 0, PixelFormat32bppARGB, nullptr, &bitmap) !=
      Ok)
    return {};
  // Owned from here on, so the early returns below dispose the bitmap.
  UiImage image(bitmap);
  if (!SetImagePixels(bitmap, png.pixels)) return {};
  if (png.resolution && GdipBitmapSetResolution(bitmap, PngDotsPerInch(png.resolution->x),
                                                PngDotsPerInch(png.resolution->y)) != Ok)
    return {};
  return image;
}

// The file's bytes when it starts as a PNG; empty for every other file and when it cannot be
// read.
std::vector<std::uint8_t> PngFileBytes(const std::wstring& path) {
  // The bytes are complete when this returns, so the file is not kept open for the life of the
  // image.
  const UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  // A file under 8 bytes cannot hold the PNG signature.
  if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart < 8 ||
      size.QuadPart > kMaxPngFileBytes)
    return {};
  // Only the signature is read at first, so a large file of another kind is turned away without
  // loading it.
  std::uint8_t start[8];
  DWORD read = 0;
  if (!ReadFile(file.get(), start, 8, &read, nullptr) || read != 8 ||
      std::memcmp(start, kPngStart, 8) != 0)
    return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
  // The file position is already past the signature, so those 8 bytes are copied in and the loop
  // goes on from offset 8.
  std::memcpy(bytes.data(), start, 8);
  std::size_t done = 8;
  while (done < bytes.size()) {
    // Reads at most 16 MiB at a time: a 40 MiB file takes two full pieces and then 8 MiB less 8
    // bytes, if each read is filled. A read of 0 bytes means the file ended before the size taken
    // above; giving up there also keeps the loop from running forever.
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 24));
    if (!ReadFile(file.get(), bytes.data() + done, want, &read, nullptr) || read == 0) return {};
    done += read;
  }
  return bytes;
}

}  // namespace

// `useIcm` matters only on the GDI+ route; a PNG decoded by the reader ignores it.
UiImage LoadImageFromFile(std::string_view path, bool useIcm) {
  const std::wstring wide = Widen(path);
  if (wide.empty()) return {};
  // Our own kind of PNG is decoded here; every other file, and a PNG the reader refuses, goes
  // to GDI+ by its path as before (GIF frames and their delays, JPEG, BMP, icons).
  if (const std::vector<std::uint8_t> bytes = PngFileBytes(wide); !bytes.empty()) {
    if (const std::optional<DecodedPng> png = DecodeRgbaPng(bytes)) {
      if (UiImage image = BitmapFromPng(*png)) return image;
    }
  }
  // GDI+ keeps the file open and locked until a bitmap made this way is disposed, unlike one from
  // the reader.
  GpBitmap* bitmap = nullptr;
  const GpStatus status = useIcm ? GdipCreateBitmapFromFileICM(wide.c_str(), &bitmap)
                                 : GdipCreateBitmapFromFile(wide.c_str(), &bitmap);
  if (status != Ok) return {};
  return UiImage(bitmap);
}

UiImage LoadImageFromBytes(std::span<const std::uint8_t> bytes, bool useIcm) {
  if (bytes.empty()) return {};
  if (const std::optional<DecodedPng> png = DecodeRgbaPng(bytes)) {
    if (UiImage image = BitmapFromPng(*png)) return image;
  }
  return LoadImageThroughGdiplus(bytes, useIcm);
}

// GDI+ may go back to the stream after the bitmap is made, for example to decode another frame, so
// the stream moves into the image and lives as long as it does.
UiImage LoadImageThroughGdiplus(std::span<const std::uint8_t> bytes, bool useIcm) {
  if (bytes.empty()) return {};
  MemoryStream stream;
  IStream* s = stream.OpenFromBytes(bytes);
  if (!s) return {};
  GpBitmap* bitmap = nullptr;
  const GpStatus status =
      useIcm ? GdipCreateBitmapFromStreamICM(s, &bitmap) : GdipCreateBitmapFromStream(s, &bitmap);
  if (status != Ok) return {};
  return UiImage(bitmap, std::move(stream));
}

// Tells whether there was an image to dispose, not how the disposal went.
bool DisposeImage(UiImage& image) {
  const bool had = static_cast<bool>(image);
  image.reset();
  return had;
}

UiImage NewBitmap(int width, int height, PixelFormat format) {
  if (width <= 0 || height <= 0) return {};
  GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromScan0(width, height, 0, format, nullptr, &bitmap) != Ok) return {};
  return UiImage(bitmap);
}

// The area must lie inside the image; otherwise GDI+ refuses it and the result is empty.
UiImage CloneArea(GpImage* image, UiRect area, PixelFormat format) {
  if (!image) return {};
  GpBitmap* clone = nullptr;
  if (GdipCloneBitmapAreaI(area.x, area.y, area.width, area.height, format,
                           static_cast<GpBitmap*>(image), &clone) != Ok) {
    return {};
  }
  return UiImage(clone);
}

// 0 stands for null and for failure alike; ImagePixels and SetImagePixels rely on this to turn
// away a null image.
int ImageWidth(GpImage* image) {
  UINT width = 0;
  if (!image || GdipGetImageWidth(image, &width) != Ok) return 0;
  return static_cast<int>(width);
}

int ImageHeight(GpImage* image) {
  UINT height = 0;
  if (!image || GdipGetImageHeight(image, &height) != Ok) return 0;
  return static_cast<int>(height);
}

// GDI+ gives the dimensions as floats, and the casts drop any fraction.
UiSize ImageSize(GpImage* image) {
  REAL width = 0, height = 0;
  if (!image || GdipGetImageDimension(image, &width, &height) != Ok) return {};
  return {static_cast<int>(width), static_cast<int>(height)};
}

// A result of 0 is ambiguous: a fully transparent black pixel gives the same value as a failure or
// a position outside the bitmap.
Argb ImagePixel(GpImage* image, int x, int y) {
  ARGB argb = 0;
  if (!image || GdipBitmapGetPixel(static_cast<GpBitmap*>(image), x, y, &argb) != Ok) return 0;
  return argb;
}

// Rows come top to bottom without padding, so pixel (x, y) is at index y * width + x: in a picture
// 3 wide, (1, 2) is at 7. The colours are not premultiplied, unlike a canvas's.
std::vector<Argb> ImagePixels(GpImage* image) {
  const int width = ImageWidth(image), height = ImageHeight(image);
  if (width <= 0 || height <= 0) return {};
  std::vector<Argb> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  BitmapData data{};
  data.Width = static_cast<UINT>(width);
  data.Height = static_cast<UINT>(height);
  // With a caller's buffer GDI+ takes the stride and Scan0 from this record, so both must be set
  // before the lock.
  data.Stride = width * 4;
  data.PixelFormat = PixelFormat32bppARGB;
  data.Scan0 = pixels.data();
  const GpRect all(0, 0, width, height);
  // The bits go straight into the vector (ImageLockModeUserInputBuf), converted to ARGB.
  if (GdipBitmapLockBits(static_cast<GpBitmap*>(image), &all,
                         ImageLockModeRead | ImageLockModeUserInputBuf, PixelFormat32bppARGB,
                         &data) != Ok)
    return {};
  GdipBitmapUnlockBits(static_cast<GpBitmap*>(image), &data);
  return pixels;
}

// Expects the layout ImagePixels returns. A vector of any other length is refused before GDI+
// could read past its end.
bool SetImagePixels(GpImage* image, const std::vector<Argb>& pixels) {
  const int width = ImageWidth(image), height = ImageHeight(image);
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    return false;
  BitmapData data{};
  data.Width = static_cast<UINT>(width);
  data.Height = static_cast<UINT>(height);
  data.Stride = width * 4;
  data.PixelFormat = PixelFormat32bppARGB;
  // The cast is needed because Scan0 is not const; with a write-only lock GDI+ only reads from
  // this buffer.
  data.Scan0 = const_cast<Argb*>(pixels.data());
  const GpRect all(0, 0, width, height);
  // GDI+ takes the pixels from the vector when the bits are unlocked.
  return GdipBitmapLockBits(static_cast<GpBitmap*>(image), &all,
                            ImageLockModeWrite | ImageLockModeUserInputBuf, PixelFormat32bppARGB,
                            &data) == Ok &&
         GdipBitmapUnlockBits(static_cast<GpBitmap*>(image), &data) == Ok;
}

// Changes the image in place; a quarter turn swaps width and height, so sizes read earlier no
// longer hold.
bool RotateFlip(GpImage* image, RotateFlipType type) {
  return image && GdipImageRotateFlip(image, type) == Ok;
}

namespace {
// The text is a GUID in the form CLSIDFromString takes, braces included.
bool DimensionId(std::string_view text, GUID& id) {
  const std::wstring wide = Widen(text);
  return !wide.empty() && SUCCEEDED(CLSIDFromString(wide.c_str(), &id));
}
}  // namespace

int FrameCount(GpImage* image, std::string_view dimension) {
  GUID id;
  UINT count = 0;
  // The order matters: `id` has no value until DimensionId succeeds.
  if (!image || !DimensionId(dimension, id) || GdipImageGetFrameCount(image, &id, &count) != Ok) {
    return 0;
  }
  return static_cast<int>(count);
}

// The chosen frame stays active on the image, so later drawing and pixel reads see it. Indexes
// start at 0; a negative one is stopped here because the cast to UINT would make it huge.
bool SelectFrame(GpImage* image, std::string_view dimension, int index) {
  GUID id;
  return image && index >= 0 && DimensionId(dimension, id) &&
         GdipImageSelectActiveFrame(image, &id, static_cast<UINT>(index)) == Ok;
}

std::optional<PropertyItem> GetPropertyItem(GpImage* image, std::uint32_t propertyId) {
  // This size covers the record and its value bytes together.
  UINT size = 0;
  if (!image || GdipGetPropertyItemSize(image, propertyId, &size) != Ok ||
      size < sizeof(Gdiplus::PropertyItem)) {
    return std::nullopt;
  }
  // The GDI+ record is followed by its value bytes in the same block.
  std::vector<std::uint8_t> block(size);
  // raw->value points into `block`, so the bytes must be copied out before the block goes.
  auto* raw = reinterpret_cast<Gdiplus::PropertyItem*>(block.data());
  if (GdipGetPropertyItem(image, propertyId, size, raw) != Ok) return std::nullopt;
  PropertyItem item;
  item.id = raw->id;
  item.length = raw->length;
  item.type = raw->type;
  const auto* value = static_cast<const std::uint8_t*>(raw->value);
  const auto* end = block.data() + block.size();
  // Copies only a value that lies wholly inside the block. In a 64-bit build the record takes 24
  // bytes, so a 4-byte value makes a block of 28: it starts at 24, and 24 + 4 just reaches the
  // end.
  if (value && raw->length > 0 && value >= block.data() && value + raw->length <= end) {
    item.value.assign(value, value + raw->length);
  } else {
    // Keeps `length` equal to the number of bytes in `value` when nothing was copied.
    item.length = 0;
  }
  return item;
}

}  // namespace voru
