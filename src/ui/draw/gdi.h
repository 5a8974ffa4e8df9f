// GDI copies between device contexts and presenting a canvas on a layered window.
//
// Thin calls with the toolkit's fixed parameters; each returns whether GDI succeeded.
// UI thread only.
#pragma once

#include <windows.h>

namespace voru {

bool Blit(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
          int sourceY, DWORD rasterOp = SRCCOPY);

// AlphaBlend with {AC_SRC_OVER, 0, constantAlpha, useSourceAlpha ? AC_SRC_ALPHA : 0}.
bool Blend(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
           int sourceY, int sourceWidth, int sourceHeight, int constantAlpha = 255,
           bool useSourceAlpha = false);

// UpdateLayeredWindow at screen position (x, y) with per-pixel alpha (ULW_ALPHA).
bool PresentLayered(HWND window, int x, int y, int width, int height, HDC source, int sourceX = 0,
                    int sourceY = 0, int alpha = 255);

}  // namespace voru
