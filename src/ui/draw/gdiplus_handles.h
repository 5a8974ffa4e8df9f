// GDI+ for the drawing layer: the platform headers and move-only owners of GDI+ objects.
//
// The drawing layer calls the GDI+ flat API (Gdiplus::DllExports). Every GDI+ object an
// operation makes is held by one of these owners and released when it goes out of scope;
// objects handed to a caller (graphics, brushes, pens, paths, fonts) come back in the same
// owners. UI thread only, like everything GDI+ touches here.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "runtime/handles.h"

namespace voru {

namespace gdiplus_detail {
template <typename T, Gdiplus::GpStatus(WINGDIPAPI* Delete)(T*)>
struct Traits {
  using Value = T*;
  static Value Empty() { return nullptr; }
  static void Free(Value v) { Delete(v); }
};
}  // namespace gdiplus_detail

using UiGraphics = UniqueResource<
    gdiplus_detail::Traits<Gdiplus::GpGraphics, Gdiplus::DllExports::GdipDeleteGraphics>>;
using UiBrush =
    UniqueResource<gdiplus_detail::Traits<Gdiplus::GpBrush, Gdiplus::DllExports::GdipDeleteBrush>>;
using UiPen =
    UniqueResource<gdiplus_detail::Traits<Gdiplus::GpPen, Gdiplus::DllExports::GdipDeletePen>>;
using UiPath =
    UniqueResource<gdiplus_detail::Traits<Gdiplus::GpPath, Gdiplus::DllExports::GdipDeletePath>>;
using UiFont =
    UniqueResource<gdiplus_detail::Traits<Gdiplus::GpFont, Gdiplus::DllExports::GdipDeleteFont>>;
using UiFontFamily = UniqueResource<
    gdiplus_detail::Traits<Gdiplus::GpFontFamily, Gdiplus::DllExports::GdipDeleteFontFamily>>;
using UiStringFormat = UniqueResource<
    gdiplus_detail::Traits<Gdiplus::GpStringFormat, Gdiplus::DllExports::GdipDeleteStringFormat>>;
using UiImageAttributes =
    UniqueResource<gdiplus_detail::Traits<Gdiplus::GpImageAttributes,
                                          Gdiplus::DllExports::GdipDisposeImageAttributes>>;

}  // namespace voru
