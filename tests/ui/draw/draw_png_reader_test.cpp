// The PNG reader against GDI+'s own decoder under Wine: every PNG of res/ (the skin pictures as
// the program folder holds them, the built-in toolkit and item pictures) and icons written by
// GDI+'s encoder decode to the same size, pixel format, resolution and pixels through
// LoadImageFromBytes and LoadImageFromFile as through GDI+ alone; pictures of other kinds, and
// PNGs the reader refuses, still load through GDI+ with their frames.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "draw_test_support.h"
#include "png_test_writer.h"
#include "runtime/files.h"
#include "runtime/text.h"
#include "ui/draw/png_reader.h"

namespace voru {
namespace {

using namespace Gdiplus::DllExports;

UiImage GdiplusFromFile(const std::string& path) {
  Gdiplus::GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromFile(Widen(path).c_str(), &bitmap) != Gdiplus::Ok) return {};
  return UiImage(bitmap);
}

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, &bytes)) return {};
  return {bytes.begin(), bytes.end()};
}

// Same size, pixel format, resolution and pixels (where both are fully transparent, alpha only).
void ExpectSamePicture(Gdiplus::GpImage* ours, Gdiplus::GpImage* gdiplus, const std::string& name) {
  ASSERT_TRUE(ours) << name;
  ASSERT_TRUE(gdiplus) << name;
  ASSERT_EQ(ImageSize(ours), ImageSize(gdiplus)) << name;
  Gdiplus::PixelFormat a = 0, b = 0;
  GdipGetImagePixelFormat(ours, &a);
  GdipGetImagePixelFormat(gdiplus, &b);
  EXPECT_EQ(a, b) << name;
  float ourX = 0, ourY = 0, theirX = 0, theirY = 0;
  GdipGetImageHorizontalResolution(ours, &ourX);
  GdipGetImageVerticalResolution(ours, &ourY);
  GdipGetImageHorizontalResolution(gdiplus, &theirX);
  GdipGetImageVerticalResolution(gdiplus, &theirY);
  EXPECT_FLOAT_EQ(ourX, theirX) << name;
  EXPECT_FLOAT_EQ(ourY, theirY) << name;
  const std::vector<Argb> mine = ImagePixels(ours), theirs = ImagePixels(gdiplus);
  ASSERT_EQ(mine.size(), theirs.size()) << name;
  ASSERT_FALSE(mine.empty()) << name;
  int differing = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < mine.size(); ++i) {
    const bool same = mine[i] == theirs[i] || (mine[i] >> 24 == 0 && theirs[i] >> 24 == 0);
    if (!same && differing++ == 0) first = i;
  }
  EXPECT_EQ(differing, 0) << name << ": first at " << first << ", " << std::hex << mine[first]
                          << " against " << theirs[first];
}

// Through both loaders: the reader takes the bytes (the image has no stream) and its picture is
// GDI+'s.
void ExpectReaderMatchesGdiplus(std::span<const std::uint8_t> bytes, const std::string& name) {
  ASSERT_TRUE(DecodeRgbaPng(bytes)) << name << " is no PNG the reader takes";
  const UiImage ours = LoadImageFromBytes(bytes), theirs = LoadImageThroughGdiplus(bytes);
  EXPECT_EQ(ours.stream().Stream(), nullptr) << name;
  Gdiplus::PixelFormat format = 0;
  GdipGetImagePixelFormat(ours.get(), &format);
  EXPECT_EQ(format, PixelFormat32bppARGB) << name;
  ExpectSamePicture(ours.get(), theirs.get(), name);
  const UiImage withIcm = LoadImageFromBytes(bytes, true);
  ExpectSamePicture(withIcm.get(), theirs.get(), name + " (ICM)");
}

TEST(DrawPngReader, EveryPictureOfResDecodesAsGdiplusDecodesIt) {
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(L"fixtures\\res")) {
    if (entry.path().extension() != L".png") continue;
    const std::string path = Narrow(entry.path().wstring());
    ++files;
    ExpectReaderMatchesGdiplus(FileBytes(path), path);
    const UiImage fromFile = LoadImageFromFile(path), gdiplus = GdiplusFromFile(path);
    ExpectSamePicture(fromFile.get(), gdiplus.get(), path + " (file)");
  }
  EXPECT_GE(files, 60);  // res/skin with its folders, res/toolkit and res/shell
  for (int n = 1; n <= kPictureCount; ++n)
    ExpectReaderMatchesGdiplus(EmbeddedPictureBytes(static_cast<Picture>(n)),
                               "embedded picture " + std::to_string(n));
}

// Item icons as the program writes them: bitmaps of varied alpha through GDI+'s encoder.
TEST(DrawPngReader, IconsFromTheEncoderDecodeAsGdiplusDecodesThem) {
  const UiSize sizes[] = {{48, 48}, {16, 16}, {1, 1}, {33, 7}, {256, 3}};
  for (const UiSize size : sizes) {
    UiImage bitmap = NewBitmap(size.width, size.height);
    const std::vector<std::uint32_t> pixels =
        test::VariedPixels(size.width, size.height, static_cast<std::uint32_t>(size.width));
    for (int y = 0; y < size.height; ++y)
      for (int x = 0; x < size.width; ++x)
        GdipBitmapSetPixel(static_cast<Gdiplus::GpBitmap*>(bitmap.get()), x, y,
                           pixels[y * size.width + x]);
    const std::vector<std::uint8_t> png = EncodePng(bitmap.get());
    const std::string name = std::to_string(size.width) + " x " + std::to_string(size.height);
    ExpectReaderMatchesGdiplus(png, name);
    // The encoder's pixels are the bitmap's, transparent ones by their alpha.
    const std::vector<Argb> decoded = ImagePixels(LoadImageFromBytes(png).get());
    ASSERT_EQ(decoded.size(), pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      if (pixels[i] >> 24 != 0) {
        ASSERT_EQ(decoded[i], pixels[i]) << name << " at " << i;
      }
    }
  }
}

// PNGs of the test writer: several IDAT chunks, texts, and a pHYs without a unit, whose
// resolution must be what GDI+ gives a picture without one.
TEST(DrawPngReader, WrittenPngsDecodeAsGdiplusDecodesThem) {
  test::PngRecipe recipe;
  recipe.width = 21;
  recipe.height = 13;
  recipe.pixels = test::VariedPixels(21, 13, 9);
  recipe.filters = {0, 1, 2, 3, 4};
  recipe.pieces = 4;
  ExpectReaderMatchesGdiplus(test::MakePng(recipe), "four IDAT chunks");
  recipe.before = {test::PngChunk("pHYs", std::vector<std::uint8_t>{0, 0, 0, 1, 0, 0, 0, 1, 0})};
  ExpectReaderMatchesGdiplus(test::MakePng(recipe), "pHYs without a unit");
  recipe.before = {
      test::PngChunk("pHYs", std::vector<std::uint8_t>{0, 0, 0x17, 0x12, 0, 0, 0x0B, 0x13, 1})};
  ExpectReaderMatchesGdiplus(test::MakePng(recipe), "pHYs of 150 x 72 dpi");
}

// What the reader refuses is GDI+'s, with the result GDI+ gives: a JPEG, a GIF with its frames
// and delays from bytes and from its file, an RGB PNG, and a damaged PNG.
TEST(DrawPngReader, OtherPicturesStillLoadThroughGdiplus) {
  const std::string jpeg = "fixtures\\res\\skin\\bkg.jpg";
  UiImage jpegs[] = {LoadImageFromFile(jpeg), LoadImageFromBytes(FileBytes(jpeg))};
  for (const UiImage& image : jpegs) {
    ASSERT_TRUE(image);
    GUID format{};
    ASSERT_EQ(GdipGetImageRawFormat(image.get(), &format), Gdiplus::Ok);
    EXPECT_TRUE(IsEqualGUID(format, Gdiplus::ImageFormatJPEG));
    ExpectSamePicture(image.get(), GdiplusFromFile(jpeg).get(), jpeg);
  }

  const std::string gif = "fixtures\\animated.gif";
  UiImage gifs[] = {LoadImageFromFile(gif), LoadImageFromBytes(FileBytes(gif))};
  for (const UiImage& image : gifs) {
    ASSERT_TRUE(image);
    EXPECT_EQ(FrameCount(image.get(), kTimeDimension), 3);
    const auto delays = GetPropertyItem(image.get(), kPropertyFrameDelay);
    ASSERT_TRUE(delays);
    EXPECT_EQ(delays->length, 12u);
    ASSERT_TRUE(SelectFrame(image.get(), kTimeDimension, 2));
    EXPECT_EQ(ImagePixel(image.get(), 1, 1), 0xFF00FF00u);
  }

  UiImage rgb = NewBitmap(5, 4, PixelFormat24bppRGB);
  GdipBitmapSetPixel(static_cast<Gdiplus::GpBitmap*>(rgb.get()), 2, 1, 0xFF123456);
  const std::vector<std::uint8_t> rgbPng = EncodePng(rgb.get());
  ASSERT_FALSE(rgbPng.empty());
  if (!DecodeRgbaPng(rgbPng)) {  // an encoder that writes RGB as RGB
    const UiImage loaded = LoadImageFromBytes(rgbPng);
    ASSERT_TRUE(loaded);
    EXPECT_NE(loaded.stream().Stream(), nullptr);
    EXPECT_EQ(ImagePixel(loaded.get(), 2, 1), 0xFF123456u);
  }

  // A PNG whose pixel data was damaged after its CRC was written: as GDI+ decides.
  test::PngRecipe small;
  small.width = small.height = 8;
  small.pixels = test::VariedPixels(8, 8, 3);
  std::vector<std::uint8_t> damaged = test::MakePng(small);
  damaged[8 + 25 + 8 + 4] ^= 0x55;
  ASSERT_FALSE(DecodeRgbaPng(damaged));
  const UiImage ours = LoadImageFromBytes(damaged), gdiplus = LoadImageThroughGdiplus(damaged);
  ASSERT_EQ(static_cast<bool>(ours), static_cast<bool>(gdiplus));
  if (ours) ExpectSamePicture(ours.get(), gdiplus.get(), "damaged");
}

}  // namespace
}  // namespace voru
