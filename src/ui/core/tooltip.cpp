#include "ui/core/tooltip.h"

#include <string>

#include "ui/core/host_geometry.h"
#include "ui/core/timer_ids.h"
#include "ui/draw/canvas.h"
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
  UiCanvas canvas;
};

TooltipState& State() {
  static TooltipState state;
  return state;
}

// The toolkit's popup window class, registered on first use.
bool RegisterPopupClass(const wchar_t* name) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(instance, name, &existing)) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(129));
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = name;
  return RegisterClassExW(&wc) != 0;
}

void MakeTooltipWindow(TooltipState& s) {
  s.style.size = kTooltipTextSize;
  const UiSize size = TooltipSize(s.text.size());
  if (!RegisterPopupClass(kTooltipClass)) return;
  s.window = CreateWindowExW(WS_EX_LAYERED, kTooltipClass, L"", WS_POPUP, 0, 0, size.width,
                             size.height, s.host, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!s.window) return;
  // Shown without taking the activation: the host keeps its focus and its active control.
  ShowWindow(s.window, SW_SHOWNOACTIVATE);
  if (!s.canvas.Create(size.width, size.height)) return;
  DrawNinePatchBytes(s.canvas.GetDC(), EmbeddedPictureBytes(Picture::kTooltip), 0, 0, size.width,
                     size.height);
  CanvasGraphics graphics(s.canvas);
  DrawText(graphics.get(), s.text,
           {0, 1, static_cast<float>(size.width), static_cast<float>(size.height)}, s.style,
           Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentCenter, false);
}

void CALLBACK OnTooltipTick(HWND window, UINT, UINT_PTR timer, DWORD) {
  TooltipState& s = State();
  if (window != s.host) {
    KillTimer(window, timer);
    return;
  }
  if (s.alpha == 0 && !s.window) MakeTooltipWindow(s);
  s.alpha += 51;
  if (s.window && s.canvas.GetDC()) {
    POINT p{};
    GetCursorPos(&p);
    const UiSize size = s.canvas.Size();
    PresentLayered(s.window, p.x, p.y + size.height + 5, size.width, size.height, s.canvas.GetDC(),
                   0, 0, s.alpha);
  }
  if (s.alpha == 51) SetTimer(s.host, kTimerTooltip, kTooltipStepMs, OnTooltipTick);
  if (s.alpha >= 255) {
    s.alpha = 0;
    s.canvas.Free();
    KillTimer(s.host, kTimerTooltip);
  }
}

}  // namespace

void ShowTooltip(HWND host, std::string_view text, const TextStyle& style) {
  if (text.empty() || !host) return;
  HideTooltip();
  TooltipState& s = State();
  s.host = host;
  s.style = style;
  s.text = text;
  s.alpha = 0;
  SetTimer(host, kTimerTooltip, kTooltipDelayMs, OnTooltipTick);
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

HWND TooltipWindow() {
  return State().window;
}
HWND TooltipHost() {
  return State().host;
}

}  // namespace voru
