/*
 * Wraps GDI+ flat calls so that a status other than Ok reaches the caller as false or an empty
 * owner. The functions that make an object pass their constructor call to Own, which decides
 * whether there is anything to own. The setters, clipping and drawing calls work on a bare pointer
 * that the caller keeps, so they never release it. Settings and clips stay on the graphics until
 * they are changed or it is deleted.
 */
#include "ui/draw/graphics.h"

namespace voru {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {
// Runs a GDI+ constructor call and owns what it made; empty when it failed.
template <typename Owner, typename T, typename Make>
Owner Own(Make make) {
  // T is the type the GDI+ call makes, which may be derived from the one the owner holds:
  // SolidBrush makes a GpSolidFill and returns it as a GpBrush. The pointer is looked at only
  // after Ok, so a failed call leaves nothing to release.
  T* object = nullptr;
  return make(&object) == Ok ? Owner(object) : Owner();
}
}  // namespace

// The graphics borrow the DC, so delete them before the DC is released or deleted.
UiGraphics GraphicsFromDC(HDC dc) {
  if (!dc) return {};
  return Own<UiGraphics, GpGraphics>([&](GpGraphics** g) { return GdipCreateFromHDC(dc, g); });
}

UiGraphics GraphicsFromWindow(HWND window, bool useIcm) {
  return Own<UiGraphics, GpGraphics>([&](GpGraphics** g) {
    return useIcm ? GdipCreateFromHWNDICM(window, g) : GdipCreateFromHWND(window, g);
  });
}

// Draws into the image's own pixels, so the image must outlive the graphics. GDI+ refuses images
// with an indexed pixel format, and the owner is then empty.
UiGraphics GraphicsFromImage(GpImage* image) {
  if (!image) return {};
  return Own<UiGraphics, GpGraphics>(
      [&](GpGraphics** g) { return GdipGetImageGraphicsContext(image, g); });
}

void DeleteGraphics(UiGraphics& graphics) {
  graphics.reset();
}

float GraphicsScale(GpGraphics* graphics) {
  if (!graphics) return 1.0f;
  GpMatrix* matrix = nullptr;
  if (GdipCreateMatrix(&matrix) != Ok) return 1.0f;
  // Starts as the identity, so a failed read of the transform also ends as scale 1.
  REAL m[6] = {1, 0, 0, 1, 0, 0};
  if (GdipGetWorldTransform(graphics, matrix) == Ok) GdipGetMatrixElements(matrix, m);
  GdipDeleteMatrix(matrix);
  return m[0] > 0 ? m[0] : 1.0f;
}

bool SetTextRenderingHint(GpGraphics* graphics, TextRenderingHint hint) {
  return GdipSetTextRenderingHint(graphics, hint) == Ok;
}
bool SetSmoothingMode(GpGraphics* graphics, SmoothingMode mode) {
  return GdipSetSmoothingMode(graphics, mode) == Ok;
}
bool SetCompositingQuality(GpGraphics* graphics, CompositingQuality quality) {
  return GdipSetCompositingQuality(graphics, quality) == Ok;
}
bool SetInterpolationMode(GpGraphics* graphics, InterpolationMode mode) {
  return GdipSetInterpolationMode(graphics, mode) == Ok;
}
bool SetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode mode) {
  return GdipSetPixelOffsetMode(graphics, mode) == Ok;
}
bool GraphicsClear(GpGraphics* graphics, Argb argb) {
  return GdipGraphicsClear(graphics, argb) == Ok;
}

bool SetClipRect(GpGraphics* graphics, UiRectF rect, CombineMode mode) {
  return GdipSetClipRect(graphics, rect.x, rect.y, rect.width, rect.height, mode) == Ok;
}
bool SetClipPath(GpGraphics* graphics, GpPath* path, CombineMode mode) {
  return GdipSetClipPath(graphics, path, mode) == Ok;
}
bool SetClipHrgn(GpGraphics* graphics, HRGN region, CombineMode mode) {
  return GdipSetClipHrgn(graphics, region, mode) == Ok;
}
bool ResetClip(GpGraphics* graphics) {
  return GdipResetClip(graphics) == Ok;
}

UiPath NewPath(FillMode fillMode) {
  return Own<UiPath, GpPath>([&](GpPath** p) { return GdipCreatePath(fillMode, p); });
}

bool AddRoundRect(GpPath* path, float x, float y, float width, float height, float radius) {
  if (!path) return false;
  // The cast drops the fraction: radius 4.3 doubles to 8.6 and gives corners of diameter 8. A
  // radius below 0.5 leaves a diameter of 0.
  const float d = static_cast<float>(static_cast<int>(radius * 2));
  // Angles run clockwise from the positive x axis, so the arcs go round from the left edge over
  // the top. GDI+ joins each arc to the one before with a straight line, which makes the sides;
  // changing the order would make those lines cross the shape.
  bool ok = GdipAddPathArc(path, x, y, d, d, 180, 90) == Ok;
  // The call stands before "&& ok" so that it runs even when an earlier arc failed.
  ok = GdipAddPathArc(path, x + width - d, y, d, d, 270, 90) == Ok && ok;
  ok = GdipAddPathArc(path, x + width - d, y + height - d, d, d, 0, 90) == Ok && ok;
  ok = GdipAddPathArc(path, x, y + height - d, d, d, 90, 90) == Ok && ok;
  return GdipClosePathFigure(path) == Ok && ok;
}

bool AddPathRectangle(GpPath* path, UiRectF rect) {
  return GdipAddPathRectangle(path, rect.x, rect.y, rect.width, rect.height) == Ok;
}

void DeletePath(UiPath& path) {
  path.reset();
}

UiBrush SolidBrush(Argb argb) {
  return Own<UiBrush, GpSolidFill>([&](GpSolidFill** b) { return GdipCreateSolidFill(argb, b); });
}

// The gradient is anchored to this rectangle and not to the shape filled later; beyond its edges
// the colours repeat. A rectangle without width or height gives an empty brush.
UiBrush LinearGradientBrush(UiRectF rect, Argb colour1, Argb colour2, LinearGradientMode mode) {
  const GpRectF r(rect.x, rect.y, rect.width, rect.height);
  return Own<UiBrush, GpLineGradient>([&](GpLineGradient** b) {
    return GdipCreateLineBrushFromRect(&r, colour1, colour2, mode, WrapModeTile, b);
  });
}

void DeleteBrush(UiBrush& brush) {
  brush.reset();
}

UiPen Pen(Argb argb, float width, Unit unit) {
  return Own<UiPen, GpPen>([&](GpPen** p) { return GdipCreatePen1(argb, width, unit, p); });
}

void DeletePen(UiPen& pen) {
  pen.reset();
}

bool FillRectangle(GpGraphics* graphics, GpBrush* brush, UiRectF rect) {
  return GdipFillRectangle(graphics, brush, rect.x, rect.y, rect.width, rect.height) == Ok;
}
bool FillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path) {
  return GdipFillPath(graphics, brush, path) == Ok;
}
bool DrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path) {
  return GdipDrawPath(graphics, pen, path) == Ok;
}
bool DrawLine(GpGraphics* graphics, GpPen* pen, float x1, float y1, float x2, float y2) {
  return GdipDrawLine(graphics, pen, x1, y1, x2, y2) == Ok;
}

}  // namespace voru
