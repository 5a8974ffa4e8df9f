#include "shell/picture_thumbnail.h"

#include <windows.h>

#include <algorithm>
#include <mutex>
#include <optional>

#include "runtime/text.h"
#include "shell/picture_limits.h"
#include "ui/draw/image.h"
#include "ui/draw/memory_stream.h"

namespace voru {
namespace {

using namespace Gdiplus::DllExports;

struct Encoder {
  GUID format;
  CLSID id;
};

std::vector<Encoder> ReadEncoders() {
  UINT count = 0, size = 0;
  if (GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || count == 0 ||
      size < count * sizeof(Gdiplus::ImageCodecInfo))
    return {};
  // The codec records are followed by their texts in the same block.
  std::vector<std::uint8_t> block(size);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(block.data());
  if (GdipGetImageEncoders(count, size, codecs) != Gdiplus::Ok) return {};
  std::vector<Encoder> encoders;
  for (UINT i = 0; i < count; ++i) encoders.push_back({codecs[i].FormatID, codecs[i].Clsid});
  return encoders;
}

// GDI+'s encoders do not change while the process runs: they are listed the first time any
// are there, and looked up under a lock, as any thread may encode.
std::optional<CLSID> EncoderFor(const GUID& format) {
  static std::mutex lock;
  static std::vector<Encoder> encoders;
  std::lock_guard<std::mutex> hold(lock);
  if (encoders.empty()) encoders = ReadEncoders();
  for (const Encoder& encoder : encoders)
    if (IsEqualGUID(encoder.format, format)) return encoder.id;
  return std::nullopt;
}

std::string GuidText(const GUID& id) {
  wchar_t text[40] = {};
  return StringFromGUID2(id, text, 40) ? Narrow(text) : std::string();
}

}  // namespace

std::vector<std::uint8_t> EncodeImage(Gdiplus::GpImage* image, std::string_view format) {
  GUID id{};
  const std::wstring text = Widen(format);
  if (!image || text.empty() || FAILED(CLSIDFromString(text.c_str(), &id))) return {};
  const std::optional<CLSID> encoder = EncoderFor(id);
  if (!encoder) return {};
  // A GIF holds palette pixels. Windows' encoder reduces other pixels itself, Wine's writes a
  // GIF without any: both are given an 8-bit copy on GDI+'s own halftone palette.
  UiImage indexed;
  Gdiplus::PixelFormat pixels = 0;
  if (IsEqualGUID(id, Gdiplus::ImageFormatGIF) &&
      GdipGetImagePixelFormat(image, &pixels) == Gdiplus::Ok && !(pixels & PixelFormatIndexed)) {
    indexed =
        CloneArea(image, {0, 0, ImageWidth(image), ImageHeight(image)}, PixelFormat8bppIndexed);
    if (!indexed) return {};
    image = indexed.get();
  }
  MemoryStream stream;
  if (!stream.OpenEmpty() ||
      GdipSaveImageToStream(image, stream.Stream(), &*encoder, nullptr) != Gdiplus::Ok)
    return {};
  return stream.ToBytes();
}

std::vector<std::uint8_t> PictureThumbnail(std::span<const std::uint8_t> bytes, int width,
                                           int height) {
  MemoryStream stream;
  if (!CheckPictureLimits(bytes) || !stream.OpenFromBytes(bytes)) return {};
  return PictureThumbnail(std::move(stream), width, height);
}

std::vector<std::uint8_t> PictureThumbnail(MemoryStream picture, int width, int height) {
  // The limits are checked on the bytes as they are, before anything decodes them. GDI+ has no
  // icon encoder; some decoders report an icon as a BMP, which it is not.
  std::optional<PictureSize> size;
  if (HGLOBAL memory = picture.Memory()) {
    STATSTG stat{};
    if (const void* bytes = GlobalLock(memory)) {
      if (SUCCEEDED(picture.Stream()->Stat(&stat, STATFLAG_NONAME)))
        size =
            CheckPictureLimits({static_cast<const std::uint8_t*>(bytes),
                                std::min<std::size_t>(stat.cbSize.QuadPart, GlobalSize(memory))});
      GlobalUnlock(memory);
    }
  }
  if (width <= 0 || height <= 0 || !size || size->kind == PictureKind::kIcon) return {};
  Gdiplus::GpImage* decoded = nullptr;
  if (GdipLoadImageFromStream(picture.Stream(), &decoded) != Gdiplus::Ok) return {};
  const UiImage source(decoded, std::move(picture));
  Gdiplus::GpImage* small = nullptr;
  GUID format{};
  if (GdipGetImageThumbnail(source.get(), width, height, &small, nullptr, nullptr) != Gdiplus::Ok)
    return {};
  const UiImage thumbnail(small);
  if (GdipGetImageRawFormat(source.get(), &format) != Gdiplus::Ok) return {};
  return EncodeImage(thumbnail.get(), GuidText(format));
}

}  // namespace voru
