// The PNG reader natively, against zlib inflating the same pixel data alone (the floor of any
// decoder of these files), measured in the same run:
//
//   decode / inflate   200 distinct 48 x 48 RGBA icons with varied alpha, all five filter types,
//                      median of several rounds (the reader adds the chunk walk, the CRCs, the
//                      unfiltering and the pixel order to the inflate)
//
// Run by hand: build/native/bin/png_reader_bench
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "png_test_writer.h"
#include "ui/draw/png_reader.h"

namespace {

constexpr int kIcons = 200;
constexpr int kRounds = 15;
constexpr int kSide = 48;

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  std::vector<voru::test::Bytes> icons, streams;
  for (int i = 0; i < kIcons; ++i) {
    voru::test::PngRecipe recipe;
    recipe.width = recipe.height = kSide;
    recipe.pixels = voru::test::VariedPixels(kSide, kSide, static_cast<std::uint32_t>(i));
    recipe.filters = {0, 1, 2, 3, 4};
    icons.push_back(voru::test::MakePng(recipe));
    streams.push_back(
        voru::test::Deflate(voru::test::FilteredRows(kSide, kSide, recipe.pixels, recipe.filters)));
  }
  std::vector<std::uint8_t> raw(kSide * (1 + 4 * kSide));
  std::vector<double> decode, inflate;
  std::size_t pixels = 0;
  for (int round = 0; round < kRounds; ++round) {
    double start = Now();
    for (const auto& icon : icons) {
      const auto png = voru::DecodeRgbaPng(icon);
      if (!png) return 1;
      pixels += png->pixels.size();
    }
    decode.push_back((Now() - start) / kIcons);
    start = Now();
    for (const auto& stream : streams) {
      uLongf size = static_cast<uLongf>(raw.size());
      if (uncompress(raw.data(), &size, stream.data(), static_cast<uLong>(stream.size())) != Z_OK)
        return 1;
      pixels += raw[size / 2];
    }
    inflate.push_back((Now() - start) / kIcons);
  }
  const double d = Median(decode), z = Median(inflate);
  std::printf("%d icons of %d x %d, median of %d rounds (%zu)\n", kIcons, kSide, kSide, kRounds,
              pixels % 7);
  std::printf("  DecodeRgbaPng   %8.4f ms/icon\n", d * 1e3);
  std::printf("  inflate alone   %8.4f ms/icon   decode / inflate = %.2f\n", z * 1e3, d / z);
  return 0;
}
