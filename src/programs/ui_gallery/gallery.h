// The gallery window: one skinned layered window with a title bar, a page selector (a row of
// tabs, itself a UiCategoryList) and three pages: "基本控件", every simple control of the
// toolkit in each of its looks, "组合控件", the composite controls, and "文本控件", the text
// fields.
//
// The object owns its window, its host, the selector and the pages; clicking a tab switches
// the page at once, and a page's popups open by themselves a moment after it shows. UI thread
// only.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "ui/controls/category_list.h"
#include "ui/core/window.h"
#include "ui/draw/image.h"

namespace voru::gallery {

class BasicPage;
class Page;

class Gallery {
 public:
  static constexpr int kBasicPage = 1;
  static constexpr int kCompositePage = 2;
  static constexpr int kTextPage = 3;
  static constexpr int kPageCount = 3;

  Gallery();
  ~Gallery();
  Gallery(const Gallery&) = delete;
  Gallery& operator=(const Gallery&) = delete;

  // Creates and shows the window on `page` (1 to 3; anything else is 1). With a screenshot
  // path the window saves its pixels there once the page is settled (its popups open: the
  // second page's menu with its submenu, the third page's combo list) and closes. `maximised`
  // clicks the title bar's maximise button once the window is shown, as a user would.
  bool Open(const std::wstring& screenshotPath, int page = kBasicPage, bool maximised = false);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void AddSelector();
  void ShowPage(int page);
  Page& Current() { return *pages_[page_ - 1]; }
  // The screenshot timer: saves and closes once the page is settled, or at the latest after
  // a bound.
  void ScreenshotTick();
  // The window's own pixels, with the page's open popups composed in at their places on
  // screen (they are windows of their own), saved as PNG.
  bool TakeScreenshot();

  HWND hwnd_ = nullptr;
  UiWindow host_;
  std::wstring screenshotPath_;
  int screenshotTicks_ = 0;
  HICON icon_ = nullptr;
  UiImage tabSkin_;
  UiImage backgrounds_[kPageCount];  // one per page, with its cards
  UiCategoryList selector_;
  std::unique_ptr<Page> pages_[kPageCount];
  BasicPage* basic_ = nullptr;  // pages_[0], which also reports the title bar's clicks
  int page_ = 0;
};

}  // namespace voru::gallery
