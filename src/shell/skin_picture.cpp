#include "shell/skin_picture.h"

#include <optional>
#include <vector>

#include "runtime/files.h"
#include "shell/picture_limits.h"

namespace voru {
namespace {

bool SideFits(long long side) {
  return side >= 1 && side <= kSkinSideLimit;
}

}  // namespace

UiImage LoadSkinPicture(std::string_view path) {
  const std::string anchored = AnchorPath(path);
  // The header first: a picture too large to show is refused before anything decodes it.
  const std::vector<std::uint8_t> bytes = ReadPictureFile(anchored, kSkinFileLimit);
  const std::optional<PictureSize> size = ReadPictureSize(bytes);
  if (!size || !SideFits(size->width) || !SideFits(size->height)) return {};
  // Decoded from the bytes already read: one read, and the file is not held open while the
  // panel wears it (the user may move or delete it, and a cached wallpaper may be replaced).
  UiImage picture = LoadImageFromBytes(bytes);
  if (!picture || !SideFits(ImageWidth(picture.get())) || !SideFits(ImageHeight(picture.get())))
    return {};
  return picture;
}

}  // namespace voru
