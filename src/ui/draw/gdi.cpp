/*
 * Copies, blends and presents pixels through single Win32 calls, turning each BOOL into a bool.
 * Nothing is kept between calls, and the device contexts stay the caller's.
 */
#include "ui/draw/gdi.h"

#include <algorithm>

namespace voru {

bool Blit(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
          int sourceY, DWORD rasterOp) {
  return BitBlt(destination, x, y, width, height, source, sourceX, sourceY, rasterOp) != FALSE;
}

bool Blend(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
           int sourceY, int sourceWidth, int sourceHeight, int constantAlpha, bool useSourceAlpha) {
  // Clamped before the narrowing to BYTE: 300 becomes 255, where a bare cast would wrap it to 44.
  // AC_SRC_ALPHA expects a 32-bit source with premultiplied colours.
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(std::clamp(constantAlpha, 0, 255)),
                            static_cast<BYTE>(useSourceAlpha ? AC_SRC_ALPHA : 0)};
  return AlphaBlend(destination, x, y, width, height, source, sourceX, sourceY, sourceWidth,
                    sourceHeight, blend) != FALSE;
}

bool PresentLayered(HWND window, int x, int y, int width, int height, HDC source, int sourceX,
                    int sourceY, int alpha) {
  POINT position{x, y};
  SIZE size{width, height};
  POINT sourcePosition{sourceX, sourceY};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(std::clamp(alpha, 0, 255)), AC_SRC_ALPHA};
  // The null DC selects the default palette, and the colour key 0 is ignored under ULW_ALPHA. The
  // window needs WS_EX_LAYERED.
  return UpdateLayeredWindow(window, nullptr, &position, &size, source, &sourcePosition, 0, &blend,
                             ULW_ALPHA) != FALSE;
}

}  // namespace voru
