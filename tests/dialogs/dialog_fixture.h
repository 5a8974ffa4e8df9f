// The dialogs over the real panel (the panel's fixture: a program folder of its own, the real
// main form, the store) with the user's ways in: the strip's buttons, the item menu, clicks on
// the dialogs' controls, keys, and text put in by the clipboard (Chinese text by paste). The
// open-file chooser is scripted through its seam. UI thread only.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/category_window.h"
#include "dialogs/details_window.h"
#include "dialogs/input_rules.h"
#include "panel/item_commands.h"
#include "panel_fixture.h"
#include "runtime/open_file_dialog.h"
#include "runtime/system.h"
#include "ui/controls/title_bar.h"

namespace voru::dialog_test {

using namespace panel_test;

// The thread's key state as GetKeyState reads it.
inline void SetKey(int key, bool down) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[key] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

// A left click on the centre of a control of a window, as the mouse makes it.
inline void ClickControl(HWND window, const UiControl& control) {
  const UiRect& b = control.HostBounds();
  const LPARAM at = MAKELPARAM(b.x + b.width / 2, b.y + b.height / 2);
  SendMessageW(window, WM_MOUSEMOVE, 0, at);
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(window, WM_LBUTTONUP, 0, at);
}

// A click on the close button of a host's title bar, posted, so that it also ends a modal
// window from inside its loop. False when the bar has no close button.
inline bool PostCloseButtonClick(UiWindow& host) {
  const auto* bar = dynamic_cast<const UiTitleBar*>(host.TitleBar());
  if (!bar) return false;
  for (const UiTitleBar::CaptionButton& b : bar->Buttons()) {
    if (b.flag != kCaptionClose) continue;
    const UiPoint o = bar->HostOrigin();
    const LPARAM at =
        MAKELPARAM(o.x + b.rect.x + b.rect.width / 2, o.y + b.rect.y + b.rect.height / 2);
    PostMessageW(host.GetHwnd(), WM_MOUSEMOVE, 0, at);
    PostMessageW(host.GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(host.GetHwnd(), WM_LBUTTONUP, 0, at);
    return true;
  }
  return false;
}

inline void SendKey(HWND window, int key, bool ctrl = false) {
  SetKey(VK_CONTROL, ctrl);
  SendMessageW(window, WM_KEYDOWN, static_cast<WPARAM>(key), 1);
  SendMessageW(window, WM_KEYUP, static_cast<WPARAM>(key), 0xC0000001);
  SetKey(VK_CONTROL, false);
}

// Replaces a box's text as a user does: a click into it, Ctrl+A, then Delete or a paste.
inline void PasteInto(HWND window, UiEdit& box, const std::string& text) {
  ClickControl(window, box);
  SendKey(window, 'A', true);
  if (text.empty()) {
    SendKey(window, VK_DELETE);
    return;
  }
  ASSERT_TRUE(SetClipboardText(text));
  SendKey(window, 'V', true);
}

// A control of the main window by its name.
inline UiControl* MainControl(std::string_view name) {
  for (UiControl* c = MainHost().Controls().First(); c; c = c->NextNode())
    if (c->Text() == name) return c;
  return nullptr;
}

// A chooser that answers every request with `path` and notes the requests.
struct ScriptedChooser {
  std::vector<OpenFileRequest> requests;
  std::wstring answer;
  void Install() {
    SetOpenFileChooser([this](const OpenFileRequest& request) {
      requests.push_back(request);
      OpenFileAnswer a;
      a.outcome =
          answer.empty() ? OpenFileAnswer::Outcome::cancelled : OpenFileAnswer::Outcome::chosen;
      a.path = answer;
      return a;
    });
  }
};

class DialogTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    SetKey(VK_CONTROL, false);
    chooser.Install();
  }
  void TearDown() override {
    TheDetailsWindow().Close();
    CloseCategoryWindow();
    SetOpenFileChooser({});
    PanelTest::TearDown();
  }

  // The panel without categories, once its (empty) strip has been filled.
  static void OpenEmptyPanel() {
    OpenPanel(0);
    ASSERT_TRUE(PumpPending());  // the fill is posted at the window's creation
  }

  // The category window opened by the strip's add (new) or edit button.
  static CategoryWindow& OpenCategoryByButton(bool edit) {
    UiControl* button = MainControl(edit ? "编辑钮" : "添加钮");
    EXPECT_NE(button, nullptr);
    if (button) ClickControl(MainForm().Hwnd(), *button);
    return TheCategoryWindow();
  }
  static HWND CategoryHwnd() { return TheCategoryWindow().form().Hwnd(); }
  static void ClickInCategoryWindow(const UiControl& control) {
    ClickControl(CategoryHwnd(), control);
  }
  // Chooses an entry of the category window's type box through its open list.
  static void ChooseType(int entry) {
    UiCombo& combo = TheCategoryWindow().typeBox();
    ClickInCategoryWindow(combo.Arrow());
    ASSERT_TRUE(combo.IsOpen());
    const UiRect r = combo.RowRect(entry);
    const LPARAM at = MAKELPARAM(r.x + 2, r.y + r.height / 2);
    SendMessageW(combo.DropdownWindow(), WM_MOUSEMOVE, 0, at);
    SendMessageW(combo.DropdownWindow(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(combo.DropdownWindow(), WM_LBUTTONUP, 0, at);
    ASSERT_FALSE(combo.IsOpen());
  }

  struct StoredCategory {
    std::string title;
    int pageType;
    std::string listText;
    IconBytes icon;
  };
  static std::vector<StoredCategory> StoredCategories() {
    std::vector<StoredCategory> all;
    StoreHandle header = StoreHandle::Open(kHeaderStore);
    for (int c = 1; c <= header.Count(); ++c)
      all.push_back(
          {header.Title(c), header.PageType(c), header.ListText(c), header.CategoryIcon(c)});
    return all;
  }
  static std::vector<std::string> StripTitles() {
    std::vector<std::string> titles;
    for (int i = 1; i <= CategoryStrip().Count(); ++i)
      titles.push_back(CategoryStrip().ItemText(i));
    return titles;
  }
  static std::string HeaderBytes() { return FileBytes(AnchorPath(kHeaderStore)); }

  // The details window opened as a user does: a click on the item, a right click, and the
  // menu's "详细信息(R)".
  static void OpenDetailsOf(int item) {
    const POINT at = CellCentre(item);
    SendMouse(WM_MOUSEMOVE, at);
    SendMouse(WM_LBUTTONDOWN, at, MK_LBUTTON);
    SendMouse(WM_LBUTTONUP, at);
    RightClickAt(at);
    ASSERT_TRUE(ItemMenu().IsOpen());
    MenuClick(1, MenuEntry(1, kDetails));
  }

  ScriptedChooser chooser;
};

}  // namespace voru::dialog_test
