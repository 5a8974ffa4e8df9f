// The About window: a fixed text about the program in a read-only box, opened modally over the
// main window with the main window's background, colour and transparency, so it follows the
// skin. Its text can be selected and copied but not changed; the title bar's close button ends
// it. The window object lives for the whole process. UI thread only.
#pragma once

#include <string>

#include "runtime/form.h"
#include "ui/core/window.h"
#include "ui/draw/image.h"
#include "ui/text/edit.h"

namespace voru {

// The eleven lines, separated by CR LF.
std::string AboutText();

class AboutWindow {
 public:
  static constexpr int kWidth = 441;
  static constexpr int kHeight = 310;

  AboutWindow();
  AboutWindow(const AboutWindow&) = delete;
  AboutWindow& operator=(const AboutWindow&) = delete;

  // Returns when the window has been closed.
  void Open();
  void Close();

  Form& form() { return form_; }
  UiWindow& host() { return host_; }
  UiEdit& textBox() { return text_; }

 private:
  void OnCreated();

  Form form_;
  UiWindow host_;
  UiImage noFrame_;  // the box is drawn without a frame: a blank frame picture
  UiEdit text_;
};

AboutWindow& TheAboutWindow();
// "关于..." of the main menu.
void OpenAboutWindow();

}  // namespace voru
