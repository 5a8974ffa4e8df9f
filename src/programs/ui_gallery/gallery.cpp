#include "gallery.h"

#include <algorithm>

#include "basic_page.h"
#include "composite_page.h"
#include "pictures.h"
#include "ui/controls/title_bar.h"
#include "ui/draw/gdi.h"
#include "ui/draw/png_writer.h"

namespace voru::gallery {

namespace {

constexpr wchar_t kClassName[] = L"VoruUiGallery";
constexpr UINT_PTR kScreenshotTimer = 1;
constexpr UINT_PTR kOpenMenuTimer = 2;
// The screenshot is first tried after two seconds, then every 100 ms until the page is
// settled; after ten seconds it is taken as it is.
constexpr int kScreenshotDelayMs = 2000;
constexpr int kScreenshotRetryMs = 100;
constexpr int kScreenshotRetries = 80;
// The menu of the second page opens once the page has been on screen for a moment.
constexpr int kOpenMenuDelayMs = 300;

}  // namespace

Gallery::Gallery() = default;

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
  if (message == WM_TIMER && self && wparam == kOpenMenuTimer) {
    KillTimer(window, kOpenMenuTimer);
    if (self->page_ == kCompositePage) self->composite_->OpenMenu();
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
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  // Near the top rather than centred, so that it fits on small (virtual) screens too.
  const int y = std::min((GetSystemMetrics(SM_CYSCREEN) - height) / 2, 48);
  hwnd_ = CreateWindowExW(0, kClassName, L"岚舟桌面 · 工具包控件一览",
                          WS_POPUP | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, std::max(x, 0),
                          std::max(y, 0), width, height, nullptr, nullptr, instance, nullptr);
  if (!hwnd_) return false;
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

  page = page == kCompositePage ? kCompositePage : kBasicPage;
  // The background is drawn from the frame's corner, the controls from the content's.
  backgrounds_[0] =
      MakeBackground(kWindowSize.width, kWindowSize.height, BasicPage::Cards(), {1, 1});
  backgrounds_[1] =
      MakeBackground(kWindowSize.width, kWindowSize.height, CompositePage::Cards(), {1, 1});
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

  basic_ = std::make_unique<BasicPage>(hwnd_, host_);
  composite_ = std::make_unique<CompositePage>(hwnd_);
  AddSelector();
  page_ = page;
  basic_->Show(page == kBasicPage);
  composite_->Show(page == kCompositePage);
  selector_.Selected(page);
  ShowWindow(hwnd_, SW_SHOW);
  if (page == kCompositePage) SetTimer(hwnd_, kOpenMenuTimer, kOpenMenuDelayMs, nullptr);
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
  // As long as its tabs and the room a strip keeps for arrows: both tabs show.
  selector_.CreateCategoryList(hwnd_, "页面_分类组件", 14, kPageTop - 36,
                               2 * 104 + UiCategoryList::kArrowReserve, 28, look);
  selector_.InsertItem(0, MakeIcon(Glyph::kCheck, 0xFF2F7FE0, 16), "基本控件");
  selector_.InsertItem(0, MakeIcon(Glyph::kStar, 0xFF2F7FE0, 16), "组合控件");
  selector_.SetSelectHandler([this](UiCategoryList*, int index) { ShowPage(index); });
}

void Gallery::ShowPage(int page) {
  if (page == page_ || !basic_ || !composite_) return;
  page_ = page;
  if (page != kCompositePage) composite_->Menu().Close();
  basic_->Show(page == kBasicPage);
  composite_->Show(page == kCompositePage);
  host_.BackImage(backgrounds_[page - 1].get());
  if (page == kCompositePage) SetTimer(hwnd_, kOpenMenuTimer, kOpenMenuDelayMs, nullptr);
}

void Gallery::ScreenshotTick() {
  const bool settled = page_ != kCompositePage || composite_->MenuSettled();
  if (!settled && ++screenshotTicks_ < kScreenshotRetries) {
    SetTimer(hwnd_, kScreenshotTimer, kScreenshotRetryMs, nullptr);
    return;
  }
  KillTimer(hwnd_, kScreenshotTimer);
  TakeScreenshot();
  DestroyWindow(hwnd_);
}

bool Gallery::TakeScreenshot() {
  const UiCanvas& window = host_.ComposeCanvas();
  UiCanvas shot;
  if (!shot.Create(window.Width(), window.Height())) return false;
  Blit(shot.GetDC(), 0, 0, window.Width(), window.Height(), window.GetDC(), 0, 0);
  RECT frame{};
  GetWindowRect(hwnd_, &frame);
  // The levels from the root down, each over the one that opened it.
  const UiMenu& menu = composite_->Menu();
  for (int level = menu.RootLevel(); level && menu.LevelWindow(level);
       level = menu.OpenChild(level)) {
    const UiCanvas* canvas = menu.LevelCanvas(level);
    RECT r{};
    GetWindowRect(menu.LevelWindow(level), &r);
    if (canvas && canvas->GetDC())
      Blend(shot.GetDC(), r.left - frame.left, r.top - frame.top, canvas->Width(), canvas->Height(),
            canvas->GetDC(), 0, 0, canvas->Width(), canvas->Height(), menu.LevelAlpha(level), true);
  }
  return SaveCanvasPng(shot, screenshotPath_);
}

}  // namespace voru::gallery
