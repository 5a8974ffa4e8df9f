/*
 * Builds picture headers byte by byte in memory and checks which ones CheckPictureLimits accepts
 * and what size it reports, then tries the length limit on bytes in memory and on a real file read
 * through ReadPictureFile. Small append helpers write numbers in the byte order a format needs,
 * and the builder for each format uses them to make just enough of a file for its size to be
 * found. Cut shortens a built header to imitate a damaged file. The table of headers needs no
 * disk; the length test writes a temporary file and removes it.
 */
#include "shell/picture_limits.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/files.h"
#include "runtime/text.h"

namespace voru {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Append(Bytes& b, std::string_view text) {
  b.insert(b.end(), text.begin(), text.end());
}
// Each push keeps only eight bits, so v must fit in 16 bits or its upper part is silently lost.
void Be16(Bytes& b, std::uint32_t v) {
  b.push_back(v >> 8), b.push_back(v & 0xFF);
}
void Be32(Bytes& b, std::uint32_t v) {
  Be16(b, v >> 16), Be16(b, v & 0xFFFF);
}
void Le16(Bytes& b, std::uint32_t v) {
  b.push_back(v & 0xFF), b.push_back(v >> 8);
}
void Le32(Bytes& b, std::uint32_t v) {
  Le16(b, v & 0xFFFF), Le16(b, v >> 16);
}

// Gives 33 bytes with the width at offset 16 and the height at 20, so cutting to 20 bytes keeps
// the width and loses the height.
Bytes Png(std::uint32_t width, std::uint32_t height) {
  Bytes b;
  Append(b, std::string_view("\x89PNG\r\n\x1a\n", 8));
  Be32(b, 13);
  Append(b, "IHDR");
  Be32(b, width), Be32(b, height);
  Append(b, std::string_view("\x08\x06\0\0\0", 5));
  Be32(b, 0);  // the checksum is not looked at
  return b;
}

// A JPEG whose frame header follows a quantisation and a Huffman table (the Huffman table's
// bytes read as a frame header would claim 65,535 x 65,535); `frame` is the marker code.
Bytes Jpeg(std::uint32_t width, std::uint32_t height, std::uint8_t frame = 0xC2) {
  Bytes b = {0xFF, 0xD8, 0xFF, 0xE0};
  Be16(b, 16);
  Append(b, std::string_view("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
  b.insert(b.end(), {0xFF, 0xFF, 0xC4});  // a fill byte before the marker
  Be16(b, 7);
  b.insert(b.end(), {0x08, 0xFF, 0xFF, 0xFF, 0xFF});
  b.insert(b.end(), {0xFF, frame});
  // The length counts its own two bytes: 2 + 1 + 2 + 2 + 4 = 11.
  Be16(b, 11);
  b.push_back(8);
  // A JPEG frame header puts height before width, unlike the other formats built here.
  Be16(b, height), Be16(b, width);
  b.insert(b.end(), {1, 1, 0x11, 0});
  return b;
}

// A GIF of a logical size with frames of their own sizes.
Bytes Gif(std::uint32_t width, std::uint32_t height,
          std::vector<std::pair<std::uint32_t, std::uint32_t>> frames) {
  Bytes b;
  Append(b, "GIF89a");
  Le16(b, width), Le16(b, height);
  // These bytes complete the 13-byte start of the file; the GIF cut to 13 ends here and must still
  // report its size.
  b.insert(b.end(), {0x80, 0, 0});  // a global colour table of two entries
  b.insert(b.end(), {0, 0, 0, 255, 255, 255});
  for (const auto& [w, h] : frames) {
    b.insert(b.end(), {0x21, 0xF9, 4, 0, 10, 0, 0, 0});  // graphic control extension
    b.push_back(0x2C);
    Le16(b, 0), Le16(b, 0), Le16(b, w), Le16(b, h);
    b.push_back(0);
    b.insert(b.end(), {2, 2, 0x4C, 0x01, 0});  // LZW code size, one sub-block, end
  }
  b.push_back(0x3B);
  return b;
}

Bytes Bmp(std::int32_t width, std::int32_t height) {
  Bytes b;
  Append(b, "BM");
  Le32(b, 0), Le32(b, 0), Le32(b, 54), Le32(b, 40);
  // A negative height marks rows stored top-down and is written as two's complement: -5000 becomes
  // 0xFFFFEC78, yet 5000 is the height expected back.
  Le32(b, static_cast<std::uint32_t>(width)), Le32(b, static_cast<std::uint32_t>(height));
  Le16(b, 1), Le16(b, 24);
  b.resize(54);
  return b;
}

// An icon file whose one picture is the given bytes, listed as `size` x `size`.
Bytes Ico(std::uint8_t size, const Bytes& picture) {
  Bytes b;
  Le16(b, 0), Le16(b, 1), Le16(b, 1);
  b.insert(b.end(), {size, size, 0, 0});
  // The picture starts at 22, after the 6-byte header and one 16-byte entry.
  Le16(b, 1), Le16(b, 32), Le32(b, static_cast<std::uint32_t>(picture.size())), Le32(b, 22);
  b.insert(b.end(), picture.begin(), picture.end());
  return b;
}

// The size must not exceed the current length, since resize would then pad with zeros instead of
// cutting.
Bytes Cut(Bytes b, std::size_t size) {
  b.resize(size);
  return b;
}

// The limit is inclusive at 50,000,000 pixels: 10000 x 5000 passes and 10000 x 5001 does not. GIF
// frames add up, so one of 7000 x 4000 (28 million) passes while two (56 million) are refused.
TEST(PictureLimits, HeadersDecideBeforeDecoding) {
  struct Case {
    const char* name;
    Bytes bytes;
    bool allowed;
    std::uint32_t width = 0, height = 0;  // when allowed
  } cases[] = {
      {"PNG at the limit", Png(10000, 5000), true, 10000, 5000},
      {"PNG over the limit", Png(10000, 5001), false},
      {"PNG 100,000 x 1", Png(100000, 1), true, 100000, 1},
      {"PNG 30,000 x 30,000", Png(30000, 30000), false},
      {"PNG without width", Png(0, 10), false},
      {"PNG header cut short", Cut(Png(10, 10), 20), false},
      {"JPEG at the limit", Jpeg(10000, 5000), true, 10000, 5000},
      {"JPEG baseline", Jpeg(640, 480, 0xC0), true, 640, 480},
      {"JPEG over the limit", Jpeg(10000, 5001), false},
      {"JPEG with its height given later", Jpeg(100, 0), false},
      {"JPEG cut inside its tables", Cut(Jpeg(10, 10), 30), false},
      {"JPEG with its data before any frame", Bytes{0xFF, 0xD8, 0xFF, 0xDA, 0, 2}, false},
      {"GIF at the limit", Gif(65535, 762, {{65535, 762}}), true, 65535, 762},
      {"GIF over the limit", Gif(65535, 763, {{1, 1}}), false},
      {"GIF frame larger than the picture", Gif(100, 100, {{7000, 4000}}), true, 100, 100},
      {"GIF frames over the limit together", Gif(100, 100, {{7000, 4000}, {7000, 4000}}), false},
      {"GIF cut after its screen", Cut(Gif(10, 10, {{10, 10}}), 13), true, 10, 10},
      {"BMP top-down at the limit", Bmp(10000, -5000), true, 10000, 5000},
      {"BMP top-down over the limit", Bmp(10000, -5001), false},
      {"BMP of negative width", Bmp(-5, 5), false},
      {"BMP header cut short", Cut(Bmp(5, 5), 20), false},
      {"ICO", Ico(48, Bytes(40, 0)), true, 48, 48},
      {"ICO holding a PNG of 30,000 x 30,000", Ico(0, Png(30000, 30000)), false},
      {"TIFF", Bytes{'I', 'I', 42, 0, 8, 0, 0, 0}, false},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, false},
      {"nothing", Bytes{}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckPictureLimits(c.bytes).has_value(), c.allowed);
    // A refused header yields an empty optional, which has no size to compare.
    if (!c.allowed) continue;
    const auto size = CheckPictureLimits(c.bytes);
    EXPECT_EQ(size->width, c.width);
    EXPECT_EQ(size->height, c.height);
  }
}

TEST(PictureLimits, AtMost32MiBOfAFileAreTaken) {
  Bytes bytes = Png(16, 16);
  // The 16 x 16 header stays valid under the zero padding, so only the length can cause the
  // refusal one byte later.
  bytes.resize(kPictureFileLimit);
  EXPECT_TRUE(CheckPictureLimits(bytes));
  bytes.push_back(0);
  EXPECT_FALSE(CheckPictureLimits(bytes));

  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::string path = Narrow(temp) + "岚舟图片上限_" + std::to_string(GetCurrentProcessId());
  // Back to exactly the limit, where the file must be read whole and unchanged.
  bytes.pop_back();
  ASSERT_TRUE(WriteWholeFile(path, std::string(bytes.begin(), bytes.end())));
  EXPECT_EQ(ReadPictureFile(path), bytes);
  bytes.push_back(0);
  ASSERT_TRUE(WriteWholeFile(path, std::string(bytes.begin(), bytes.end())));
  EXPECT_TRUE(ReadPictureFile(path).empty());
  DeleteFileAt(path);
  // A missing file gives the same empty result as one that is too long.
  EXPECT_TRUE(ReadPictureFile(path).empty());
}

}  // namespace
}  // namespace voru
