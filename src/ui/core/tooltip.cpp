#include "ui/core/tooltip.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "ui/core/host_geometry.h"
#include "ui/core/popup_class.h"
#include "ui/core/popup_placement.h"
#include "ui/core/timer_ids.h"
#include "ui/core/window.h"
#include "ui/draw/embedded_pictures.h"
#include "ui/draw/gdi.h"
#include "ui/draw/nine_patch.h"
#include "ui/draw/text_draw.h"

namespace voru {

namespace {

struct TooltipState {
  HWND host = nullptr;
  HWND window = nullptr;
  std::string text;
  TextStyle style;
  int alpha = 0;
  UiCanvas canvas;  // the picture while it fades in
};

TooltipState& State() {
  static TooltipState state;
  return state;
}

// The room the text takes when drawn: one line when that fits in the tooltip's largest width,
// else the text wrapped at that width.
struct TextLayout {
  UiSize size;
  bool singleLine = true;
};

UiSize CeilSize(const UiRectF& r) {
  return {static_cast<int>(std::ceil(r.width)), static_cast<int>(std::ceil(r.height))};
}

std::optional<TextLayout> LayoutText(std::string_view text, const TextStyle& style) {
  constexpr float kUnbounded = 32767;
  const auto start = Gdiplus::StringAlignmentNear;
  const auto line = MeasureText(text, {0, 0, kUnbounded, kUnbounded}, style, start, start, true);
  if (!line) return std::nullopt;
  if (CeilSize(*line).width <= kTooltipTextMaxWidth) return TextLayout{CeilSize(*line), true};
  const auto wrapped =
      MeasureText(text, {0, 0, kTooltipTextMaxWidth, kUnbounded}, style, start, start, false);
  if (!wrapped) return std::nullopt;
  // The widest line plus a pixel to spare: laid out again at that width, the text breaks
  // exactly where it was measured to break.
  UiSize size = CeilSize(*wrapped);
  size.width = std::min(size.width + 1, kTooltipTextMaxWidth);
  return TextLayout{size, false};
}

// The tooltip's background with the text inside its padding, on a canvas of the tooltip's size.
// At the host's display scale the canvas has that many pixels per unit.
bool DrawTooltipPicture(UiCanvas& canvas, std::string_view text, const TextStyle& style,
                        float scale) {
  const auto layout = LayoutText(text, style);
  if (!layout) return false;
  const UiSize size = TooltipSize(layout->size);
  if (!canvas.Create(size.width, size.height, scale)) return false;
  DrawNinePatchBytes(canvas.GetDC(), EmbeddedPictureBytes(Picture::kTooltip), 0, 0, size.width,
                     size.height);
  CanvasGraphics graphics(canvas);
  const UiRect r = TooltipTextRect(layout->size);
  return DrawText(graphics.get(), text,
                  {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
                   static_cast<float>(r.height)},
                  style, Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentCenter,
                  layout->singleLine);
}

// The tooltip's place for the pointer where it is now, inside its monitor's work area.
UiPoint PlaceByPointer(UiSize size) {
  POINT p{};
  GetCursorPos(&p);
  return TooltipPosition({p.x, p.y}, size, WorkAreaAt({p.x, p.y}));
}

bool MakeTooltipWindow(TooltipState& s) {
  if (!DrawTooltipPicture(s.canvas, s.text, s.style, UiWindow::ScaleOf(s.host)) ||
      !RegisterPopupClass(kTooltipClass))
    return false;
  const UiSize size = s.canvas.PixelSize();
  const UiPoint at = PlaceByPointer(size);
  // Not visible until its first picture is in place (see TooltipTick).
  s.window = CreateWindowExW(WS_EX_LAYERED, kTooltipClass, L"", WS_POPUP, at.x, at.y, size.width,
                             size.height, s.host, nullptr, GetModuleHandleW(nullptr), nullptr);
  return s.window != nullptr;
}

void CALLBACK OnTooltipTimer(HWND window, UINT, UINT_PTR timer, DWORD) {
  if (window != State().host) {
    KillTimer(window, timer);
    return;
  }
  TooltipTick();
}

}  // namespace

TextStyle TooltipTextStyle(const TextStyle& ownerStyle) {
  TextStyle style = ownerStyle;
  style.size = kTooltipTextSize;
  style.textColour = kTooltipTextColour;
  style.effect = kTextPlain;
  return style;
}

void ShowTooltip(HWND host, std::string_view text, const TextStyle& style) {
  if (text.empty() || !host) return;
  HideTooltip();
  TooltipState& s = State();
  s.host = host;
  s.style = TooltipTextStyle(style);
  s.text = text;
  s.alpha = 0;
  SetTimer(host, kTimerTooltip, kTooltipDelayMs, OnTooltipTimer);
}

void HideTooltip() {
  TooltipState& s = State();
  if (!s.host) return;
  KillTimer(s.host, kTimerTooltip);
  if (s.window && IsWindow(s.window)) SendMessageW(s.window, WM_CLOSE, 0, 0);
  s.canvas.Free();
  s.host = nullptr;
  s.window = nullptr;
  s.text.clear();
  s.alpha = 0;
}

void TooltipTick() {
  TooltipState& s = State();
  if (!s.host) return;
  if (!s.window && !MakeTooltipWindow(s)) {
    HideTooltip();  // no font or no window: nothing to show
    return;
  }
  if (!s.canvas.GetDC()) {  // fully shown already
    KillTimer(s.host, kTimerTooltip);
    return;
  }
  s.alpha = std::min(s.alpha + kTooltipAlphaStep, 255);
  const UiPoint at = PlaceByPointer(s.canvas.PixelSize());
  PresentCanvas(s.window, at.x, at.y, s.canvas, s.alpha);
  if (s.alpha == kTooltipAlphaStep) {
    // Shown without taking the activation: the host keeps its focus and its active control.
    ShowWindow(s.window, SW_SHOWNOACTIVATE);
    SetTimer(s.host, kTimerTooltip, kTooltipStepMs, OnTooltipTimer);
  }
  if (s.alpha >= 255) {
    s.canvas.Free();  // the window keeps its last picture
    KillTimer(s.host, kTimerTooltip);
  }
}

HWND TooltipWindow() {
  return State().window;
}
HWND TooltipHost() {
  return State().host;
}
int TooltipAlpha() {
  return State().alpha;
}
const UiCanvas& TooltipCanvas() {
  return State().canvas;
}

}  // namespace voru
