/*
 * Builds the program's fixed text and shows it in a form that is created anew at each opening,
 * while the window object and its blank frame picture stay. The form's callbacks drive it:
 * creation attaches the host and makes the edit box, destruction drops the box again.
 */
#include "dialogs/about_window.h"

#include <iterator>

#include "dialogs/build_values.h"
#include "dialogs/input_rules.h"
#include "panel/organizer.h"
#include "ui/core/title_bar_seam.h"
#include "ui/draw/text_style.h"

namespace voru {

std::string AboutText() {
  using namespace build_values;
  const std::string lines[] = {
      std::string(19, ' ') + "欢迎使用岚舟助手",
      "",
      std::string("作者： ") + kAuthor,
      std::string("qq群： ") + kContactGroup,
      "版本： 1.0",
      "说明：",
      "    "
      "感谢你对岚舟软件的支持，如在使用中遇到任何问题，您可以在我们的qq群进行反馈，我们会尽快处理 ",
      "软件引用：",
      std::string(kCreditedAuthor) + "    " + kCreditedModule,
      "Zlib团队    \"Zlib.dll\" ",
      "对以上作者表示感谢 ！",
  };
  std::string text;
  for (size_t i = 0; i < std::size(lines); ++i) {
    // The break goes before each line but the first, so eleven lines get ten breaks and the text
    // ends without one.
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return text;
}

AboutWindow::AboutWindow() : form_(kWidth, kHeight, "关于") {
  form_.onCreated = [this](Form&) { OnCreated(); };
  form_.onWillBeDestroyed = [this](Form&) { text_.Destroy(); };
}

void AboutWindow::Open() {
  if (!form_.IsLoaded()) form_.Load(true, OrganizerWindow());
}

void AboutWindow::Close() {
  if (form_.IsLoaded()) form_.Destroy();
}

void AboutWindow::OnCreated() {
  const HWND hwnd = form_.Hwnd();
  AttachOverMainWindow(form_, host_, kWidth, kHeight);
  // The edit box gets only a pointer to this picture, so the member keeps it alive; later openings
  // reuse it.
  if (!noFrame_) noFrame_ = NewBitmap(3, 3);
  const UiSize client = host_.ClientSize();
  UiEditOptions box;
  box.multiLine = true;
  box.inputMode = UiEdit::kModeReadOnly;
  box.frameImage = noFrame_.get();
  text_.CreateEdit(hwnd, "关于说明", 0, 40, client.width, client.height - 40, AboutText(),
                   DefaultTextStyle(), box);
}

AboutWindow& TheAboutWindow() {
  static auto* window = new AboutWindow;  // lives as long as the process
  return *window;
}

void OpenAboutWindow() {
  TheAboutWindow().Open();
}

}  // namespace voru
