#include "gallery.h"

#include <algorithm>

#include "basic_page.h"
#include "composite_page.h"
#include "pictures.h"
#include "text_page.h"
#include "ui/controls/title_bar.h"
#include "ui/draw/gdi.h"
#include "ui/draw/png_writer.h"

namespace voru::gallery {

namespace {

constexpr wchar_t kClassName[] = L"VoruUiGallery";
// Both timers belong to the same window, so their ids must differ: SetTimer with an id already in
// use replaces that timer.
constexpr UINT_PTR kScreenshotTimer = 1;
constexpr UINT_PTR kOpenPopupsTimer = 2;
// The screenshot is first tried after two seconds, then every 100 ms until the page is
// settled; after ten seconds it is taken as it is.
constexpr int kScreenshotDelayMs = 2000;
constexpr int kScreenshotRetryMs = 100;
constexpr int kScreenshotRetries = 80;
// A page's popups open once the page has been on screen for a moment.
constexpr int kOpenPopupsDelayMs = 300;

}  // namespace

// Defined here, where Page is a complete type; the header only declares it, and the unique_ptr
// members need the full class.
Gallery::Gallery() = default;

// The window may already be gone, closed by the user or by ScreenshotTick, and hwnd_ is not
// cleared then, hence the IsWindow test. The icon goes after the window that shows it.
Gallery::~Gallery() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  if (icon_) DestroyIcon(icon_);
}

LRESULT CALLBACK Gallery::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<Gallery*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_TIMER && self && wparam == kScreenshotTimer) {
    self->ScreenshotTick();
    return 0;
  }
  if (message == WM_TIMER && self && wparam == kOpenPopupsTimer) {
    // Window timers repeat, so this one is stopped on its first tick to open the popups once per
    // showing.
    KillTimer(window, kOpenPopupsTimer);
    self->Current().OpenPopups();
    return 0;
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wparam, lparam);
}

bool Gallery::Open(const std::wstring& screenshotPath, int page, bool maximised) {
  screenshotPath_ = screenshotPath;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &Gallery::WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);
  const int width = kWindowSize.width, height = kWindowSize.height;
  // On a 1920 x 1080 screen x is (1920 - 980) / 2 = 470 and y is min(122, 48) = 48. A screen
  // smaller than the window gives negative values, which are raised to 0 below.
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  // Near the top rather than centred, so that it fits on small (virtual) screens too.
  const int y = std::min((GetSystemMetrics(SM_CYSCREEN) - height) / 2, 48);
  hwnd_ = CreateWindowExW(0, kClassName, L"岚舟桌面 · 工具包控件一览",
                          WS_POPUP | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, std::max(x, 0),
                          std::max(y, 0), width, height, nullptr, nullptr, instance, nullptr);
  if (!hwnd_) return false;
  // Messages sent during creation arrive before this and find a null self in WindowProc, which
  // then leaves them to the default handling.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

  page = page >= 1 && page <= kPageCount ? page : kBasicPage;
  // The background is drawn from the frame's corner, the controls from the content's.
  const std::span<const Card> cards[kPageCount] = {BasicPage::Cards(), CompositePage::Cards(),
                                                   TextPage::Cards()};
  for (int i = 0; i < kPageCount; ++i)
    backgrounds_[i] = MakeBackground(kWindowSize.width, kWindowSize.height, cards[i], {1, 1});
  UiAttachOptions options;
  options.frameMode = 0;
  options.backImage = backgrounds_[page - 1].get();
  options.alpha = 255;
  if (!host_.Attach(hwnd_, options)) return false;
  icon_ = MakeWindowIcon();
  SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
  host_.SetCaptionHandler([this](HWND, int flag) {
    basic_->CaptionClicked(flag);
    // Menu, settings and skin have no default action; the others keep theirs.
    return flag == kCaptionMenu || flag == kCaptionSettings || flag == kCaptionSkin ? 1 : 0;
  });

  // Pages create their controls on the host, so they are built after Attach. The plain pointer is
  // taken before the move empties `basic`.
  auto basic = std::make_unique<BasicPage>(hwnd_, host_);
  basic_ = basic.get();
  pages_[0] = std::move(basic);
  pages_[1] = std::make_unique<CompositePage>(hwnd_);
  pages_[2] = std::make_unique<TextPage>(hwnd_);
  AddSelector();
  // Set before the tab is selected, so that a ShowPage call for this same page returns at once.
  page_ = page;
  for (int i = 1; i <= kPageCount; ++i) pages_[i - 1]->Show(i == page);
  selector_.Selected(page);
  ShowWindow(hwnd_, SW_SHOW);
  SetTimer(hwnd_, kOpenPopupsTimer, kOpenPopupsDelayMs, nullptr);
  if (maximised) {
    if (auto* bar = dynamic_cast<UiTitleBar*>(host_.TitleBar()))
      bar->ButtonClicked(kCaptionMaximise);
  }
  if (!screenshotPath_.empty()) SetTimer(hwnd_, kScreenshotTimer, kScreenshotDelayMs, nullptr);
  return true;
}

void Gallery::AddSelector() {
  tabSkin_ = LoadImageFromBytes(SelectPagePng());
  UiCategoryListOptions look;
  look.itemSize = {104, 28};
  look.iconSize = UiSize{16, 16};
  look.skin = tabSkin_.get();
  const auto arrow = ScrollArrowPng();
  look.arrow = arrow;
  look.style = Plain(14, 0xFF1F3B5C, 1);
  // As long as its tabs and the room a strip keeps for arrows: every tab shows.
  selector_.CreateCategoryList(hwnd_, "页面_分类组件", 14, kPageTop - 36,
                               kPageCount * 104 + UiCategoryList::kArrowReserve, 28, look);
  selector_.InsertItem(0, MakeIcon(Glyph::kCheck, 0xFF2F7FE0, 16), "基本控件");
  selector_.InsertItem(0, MakeIcon(Glyph::kStar, 0xFF2F7FE0, 16), "组合控件");
  selector_.InsertItem(0, MakeIcon(Glyph::kGear, 0xFF2F7FE0, 16), "文本控件");
  selector_.SetSelectHandler([this](UiCategoryList*, int index) { ShowPage(index); });
}

// Popups are closed before page_ changes, because Current() follows page_. Restarting the timer
// under the same id means that a second switch within 300 ms opens the last page's popups only.
void Gallery::ShowPage(int page) {
  if (page == page_ || page < 1 || page > kPageCount || !pages_[0]) return;
  Current().ClosePopups();
  page_ = page;
  for (int i = 1; i <= kPageCount; ++i) pages_[i - 1]->Show(i == page);
  host_.BackImage(backgrounds_[page - 1].get());
  SetTimer(hwnd_, kOpenPopupsTimer, kOpenPopupsDelayMs, nullptr);
}

// Re-arming the same id shortens the period from 2000 to 100 ms. The 80th unsettled tick stops
// waiting, about 2000 + 79 * 100 = 9900 ms after the start.
void Gallery::ScreenshotTick() {
  const bool settled = Current().PopupsSettled();
  if (!settled && ++screenshotTicks_ < kScreenshotRetries) {
    SetTimer(hwnd_, kScreenshotTimer, kScreenshotRetryMs, nullptr);
    return;
  }
  KillTimer(hwnd_, kScreenshotTimer);
  TakeScreenshot();
  DestroyWindow(hwnd_);
}

bool Gallery::TakeScreenshot() {
  // The window's own pixels, whatever its display scale; the popups at their pixels on top.
  const UiCanvas& window = host_.ComposeCanvas();
  UiCanvas shot;
  if (!shot.Create(window.PixelWidth(), window.PixelHeight())) return false;
  if (window.Scale() == 1.0f)
    Blit(shot.GetDC(), 0, 0, window.Width(), window.Height(), window.GetDC(), 0, 0);
  else
    BlendCanvas(shot.GetDC(), 0, 0, window);
  RECT frame{};
  GetWindowRect(hwnd_, &frame);
  Current().ComposePopups(shot.GetDC(), {frame.left, frame.top});
  return SaveCanvasPng(shot, screenshotPath_);
}

}  // namespace voru::gallery
