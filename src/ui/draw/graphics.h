// GDI+ graphics, their settings and clipping, paths, brushes, pens and fills.
//
// Each function is one GDI+ call with the caller's values; status Ok becomes true. Objects
// come back in their owners (gdiplus_handles.h), empty on failure. UI thread only.
#pragma once

#include <windows.h>

#include "ui/draw/colour.h"
#include "ui/draw/gdiplus_handles.h"
#include "ui/draw/geometry.h"

namespace voru {

UiGraphics GraphicsFromDC(HDC dc);
UiGraphics GraphicsFromWindow(HWND window, bool useIcm = false);
UiGraphics GraphicsFromImage(Gdiplus::GpImage* image);
// Deletes the graphics and clears the handle.
void DeleteGraphics(UiGraphics& graphics);

// The graphics' scale: pixels per unit of its world transform (1 for a plain one). A canvas
// made for a display scale hands out graphics with that scale (canvas.h).
float GraphicsScale(Gdiplus::GpGraphics* graphics);

bool SetTextRenderingHint(Gdiplus::GpGraphics* graphics, Gdiplus::TextRenderingHint hint);
bool SetSmoothingMode(Gdiplus::GpGraphics* graphics, Gdiplus::SmoothingMode mode);
bool SetCompositingQuality(Gdiplus::GpGraphics* graphics, Gdiplus::CompositingQuality quality);
bool SetInterpolationMode(Gdiplus::GpGraphics* graphics, Gdiplus::InterpolationMode mode);
bool SetPixelOffsetMode(Gdiplus::GpGraphics* graphics, Gdiplus::PixelOffsetMode mode);
bool GraphicsClear(Gdiplus::GpGraphics* graphics, Argb argb);

bool SetClipRect(Gdiplus::GpGraphics* graphics, UiRectF rect,
                 Gdiplus::CombineMode mode = Gdiplus::CombineModeReplace);
bool SetClipPath(Gdiplus::GpGraphics* graphics, Gdiplus::GpPath* path,
                 Gdiplus::CombineMode mode = Gdiplus::CombineModeReplace);
bool SetClipHrgn(Gdiplus::GpGraphics* graphics, HRGN region,
                 Gdiplus::CombineMode mode = Gdiplus::CombineModeReplace);
bool ResetClip(Gdiplus::GpGraphics* graphics);

UiPath NewPath(Gdiplus::FillMode fillMode = Gdiplus::FillModeAlternate);
// Four arcs of diameter trunc(radius * 2) at the corners, then the figure is closed.
bool AddRoundRect(Gdiplus::GpPath* path, float x, float y, float width, float height, float radius);
bool AddPathRectangle(Gdiplus::GpPath* path, UiRectF rect);
void DeletePath(UiPath& path);

UiBrush SolidBrush(Argb argb);
// Gradient across the rectangle from colour1 to colour2; wrap mode tile.
UiBrush LinearGradientBrush(UiRectF rect, Argb colour1, Argb colour2,
                            Gdiplus::LinearGradientMode mode);
void DeleteBrush(UiBrush& brush);
UiPen Pen(Argb argb, float width, Gdiplus::Unit unit = Gdiplus::UnitPixel);
void DeletePen(UiPen& pen);

bool FillRectangle(Gdiplus::GpGraphics* graphics, Gdiplus::GpBrush* brush, UiRectF rect);
bool FillPath(Gdiplus::GpGraphics* graphics, Gdiplus::GpBrush* brush, Gdiplus::GpPath* path);
bool DrawPath(Gdiplus::GpGraphics* graphics, Gdiplus::GpPen* pen, Gdiplus::GpPath* path);
bool DrawLine(Gdiplus::GpGraphics* graphics, Gdiplus::GpPen* pen, float x1, float y1, float x2,
              float y2);

}  // namespace voru
