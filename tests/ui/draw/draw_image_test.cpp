// Loading images from files and bytes, frames and property items, and the memory stream.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "draw_test_support.h"
#include "runtime/files.h"
#include "runtime/text.h"

namespace voru {
namespace {

// Exercises pictures and pixel buffers from loading to disposal: images from a path or from bytes,
// their frames and property items, the memory stream behind a decoded image, and the canvas that
// drawing ends up in. The built-in 12 x 12 picture frame serves as a known PNG whose guide pixels
// are easy to probe. Failure is reported by empty images, zero sizes and false results, and the
// tests pass such empty images on to the drawing calls as well. Files written here are deleted by
// the test that made them.
std::vector<std::uint8_t> PictureFrameBytes() {
  const auto bytes = EmbeddedPictureBytes(Picture::kPictureFrame);
  return {bytes.begin(), bytes.end()};
}

void WriteBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // The file was opened with share mode 0, so it must be closed before the loader can open it by
  // name.
  CloseHandle(file);
}

TEST(DrawImage, LoadsFromAGbkPath) {
  const std::string path = "图片_测试.png";  // GBK
  WriteBytes(Widen(path), PictureFrameBytes());
  {
    const UiImage image = LoadImageFromFile(path);
    EXPECT_TRUE(image);
    EXPECT_EQ(ImageSize(image.get()), (UiSize{12, 12}));
    EXPECT_EQ(ImagePixel(image.get(), 5, 0), kNinePatchGuide);
  }
  EXPECT_TRUE(DeleteFileW(Widen(path).c_str()));
}

TEST(DrawImage, MissingOrUndecodablePicturesGiveImageZero) {
  WriteBytes(L"not_a_picture.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
  // Starts with the first four bytes of the PNG signature and then departs from it, so the failure
  // has to come from decoding and not from a missing or empty input.
  const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', 0, 0, 0};
  UiImage images[] = {LoadImageFromFile("no_such_picture.png"),
                      LoadImageFromFile("not_a_picture.png"), LoadImageFromFile(""),
                      LoadImageFromBytes(junk), LoadImageFromBytes({})};
  UiCanvas canvas = test::BlankCanvas(4, 4);
  UiGraphics graphics = GraphicsFromDC(canvas.GetDC());
  for (UiImage& image : images) {
    EXPECT_FALSE(image);
    EXPECT_EQ(ImageWidth(image.get()), 0);
    EXPECT_FALSE(DrawImage(graphics.get(), image.get(), 0, 0, 4, 4));
    EXPECT_FALSE(DrawImageAt(graphics.get(), image.get(), 0, 0));
    EXPECT_FALSE(DrawImageFaded(graphics.get(), image.get(), 0, 0, 4, 4, 100));
    EXPECT_FALSE(DrawNinePatch(canvas.GetDC(), image.get(), 0, 0, 4, 4));
    EXPECT_FALSE(DisposeImage(image));
  }
  DeleteFileW(L"not_a_picture.png");
}

// A picture GDI+ decodes keeps its stream; one of the PNG reader owns its pixels instead. Both
// outlive the caller's bytes.
TEST(DrawImage, AnImageFromBytesKeepsItsStreamOrItsPixels) {
  std::string gifBytes;
  ASSERT_TRUE(ReadWholeFile("fixtures\\animated.gif", &gifBytes));
  const std::vector<std::uint8_t> gif(gifBytes.begin(), gifBytes.end());
  UiImage image, fromGif;
  {
    std::vector<std::uint8_t> bytes = PictureFrameBytes(), other = gif;
    image = LoadImageFromBytes(bytes);
    fromGif = LoadImageFromBytes(other);
    std::fill(bytes.begin(), bytes.end(), 0);  // the caller's buffers are gone
    std::fill(other.begin(), other.end(), 0);
  }
  ASSERT_TRUE(image);
  EXPECT_EQ(image.stream().Stream(), nullptr);
  ASSERT_TRUE(fromGif);
  EXPECT_NE(fromGif.stream().Stream(), nullptr);
  EXPECT_EQ(fromGif.stream().ToBytes(), gif);
  EXPECT_EQ(FrameCount(fromGif.get(), kTimeDimension), 3);
  EXPECT_EQ(ImagePixel(fromGif.get(), 1, 1), 0xFFFF0000u);  // decoded lazily, still readable
  UiImage moved = std::move(image);
  EXPECT_FALSE(image);
  EXPECT_EQ(ImagePixel(moved.get(), 7, 11), kNinePatchGuide);
  UiImage clone = CloneArea(moved.get(), {4, 0, 4, 4});
  EXPECT_EQ(ImagePixel(clone.get(), 1, 0), kNinePatchGuide);
  EXPECT_TRUE(DisposeImage(moved));
  EXPECT_FALSE(moved);
  EXPECT_EQ(moved.stream().Stream(), nullptr);
  EXPECT_EQ(ImageSize(clone.get()), (UiSize{4, 4}));
}

TEST(DrawImage, AnimatedGifReportsFramesAndDelays) {
  // Made by the build with ImageMagick: 3 frames of 4 x 4 (red, blue, green) shown for 10,
  // 25 and 40 hundredths of a second.
  const UiImage gif = LoadImageFromFile("fixtures\\animated.gif");
  ASSERT_TRUE(gif);
  EXPECT_EQ(FrameCount(gif.get(), kTimeDimension), 3);
  EXPECT_EQ(FrameCount(gif.get(), "not a guid"), 0);
  const auto delays = GetPropertyItem(gif.get(), kPropertyFrameDelay);
  ASSERT_TRUE(delays);
  EXPECT_EQ(delays->id, kPropertyFrameDelay);
  // Three delays of four bytes each, one per frame, in hundredths of a second.
  ASSERT_EQ(delays->length, 12u);
  ASSERT_EQ(delays->value.size(), 12u);
  std::uint32_t values[3];
  std::memcpy(values, delays->value.data(), sizeof values);
  EXPECT_EQ(values[0], 10u);
  EXPECT_EQ(values[1], 25u);
  EXPECT_EQ(values[2], 40u);
  EXPECT_FALSE(GetPropertyItem(gif.get(), 0x9999));
  // Frame indexes count from 0: 1 is the blue frame, 2 the green one, and 3 is already past the
  // end.
  ASSERT_TRUE(SelectFrame(gif.get(), kTimeDimension, 1));
  EXPECT_EQ(ImagePixel(gif.get(), 1, 1), 0xFF0000FFu);
  ASSERT_TRUE(SelectFrame(gif.get(), kTimeDimension, 2));
  EXPECT_EQ(ImagePixel(gif.get(), 1, 1), 0xFF00FF00u);
  EXPECT_FALSE(SelectFrame(gif.get(), kTimeDimension, 3));
  const UiImage png = LoadImageFromBytes(PictureFrameBytes());
  EXPECT_EQ(FrameCount(png.get(), kTimeDimension), 1);
}

TEST(DrawImage, RotateFlipAndNewBitmap) {
  UiImage image = test::PictureFromRows({"ab.", "..."});
  // A clockwise quarter turn moves (x, y) to (H - 1 - y, x). With H 2, 'a' goes from (0, 0) to (1,
  // 0) and 'b' from (1, 0) to (1, 1).
  ASSERT_TRUE(RotateFlip(image.get(), Gdiplus::Rotate90FlipNone));
  EXPECT_EQ(ImageSize(image.get()), (UiSize{2, 3}));
  EXPECT_EQ(ImagePixel(image.get(), 1, 0), test::kPalette.at('a'));
  EXPECT_EQ(ImagePixel(image.get(), 1, 1), test::kPalette.at('b'));
  EXPECT_FALSE(NewBitmap(0, 5));
  EXPECT_EQ(ImagePixel(NewBitmap(3, 3).get(), 1, 1), 0u);
}

// All pixels read at once through the locked bits are those read one by one: a PNG with
// alpha, a frame of an indexed GIF, and a bitmap made in memory.
TEST(DrawImage, AllPixelsAtOnceAreThePixelsOneByOne) {
  const UiImage png = LoadImageFromBytes(PictureFrameBytes());
  UiImage gif = LoadImageFromFile("fixtures\\animated.gif");
  ASSERT_TRUE(gif && SelectFrame(gif.get(), kTimeDimension, 1));
  const UiImage rows = test::PictureFromRows({"ab.", ".ba"});
  for (Gdiplus::GpImage* image : {png.get(), gif.get(), rows.get()}) {
    ASSERT_TRUE(image);
    const int w = ImageWidth(image), h = ImageHeight(image);
    const std::vector<Argb> pixels = ImagePixels(image);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(w * h));
    int differing = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) differing += pixels[y * w + x] != ImagePixel(image, x, y);
    EXPECT_EQ(differing, 0) << w << " x " << h;
  }
  EXPECT_TRUE(ImagePixels(nullptr).empty());
}

TEST(DrawMemoryStream, BytesInAndOut) {
  const std::vector<std::uint8_t> bytes{1, 2, 3, 4, 5};
  MemoryStream stream;
  ASSERT_NE(stream.OpenFromBytes(bytes), nullptr);
  // Only a lower bound, as the size of a global memory block may be rounded up. ToBytes must still
  // return exactly the bytes put in.
  EXPECT_GE(stream.Size(), bytes.size());
  EXPECT_EQ(stream.ToBytes(), bytes);
  ASSERT_NE(stream.OpenFromBytes(bytes, 8), nullptr);  // a longer length is zero-filled
  EXPECT_EQ(stream.ToBytes(), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 0, 0, 0}));
  stream.Close();
  EXPECT_EQ(stream.Stream(), nullptr);
  EXPECT_EQ(stream.Size(), 0u);
  EXPECT_TRUE(stream.ToBytes().empty());
  stream.Close();  // harmless when empty

  // An encoder-style stream that grows as it is written.
  IStream* grow = stream.OpenEmpty();
  ASSERT_NE(grow, nullptr);
  std::vector<std::uint8_t> big(100000, 7);
  ULONG written = 0;
  ASSERT_EQ(grow->Write(big.data(), static_cast<ULONG>(big.size()), &written), S_OK);
  EXPECT_EQ(stream.ToBytes(), big);

  // Attach takes a stream made elsewhere over its own block.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 3);
  std::memcpy(GlobalLock(block), "xyz", 3);
  GlobalUnlock(block);
  IStream* raw = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, &raw), S_OK);
  MemoryStream attached;
  EXPECT_TRUE(attached.Attach(raw));
  // The stream is still read through the wrapper after this release, so Attach has to hold a
  // reference of its own.
  raw->Release();
  EXPECT_EQ(attached.Memory(), block);
  EXPECT_EQ(attached.ToBytes(), (std::vector<std::uint8_t>{'x', 'y', 'z'}));
  EXPECT_FALSE(attached.Attach(nullptr));
}

TEST(DrawCanvas, CreateFreeAndPixelLayout) {
  UiCanvas canvas;
  EXPECT_EQ(canvas.GetPixel(0, 0), 0u);
  EXPECT_FALSE(canvas.Create(0, 5));
  ASSERT_TRUE(canvas.Create(7, 5));
  // A canvas that already has a bitmap refuses a new one and keeps its size. After Free, Create
  // works again, as checked further down.
  EXPECT_FALSE(canvas.Create(3, 3));  // a second Create without Free
  EXPECT_EQ(canvas.Size(), (UiSize{7, 5}));
  ASSERT_NE(canvas.GetBitmap(), nullptr);
  DIBSECTION dib{};
  ASSERT_EQ(GetObjectW(canvas.GetBitmap(), sizeof dib, &dib), static_cast<int>(sizeof dib));
  EXPECT_EQ(dib.dsBmih.biBitCount, 32);
  EXPECT_GT(dib.dsBmih.biHeight, 0);  // bottom-up
  EXPECT_EQ(GetCurrentObject(canvas.GetDC(), OBJ_BITMAP), canvas.GetBitmap());

  canvas.SetPixel(RGB(1, 2, 3), 2, 1);
  EXPECT_EQ(canvas.GetPixel(2, 1), RGB(1, 2, 3));
  // GDI may batch drawing calls, so the pending SetPixel has to be carried out before the bits are
  // read directly.
  GdiFlush();
  const auto* bytes = static_cast<const std::uint8_t*>(canvas.GetBits());
  // Rows are stored from the bottom up, so y 1 of 5 is row 3 in memory and the offset is (3 * 7 +
  // 2) * 4 = 92.
  const std::size_t offset = ((5 - 1 - 1) * 7 + 2) * 4;  // ((H - 1 - y) * W + x) * 4
  EXPECT_EQ(bytes[offset], 3);                           // blue
  EXPECT_EQ(bytes[offset + 1], 2);
  EXPECT_EQ(bytes[offset + 2], 1);

  canvas.Clear(0x80FF0000);  // red at half alpha, stored premultiplied
  // Red 255 scaled by alpha 128 / 255 gives 128, which is why both the alpha and the red byte read
  // 0x80.
  EXPECT_EQ(canvas.PixelAt(6, 4), 0x80800000u);
  canvas.Free();
  EXPECT_EQ(canvas.GetDC(), nullptr);
  EXPECT_EQ(canvas.Size(), (UiSize{}));
  canvas.Free();
  EXPECT_TRUE(canvas.Create(3, 3));

  auto snapshot = NewMemoryBitmap(4, 4);
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->PixelAt(3, 3), 0u);
  FreeMemoryBitmap(*snapshot);
  EXPECT_EQ(snapshot->GetDC(), nullptr);
  EXPECT_FALSE(NewMemoryBitmap(-1, 4));
}

TEST(DrawImage, FadedDrawingScalesAlpha) {
  const UiImage image = test::PictureFromRows({"aa", "aa"});
  UiCanvas canvas = test::BlankCanvas(4, 2);
  {
    CanvasGraphics graphics(canvas);
    ASSERT_TRUE(DrawImageFaded(graphics.get(), image.get(), 0, 0, 2, 2, 255));
    ASSERT_TRUE(DrawImageFaded(graphics.get(), image.get(), 2, 0, 2, 2, 51));
  }
  EXPECT_EQ(canvas.PixelAt(0, 0), 0xFFFF0000u);
  // Pixel (3, 1) lies in the second copy, where opaque red faded by 51 should have alpha 51. The
  // tolerance leaves room for rounding in the blend.
  EXPECT_NEAR(AlphaOf(canvas.PixelAt(3, 1)), 51, 2);
}

}  // namespace
}  // namespace voru
