#include "shell/file_icons.h"

#include <windows.h>
#include <commctrl.h>
#include <commoncontrols.h>
#include <shellapi.h>

#include <algorithm>
#include <array>

#include "base/gbk.h"
#include "runtime/gbk_path.h"
#include "runtime/handles.h"
#include "shell/picture_limits.h"
#include "shell/picture_thumbnail.h"
#include "shell/shortcuts.h"
#include "shell/wide_path.h"
#include "ui/draw/canvas.h"
#include "ui/draw/graphics.h"
#include "ui/draw/image.h"
#include "ui/draw/image_draw.h"
#include "ui/draw/memory_stream.h"

namespace voru {

// Made at build time from res/shell/default_program.png and default_document.png.
extern const std::span<const std::uint8_t> kDefaultIconData[2];

namespace {

struct IconTraits {
  using Value = HICON;
  static Value Empty() { return nullptr; }
  static void Free(Value v) { DestroyIcon(v); }
};
using UniqueIcon = UniqueResource<IconTraits>;

bool IsPictureExtension(std::string_view lowerExtension) {
  static constexpr std::array<std::string_view, 5> kPictures = {".png", ".bmp", ".gif", ".jpg",
                                                                ".ico"};
  return std::find(kPictures.begin(), kPictures.end(), lowerExtension) != kPictures.end();
}

std::string LowerExtension(std::string_view path) {
  return AsciiLower(ExtensionOfPath(path));
}

std::vector<std::uint8_t> ThumbnailOfFile(std::string_view path, int size) {
  MemoryStream picture;
  if (!ReadPictureFile(path, picture)) return {};
  return PictureThumbnail(std::move(picture), size, size);
}

// One of the shell's image lists, fetched once and kept for the life of the process. Its
// interface id is made from text, as MinGW's uuid library lacks it.
HIMAGELIST FetchImageList(int which) {
  IID id{};
  void* images = nullptr;
  if (FAILED(CLSIDFromString(L"{46EB5926-582E-4017-9FDF-E8998DAA0950}", &id)) ||
      FAILED(SHGetImageList(which, id, &images)))
    return HIMAGELIST{};
  // The interface and the list handle are one object.
  return static_cast<HIMAGELIST>(images);
}

// The 48 x 48 list for icons of that size and smaller, the largest (256 x 256) for anything
// bigger, to be scaled down.
HIMAGELIST SystemImageList(int size) {
  static const HIMAGELIST extraLarge = FetchImageList(SHIL_EXTRALARGE);
  if (size <= kItemIconSize) return extraLarge;
  static const HIMAGELIST jumbo = FetchImageList(SHIL_JUMBO);
  return jumbo ? jumbo : extraLarge;
}

// The index of the file's icon in the system image list; -1 when the shell has none. A file
// that is there but refused by path (too long for the shell) is asked for by its name alone.
int SystemIconIndex(const std::string& path) {
  std::wstring wide, longForm;
  if (!base::GbkPathToWide(path, wide) || !WideFilePath(path, longForm)) return -1;
  // Only a file or folder that exists gets a shell icon; a missing file, an unreachable share
  // or a path that is not GBK gets the built-in one.
  const DWORD attributes = GetFileAttributesW(longForm.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return -1;
  SHFILEINFOW info{};
  if (wide.size() < MAX_PATH &&
      SHGetFileInfoW(wide.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX))
    return info.iIcon;
  const std::wstring name = wide.substr(wide.find_last_of(L"\\/") + 1);
  if (SHGetFileInfoW(name.c_str(), attributes, &info, sizeof info,
                     SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES))
    return info.iIcon;
  return -1;
}

// Straight ARGB pixels, top row first, from what DrawIconEx left in a zeroed canvas. The
// canvas holds premultiplied pixels (half-transparent edges would otherwise come out too
// dark); an icon without an alpha channel (24-bit and palette icons) leaves alpha 0 everywhere
// and takes it from its mask instead, drawn on a second canvas: black is opaque.
std::vector<std::uint32_t> StraightPixels(const UiCanvas& drawn, HICON icon) {
  const int side = drawn.Width();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * side);
  const auto* bits = static_cast<const std::uint32_t*>(drawn.GetBits());
  // The canvas's rows run bottom-up.
  for (int y = 0; y < side; ++y) std::copy_n(bits + (side - 1 - y) * side, side, &pixels[y * side]);
  const bool hasAlpha =
      std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p >> 24; });
  if (!hasAlpha) {
    std::optional<UiCanvas> mask = NewMemoryBitmap(side, side);
    if (!mask || !DrawIconEx(mask->GetDC(), 0, 0, icon, side, side, 0, nullptr, DI_MASK)) return {};
    GdiFlush();
    const auto* maskBits = static_cast<const std::uint32_t*>(mask->GetBits());
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        std::uint32_t& p = pixels[y * side + x];
        const bool opaque = (maskBits[(side - 1 - y) * side + x] & 0xFFFFFF) == 0;
        p = opaque ? (p | 0xFF000000u) : 0;
      }
    return pixels;
  }
  for (std::uint32_t& p : pixels) {
    const std::uint32_t a = p >> 24;
    if (a == 0 || a == 255) {
      if (a == 0) p = 0;
      continue;
    }
    auto channel = [&](int shift) {
      const std::uint32_t c = (p >> shift) & 0xFF;
      return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) << shift;
    };
    p = (a << 24) | channel(16) | channel(8) | channel(0);
  }
  return pixels;
}

}  // namespace

std::span<const std::uint8_t> DefaultProgramIcon() {
  return kDefaultIconData[0];
}

std::span<const std::uint8_t> DefaultDocumentIcon() {
  return kDefaultIconData[1];
}

std::vector<std::uint8_t> ShellIconPng(const std::string& path, int size) {
  if (size < 1 || size > 256) return {};
  const HIMAGELIST list = SystemImageList(size);
  const int index = list ? SystemIconIndex(path) : -1;
  if (index < 0) return {};
  int listWidth = 0, listHeight = 0;
  if (!ImageList_GetIconSize(list, &listWidth, &listHeight) || listWidth <= 0) return {};
  // Drawn at the list's own size; a larger one is scaled down smoothly below.
  const int side = std::max(size, listWidth == listHeight ? listWidth : size);
  const UniqueIcon icon(ImageList_GetIcon(list, index, ILD_TRANSPARENT));
  std::optional<UiCanvas> canvas = NewMemoryBitmap(side, side);
  if (!icon || !canvas ||
      !DrawIconEx(canvas->GetDC(), 0, 0, icon.get(), side, side, 0, nullptr, DI_NORMAL))
    return {};
  GdiFlush();
  std::vector<std::uint32_t> pixels = StraightPixels(*canvas, icon.get());
  Gdiplus::GpBitmap* bitmap = nullptr;
  if (pixels.empty() || Gdiplus::DllExports::GdipCreateBitmapFromScan0(
                            side, side, side * 4, PixelFormat32bppARGB,
                            reinterpret_cast<BYTE*>(pixels.data()), &bitmap) != Gdiplus::Ok)
    return {};
  const UiImage image(bitmap);  // a view of `pixels`, gone before they are
  if (side == size) return EncodeImage(image.get(), kPngFormat);
  UiImage scaled = NewBitmap(size, size);
  UiGraphics graphics = GraphicsFromImage(scaled.get());
  if (!graphics) return {};
  Gdiplus::DllExports::GdipSetInterpolationMode(graphics.get(),
                                                Gdiplus::InterpolationModeHighQualityBicubic);
  Gdiplus::DllExports::GdipSetPixelOffsetMode(graphics.get(), Gdiplus::PixelOffsetModeHalf);
  DrawImage(graphics.get(), image.get(), 0, 0, static_cast<float>(size), static_cast<float>(size));
  graphics = {};
  return EncodeImage(scaled.get(), kPngFormat);
}

FileIcon IconForPath(const std::string& path, int size) {
  FileIcon result{{}, path};
  std::string extension = LowerExtension(path);
  if (extension != ".lnk") {
    result.bytes =
        IsPictureExtension(extension) ? ThumbnailOfFile(path, size) : ShellIconPng(path, size);
  } else {
    result.bytes = ShellIconPng(path, size);
    // A shortcut to a special folder or an advertised one reads no target: it keeps its own
    // path, so that the item can still be opened.
    const std::string target = ShortcutTargetPath(path);
    if (!target.empty()) {
      result.path = target;
      extension = LowerExtension(target);
      if (IsPictureExtension(extension)) result.bytes = ThumbnailOfFile(target, size);
    }
  }
  if (result.bytes.empty()) {
    const auto fallback = extension == ".exe" ? DefaultProgramIcon() : DefaultDocumentIcon();
    result.bytes.assign(fallback.begin(), fallback.end());
  }
  return result;
}

}  // namespace voru
