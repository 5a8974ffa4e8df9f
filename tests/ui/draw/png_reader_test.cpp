// The PNG reader natively: the five filter types on rows of known pixels, the sizes and chunk
// layouts it takes, and the inputs it refuses (each refusal sends the bytes to GDI+).
#include <gtest/gtest.h>

#include <zlib.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "png_test_writer.h"
#include "ui/draw/png_reader.h"

namespace voru {
namespace {

using test::Bytes;
using test::MakePng;
using test::PngChunk;
using test::PngRecipe;
using namespace std::string_view_literals;

// Joins the parts in order into a new buffer; an empty part adds nothing.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Bytes Signature() {
  return Bytes(std::begin(test::kPngSignature), std::end(test::kPngSignature));
}
// Width and height go in unchecked, so a test can write 0 or a side past the reader's bounds. The
// defaults describe 8 bits per channel, RGBA (colour type 6), not interlaced.
Bytes Header(std::uint32_t w, std::uint32_t h, std::uint8_t depth = 8, std::uint8_t colour = 6,
             std::uint8_t interlace = 0) {
  return PngChunk("IHDR", test::PngHeaderData(w, h, depth, colour, interlace));
}
// Wraps the bytes as they are, without deflating them: callers pass a zlib stream, a piece of one
// or a damaged one. The CRC is computed over whatever comes in, so damage made before this call
// still gives a chunk with a matching CRC.
Bytes Idat(const Bytes& data) {
  return PngChunk("IDAT", data);
}
Bytes End() {
  return PngChunk("IEND", {});
}
Bytes Be32(std::uint32_t value) {
  Bytes out;
  test::AppendBigEndian(out, value);
  return out;
}
// Two densities and the unit byte make 9 bytes of data. Unit 1 means per metre; unit 0 gives only
// the ratio of x to y.
Bytes Phys(std::uint32_t x, std::uint32_t y, std::uint8_t unit) {
  Bytes data = Concat({Be32(x), Be32(y)});
  data.push_back(unit);
  return PngChunk("pHYs", data);
}
Bytes Gamma(std::uint32_t value) {
  return PngChunk("gAMA", Be32(value));
}
// The view carries its length, so NUL separators inside a text chunk survive. Callers need sv
// literals for this: a plain literal would end at its first NUL.
Bytes Text(std::string_view type, std::string_view text) {
  return PngChunk(type, Bytes(text.begin(), text.end()));
}

PngRecipe Varied(int width, int height, std::vector<int> filters = {0, 1, 2, 3, 4}) {
  PngRecipe recipe;
  recipe.width = width;
  recipe.height = height;
  // The seed comes from the size, so a picture is the same in every run: 9 x 7 gives 9 * 31 + 7 =
  // 286.
  recipe.pixels =
      test::VariedPixels(width, height, static_cast<std::uint32_t>(width * 31 + height));
  recipe.filters = std::move(filters);
  return recipe;
}

// Each filter type alone on every row, and all five in turn, give back the pixels.
TEST(PngReader, EveryFilterTypeGivesBackThePixels) {
  // The single-type patterns also put types 2, 3 and 4 on row 0, where no row above exists and the
  // missing bytes count as 0. The two mixed patterns run in opposite orders, so a type follows
  // different neighbours; with 7 rows each starts over at row 5.
  const std::vector<std::vector<int>> patterns = {
      {0}, {1}, {2}, {3}, {4}, {0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}};
  for (const auto& filters : patterns) {
    const PngRecipe recipe = Varied(9, 7, filters);
    const auto png = DecodeRgbaPng(MakePng(recipe));
    // Fatal on purpose: the lines below dereference the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(png) << "filters starting " << filters[0];
    EXPECT_EQ(png->width, 9);
    EXPECT_EQ(png->height, 7);
    EXPECT_EQ(png->pixels, recipe.pixels) << "filters starting " << filters[0];
    EXPECT_FALSE(png->resolution);
  }
}

// Scanlines written by hand: a Paeth row whose predictor picks the left byte, the upper byte
// and the upper-left byte in turn, as the standard's tie rules decide.
TEST(PngReader, PaethPicksLeftUpperAndCornerAsTheStandardSays) {
  // In the second pixel of row 1, R has left 100, upper 10 and corner 60. The estimate is 100 + 10
  // - 60 = 50, at distances 50, 40 and 10, so the corner wins and 1 + 60 = 61 (0x3D). B has 0 for
  // all three, a tie that goes to the left. A wraps: 4 + 255 = 259 becomes 3.
  const Bytes rows = {0, 60, 100, 0, 200, 10, 100, 0, 255,  // row 0, no filter
                      4, 40, 166, 0, 50,  1,  2,   3, 4};   // row 1, Paeth
  const auto png =
      DecodeRgbaPng(Concat({Signature(), Header(2, 2), Idat(test::Deflate(rows)), End()}));
  ASSERT_TRUE(png);
  // R picks the corner (60), G the left (10), B the left (0), A the upper byte (255).
  EXPECT_EQ(png->pixels,
            (std::vector<std::uint32_t>{0xC83C6400, 0xFF0A6400, 0xFA640A00, 0x033D0C03}));
}

// Sizes at the bounds, split pixel data and every ancillary chunk the reader passes over.
TEST(PngReader, TakesTheSizesAndChunksOurWritersMake) {
  struct Case {
    const char* name;
    PngRecipe recipe;
    std::optional<std::uint32_t> ppm;  // the pHYs resolution expected
  };
  std::vector<Case> cases;
  cases.push_back({"1 x 1", Varied(1, 1), {}});
  cases.push_back({"wide", Varied(kPngMaxSide, 2), {}});
  cases.push_back({"tall", Varied(1, kPngMaxSide), {}});
  PngRecipe pieces = Varied(48, 48);
  pieces.pieces = 7;
  cases.push_back({"seven IDAT chunks", pieces, {}});
  PngRecipe gdiplus = Varied(48, 48);
  gdiplus.before = {Phys(3780, 3780, 1)};
  cases.push_back({"pHYs in metres", gdiplus, 3780});
  PngRecipe windows = Varied(16, 16);
  windows.before = {PngChunk("sRGB", Bytes{0}), Gamma(45455), Phys(2835, 2835, 1)};
  cases.push_back({"sRGB, gAMA, pHYs", windows, 2835});
  PngRecipe unitless = Varied(4, 4);
  // Different x and y with unit 0: such a density must not be reported as a resolution, so the
  // case expects none. The gammas 45454, 45455 and 45456 in these cases are the accepted values;
  // the refusal test holds the neighbours 45453 and 45457.
  unitless.before = {Phys(1, 2, 0), Gamma(45454)};
  cases.push_back({"pHYs without a unit", unitless, {}});
  PngRecipe texts = Varied(5, 3);
  texts.before = {Text("tEXt", "Software\0voru"sv), Gamma(45456), PngChunk("bKGD", Bytes(6, 0)),
                  PngChunk("tIME", Bytes{7, 0xE3, 1, 2, 3, 4, 5})};
  // The zTXt body after its two NULs is a lone "x", which is no zlib stream, so success here also
  // means that compressed text is not unpacked and checked.
  texts.after = {Text("zTXt", "Comment\0\0x"sv), Text("iTXt", "Title\0\0\0\0\0x"sv),
                 PngChunk("tIME", Bytes{7, 0xE3, 1, 2, 3, 4, 5})};
  cases.push_back({"texts and time around the pixels", texts, {}});
  for (const Case& c : cases) {
    const auto png = DecodeRgbaPng(MakePng(c.recipe));
    ASSERT_TRUE(png) << c.name;
    EXPECT_EQ(png->width, c.recipe.width) << c.name;
    EXPECT_EQ(png->height, c.recipe.height) << c.name;
    EXPECT_EQ(png->pixels, c.recipe.pixels) << c.name;
    // Comparing presence first, fatally, keeps the dereferences below from reaching an empty
    // resolution.
    ASSERT_EQ(png->resolution.has_value(), c.ppm.has_value()) << c.name;
    if (c.ppm) {
      EXPECT_EQ(png->resolution->x, *c.ppm) << c.name;
      EXPECT_EQ(png->resolution->y, *c.ppm) << c.name;
    }
  }
}

TEST(PngReader, TakesTheLargestPictureItAllows) {
  PngRecipe recipe;
  recipe.width = kPngMaxSide;
  // The pixel bound has to be a whole multiple of the side bound here; with a remainder, the
  // pixels assigned below would outnumber width x height and the final comparison would fail.
  recipe.height = static_cast<int>(kPngMaxPixels / kPngMaxSide);
  // A single colour deflates extremely well, so this picture also shows that a very high ratio of
  // pixels to file bytes is still accepted when the data really holds them.
  recipe.pixels.assign(kPngMaxPixels, 0x80402010u);
  const auto png = DecodeRgbaPng(MakePng(recipe));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->pixels, recipe.pixels);
}

// The rows of a 3 x 2 picture, filtered, for streams of the wrong length.
Bytes SmallRows() {
  // Both rows use type 1, which makes 2 * (1 + 3 * 4) = 26 bytes.
  return test::FilteredRows(3, 2, test::VariedPixels(3, 2, 5), std::vector{1});
}

// Deflating after the rows were changed gives a correct zlib check and CRC, so only the length or
// content of the rows can be the reason for a refusal.
Bytes WithRows(const Bytes& rows) {
  return Concat({Signature(), Header(3, 2), Idat(test::Deflate(rows)), End()});
}

TEST(PngReader, RefusesWhatItDoesNotDecodeExactly) {
  const Bytes rows = SmallRows();
  const Bytes data = test::Deflate(rows);
  const Bytes good = Concat({Signature(), Header(3, 2), Idat(data), End()});
  // The control for the whole table: if this file were refused, the refusals below would prove
  // nothing.
  ASSERT_TRUE(DecodeRgbaPng(good));

  // Each copy below gets one change. The offsets into the whole file count 8 bytes of signature
  // and 25 of IHDR (length 4, type 4, data 13, CRC 4), so IDAT's length starts at 33 and its data
  // at 41.
  Bytes shortRows = rows, longRows = rows, badFilter = rows;
  shortRows.pop_back();
  longRows.push_back(0);
  // Row 0 takes its filter byte and 12 pixel bytes, so row 1 starts at offset 13.
  badFilter[1 + 12] = 5;  // the second row's filter type
  Bytes trailing = data;
  trailing.push_back(0);
  // A zlib stream ends with its Adler-32 check, so this spoils the check and leaves the compressed
  // data intact.
  Bytes badAdler = data;
  badAdler.back() ^= 1;
  Bytes badCrc = good;
  badCrc[8 + 8 + 13] ^= 1;  // IHDR's CRC
  Bytes badIdatByte = good;
  // Skips the 8 bytes of IDAT's length and type and the 2 bytes of zlib header, to hit the first
  // byte of deflate data.
  badIdatByte[8 + 25 + 8 + 2] ^= 0x40;  // inside the pixel data, CRC unchanged
  Bytes overlong = good;
  overlong[8 + 25 + 3] += 1;  // IDAT's length one beyond its data
  Bytes beyondFile = good;
  // The second-highest length byte, which adds 0x100000, about a million bytes.
  beyondFile[8 + 25 + 1] = 0x10;  // IDAT's length beyond the end of the file
  Bytes tooLong = good;
  tooLong[8 + 25] = 0x80;  // a length beyond 2^31 - 1
  const Bytes head = Concat({Signature(), Header(3, 2)});
  const Bytes pixels = Idat(data);
  // The halves are well-formed chunks that would join into the full stream if adjacent; in the
  // table a text chunk separates them.
  const Bytes half1 = Idat(Bytes(data.begin(), data.begin() + 4));
  const Bytes half2 = Idat(Bytes(data.begin() + 4, data.end()));

  // Chunks built with PngChunk have matching CRCs, so those cases must be refused for what they
  // contain. The cases that need a wrong CRC or length use the copies edited above.
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"nothing", {}},
      {"the signature alone", Signature()},
      {"another signature",
       Concat({Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, 0}, Header(3, 2), pixels, End()})},
      {"IHDR not first", Concat({Signature(), Phys(1, 1, 1), Header(3, 2), pixels, End()})},
      {"IHDR too long",
       Concat({Signature(), PngChunk("IHDR", Concat({test::PngHeaderData(3, 2), Bytes{0}})), pixels,
               End()})},
      {"two IHDR", Concat({head, Header(3, 2), pixels, End()})},
      {"16 bits", Concat({Signature(), Header(3, 2, 16), pixels, End()})},
      {"RGB", Concat({Signature(), Header(3, 2, 8, 2), pixels, End()})},
      {"grey with alpha", Concat({Signature(), Header(3, 2, 8, 4), pixels, End()})},
      {"palette",
       Concat({Signature(), Header(3, 2, 8, 3), PngChunk("PLTE", Bytes(3, 0)), pixels, End()})},
      {"interlaced", Concat({Signature(), Header(3, 2, 8, 6, 1), pixels, End()})},
      {"another compression",
       [&] {
         // Byte 10 of IHDR follows width, height, depth and colour type, and holds the compression
         // method. The edit comes before PngChunk so that the CRC matches; the next case does the
         // same with byte 11, the filter method.
         Bytes h = test::PngHeaderData(3, 2);
         h[10] = 1;
         return Concat({Signature(), PngChunk("IHDR", h), pixels, End()});
       }()},
      {"another filter method",
       [&] {
         Bytes h = test::PngHeaderData(3, 2);
         h[11] = 1;
         return Concat({Signature(), PngChunk("IHDR", h), pixels, End()});
       }()},
      {"width 0", Concat({Signature(), Header(0, 2), pixels, End()})},
      {"height 0", Concat({Signature(), Header(3, 0), pixels, End()})},
      {"width beyond the bound", Concat({Signature(), Header(kPngMaxSide + 1, 1), pixels, End()})},
      {"height beyond the bound", Concat({Signature(), Header(1, kPngMaxSide + 1), pixels, End()})},
      {"pixels beyond the bound",
       Concat({Signature(), Header(kPngMaxSide, kPngMaxPixels / kPngMaxSide + 1), pixels, End()})},
      {"more pixels than the data can hold",
       Concat({Signature(), Header(2048, 2048), pixels, End()})},
      {"a palette chunk", Concat({head, PngChunk("PLTE", Bytes(3, 0)), pixels, End()})},
      {"transparency", Concat({head, PngChunk("tRNS", Bytes(6, 0)), pixels, End()})},
      {"a colour profile", Concat({head, PngChunk("iCCP", Bytes(8, 0)), pixels, End()})},
      {"chromaticities", Concat({head, PngChunk("cHRM", Bytes(32, 0)), pixels, End()})},
      {"another gamma", Concat({head, Gamma(100000), pixels, End()})},
      {"a gamma just below sRGB's", Concat({head, Gamma(45453), pixels, End()})},
      {"a gamma just above sRGB's", Concat({head, Gamma(45457), pixels, End()})},
      {"an unknown critical chunk", Concat({head, PngChunk("ABCD", Bytes(2, 0)), pixels, End()})},
      {"an unknown ancillary chunk", Concat({head, PngChunk("vpAg", Bytes(9, 0)), pixels, End()})},
      {"pHYs after the pixels", Concat({head, pixels, Phys(1, 1, 1), End()})},
      {"pHYs twice", Concat({head, Phys(1, 1, 1), Phys(1, 1, 1), pixels, End()})},
      {"pHYs in another unit", Concat({head, Phys(1, 1, 2), pixels, End()})},
      {"pHYs too short", Concat({head, PngChunk("pHYs", Bytes(8, 0)), pixels, End()})},
      {"gAMA after the pixels", Concat({head, pixels, Gamma(45455), End()})},
      {"IDAT chunks apart", Concat({head, half1, Text("tEXt", "a\0b"sv), half2, End()})},
      {"no IDAT", Concat({head, End()})},
      {"no IEND", Concat({head, pixels})},
      {"IEND with data", Concat({head, pixels, PngChunk("IEND", Bytes{0})})},
      {"bytes after IEND", Concat({good, Bytes{0}})},
      {"a chunk after IEND", Concat({good, Text("tEXt", "a\0b"sv)})},
      {"a CRC mismatch", badCrc},
      {"damaged pixel data", badIdatByte},
      {"a chunk one byte longer than its data", overlong},
      {"a chunk longer than the file", beyondFile},
      {"a chunk length beyond 2^31", tooLong},
      {"inflates one byte short", WithRows(shortRows)},
      {"inflates one byte long", WithRows(longRows)},
      {"nothing to inflate", Concat({head, Idat({}), End()})},
      {"bytes after the zlib stream", Concat({head, Idat(trailing), End()})},
      {"a zlib check mismatch", Concat({head, Idat(badAdler), End()})},
      {"raw deflate without zlib's header",
       Concat({head, Idat(Bytes(data.begin() + 2, data.end() - 4)), End()})},
      {"an unknown filter type", WithRows(badFilter)},
  };
  for (const auto& c : cases) EXPECT_FALSE(DecodeRgbaPng(c.bytes)) << c.name;
}

// Every prefix of a valid file is refused: cut inside the signature, a length, a type, the data
// of each chunk and each CRC.
TEST(PngReader, RefusesTheFileCutAnywhere) {
  PngRecipe recipe = Varied(6, 5);
  recipe.pieces = 3;
  recipe.before = {Phys(3780, 3780, 1)};
  const Bytes good = MakePng(recipe);
  ASSERT_TRUE(DecodeRgbaPng(good));
  // Stops one byte short of the full file, which is the valid one. The longest cuts lose only part
  // of IEND's CRC, so complete pixels alone are not enough. The loop decodes once per byte of the
  // file, which is why the picture should stay small.
  for (std::size_t length = 0; length < good.size(); ++length)
    EXPECT_FALSE(DecodeRgbaPng(std::span(good).first(length))) << "cut at " << length;
}

}  // namespace
}  // namespace voru
