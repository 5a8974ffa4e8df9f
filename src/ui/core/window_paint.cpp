// UiWindow: background rendering, Rebuild, Compose, presenting, alpha and background fades.
#include <dwmapi.h>

#include <algorithm>
#include <cmath>

#include "ui/core/window.h"
#include "ui/draw/gdi.h"
#include "ui/draw/graphics.h"
#include "ui/draw/image.h"
#include "ui/draw/image_draw.h"
#include "ui/draw/nine_patch.h"
#include "ui/draw/window_frame.h"

namespace voru {

namespace {

// A GDI region that selects itself as the clip of a DC for the life of the scope.
class ScopedClip {
 public:
  // Takes over the region: the destructor removes the clip and deletes the region, so a copy would
  // delete it twice. A null region means no clipping at all.
  ScopedClip(HDC dc, HRGN region) : dc_(dc), region_(region) {
    if (region_) SelectClipRgn(dc_, region_);
  }
  ScopedClip(const ScopedClip&) = delete;
  ScopedClip& operator=(const ScopedClip&) = delete;
  ~ScopedClip() {
    if (!region_) return;
    SelectClipRgn(dc_, nullptr);
    DeleteObject(region_);
  }

 private:
  HDC dc_;
  HRGN region_;
};

// The average colour of a picture, from a small high-quality reduction of it.
std::optional<COLORREF> AverageColour(Gdiplus::GpImage* image) {
  constexpr int kSide = 16;
  UiCanvas small;
  if (!image || !small.Create(kSide, kSide)) return std::nullopt;
  {
    CanvasGraphics graphics(small);
    SetInterpolationMode(graphics.get(), Gdiplus::InterpolationModeHighQualityBilinear);
    DrawImage(graphics.get(), image, 0, 0, kSide, kSide);
  }
  std::uint64_t r = 0, g = 0, b = 0, a = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const Argb p = small.PixelAt(x, y);  // premultiplied
      a += p >> 24;
      r += (p >> 16) & 0xFF;
      g += (p >> 8) & 0xFF;
      b += p & 0xFF;
    }
  }
  // A fully transparent picture has no average, and the division below would be by zero; callers
  // fall back on backColour_.
  if (a == 0) return std::nullopt;
  // Undoes the premultiplication by dividing by the alpha sum: if each pixel is red at half alpha,
  // with a and r both 128, the result is 128 * 255 / 128 = 255, full red.
  auto channel = [a](std::uint64_t sum) {
    return static_cast<COLORREF>(std::min<std::uint64_t>(255, sum * 255 / a));
  };
  return RGB(channel(r), channel(g), channel(b));
}

}  // namespace

UiSize UiWindow::PixelWindowSize() const {
  RECT r{};
  if (!hwnd_ || !GetWindowRect(hwnd_, &r)) return {};
  return {r.right - r.left, r.bottom - r.top};
}

UiSize UiWindow::WindowSize() const {
  const UiSize pixels = PixelWindowSize();
  return {ToUnits(pixels.width), ToUnits(pixels.height)};
}

HRGN UiWindow::RoundRegion(int left, int top, int right, int bottom, int width, int height) const {
  return CreateRoundRectRgn(ToPixels(left), ToPixels(top), ToPixels(right), ToPixels(bottom),
                            ToPixels(width), ToPixels(height));
}

void UiWindow::RenderBackground(UiCanvas& out, Gdiplus::GpImage* image, Argb colour,
                                UiSize target) {
  out.Free();
  if (!image) {
    if (out.Create(1, 1)) out.Clear(colour);
    return;
  }
  const UiSize picture = ImageSize(image);
  if ((frameMode_ == 0 && backMode_ == 1) || frameMode_ == 1) {
    const UiSize capped{std::min(picture.width, ToUnits(GetSystemMetrics(SM_CXSCREEN))),
                        std::min(picture.height, ToUnits(GetSystemMetrics(SM_CYSCREEN)))};
    if (!out.Create(capped.width, capped.height, scale_)) return;
    CanvasGraphics graphics(out);
    DrawImage(graphics.get(), image, 0, 0, static_cast<float>(capped.width),
              static_cast<float>(capped.height));
    return;
  }
  if (!out.Create(target.width, target.height, scale_)) return;
  if (frameMode_ == 2) {
    DrawNinePatch(out.GetDC(), image, 0, 0, target.width, target.height);
    return;
  }
  out.Clear(MakeArgb(themeColour_));
  CanvasGraphics graphics(out);
  if (!DrawImagePixels(out, image, 0, 0, {0, 0, target.width, target.height}))
    DrawImage(graphics.get(), image, 0, 0, static_cast<float>(picture.width),
              static_cast<float>(picture.height));
  if (picture.width >= target.width && picture.height >= target.height) return;
  for (const EdgeGradient& edge : EdgeGradients(picture)) {
    const UiRectF rect{static_cast<float>(edge.rect.x), static_cast<float>(edge.rect.y),
                       static_cast<float>(edge.rect.width), static_cast<float>(edge.rect.height)};
    UiBrush brush = LinearGradientBrush(rect, MakeArgb(themeColour_, edge.fromAlpha),
                                        MakeArgb(themeColour_, edge.toAlpha),
                                        static_cast<Gdiplus::LinearGradientMode>(edge.direction));
    FillRectangle(graphics.get(), brush.get(), rect);
  }
}

void UiWindow::Rebuild(HDC paintDc) {
  const UiSize size = WindowSize();
  // A minimised window shows nothing of its own; its restore rebuilds at the real size.
  if (IsEmpty({0, 0, size.width, size.height}) || IsIconic(hwnd_)) return;
  if (!backCanvas_.GetDC() && !composeCanvas_.GetDC()) {
    themeColour_ = AverageColour(backImage_).value_or(ArgbToColorref(backColour_).colorref);
    RenderBackground(backCanvas_, backImage_, backColour_, size);
    backCanvasMode_ = BackgroundModeOf(backImage_);
  }
  if (!composeCanvas_.GetDC()) {
    if (frameMode_ == 0 && alpha_ == -1) SetRoundRegion();
    if (!composeCanvas_.CreateForPixels(PixelWindowSize(), scale_)) return;
    RedrawBase(false);
  }
  // A hidden layered window is given its pixels on the way to the screen: it shows nothing
  // before them, and whatever is drawn until then goes with the same present.
  if (alpha_ >= 0 && !IsWindowVisible(hwnd_))
    SchedulePresent();
  else
    Present(paintDc, {0, 0, size.width, size.height});
  // The background stays cached while a fade or a resize still needs it.
  if (!keepBackCanvas_ && !nextBackCanvas_.GetDC()) backCanvas_.Free();
}

void UiWindow::RedrawBase(bool fadeTick) {
  const UiSize size = composeCanvas_.Size();
  const int full = alpha_ < 0 ? 255 : alpha_;
  // A painted window's pixels reach the screen as they are, which has no alpha: where no
  // background covers them (a bare or frame-only window) they show the background colour,
  // never transparent black.
  if (alpha_ < 0) composeCanvas_.Clear(0xFF000000u | backColour_);
  if (fadeTick) {
    if (alpha_ >= 0) composeCanvas_.Clear(0);
    DrawBackground(composeCanvas_, nextBackCanvas_, nextBackCanvasMode_, full);
    DrawBackground(composeCanvas_, backCanvas_, backCanvasMode_, full - fadeLevel_);
  } else if (nextBackCanvas_.GetDC()) {
    DrawBackground(composeCanvas_, backCanvas_, backCanvasMode_, full - fadeLevel_);
    DrawBackground(composeCanvas_, nextBackCanvas_, nextBackCanvasMode_, fadeLevel_);
  } else {
    DrawBackground(composeCanvas_, backCanvas_, backCanvasMode_, full);
  }
  if (frameMode_ == 0 || frameMode_ == 2)
    DrawNinePatch(composeCanvas_.GetDC(), frameSkin_, 1, 1, size.width - 2, size.height - 2);
  baseCanvas_.Free();
  if (baseCanvas_.CreateForPixels(composeCanvas_.PixelSize(), scale_))
    Blit(baseCanvas_.GetDC(), 0, 0, size.width, size.height, composeCanvas_.GetDC(), 0, 0);
  DrawControls(composeCanvas_);
}

void UiWindow::SetRoundRegion() {
  const UiSize size = WindowSize();
  const UiInsets& f = frameInsets_;
  SetWindowRgn(
      hwnd_,
      RoundRegion(static_cast<int>(f.left), static_cast<int>(f.top),
                  size.width - static_cast<int>(f.right), size.height - static_cast<int>(f.bottom),
                  static_cast<int>(f.cornerX) + 1, static_cast<int>(f.cornerY) + 1),
      TRUE);
}

void UiWindow::DrawBackground(UiCanvas& destination, const UiCanvas& source, int mode,
                              std::optional<int> alpha) {
  if (frameMode_ != 0 || !source.GetDC() || !destination.GetDC()) return;
  const int constant = std::clamp(alpha.value_or(alpha_ < 0 ? 255 : alpha_), 0, 255);
  if (constant == 0) return;
  const UiSize size = destination.Size();
  const UiInsets& f = frameInsets_;
  const int left = static_cast<int>(f.left);
  const int top = static_cast<int>(f.top);
  HRGN clip = nullptr;
  if (alpha_ >= 0) {
    clip = RoundRegion(left, top, size.width - static_cast<int>(f.right),
                       size.height - static_cast<int>(f.bottom), static_cast<int>(f.cornerX) + 1,
                       static_cast<int>(f.cornerY) + 1);
  }
  ScopedClip scope(destination.GetDC(), clip);
  const UiSize from = source.Size();
  const UiSize to = mode == 1 ? size : from;
  // At full strength the blend gives every byte of the source: a copy, which costs less.
  if (constant == 255 && to == from)
    Blit(destination.GetDC(), left, top, to.width, to.height, source.GetDC(), 0, 0);
  else
    Blend(destination.GetDC(), left, top, to.width, to.height, source.GetDC(), 0, 0, from.width,
          from.height, constant, false);
}

void UiWindow::DrawControls(UiCanvas& destination) {
  if (!destination.GetDC()) return;
  const UiSize size = destination.Size();
  const UiInsets& f = frameInsets_;
  ScopedClip scope(destination.GetDC(),
                   RoundRegion(static_cast<int>(f.left), static_cast<int>(f.top),
                               size.width - static_cast<int>(f.right) + 1,
                               size.height - static_cast<int>(f.bottom) + 1,
                               static_cast<int>(contentInsets_.cornerX * 2),
                               static_cast<int>(contentInsets_.cornerY * 2)));
  list_.ForEachShown([&](UiControl* c) {
    const UiRect& hb = c->HostBounds();
    if (IsEmpty(hb) || !c->GetCanvasDC()) return;
    Blend(destination.GetDC(), hb.x, hb.y, hb.width, hb.height, c->GetCanvasDC(),
          hb.x - c->HostOrigin().x, hb.y - c->HostOrigin().y, hb.width, hb.height, 255, true);
  });
}

void UiWindow::Compose(UiRect rect, std::optional<bool> noPresent) {
  if (!ready_ || !composeCanvas_.GetDC() || !baseCanvas_.GetDC()) return;
  const UiRect r = ClipToSize(rect, composeCanvas_.Size());
  if (IsEmpty(r)) return;
  ++stats_.composes;
  stats_.rectPixels += Area(r);
  HDC compose = composeCanvas_.GetDC();
  Blit(compose, r.x, r.y, r.width, r.height, baseCanvas_.GetDC(), r.x, r.y);
  list_.ForEachShown([&](UiControl* c) {
    const UiRect overlap = Intersect(c->HostBounds(), r);
    if (IsEmpty(overlap) || !c->GetCanvasDC()) return;
    const int fromX = overlap.x - c->HostOrigin().x, fromY = overlap.y - c->HostOrigin().y;
    if (!BlendCanvasOver(composeCanvas_, overlap.x, overlap.y, c->Canvas(), fromX, fromY,
                         overlap.width, overlap.height))
      Blend(compose, overlap.x, overlap.y, overlap.width, overlap.height, c->GetCanvasDC(), fromX,
            fromY, overlap.width, overlap.height, 255, true);
    stats_.blendedPixels += Area(overlap);
  });
  if (noPresent.value_or(false)) return;
  if (alpha_ == -1)
    Present(windowDc_, r);
  else
    SchedulePresent();
}

// Gathers the composes of a layered window: while a posted kMsgPresent is pending, further calls
// just set presentDue_, since a single present hands over the whole window.
void UiWindow::SchedulePresent() {
  presentDue_ = true;
  if (presentPosted_) return;
  presentPosted_ = PostMessageW(hwnd_, kMsgPresent, 0, 0) != 0;
  if (!presentPosted_) PresentAll();  // the queue is full: no later turn to wait for
}

void UiWindow::Present(HDC dc, const UiRect& rect) {
  if (!composeCanvas_.GetDC() || IsIconic(hwnd_)) return;
  if (alpha_ == -1) {
    if (!dc) return;
    if (scale_ == 1.0f) {
      Blit(dc, rect.x, rect.y, rect.width, rect.height, composeCanvas_.GetDC(), rect.x, rect.y);
      return;
    }
    // The window's DC is in pixels: the rectangle's pixels, copied one to one.
    const int left = static_cast<int>(std::floor(rect.x * scale_));
    const int top = static_cast<int>(std::floor(rect.y * scale_));
    const int right = static_cast<int>(std::ceil((rect.x + rect.width) * scale_));
    const int bottom = static_cast<int>(std::ceil((rect.y + rect.height) * scale_));
    HDC compose = composeCanvas_.GetDC();
    XFORM saved{};
    GetWorldTransform(compose, &saved);
    ModifyWorldTransform(compose, nullptr, MWT_IDENTITY);
    Blit(dc, left, top, right - left, bottom - top, compose, left, top);
    SetWorldTransform(compose, &saved);
    return;
  }
  RECT w{};
  GetWindowRect(hwnd_, &w);
  // Presenting a layered window also sizes it: a back buffer of another size would undo a
  // size change that is still on its way here.
  if (composeCanvas_.PixelSize() != UiSize{w.right - w.left, w.bottom - w.top}) return;
  if (presentsHeld_) {
    presentDue_ = true;  // presented when the hold ends
    return;
  }
  presentDue_ = false;
  ++stats_.presents;
  if (scale_ == 1.0f) {
    PresentLayered(hwnd_, w.left, w.top, composeCanvas_.Width(), composeCanvas_.Height(),
                   composeCanvas_.GetDC(), 0, 0, 255);
    return;
  }
  HDC compose = composeCanvas_.GetDC();
  XFORM saved{};
  GetWorldTransform(compose, &saved);
  ModifyWorldTransform(compose, nullptr, MWT_IDENTITY);
  PresentLayered(hwnd_, w.left, w.top, composeCanvas_.PixelWidth(), composeCanvas_.PixelHeight(),
                 compose, 0, 0, 255);
  SetWorldTransform(compose, &saved);
}

void UiWindow::PresentAll() {
  Present(windowDc_, {0, 0, composeCanvas_.Width(), composeCanvas_.Height()});
}

void UiWindow::PresentPending() {
  if (presentDue_) PresentAll();
}

void UiWindow::HoldPresents(bool hold, unsigned boundMs) {
  if (!hwnd_ || hold == presentsHeld_) return;
  if (hold) {
    if (alpha_ < 0) return;
    presentsHeld_ = true;
    SetTimer(hwnd_, kTimerPresentHold, boundMs, nullptr);
    return;
  }
  presentsHeld_ = false;
  KillTimer(hwnd_, kTimerPresentHold);
  PresentPending();
}

void UiWindow::Refresh() {
  if (!hwnd_) return;
  composeCanvas_.Free();
  Rebuild(windowDc_);
}

int UiWindow::BackMode(std::optional<int> mode) {
  if (mode) {
    backMode_ = *mode;
    backCanvas_.Free();
    Refresh();
  }
  return backMode_;
}

int UiWindow::Alpha(std::optional<int> alpha) {
  if (!alpha || !hwnd_) return alpha_;
  // Values are brought into the range -1 to 255, so -7 counts as -1 and 300 as 255. -1 is an
  // ordinary opaque window; 0 and above make a layered one.
  const int wanted = std::max(*alpha, -1);
  if (std::min(wanted, 255) == alpha_) return alpha_;
  const LONG_PTR exStyle = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
  if (wanted < 0) {
    alpha_ = -1;
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, exStyle & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
    composeCanvas_.Free();
  } else {
    if (!(exStyle & WS_EX_LAYERED)) SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    alpha_ = std::min(wanted, 255);
    composeCanvas_.Free();
    SetWindowRgn(hwnd_, nullptr, TRUE);
    SetTimer(hwnd_, kTimerBackCanvas, 1000, nullptr);
    // With this set, Rebuild leaves backCanvas_ in place, so the next alpha change need not render
    // the background again.
    keepBackCanvas_ = true;
  }
  Rebuild(windowDc_);
  return alpha_;
}

// With a window in frame mode 0 a new picture fades in; otherwise it is switched at once. The
// pointer itself is kept and drawn from again at later rebuilds, so the picture must stay valid
// while it is set.
Gdiplus::GpImage* UiWindow::BackImage(std::optional<Gdiplus::GpImage*> picture) {
  if (!picture) return backImage_;
  if (*picture && frameMode_ == 0 && hwnd_) {
    StartBackgroundFade(*picture, std::nullopt);
  } else {
    backImage_ = *picture;
    if (*picture) backColour_ = 0;
    backCanvas_.Free();
    Refresh();
  }
  return backImage_;
}

Argb UiWindow::BackColour(std::optional<Argb> colour) {
  if (!colour || *colour == backColour_) return backColour_;
  if (frameMode_ == 0 && hwnd_) {
    StartBackgroundFade(nullptr, colour);
  } else {
    backColour_ = *colour;
    backImage_ = nullptr;
    backCanvas_.Free();
    Refresh();
  }
  return backColour_;
}

// Order matters: the old background is rendered from the old image, colour and theme colour, and
// these are replaced afterwards. The new theme colour must be known before the second render,
// which can paint with it around the picture.
void UiWindow::StartBackgroundFade(Gdiplus::GpImage* picture, std::optional<Argb> colour) {
  KillTimer(hwnd_, kTimerBackgroundFade);
  const UiSize size = WindowSize();
  RenderBackground(backCanvas_, backImage_, backColour_, size);
  backCanvasMode_ = BackgroundModeOf(backImage_);
  backImage_ = picture;
  backColour_ = picture ? 0 : colour.value_or(0);
  themeColour_ = AverageColour(backImage_).value_or(ArgbToColorref(backColour_).colorref);
  RenderBackground(nextBackCanvas_, backImage_, backColour_, size);
  nextBackCanvasMode_ = BackgroundModeOf(backImage_);
  fadeLevel_ = 0;
  fadeTimerRunning_ = SetTimer(hwnd_, kTimerBackgroundFade, picture ? 20 : 30, nullptr) != 0;
  if (!fadeTimerRunning_) StopBackgroundFade();
}

void UiWindow::FadeTick() {
  if (!fadeTimerRunning_) {
    KillTimer(hwnd_, kTimerBackgroundFade);
    return;
  }
  const int full = alpha_ < 0 ? 255 : alpha_;
  fadeLevel_ = NextFadeLevel(fadeLevel_, full);
  if (composeCanvas_.GetDC()) {
    RedrawBase(true);
    PresentAll();
  }
  if (fadeLevel_ >= full) StopBackgroundFade();
}

void UiWindow::StopBackgroundFade() {
  KillTimer(hwnd_, kTimerBackgroundFade);
  fadeTimerRunning_ = false;
  fadeLevel_ = 0;
  backCanvas_.Free();
  // An empty nextBackCanvas_ is what tells RedrawBase and Rebuild that no fade is running.
  nextBackCanvas_.Free();
  // Whatever the fade left in the back buffer, the next rebuild starts from the new background.
  if (!composeCanvas_.GetDC()) Refresh();
}

void UiWindow::OnSize(WPARAM wparam, LPARAM lparam) {
  if (alpha_ >= 0) SetWindowRgn(hwnd_, nullptr, TRUE);
  if (sizeChanged_ != 1) {
    if (lparam == sizeChanged_) return;
    sizeChanged_ = 1;
  }
  const bool minimised = wparam == SIZE_MINIMIZED;
  if (!minimised) composeCanvas_.Free();
  ready_ = false;
  // The form learns its size in units, as it was made.
  const LPARAM units =
      scale_ == 1.0f ? lparam
                     : MAKELPARAM(static_cast<WORD>(ToUnits(static_cast<short>(LOWORD(lparam)))),
                                  static_cast<WORD>(ToUnits(static_cast<short>(HIWORD(lparam)))));
  if (oldWindowProc_) CallWindowProcW(oldWindowProc_, hwnd_, WM_SIZE, wparam, units);
  // Minimised, the window has no size worth laying out for; the restore brings the real one.
  if (UiTitleBarBase* bar = TitleBar(); bar && !minimised) {
    // Maximising or restoring changes the look of the bar's buttons even at the same width.
    const int width = ClientSize().width;
    if (bar->Width() != width)
      bar->Width(width);
    else
      bar->Redraw();
  }
  if (alpha_ >= 0) {
    Rebuild(windowDc_);
    if (glass_ && frameMode_ == 0) EnableGlass();
  } else if (!minimised) {
    // A window that shrinks gets no paint by itself: the back buffer is made again here, so
    // that composes go on, and the paint that puts it on the screen is asked for.
    Rebuild(nullptr);
    InvalidateRect(hwnd_, nullptr, FALSE);
  }
  if (minimised) SendToAll(kEventShow, 0);
  ready_ = true;
}

void UiWindow::FillMinMaxInfo(MINMAXINFO& info) const {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor)) {
    // Relative to the monitor, as the system expects; the frameless window covers the work
    // area exactly, neither the taskbar nor a border's width beyond the screen.
    const RECT& work = monitor.rcWork;
    info.ptMaxPosition = {work.left - monitor.rcMonitor.left, work.top - monitor.rcMonitor.top};
    info.ptMaxSize = {work.right - work.left, work.bottom - work.top};
  }
  if (minTrackSize_.width && minTrackSize_.height) {
    info.ptMinTrackSize = {ToPixels(minTrackSize_.width), ToPixels(minTrackSize_.height)};
    info.ptMaxTrackSize = {ToPixels(maxTrackSize_.width), ToPixels(maxTrackSize_.height)};
  }
  info.ptMaxSize.x = std::clamp(info.ptMaxSize.x, info.ptMinTrackSize.x,
                                std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
  info.ptMaxSize.y = std::clamp(info.ptMaxSize.y, info.ptMinTrackSize.y,
                                std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
}

void UiWindow::EnableGlass() {
  using BlurBehind = HRESULT(WINAPI*)(HWND, const DWM_BLURBEHIND*);
  HMODULE dwm = GetModuleHandleW(L"dwmapi.dll");
  if (!dwm) dwm = LoadLibraryW(L"dwmapi.dll");
  auto blur = dwm ? reinterpret_cast<BlurBehind>(
                        reinterpret_cast<void*>(GetProcAddress(dwm, "DwmEnableBlurBehindWindow")))
                  : nullptr;
  if (!blur) return;
  const UiSize size = WindowSize();
  const UiInsets& f = frameInsets_;
  HRGN region =
      RoundRegion(static_cast<int>(f.left), static_cast<int>(f.top),
                  size.width - static_cast<int>(f.right), size.height - static_cast<int>(f.bottom),
                  static_cast<int>(f.cornerX), static_cast<int>(f.cornerY));
  DWM_BLURBEHIND settings{};
  settings.dwFlags = DWM_BB_ENABLE | DWM_BB_BLURREGION | DWM_BB_TRANSITIONONMAXIMIZED;
  settings.fEnable = TRUE;
  settings.hRgnBlur = region;
  settings.fTransitionOnMaximized = TRUE;
  blur(hwnd_, &settings);
  DeleteObject(region);
}

}  // namespace voru
