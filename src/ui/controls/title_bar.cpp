#include "ui/controls/title_bar.h"

#include "runtime/text.h"
#include "ui/controls/button.h"
#include "ui/core/cross_fade.h"
#include "ui/draw/draw.h"

namespace voru {

namespace {

// Caption buttons from the right edge inward.
constexpr int kButtonOrder[] = {kCaptionClose, kCaptionMaximise, kCaptionMinimise,
                                kCaptionMenu,  kCaptionSettings, kCaptionSkin};
// Height of the area that reacts to the mouse, and of the part cleared and faded when a button
// changes its look.
constexpr int kButtonHeight = 20;
constexpr UiRect kIconRect{6, 6, 16, 16};
// Leaves 6 pixels after the icon, whose right edge is at 6 + 16 = 22.
constexpr int kTitleAfterIcon = 28;

// The right and bottom edges are outside, so neighbouring buttons never both match: x 100 with
// width 30 covers 100 to 129.
bool Contains(const UiRect& r, int x, int y) {
  return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

}  // namespace

void RegisterTitleBar() {
  SetTitleBarMaker(
      []() -> std::unique_ptr<UiTitleBarBase> { return std::make_unique<UiTitleBar>(); });
}

UiTitleBar::~UiTitleBar() {
  Destroy();  // while the bar's own members still live
}

bool UiTitleBar::Create(HWND host, std::string_view name, std::uint32_t captionFlags, int width,
                        int height, const TextStyle& style) {
  if (!UiControl::Create(host, name, 0, 0, width, height, style, kKindTitleBar, true, false, true,
                         false))
    return false;
  // Draw, SetIcon and SetTitle all consult these flags to decide which elements the bar has.
  captionFlags_ = captionFlags;
  SendEvent(kEventCreate, 0, 0);
  return true;
}

// Gives the normal frame of a button; DrawButton adds 1 for hovered and 2 for pressed. Maximise
// has a second set for a maximised window, so its pressed look there is 7 + 2 = 9. An unknown flag
// gives 0, which is no frame.
int UiTitleBar::FirstFrame(int flag, bool maximised) {
  switch (flag) {
    case kCaptionClose:
      return 1;
    case kCaptionMaximise:
      return maximised ? 7 : 4;
    case kCaptionMinimise:
      return 10;
    case kCaptionMenu:
      return 13;
    case kCaptionSettings:
      return 16;
    case kCaptionSkin:
      return 19;
    default:
      return 0;
  }
}

bool UiTitleBar::Maximised() const {
  return hostWindow_ && IsZoomed(hostWindow_);
}

// Gives null for 0 and for an index left over after buttons_ was cleared, so callers need no check
// of their own. The pointer goes stale as soon as buttons_ is rebuilt.
const UiTitleBar::CaptionButton* UiTitleBar::ButtonAt(int index) const {
  return index >= 1 && index <= static_cast<int>(buttons_.size()) ? &buttons_[index - 1] : nullptr;
}

// Needs titleRect_ from Draw. The clip stays set on the graphics object, so callers use one made
// just for the title.
void UiTitleBar::DrawTitleText(Gdiplus::GpGraphics* graphics, std::string_view text) {
  const UiRectF clip{static_cast<float>(titleRect_.x), static_cast<float>(titleRect_.y),
                     static_cast<float>(titleRect_.width), static_cast<float>(titleRect_.height)};
  SetClipRect(graphics, clip);
  // Laid out as wide as the screen and cut by the clip, so a long title ends at the buttons.
  DrawText(graphics, text,
           {clip.x, 0, static_cast<float>(GetSystemMetrics(SM_CXSCREEN)),
            static_cast<float>(bounds_.height)},
           style_, Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentCenter, true);
}

void UiTitleBar::Draw() {
  if (!canvas_.GetDC()) return;
  // Cleared so that repeated paints do not pile up the soft edges; where nothing is drawn
  // the window's background shows through.
  canvas_.Clear(0);
  // With the same flags the list comes back in the same order, so a stored button index still
  // means the same button.
  buttons_.clear();
  Gdiplus::GpImage* picture = EmbeddedPicture(Picture::kCaptionButtons);
  const StripTable& strip = EmbeddedStrip(Picture::kCaptionButtons);
  int x = bounds_.width;
  for (int flag : kButtonOrder) {
    if (!(captionFlags_ & flag)) continue;
    const int frame = FirstFrame(flag, Maximised());
    const int w = StripFrameWidth(strip, frame);
    // In a bar 400 wide with frames 30 wide, close lands at 370 and maximise at 340. After the
    // loop x is the left edge of the last button, where the title has to end.
    x -= w;
    DrawStripFrame(canvas_.GetDC(), picture, strip, frame, x, 0, std::nullopt, std::nullopt, 255,
                   true);
    buttons_.push_back({flag, {x, 0, w, kButtonHeight}});
  }
  int titleStart = 0;
  if (captionFlags_ & kCaptionIcon) {
    // The window's own icon, else its class's (a window made from a class with an icon has no
    // icon of its own until one is set).
    auto icon = reinterpret_cast<HICON>(SendMessageW(hostWindow_, WM_GETICON, ICON_SMALL, 0));
    if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrW(hostWindow_, GCLP_HICONSM));
    if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrW(hostWindow_, GCLP_HICON));
    if (icon)
      DrawIconEx(canvas_.GetDC(), kIconRect.x, kIconRect.y, icon, kIconRect.width, kIconRect.height,
                 0, nullptr, DI_NORMAL);
    // The room is kept even when no icon was found, so SetIcon can fill it later without moving
    // the title.
    titleStart = kTitleAfterIcon;
  }
  titleRect_ = {titleStart, 0, x - titleStart, bounds_.height};
  if (captionFlags_ & kCaptionTitle) {
    // Holds 255 characters and the terminator; GetWindowTextW cuts a longer title to fit.
    wchar_t text[256] = {};
    GetWindowTextW(hostWindow_, text, 256);
    CanvasGraphics graphics(canvas_);
    SetSmoothingMode(graphics.get(), Gdiplus::SmoothingModeHighQuality);
    DrawTitleText(graphics.get(), Narrow(text));
  }
}

bool UiTitleBar::DrawButton(int flag, int state, std::optional<bool> maximised) {
  const CaptionButton* button = nullptr;
  for (const CaptionButton& b : buttons_) {
    if (b.flag == flag) {
      button = &b;
      break;
    }
  }
  if (!button || !canvas_.GetDC()) return false;
  const UiRect r = button->rect;
  std::optional<UiCanvas> old = SnapshotCanvas(this, r);
  canvas_.ClearRect(r);
  const int frame = FirstFrame(flag, maximised.value_or(Maximised())) + state;
  DrawStripFrame(canvas_.GetDC(), EmbeddedPicture(Picture::kCaptionButtons),
                 EmbeddedStrip(Picture::kCaptionButtons), frame, r.x, r.y, std::nullopt,
                 std::nullopt, 255, true);
  CrossFadeOrShow(this, flag, std::move(old), r);
  return true;
}

UiCaptionHandler UiTitleBar::SetCaptionHandler(UiCaptionHandler handler) {
  // The return value is a copy of the handler just stored, not of the one it replaces.
  captionHandler_ = std::move(handler);
  return captionHandler_;
}

void UiTitleBar::SetIcon(HICON icon) {
  if (!IsCreated() || !(captionFlags_ & kCaptionIcon)) return;
  canvas_.ClearRect(kIconRect);
  DrawIconEx(canvas_.GetDC(), kIconRect.x, kIconRect.y, icon, kIconRect.width, kIconRect.height, 0,
             nullptr, DI_NORMAL);
  InvalidateRect(kIconRect.x, kIconRect.y, kIconRect.width, kIconRect.height);
}

void UiTitleBar::SetTitle(std::string_view text) {
  if (!IsCreated() || !(captionFlags_ & kCaptionTitle)) return;
  canvas_.ClearRect(titleRect_);
  {
    CanvasGraphics graphics(canvas_);
    SetSmoothingMode(graphics.get(), Gdiplus::SmoothingModeHighQuality);
    DrawTitleText(graphics.get(), text);
  }
  InvalidateRect(titleRect_.x, titleRect_.y, titleRect_.width, titleRect_.height);
}

void UiTitleBar::ToggleMaximised() {
  // The request is queued, so Maximised may still report the old state right after this call.
  ShowWindowAsync(hostWindow_, Maximised() ? SW_RESTORE : SW_SHOWMAXIMIZED);
}

void UiTitleBar::ButtonClicked(int flag) {
  if (captionHandler_) {
    const UiCaptionHandler handler = captionHandler_;  // the handler may replace itself
    // A result of 1 means the application has dealt with the click, and the default action is
    // skipped.
    if (handler(hostWindow_, flag) == 1) return;
  }
  switch (flag) {
    case kCaptionClose:
      // Posted rather than sent, so the window closes after this mouse message has been handled
      // and not in the middle of it.
      PostMessageW(hostWindow_, WM_CLOSE, 0, 0);
      break;
    case kCaptionMinimise:
      ShowWindow(hostWindow_, SW_FORCEMINIMIZE);
      break;
    case kCaptionMaximise:
      // The new size moves the buttons, so fades tied to their old places must end first.
      StopCrossFade(this);
      ToggleMaximised();
      break;
    default:
      break;  // menu, settings and skin belong to the application
  }
}

int UiTitleBar::OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam) {
  switch (event) {
    case kEventPaint:
      Draw();
      break;
    case kEventMouseMove: {
      int candidate = 0;
      for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (Contains(buttons_[i].rect, static_cast<int>(wparam), static_cast<int>(lparam))) {
          candidate = static_cast<int>(i) + 1;
          break;
        }
      }
      if (hoverButton_ && hoverButton_ != candidate) {
        if (const CaptionButton* b = ButtonAt(hoverButton_)) DrawButton(b->flag, 0);
        hoverButton_ = 0;
      }
      // The pressed button is left out. Once the pointer has left it, coming back does not set the
      // hover again, so a release there is no click.
      if (candidate && candidate != pressedButton_ && candidate != hoverButton_) {
        hoverButton_ = candidate;
        DrawButton(buttons_[candidate - 1].flag, 1);
      }
      break;
    }
    case kEventMouseLeave:
    case kEventKillFocus:
      if (const CaptionButton* b = ButtonAt(hoverButton_)) DrawButton(b->flag, 0);
      hoverButton_ = 0;
      break;
    case kEventLButtonDblClk:
      // The second click of a double click on a caption button clicks it again; anywhere
      // else it maximises or restores the window.
      if (hoverButton_) return OnMessage(kEventLButtonDown, wparam, lparam);
      ToggleMaximised();
      break;
    case kEventLButtonDown:
      if (hoverButton_) pressedButton_ = hoverButton_;
      if (const CaptionButton* b = ButtonAt(pressedButton_)) {
        DrawButton(b->flag, 2);
        break;
      }
      pressedButton_ = 0;
      if (hostWindow_) {
        // The move loop that Windows starts for a press on HTCAPTION needs the capture for itself,
        // so it is given up before the message is sent.
        ReleaseCapture();
        ReleaseMouse(this);
        POINT p{};
        // The message expects screen coordinates, while the event's own are relative to the bar.
        GetCursorPos(&p);
        SendMessageW(hostWindow_, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(p.x, p.y));
      }
      break;
    case kEventLButtonUp:
      if (const CaptionButton* b = ButtonAt(pressedButton_)) {
        // Copied because the handler may cause a redraw or a resize, which would leave b pointing
        // into a changed list.
        const int flag = b->flag;
        // A wparam of -1 marks a release that must not count as a click; the button just returns
        // to normal.
        const bool over = pressedButton_ == hoverButton_ && wparam != -1;
        if (wparam == -1) DrawButton(flag, 0);
        // Reset before the click is reported, so that anything the handler sets off finds no
        // button held.
        hoverButton_ = pressedButton_ = 0;
        if (over) ButtonClicked(flag);
      } else {
        hoverButton_ = pressedButton_ = 0;
      }
      break;
    case kEventSize:
      // The places were measured from the old right edge; until the next Draw the mouse finds no
      // button.
      buttons_.clear();
      break;
    case kEventDestroy:
      captionFlags_ = 0;
      hoverButton_ = pressedButton_ = 0;
      buttons_.clear();
      titleRect_ = {};
      captionHandler_ = nullptr;
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace voru
