#include "ui/controls/message_box.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "runtime/form.h"
#include "runtime/text.h"
#include "ui/controls/label.h"
#include "ui/controls/picture.h"
#include "ui/controls/text_button.h"
#include "ui/core/popup_placement.h"
#include "ui/core/window.h"
#include "ui/draw/draw.h"

namespace voru {

namespace {

constexpr char kButtonPrefix[] = "Qsi_信息框_";
constexpr int kSymbolWidth = 47;
constexpr int kSymbolHeight = 57;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
// The title bar starts this far in, so that the title does not touch the frame's edge.
constexpr int kTitleIndent = 8;
// The height of a wide box, held as a real number and truncated where a pixel is needed.
constexpr double kWideHeight = 182 + 500.0 / 403 + 1;

struct BoxButton {
  const char* caption;  // GBK
  int result;
};

constexpr BoxButton kOk{"确认", kBoxResultOk};
constexpr BoxButton kCancel{"取消", kBoxResultCancel};
constexpr BoxButton kYes{"是", kBoxResultYes};
constexpr BoxButton kNo{"否", kBoxResultNo};
constexpr BoxButton kEveryButton[] = {kOk, kCancel, kYes, kNo};

// The buttons of a set from left to right; none for a value outside the table.
std::span<const BoxButton> ButtonsOf(int buttons) {
  static constexpr BoxButton kOkOnly[] = {kOk};
  static constexpr BoxButton kOkCancel[] = {kOk, kCancel};
  static constexpr BoxButton kYesNo[] = {kYes, kNo};
  static constexpr BoxButton kYesOnly[] = {kYes};
  static constexpr BoxButton kNoOnly[] = {kNo};
  switch (buttons) {
    case kBoxButtonsOk:
      return kOkOnly;
    case kBoxButtonsOkCancel:
      return kOkCancel;
    case kBoxButtonsYesNo:
      return kYesNo;
    case kBoxButtonsYes:
      return kYesOnly;
    case kBoxButtonsNo:
      return kNoOnly;
    default:
      return {};
  }
}

std::optional<Picture> SymbolOf(int icon) {
  switch (icon) {
    case kBoxIconError:
      return Picture::kBoxError;
    case kBoxIconQuestion:
      return Picture::kBoxQuestion;
    case kBoxIconWarning:
      return Picture::kBoxWarning;
    case kBoxIconInformation:
      return Picture::kBoxInformation;
    default:
      return std::nullopt;
  }
}

// A handle of another thread's or another program's window would be disabled and never
// given back: only a window of this thread counts as an owner.
HWND AcceptedOwner(HWND owner) {
  if (!owner || !IsWindow(owner)) return nullptr;
  return GetWindowThreadProcessId(owner, nullptr) == GetCurrentThreadId() ? owner : nullptr;
}

// The rectangle the box is centred on: the owner's, or the whole screen.
UiRect OwnerArea(HWND owner) {
  RECT r{};
  if (owner && GetWindowRect(owner, &r)) return {r.left, r.top, r.right - r.left, r.bottom - r.top};
  return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

struct BoxGeometry {
  UiRect window;  // screen coordinates
  double height;  // the real height the layout is computed from
};

// The size follows the text's length in bytes (GBK: two per Chinese character); a text that
// does not fit the label once wrapped makes the box taller, up to the work area. The box is
// centred over the owner area and then kept inside the work area of that area's monitor.
// At a display scale the owner and the work area are measured in units (their pixels divided
// by the scale), the box is placed among them in units and its corner comes back in pixels; its
// size stays in units until its host grows it.
BoxGeometry PlaceBox(std::string_view text, const TextStyle& style, UiRect ownerArea, float scale) {
  auto units = [scale](const UiRect& r) {
    auto u = [scale](int v) { return static_cast<int>(std::lround(v / scale)); };
    return UiRect{u(r.x), u(r.y), u(r.x + r.width) - u(r.x), u(r.y + r.height) - u(r.y)};
  };
  int width = static_cast<int>(style.size * static_cast<double>(text.size()) / 2 + 110);
  double height = 180;
  if (width < 200) width = 200;
  if (width > 500) {
    width = 500;
    height = kWideHeight;
  }
  UiRect workArea =
      WorkAreaAt({ownerArea.x + ownerArea.width / 2, ownerArea.y + ownerArea.height / 2});
  if (scale != 1.0f) {
    ownerArea = units(ownerArea);
    workArea = units(workArea);
  }
  const int labelHeight = static_cast<int>(height - 100);
  if (const auto measured = MeasureText(text, {0, 0, static_cast<float>(width - 90), 1e6f}, style);
      measured && measured->height > labelHeight) {
    // Two pixels of room for the rounding of the layout inside the label.
    const double needed = std::ceil(measured->height) + 2;
    height = std::min(height + (needed - labelHeight), static_cast<double>(workArea.height));
  }
  const int x = static_cast<int>(ownerArea.x + (ownerArea.width - width) / 2.0);
  const int y = static_cast<int>(ownerArea.y + (ownerArea.height - height) / 2.0);
  const UiSize size{width, static_cast<int>(height)};
  // Flipping around the far corner only pushes the box back inside.
  UiPoint at = PlacePopup({x, y}, size, workArea, {x + size.width, y + size.height});
  if (scale != 1.0f)
    at = {static_cast<int>(std::lround(at.x * scale)), static_cast<int>(std::lround(at.y * scale))};
  return {{at.x, at.y, size.width, size.height}, height};
}

bool RegisterBoxClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kMessageBoxClass;
  return RegisterClassExW(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Closes the box's window when the call ends, unless something else has destroyed it (its
// host then has detached): declared after the controls, so it runs before they go.
class CloseWhenDone {
 public:
  CloseWhenDone(const UiWindow& host, HWND window) : host_(host), window_(window) {}
  CloseWhenDone(const CloseWhenDone&) = delete;
  CloseWhenDone& operator=(const CloseWhenDone&) = delete;
  ~CloseWhenDone() {
    if (!host_.GetHwnd()) return;
    RemovePropW(window_, kMessageBoxResultProperty);
    SendMessageW(window_, WM_CLOSE, 0, 0);
  }

 private:
  const UiWindow& host_;
  HWND window_;
};

}  // namespace

int ShowMessageBox(HWND owner, std::string_view text, std::string_view caption, int icon,
                   int buttons, Gdiplus::GpImage* frame, HICON windowIcon,
                   const MessageBoxCreated& afterCreation) {
  owner = AcceptedOwner(owner);
  const std::optional<Picture> symbol = SymbolOf(icon);
  if (symbol) MessageBeep(static_cast<UINT>(icon));
  const TextStyle& style = DefaultTextStyle();
  const BoxGeometry geometry = PlaceBox(text, style, OwnerArea(owner), UiWindow::ScaleOf(owner));
  const int width = geometry.window.width;
  const double height = geometry.height;

  // Every object of the box lives in this call; the window closes before they go.
  UiWindow host;
  UiImage symbolImage;
  UiPicture picture;
  UiLabel label;
  UiTextButton buttonControls[2];

  if (!RegisterBoxClass()) return kBoxResultCancel;
  HWND box = CreateWindowExW(WS_EX_TOOLWINDOW, kMessageBoxClass, Widen(caption).c_str(), WS_POPUP,
                             geometry.window.x, geometry.window.y, width, geometry.window.height,
                             owner, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!box) return kBoxResultCancel;
  if (windowIcon) {
    SendMessageW(box, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(windowIcon));
    SendMessageW(box, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(windowIcon));
  }
  std::optional<int> result;
  auto finish = [&](int value) {
    if (result) return;  // the first answer counts
    result = value;
    SetPropW(box, kMessageBoxResultProperty, reinterpret_cast<HANDLE>(std::intptr_t{value}));
  };
  host.SetCaptionHandler([&](HWND, int flag) {
    if (flag != kCaptionClose) return 0;
    finish(kBoxResultCancel);
    return 1;  // the title bar's own closing does not run: the call closes the window
  });
  UiAttachOptions options;
  options.frameMode = 0;
  options.backColour = 0xFFFFFFFF;
  options.frameSkin = frame ? frame : EmbeddedPicture(Picture::kMessageFrame);
  options.captionFlags = kCaptionTitle | kCaptionClose;
  options.alpha = 255;
  options.dragAnywhere = true;
  options.resizable = false;
  if (!host.Attach(box, options)) {
    DestroyWindow(box);
    return kBoxResultCancel;
  }
  CloseWhenDone closer(host, box);
  if (UiTitleBarBase* bar = host.TitleBar())
    bar->Move(kTitleIndent, std::nullopt, bar->Width() - kTitleIndent);
  host.SetEventHook([&](int event, HWND, UiControl* control, std::intptr_t, std::intptr_t) {
    if (event != kEventClick || !control || control->Kind() != kKindTextButton) return 0;
    const std::string name = control->Text();
    for (const BoxButton& b : kEveryButton) {
      if (name == std::string(kButtonPrefix) + b.caption) {
        finish(b.result);
        return 1;
      }
    }
    return 0;
  });

  if (symbol) symbolImage = LoadImageFromBytes(EmbeddedPictureBytes(*symbol));
  picture.Create(box, "Qsi_信息框_图标", 20, static_cast<int>((height - kSymbolHeight) / 2 - 20),
                 kSymbolWidth, kSymbolHeight, symbolImage.get(), std::nullopt, false, 0,
                 std::nullopt, false, "");
  picture.FrameSkin(nullptr);  // no frame around the symbol, which brings its own shadow
  label.Create(box, "Qsi_信息框_文字", 80, 35, width - 90, static_cast<int>(height - 100), text,
               true, UiLabel::kNear, UiLabel::kCentre, 0, style, "");
  const std::span<const BoxButton> set = ButtonsOf(buttons);
  const int buttonTop = static_cast<int>(height - 40);
  for (std::size_t i = 0; i < set.size(); ++i) {
    const int right = static_cast<int>(set.size() - i);  // 1 for the rightmost button
    UiTextButton& button = buttonControls[i];
    button.Create(box, std::string(kButtonPrefix) + set[i].caption, width - 10 - 90 * right,
                  buttonTop, kButtonWidth, kButtonHeight, set[i].caption, {}, std::nullopt, "",
                  style);
    // Enter presses the focused button: the default button follows the focus.
    button.BindEvent(kEventSetFocus, [&host](UiControl* c, std::intptr_t, std::intptr_t) {
      host.DefaultButton(c);
      return 0;
    });
  }
  if (!set.empty()) buttonControls[0].SetFocus();
  ShowWindow(box, SW_SHOW);

  if (afterCreation) afterCreation(box);
  // Escape acts like the close button, whether or not a button has the focus.
  auto escape = [&](const MSG& msg) {
    if (msg.hwnd != box || msg.message != WM_KEYDOWN || msg.wParam != VK_ESCAPE) return false;
    finish(kBoxResultCancel);
    return true;
  };
  RunModalLoop(
      owner, [&] { return result.has_value() || !host.GetHwnd(); }, escape);
  return result.value_or(kBoxResultCancel);
}

}  // namespace voru
