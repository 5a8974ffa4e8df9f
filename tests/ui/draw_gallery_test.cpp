// The gallery: every built-in picture drawn as a nine-patch at its own size and stretched,
// and a text in each effect, presented on a real layered window. The screen under the window
// is saved as draw_gallery.png in the test's working folder (the build's bin folder) for
// people to look at.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>

#include "ui/base/draw.h"

namespace voru {
namespace {

// Paints one canvas, hands it to a topmost layered window, then copies the screen into a second
// canvas, which is saved and compared with the first at one pixel. DrawGallery works from back to
// front: body, frame, title, pictures, then the row of texts, with Flow choosing the places of the
// pictures. The order in the test matters: the canvas is finished before it is presented, and
// messages are pumped before the screen is read. It needs a desktop on which the window can really
// be seen.
constexpr int kWidth = 1240;
constexpr int kHeight = 900;
constexpr int kMargin = 24;

// Places items left to right, wrapping into rows.
class Flow {
 public:
  explicit Flow(int top) : y_(top) {}
  UiRect Place(int width, int height) {
    // The right limit is 1240 - 24 = 1216: an item ending exactly there stays, one pixel more
    // wraps. An item wider than a whole row is still placed and runs past the limit.
    if (x_ + width > kWidth - kMargin) NewRow();
    const UiRect r{x_, y_, width, height};
    x_ += width + 8;
    // The tallest item sets the row's height, so the next row clears all of them.
    rowHeight_ = std::max(rowHeight_, height);
    return r;
  }
  void NewRow() {
    x_ = kMargin;
    y_ += rowHeight_ + 12;
    rowHeight_ = 0;
  }
  int Bottom() const { return y_ + rowHeight_; }

 private:
  int x_ = kMargin;
  int y_;
  int rowHeight_ = 0;
};

void DrawGallery(UiCanvas& canvas) {
  {
    // The window's body, as a host draws its background before the frame (whose inside is
    // transparent).
    CanvasGraphics graphics(canvas);
    UiPath body = NewPath();
    AddRoundRect(body.get(), 6, 5, kWidth - 12, kHeight - 11, 5);
    // The fill is opaque because the test later expects a body pixel with alpha 255 to reach the
    // screen unchanged.
    UiBrush fill = SolidBrush(0xFFF7FAFF);
    FillPath(graphics.get(), fill.get(), body.get());
  }
  DrawNinePatch(canvas.GetDC(), EmbeddedPicture(Picture::kWindowFrame), 0, 0, kWidth, kHeight);
  TextStyle label = DefaultTextStyle();
  label.size = 12;
  label.effect = kTextPlain;
  label.textColour = 0xFF5A6B80;
  {
    CanvasGraphics graphics(canvas);
    TextStyle title = DefaultTextStyle();
    title.size = 20;
    DrawText(graphics.get(), "岚舟桌面 - 工具包图片", {kMargin, 14, 600, 30}, title);
  }
  // Starts below the title, whose box ends at 14 + 30 = 44.
  Flow flow(52);
  for (int number = 1; number <= kPictureCount; ++number) {
    const auto picture = static_cast<Picture>(number);
    // Owns a picture decoded in the fallback below. It is declared outside the if because image
    // points into it until the last frame is drawn.
    UiImage tooltip;
    Gdiplus::GpImage* image = EmbeddedPicture(picture);
    if (!image) {
      tooltip = LoadImageFromBytes(EmbeddedPictureBytes(picture));
      image = tooltip.get();
    }
    const StripTable strip = SplitStrip(image);
    const int height = ImageHeight(image);
    const UiRect tag = flow.Place(22, 16);
    {
      CanvasGraphics graphics(canvas);
      DrawText(graphics.get(), std::to_string(number), {float(tag.x), float(tag.y), 22, 16}, label);
    }
    for (int frame = 1; frame <= StripFrameCount(strip); ++frame) {
      const int width = StripFrameWidth(strip, frame);
      const UiRect natural = flow.Place(width, height);
      DrawStripFrame(canvas.GetDC(), image, strip, frame, natural.x, natural.y, std::nullopt,
                     std::nullopt, 255, true);
      // The extra width grows with the frame but stops at 52: a 10-pixel frame becomes 32 wide, a
      // 100-pixel one 152.
      const UiRect large = flow.Place(width + std::min(width, 40) + 12, height + 18);
      DrawStripFrame(canvas.GetDC(), image, strip, frame, large.x, large.y, large.width,
                     large.height, 255, true);
    }
  }
  // Closes the last picture row, so Bottom() is now the top of an empty row; the texts start 12 +
  // 8 = 20 pixels below the tallest item of that row.
  flow.NewRow();
  CanvasGraphics graphics(canvas);
  const int top = flow.Bottom() + 8;
  const char* names[] = {"普通文字 Plain text", "描边文字 Outline", "发光文字 Glow"};
  const int effects[] = {kTextPlain, kTextOutline, kTextGlow};
  for (int i = 0; i < 3; ++i) {
    TextStyle style = DefaultTextStyle();
    style.size = 22;
    style.effect = effects[i];
    DrawText(graphics.get(), names[i], {float(kMargin + i * 300), float(top), 290, 34}, style);
  }
}

LRESULT CALLBACK GalleryProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

// Keeps the window answering messages while waiting. The time is checked once per round, so the
// wait can run over by a sleep or a slow handler.
void PumpFor(DWORD milliseconds) {
  const DWORD end = GetTickCount() + milliseconds;
  MSG msg;
  while (GetTickCount() < end) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(20);
  }
}

bool SavePng(UiCanvas& canvas, const wchar_t* path) {
  using namespace Gdiplus::DllExports;
  // GDI may still hold batched drawing; it must reach the bitmap before its memory is read
  // directly.
  GdiFlush();
  const int stride = canvas.Width() * 4;
  // The rows are stored bottom-up, so the top row is last in memory, and the negative stride below
  // walks back from it. For 1260 x 920 the stride is 5040 and the top row starts at byte 919 *
  // 5040 = 4631760.
  auto* top = static_cast<BYTE*>(canvas.GetBits()) + (canvas.Height() - 1) * stride;
  Gdiplus::GpBitmap* bitmap = nullptr;
  // GDI+ uses this memory in place, so the canvas must outlive the bitmap. The RGB format ignores
  // the fourth byte, so whatever alpha the screen copy left has no effect.
  if (GdipCreateBitmapFromScan0(canvas.Width(), canvas.Height(), -stride, PixelFormat32bppRGB, top,
                                &bitmap) != Gdiplus::Ok) {
    return false;
  }
  UiImage owner(bitmap);
  CLSID png;
  CLSIDFromString(L"{557CF406-1A04-11D3-9A73-0000F81EF32E}", &png);
  return GdipSaveImageToFile(bitmap, path, &png, nullptr) == Gdiplus::Ok;
}

TEST(DrawGallery, EveryPictureAndTextEffectOnALayeredWindow) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = GalleryProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"VoruDrawGallery";
  RegisterClassExW(&wc);
  // Topmost keeps ordinary windows from covering the gallery when the screen is copied.
  HWND window = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST, wc.lpszClassName, L"gallery",
                                WS_POPUP | WS_VISIBLE, 10, 10, kWidth, kHeight, nullptr, nullptr,
                                wc.hInstance, nullptr);
  ASSERT_NE(window, nullptr);

  UiCanvas canvas;
  ASSERT_TRUE(canvas.Create(kWidth, kHeight));
  DrawGallery(canvas);
  ASSERT_TRUE(PresentLayered(window, 10, 10, kWidth, kHeight, canvas.GetDC()));
  // Gives the desktop time to show the window before the copy is taken.
  PumpFor(500);

  // What the screen shows now, around the window.
  UiCanvas shot;
  // The window sits at (10, 10), so 20 more pixels each way leave a 10-pixel border of desktop
  // around it.
  ASSERT_TRUE(shot.Create(kWidth + 20, kHeight + 20));
  {
    HDC screen = GetDC(nullptr);
    ASSERT_TRUE(Blit(shot.GetDC(), 0, 0, shot.Width(), shot.Height(), screen, 0, 0));
    ReleaseDC(nullptr, screen);
  }
  EXPECT_TRUE(SavePng(shot, L"draw_gallery.png"));
  // An opaque pixel of the window's body appears on the screen as drawn.
  const Argb body = canvas.PixelAt(kWidth / 2, kHeight - 12);
  // A translucent pixel would mix with the desktop behind it and could not be compared.
  ASSERT_EQ(AlphaOf(body), 255);
  // The copy starts at the screen's origin, so the canvas pixel (620, 888) is found at (630, 898).
  // Alpha is masked out because a screen copy carries none that is meaningful.
  EXPECT_EQ(shot.PixelAt(10 + kWidth / 2, 10 + kHeight - 12) & 0xFFFFFF, body & 0xFFFFFF);
  DestroyWindow(window);
}

}  // namespace
}  // namespace voru
