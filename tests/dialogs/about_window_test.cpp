// The About window, modal over the real panel: its text, a box that lets the text be selected
// and copied but not changed, and its close button. The window is driven from a thread timer
// that its modal loop runs.
#include "dialogs/about_window.h"

#include <gtest/gtest.h>

#include "dialog_fixture.h"

namespace voru::dialog_test {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) return lines;
    start = end + 2;
  }
}

TEST(AboutText, ElevenLinesWithTheBuildsValues) {
  const std::vector<std::string> lines = Lines(AboutText());
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], std::string(19, ' ') + "欢迎使用岚舟助手");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "作者： 岚舟团队");
  EXPECT_EQ(lines[3], "qq群： 暂无");
  EXPECT_EQ(lines[4], "版本： 1.0");
  EXPECT_EQ(lines[8], "minizip 贡献者    \"minizip\"模块源码");
  EXPECT_EQ(lines[9], "Zlib团队    \"Zlib.dll\" ");
  EXPECT_EQ(lines[10], "对以上作者表示感谢 ！");
  EXPECT_EQ(lines[6].back(), ' ');
}

// What the timer does once the modal window is up.
std::function<void()> aboutScript;
void CALLBACK RunAboutScript(HWND, UINT, UINT_PTR timer, DWORD) {
  if (!TheAboutWindow().form().IsLoaded() || !aboutScript) return;
  KillTimer(nullptr, timer);
  auto script = std::move(aboutScript);
  aboutScript = nullptr;
  script();
}

class AboutWindowTest : public DialogTest {};

TEST_F(AboutWindowTest, TheTextIsCopiedButNeverChangedAndTheCloseButtonEndsIt) {
  OpenEmptyPanel();
  bool ran = false;
  std::string copied;
  aboutScript = [&] {
    AboutWindow& about = TheAboutWindow();
    const HWND hwnd = about.form().Hwnd();
    UiEdit& box = about.textBox();
    EXPECT_EQ(box.Content(), AboutText());
    EXPECT_EQ(box.Text(), "关于说明");
    EXPECT_EQ(about.form().Caption(), "关于");
    EXPECT_EQ(about.host().Alpha(), MainHost().Alpha());
    ClickControl(hwnd, box);
    ASSERT_TRUE(SetClipboardText("粘贴"));
    SendMessageW(hwnd, WM_CHAR, 'x', 1);
    SendKey(hwnd, VK_BACK);
    SendKey(hwnd, VK_RETURN);
    SendKey(hwnd, VK_DELETE);
    SendKey(hwnd, 'V', true);
    SendKey(hwnd, 'A', true);
    SendKey(hwnd, 'X', true);
    EXPECT_EQ(box.Content(), AboutText());
    SendKey(hwnd, 'A', true);
    SendKey(hwnd, 'C', true);
    copied = ClipboardText();
    // The title bar's close button ends the modal window.
    ran = PostCloseButtonClick(about.host());
  };
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, &RunAboutScript);
  OnMainMenuCommand(1, [] {
    for (int i = 1; i <= MainMenu().ItemCount(1); ++i)
      if (MainMenu().ItemText(1, i) == kAbout) return i;
    return 0;
  }());
  KillTimer(nullptr, timer);
  EXPECT_TRUE(ran) << "the window did not open, or has no close button";
  EXPECT_FALSE(TheAboutWindow().form().IsLoaded());
  EXPECT_EQ(copied, AboutText());
}

}  // namespace
}  // namespace voru::dialog_test
