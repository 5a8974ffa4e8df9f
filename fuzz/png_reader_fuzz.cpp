// Feeds arbitrary bytes to the PNG reader: it never crashes, and a picture it accepts has sides
// within the bounds and exactly width x height pixels.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "ui/draw/png_reader.h"

using voru::fuzzing::FailWith;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto png = voru::DecodeRgbaPng({data, size});
  if (!png) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (png->width < 1 || png->height < 1 || png->width > voru::kPngMaxSide ||
      png->height > voru::kPngMaxSide)
    FailWith("sides " + std::to_string(png->width) + " x " + std::to_string(png->height), input);
  if (png->pixels.size() != static_cast<std::size_t>(png->width) * png->height)
    FailWith("pixel count " + std::to_string(png->pixels.size()), input);
  return 0;
}
