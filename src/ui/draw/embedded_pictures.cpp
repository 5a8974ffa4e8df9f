#include "ui/draw/embedded_pictures.h"

#include <array>

#include "ui/draw/image.h"

namespace voru {

// Made at build time from res/toolkit/picture_NN.png.
extern const std::span<const std::uint8_t> kEmbeddedPictureData[kPictureCount];

namespace {

struct LoadedPicture {
  UiImage image;
  StripTable strip;
};

// Decoded once at start and kept for the life of the process.
std::array<LoadedPicture, kPictureCount>& Loaded() {
  static std::array<LoadedPicture, kPictureCount> pictures;
  return pictures;
}

int Index(Picture picture) {
  const int number = static_cast<int>(picture);
  return number >= 1 && number <= kPictureCount ? number - 1 : -1;
}

}  // namespace

std::span<const std::uint8_t> EmbeddedPictureBytes(Picture picture) {
  const int i = Index(picture);
  return i < 0 ? std::span<const std::uint8_t>() : kEmbeddedPictureData[i];
}

Gdiplus::GpImage* EmbeddedPicture(Picture picture) {
  const int i = Index(picture);
  return i < 0 ? nullptr : Loaded()[i].image.get();
}

const StripTable& EmbeddedStrip(Picture picture) {
  static const StripTable kNone;
  const int i = Index(picture);
  return i < 0 ? kNone : Loaded()[i].strip;
}

bool LoadEmbeddedPictures() {
  bool ok = true;
  // The pictures after them are decoded each time they are shown.
  for (int number = 1; number <= kDecodedPictures; ++number) {
    LoadedPicture& loaded = Loaded()[number - 1];
    if (loaded.image) continue;
    loaded.image = LoadImageFromBytes(EmbeddedPictureBytes(static_cast<Picture>(number)));
    loaded.strip = SplitStrip(loaded.image.get());
    ok = ok && static_cast<bool>(loaded.image);
  }
  return ok;
}

}  // namespace voru
