/*
 * Cuts a picture into frames at its marker columns and draws one frame by handing its rectangle to
 * DrawNinePatch.
 */
#include "ui/draw/strip.h"

#include "ui/draw/image.h"
#include "ui/draw/nine_patch.h"

namespace voru {

StripTable SplitStrip(Gdiplus::GpImage* image) {
  const int width = ImageWidth(image);
  const int height = ImageHeight(image);
  if (width <= 0 || height <= 0) return {};
  StripTable strip{0};
  for (int x = 1; x < width; ++x) {
    if (ImagePixel(image, x, 0) == kStripMarker &&
        ImagePixel(image, x, height - 1) == kStripMarker) {
      strip.push_back(x + 1);
    }
  }
  // The end counts as a marker just past the last column, so one formula fits every frame: width
  // 10 with a marker at 4 gives {0, 5, 11} and frame widths 5 - 0 - 1 = 4 and 11 - 5 - 1 = 5.
  strip.push_back(width + 1);
  return strip;
}

int StripFrameCount(const StripTable& strip) {
  return strip.size() < 2 ? 0 : static_cast<int>(strip.size()) - 1;
}

int StripFrameWidth(const StripTable& strip, int frame) {
  if (frame < 1 || frame > StripFrameCount(strip)) return 0;
  return strip[frame] - strip[frame - 1] - 1;
}

bool DrawStripFrame(HDC destination, Gdiplus::GpImage* image, const StripTable& strip, int frame,
                    int x, int y, std::optional<int> width, std::optional<int> height,
                    int constantAlpha, bool useSourceAlpha) {
  if (!image || frame < 1 || frame > StripFrameCount(strip)) return false;
  const int imageWidth = ImageWidth(image);
  const int imageHeight = ImageHeight(image);
  const int u = strip[frame - 1];
  const int v = strip[frame];
  // The table comes from the caller and may belong to another image, so its boundaries are checked
  // against this one.
  if (imageWidth < u || v <= 0 || v > imageWidth + 1) return false;
  const int frameWidth = v - u - 1;
  // Two adjacent markers enclose an empty frame.
  if (frameWidth <= 0) return false;
  return DrawNinePatch(destination, image, x, y, width.value_or(frameWidth),
                       height.value_or(imageHeight), UiRect{u, 0, frameWidth, imageHeight},
                       constantAlpha, useSourceAlpha);
}

}  // namespace voru
