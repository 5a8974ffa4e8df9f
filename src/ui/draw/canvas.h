// UiCanvas: the off-screen 32-bit picture every control and window draws into.
//
// A DIB section (BI_RGB, 32 bpp, one plane, positive height, so rows are stored bottom-up)
// selected into a memory DC made compatible with the screen. The pixel (x, y) lies at byte
// offset ((H - 1 - y) * W + x) * 4 of GetBits(), as premultiplied BGRA, which is what
// AlphaBlend with per-pixel alpha and UpdateLayeredWindow take. A canvas belongs to its
// control or window; Free (or destruction) gives everything back. Move-only, UI thread.
//
// A canvas may be made for a display scale: its DIB then holds width * scale by height * scale
// pixels while every drawing call (GDI through the DC's world transform, GDI+ through
// CanvasGraphics) still takes the canvas's own units, so a control draws the same way at every
// scale and the result is as sharp as the display. Width, Height and Size are in those units;
// PixelWidth, PixelHeight and PixelSize give the DIB, and PixelAt reads the DIB's own pixels.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "ui/draw/colour.h"
#include "ui/draw/gdiplus_handles.h"
#include "ui/draw/geometry.h"

namespace voru {

class UiCanvas {
 public:
  UiCanvas() = default;
  UiCanvas(UiCanvas&& other) noexcept;
  UiCanvas& operator=(UiCanvas&& other) noexcept;
  ~UiCanvas() { Free(); }

  // Only when the canvas holds nothing yet: makes the DC and the DIB (all pixels zero) and
  // selects it. False when one exists already or the DIB cannot be made (sizes below 1 too).
  bool Create(int width, int height);
  // The same at a display scale (1 is Create's canvas); the DIB's size is rounded up.
  bool Create(int width, int height, float scale);
  // A canvas of exactly `pixels` at `scale`, its own size the pixels divided by the scale
  // (rounded); for a window's back buffer, which must match the window's pixels.
  bool CreateForPixels(UiSize pixels, float scale);
  int Width() const { return size_.width; }
  int Height() const { return size_.height; }
  UiSize Size() const { return size_; }
  float Scale() const { return scale_; }
  int PixelWidth() const { return pixels_.width; }
  int PixelHeight() const { return pixels_.height; }
  UiSize PixelSize() const { return pixels_; }
  // Reselects the old bitmap, deletes the DIB and the DC, clears every field.
  void Free();
  HDC GetDC() const { return dc_; }
  HBITMAP GetBitmap() const { return bitmap_; }
  // Fills the whole canvas with one colour (premultiplied into the pixels).
  void Clear(Argb argb);
  // Makes the pixels of a rectangle fully transparent (all bytes zero).
  void ClearRect(const UiRect& rect);
  // Sets the pixels of a rectangle (its part on the canvas) to one colour, alpha included, in
  // memory. Only for a canvas made at scale 1; false otherwise, and nothing changes then.
  bool Fill(const UiRect& rect, Argb argb);
  // GDI GetPixel/SetPixel on the DC (COLORREF, alpha not involved); 0 without a DC.
  COLORREF GetPixel(int x, int y) const;
  COLORREF SetPixel(COLORREF colour, int x, int y);
  void* GetBits() const { return bits_; }
  // The stored premultiplied pixel at DIB pixel (x, y) as 0xAARRGGBB; 0 outside or without
  // pixels (at scale 1 the canvas's own coordinates).
  Argb PixelAt(int x, int y) const;

 private:
  bool CreateDib(UiSize size, UiSize pixels, float scale);
  // Sets the DIB's pixels in `rect` (DIB pixels, cut to the DIB) to one colour.
  void FillPixels(const UiRect& rect, Argb argb);

  HDC dc_ = nullptr;
  UiSize size_;
  UiSize pixels_;
  float scale_ = 1.0f;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  void* bits_ = nullptr;
};

// Premultiplied `from` over `to`, as AlphaBlend with per-pixel alpha at full strength: the
// width x height pixels at (fromX, fromY) of `from` onto (x, y) of `to`, in memory, which costs a
// part of AlphaBlend's time. Only for two canvases made at scale 1 and a rectangle inside both;
// false otherwise, and nothing is drawn then.
bool BlendCanvasOver(UiCanvas& to, int x, int y, const UiCanvas& from, int fromX, int fromY,
                     int width, int height);

// GDI+ graphics that draw straight into a canvas's pixels with their alpha (a 32 bpp PARGB
// bitmap over the DIB bits). Text, paths and images drawn through it keep per-pixel alpha,
// ready for AlphaBlend and layered windows. A scaled canvas's graphics start with its scale as
// their world transform. Lives no longer than the canvas; move-only.
class CanvasGraphics {
 public:
  CanvasGraphics() = default;
  explicit CanvasGraphics(UiCanvas& canvas);
  CanvasGraphics(CanvasGraphics&&) noexcept = default;
  CanvasGraphics& operator=(CanvasGraphics&&) noexcept = default;
  ~CanvasGraphics();

  Gdiplus::GpGraphics* get() const { return graphics_.get(); }
  explicit operator bool() const { return static_cast<bool>(graphics_); }

 private:
  struct BitmapTraits {
    using Value = Gdiplus::GpBitmap*;
    static Value Empty() { return nullptr; }
    static void Free(Value v) { Gdiplus::DllExports::GdipDisposeImage(v); }
  };
  UniqueResource<BitmapTraits> bitmap_;  // destroyed after the graphics
  UiGraphics graphics_;
};

// UpdateLayeredWindow of the whole canvas (all its pixels, whatever its scale) at screen
// position (x, y), with per-pixel alpha and the constant alpha.
bool PresentCanvas(HWND window, int x, int y, const UiCanvas& canvas, int alpha = 255);

// AlphaBlend of the whole canvas (all its pixels, whatever its scale) at pixel (x, y) of a
// destination in pixels, one to one.
bool BlendCanvas(HDC destination, int x, int y, const UiCanvas& canvas, int constantAlpha = 255,
                 bool useSourceAlpha = true);

// A memory bitmap of the same layout as UiCanvas (the snapshots of cross-fades, file icons);
// none when it cannot be made. FreeMemoryBitmap gives it back early (destruction does too).
std::optional<UiCanvas> NewMemoryBitmap(int width, int height, float scale = 1.0f);
void FreeMemoryBitmap(UiCanvas& bitmap);

}  // namespace voru
