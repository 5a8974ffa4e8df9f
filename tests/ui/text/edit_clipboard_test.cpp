// The edit box and the real clipboard: copy, cut, paste and select all by key and through the
// box's own context menu (the real UiMenu, its items greyed by the selection and the input
// mode, a command chosen by its key); a read-only box's cut; an empty selection or a clipboard
// held by someone else leaving everything as it was.
#include <windows.h>

#include <string>
#include <thread>

#include "edit_test_support.h"
#include "runtime/system.h"

namespace voru {
namespace {

using testing_support::EditFixture;
using testing_support::kZhong;
using testing_support::PumpPending;

class EditClipboardTest : public EditFixture {
 protected:
  void SetUp() override {
    EditFixture::SetUp();
    ASSERT_TRUE(SetClipboardText("before"));
  }
  void TearDown() override {
    box.ContextMenu().Close();
    EditFixture::TearDown();
  }
  void OpenMenu(int x, int y) {
    Mouse(WM_RBUTTONDOWN, At(box, x, y), MK_RBUTTON);
    Mouse(WM_RBUTTONUP, At(box, x, y));
    ASSERT_TRUE(box.ContextMenu().IsOpen());
  }
  void ChooseByKey(int key) {
    SendMessageW(box.ContextMenu().LevelWindow(1), WM_KEYDOWN, static_cast<WPARAM>(key), 0);
  }
  UiEdit box;
};

TEST_F(EditClipboardTest, CopyCutPasteAndSelectAllByKey) {
  const std::string text = std::string("ab") + kZhong + "cd";
  ASSERT_TRUE(Make(box, 300, 30, text));
  ClickEnd(box);
  SendKey('A', true);
  SendKey('C', true);
  EXPECT_EQ(ClipboardText(), text);
  SendKey(VK_HOME);
  SendKey(VK_RIGHT, false, true);
  SendKey(VK_RIGHT, false, true);
  SendKey(VK_RIGHT, false, true);
  SendKey('X', true);
  EXPECT_EQ(ClipboardText(), std::string("ab") + kZhong);
  EXPECT_EQ(box.Content(), "cd");
  SendKey(VK_END);
  SendKey('V', true);
  EXPECT_EQ(box.Content(), std::string("cdab") + kZhong);
  // Text written by another program in UTF-16 arrives as GBK, and bad bytes cannot arrive.
  ASSERT_TRUE(SetClipboardText("\xB6\xAB!"));  // 东!
  SendKey('V', true);
  EXPECT_EQ(box.Content(), std::string("cdab") + kZhong + "\xB6\xAB!");
}

TEST_F(EditClipboardTest, EmptySelectionAndReadOnlyCut) {
  ASSERT_TRUE(Make(box, 300, 30, "fixed", {.inputMode = UiEdit::kModeReadOnly}));
  ClickEnd(box);
  SendKey('X', true);  // nothing selected: the clipboard keeps its text
  SendKey('C', true);
  EXPECT_EQ(ClipboardText(), "before");
  SendKey('A', true);
  SendKey('X', true);  // read-only: copied, kept
  EXPECT_EQ(ClipboardText(), "fixed");
  EXPECT_EQ(box.Content(), "fixed");
}

TEST_F(EditClipboardTest, ClipboardHeldElsewhereLosesNothing) {
  ASSERT_TRUE(Make(box, 300, 30, "keep me"));
  ClickEnd(box);
  SendKey('A', true);
  HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread holder([&] {
    HWND owner =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const bool held = OpenClipboard(owner) != FALSE;
    SetEvent(opened);
    WaitForSingleObject(release, 10000);
    if (held) CloseClipboard();
    DestroyWindow(owner);
  });
  WaitForSingleObject(opened, 10000);
  SendKey('X', true);  // the clipboard cannot be opened: the text stays
  EXPECT_EQ(box.Content(), "keep me");
  SendKey(VK_END);
  SendKey('V', true);  // and nothing is pasted
  EXPECT_EQ(box.Content(), "keep me");
  SetEvent(release);
  holder.join();
  CloseHandle(opened);
  CloseHandle(release);
  EXPECT_EQ(ClipboardText(), "before");
}

TEST_F(EditClipboardTest, ContextMenuGreysItemsAndRunsACommandByItsKey) {
  ASSERT_TRUE(Make(box, 300, 30, "menu text"));
  OpenMenu(10, 15);  // takes the focus and places the caret; nothing selected
  UiMenu& menu = box.ContextMenu();
  EXPECT_TRUE(box.HasFocus());
  EXPECT_EQ(box.Caret(), 1);
  const int noSelection[] = {1, 1, 0, 1, 0, 0};  // cut, copy, paste, delete, -, select all
  for (int item = 1; item <= 6; ++item)
    EXPECT_EQ(menu.ItemDisabled(1, item), noSelection[item - 1]) << "item " << item;
  ChooseByKey('S');  // select all
  EXPECT_FALSE(menu.IsOpen());
  EXPECT_EQ(box.SelectedText(), "menu text");
  OpenMenu(10, 15);  // a selection stays where it is
  for (int item : {1, 2, 3, 4}) EXPECT_EQ(menu.ItemDisabled(1, item), 0) << "item " << item;
  ChooseByKey('T');  // cut
  EXPECT_EQ(ClipboardText(), "menu text");
  EXPECT_EQ(box.Content(), "");
  OpenMenu(10, 15);
  ChooseByKey('P');  // paste
  EXPECT_EQ(box.Content(), "menu text");
  ASSERT_TRUE(PumpPending());
}

TEST_F(EditClipboardTest, ReadOnlyMenuGreysCutPasteAndDelete) {
  ASSERT_TRUE(Make(box, 300, 30, "read only", {.inputMode = UiEdit::kModeReadOnly}));
  ClickEnd(box);
  SendKey('A', true);
  OpenMenu(10, 15);
  UiMenu& menu = box.ContextMenu();
  EXPECT_EQ(menu.ItemDisabled(1, UiEdit::kItemCut), 1);
  EXPECT_EQ(menu.ItemDisabled(1, UiEdit::kItemCopy), 0);
  EXPECT_EQ(menu.ItemDisabled(1, UiEdit::kItemPaste), 1);
  EXPECT_EQ(menu.ItemDisabled(1, UiEdit::kItemDelete), 1);
  ChooseByKey('C');
  EXPECT_EQ(ClipboardText(), "read only");
}

TEST_F(EditClipboardTest, DestroyingTheBoxClosesItsOpenMenuWithoutACommand) {
  ASSERT_TRUE(Make(box, 300, 30, "gone"));
  OpenMenu(10, 15);
  box.Destroy();
  EXPECT_FALSE(box.ContextMenu().IsOpen());
  EXPECT_EQ(box.ContextMenu().LevelCount(), 0);
  EXPECT_EQ(ClipboardText(), "before");
  ASSERT_TRUE(PumpPending());
}

}  // namespace
}  // namespace voru
