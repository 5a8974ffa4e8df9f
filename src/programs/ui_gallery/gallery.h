// The gallery window: one skinned layered window with a title bar and every simple control of
// the toolkit in each of its looks, plus a few live ones to play with.
//
// Controls shown in a fixed look are "pinned": they paint that look whatever the pointer does.
// The object owns its window, its host, its controls and its pictures; UI thread only.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/controls/button.h"
#include "ui/controls/label.h"
#include "ui/controls/picture.h"
#include "ui/controls/text_button.h"
#include "ui/core/window.h"
#include "ui/draw/image.h"

namespace voru::gallery {

class Gallery {
 public:
  Gallery();
  ~Gallery();
  Gallery(const Gallery&) = delete;
  Gallery& operator=(const Gallery&) = delete;

  // Creates and shows the window. With a screenshot path the window saves its own pixels
  // there after a moment and closes. `maximised` clicks the title bar's maximise button once
  // the window is shown, as a user would.
  bool Open(const std::wstring& screenshotPath, bool maximised = false);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void AddButtons();
  void AddTextButtons();
  void AddLabels();
  void AddPictures();
  // A small caption under a control.
  UiLabel& Note(int x, int y, int width, std::string_view text);
  UiLabel& Heading(int x, int y, std::string_view title, std::string_view detail);
  void TakeScreenshot();

  HWND hwnd_ = nullptr;
  UiWindow host_;
  std::wstring screenshotPath_;
  UiImage skin_;
  UiImage background_;
  UiImage landscape_;
  UiImage spinner_;
  HICON icon_ = nullptr;
  std::vector<std::unique_ptr<UiControl>> controls_;
  UiLabel* status_ = nullptr;
};

}  // namespace voru::gallery
