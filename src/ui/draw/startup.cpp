#include "ui/draw/startup.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "ui/draw/embedded_pictures.h"
#include "ui/draw/text_style.h"

namespace voru {

bool UiStartup() {
  static const bool started = [] {
    Gdiplus::GdiplusStartupInput input;  // version 1, no debug callback, background thread
    ULONG_PTR token = 0;  // held for the life of the process: GDI+ is never shut down
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return false;
    SetDefaultTextStyle(
        MakeTextStyle("宋体", 16, 0, 0xFF000000, 2.0f, 0xC80088FF, 0x640088FF, kTextGlow));
    return LoadEmbeddedPictures();
  }();
  return started;
}

}  // namespace voru
