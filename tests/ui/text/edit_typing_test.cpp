// Typing into the edit box through real key and character messages: the caret over GBK text
// never splits a character, Enter and Backspace, the input modes, the keys added for
// Windows hands (Delete, Home and End, Shift selection, Ctrl+A, Ctrl+Z and Ctrl+Y), and the
// input method's results.
#include <windows.h>

#include <imm.h>

#include <string>

#include "edit_test_support.h"

namespace voru {
namespace {

using testing_support::EditFixture;
using testing_support::kDong;
using testing_support::kShuo;
using testing_support::kZhe;
using testing_support::kZhong;

class EditTypingTest : public EditFixture {};

TEST_F(EditTypingTest, ArrowsEnterAndBackspaceNeverSplitACharacter) {
  UiEdit box;
  const std::string text = std::string("a") + kShuo + "b" + kDong + "c";  // a說b東c
  ASSERT_TRUE(Make(box, 300, 120, text, MultiLine()));
  EXPECT_EQ(box.Caret(), 0);  // no caret until the first click
  Type("x");
  EXPECT_EQ(box.Content(), text);
  ClickEnd(box);
  ASSERT_EQ(box.Caret(), 8);
  const int left[] = {7, 5, 4, 2, 1, 1};  // c, 東 (trail 7C), b, 說, a, and no further
  for (int expected : left) {
    SendKey(VK_LEFT);
    EXPECT_EQ(box.Caret(), expected);
  }
  const int right[] = {2, 4, 5, 7, 8, 8};
  for (int expected : right) {
    SendKey(VK_RIGHT);
    EXPECT_EQ(box.Caret(), expected);
  }
  SendKey(VK_LEFT);  // before c
  SendKey(VK_BACK);  // 東 goes whole
  EXPECT_EQ(box.Content(), std::string("a") + kShuo + "bc");
  SendKey(VK_RETURN);
  EXPECT_EQ(box.Content(), std::string("a") + kShuo + "b\r\nc");
  EXPECT_EQ(box.Caret(), 7);
  EXPECT_EQ(box.CaretRow(), 2);
  SendKey(VK_UP);
  EXPECT_EQ(box.Caret(), 1);  // column 0 of the row above
  SendKey(VK_END);
  SendKey(VK_DOWN);
  EXPECT_EQ(box.Caret(), 8);  // the end of the shorter row below
  SendKey(VK_DOWN);           // the last row: the caret stays, and typing goes on
  EXPECT_EQ(box.Caret(), 8);
  EXPECT_EQ(box.CaretRow(), 2);
  Type("z");
  EXPECT_EQ(box.Content(), std::string("a") + kShuo + "b\r\ncz");
  SendKey(VK_LEFT);
  SendKey(VK_LEFT);
  SendKey(VK_LEFT);  // over the CR LF in one step
  EXPECT_EQ(box.Caret(), 5);
}

TEST_F(EditTypingTest, BackspaceOverATrailByteThatIsASCII) {
  UiEdit box;
  ASSERT_TRUE(Make(box, 300, 40, std::string("x") + kZhe + kDong));  // trails '@' and '|'
  ClickEnd(box);
  SendKey(VK_BACK);
  EXPECT_EQ(box.Content(), std::string("x") + kZhe);
  SendKey(VK_BACK);
  EXPECT_EQ(box.Content(), "x");
}

TEST_F(EditTypingTest, InputModesAndReadOnlyRefusals) {
  struct Case {
    const char* name;
    int mode;
    const char* typed;
    const char* kept;
  };
  const Case cases[] = {
      {"free text", 0, "a+1 ~", "a+1 ~"},
      {"read-only", 1, "abc", ""},
      {"whole number", 3, "-12.a+3", "-123"},
      {"decimal: one dot", 4, "1.5.2/x", "1.52/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiEdit box;
    UiEditOptions options;
    options.inputMode = c.mode;
    ASSERT_TRUE(Make(box, 200, 30, "", options));
    Click(box, 50, 15);
    Type(c.typed);
    EXPECT_EQ(box.Content(), c.kept);
    box.Destroy();
  }
  // Read-only: Enter, Backspace, Delete, paste and cut leave the text.
  UiEdit box;
  ASSERT_TRUE(Make(box, 200, 60, "keep", MultiLine(0, UiEdit::kModeReadOnly)));
  ClickEnd(box);
  for (int key : {VK_RETURN, VK_BACK, VK_DELETE}) SendKey(key);
  SendKey('A', true);
  SendKey('X', true);
  SendKey('V', true);
  EXPECT_FALSE(box.InsertText("x"));
  EXPECT_EQ(box.Content(), "keep");
}

TEST_F(EditTypingTest, ControlCharactersAreNotTyped) {
  UiEdit box;
  ASSERT_TRUE(Make(box, 200, 30, ""));
  Click(box, 50, 15);
  for (WPARAM code : {9, 27, 28, 29, 30, 31, 127, 0xD6}) SendMessageW(hwnd, WM_CHAR, code, 1);
  EXPECT_EQ(box.Content(), "");
  Type(" ~");
  EXPECT_EQ(box.Content(), " ~");
}

TEST_F(EditTypingTest, SingleLineBoxIgnoresEnterAndKeepsTheFirstLineOfAPaste) {
  UiEdit box;
  ASSERT_TRUE(Make(box, 200, 30, "name"));
  ClickEnd(box);
  SendKey(VK_RETURN);
  EXPECT_EQ(box.Content(), "name");
  EXPECT_TRUE(box.InsertText("1\r\n2\n3"));
  EXPECT_EQ(box.Content(), "name1");
  // A number box takes a paste only when all of it is a number.
  UiEdit number;
  UiEditOptions options;
  options.inputMode = UiEdit::kModeWholeNumber;
  ASSERT_TRUE(number.CreateEdit(hwnd, "数字", 20, 200, 200, 30, "", TextStyle{}, options));
  Click(number, 50, 15);
  EXPECT_FALSE(number.InsertText("12a"));
  EXPECT_TRUE(number.InsertText("-12"));
  EXPECT_TRUE(number.InsertImeResult(L"12\x4E2D"));  // 12中 is the box's, and refused
  EXPECT_EQ(number.Content(), "-12");
}

TEST_F(EditTypingTest, DeleteHomeEndAndShiftSelection) {
  UiEdit box;
  const std::string line1 = std::string("ab") + kZhong + "cd";
  ASSERT_TRUE(Make(box, 300, 120, line1 + "\r\nxyz", MultiLine()));
  Click(box, 8, 8);
  ASSERT_EQ(box.Caret(), 1);
  SendKey(VK_END);
  EXPECT_EQ(box.Caret(), 7);
  SendKey(VK_HOME);
  EXPECT_EQ(box.Caret(), 1);
  SendKey(VK_END, true);  // Ctrl+End: the text's end
  EXPECT_EQ(box.Caret(), 12);
  SendKey(VK_HOME, true);
  EXPECT_EQ(box.Caret(), 1);
  SendKey(VK_RIGHT, false, true);
  SendKey(VK_RIGHT, false, true);
  SendKey(VK_RIGHT, false, true);  // over 中
  EXPECT_EQ(box.SelectedText(), std::string("ab") + kZhong);
  SendKey(VK_LEFT, false, true);
  EXPECT_EQ(box.SelectedText(), "ab");
  SendKey(VK_RIGHT);  // a move without Shift ends the selection at its far end
  EXPECT_EQ(box.SelectedText(), "");
  EXPECT_EQ(box.Caret(), 3);
  SendKey(VK_DELETE);  // 中 goes whole
  EXPECT_EQ(box.Content(), "abcd\r\nxyz");
  SendKey(VK_END);
  SendKey(VK_DELETE);  // the line break
  EXPECT_EQ(box.Content(), "abcdxyz");
  SendKey(VK_END, false, true);
  EXPECT_EQ(box.SelectedText(), "xyz");
}

TEST_F(EditTypingTest, CtrlASelectsAllAndCtrlZUndoesARunOfTyping) {
  UiEdit box;
  ASSERT_TRUE(Make(box, 300, 30, "start"));
  ClickEnd(box);
  Type(" more");
  SendKey(VK_BACK);
  EXPECT_EQ(box.Content(), "start mor");
  SendKey('Z', true);  // the Backspace
  EXPECT_EQ(box.Content(), "start more");
  SendKey('Z', true);  // the whole run of typing
  EXPECT_EQ(box.Content(), "start");
  EXPECT_EQ(box.Caret(), 6);
  SendKey('Y', true);
  EXPECT_EQ(box.Content(), "start more");
  SendKey('A', true);
  EXPECT_EQ(box.SelectedText(), "start more");
  Type("new");  // replacing the selection and typing on: one step
  EXPECT_EQ(box.Content(), "new");
  SendKey('Z', true);
  EXPECT_EQ(box.Content(), "start more");
}

// Wine's built-in input method takes a composition string from the program and completes it
// into a result, which reaches the box as WM_IME_COMPOSITION with GCS_RESULTSTR.
TEST_F(EditTypingTest, ImeResultThroughARealInputContext) {
  UiEdit box;
  ASSERT_TRUE(Make(box, 300, 30, "a"));
  ClickEnd(box);
  HIMC context = ImmGetContext(hwnd);
  ASSERT_NE(context, nullptr);
  const std::wstring result = L"\x4E2D\x6587x";  // 中文x
  const bool set =
      ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<wchar_t*>(result.c_str()),
                               static_cast<DWORD>(result.size() * sizeof(wchar_t)), nullptr, 0) &&
      ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
  ImmReleaseContext(hwnd, context);
  if (!set) GTEST_SKIP() << "this Wine's input method takes no composition string";
  ASSERT_TRUE(testing_support::PumpUntil([&] { return box.Content().size() > 1; },
                                         "the input method's result in the box"));
  ASSERT_TRUE(testing_support::PumpPending());
  // Inserted once: the ASCII part is not delivered again as a typed character.
  EXPECT_EQ(box.Content(), std::string("a") + kZhong + "\xCE\xC4x");
}

// Where no input context gives a result, the IME message's reader is bypassed through the
// seam it hands its text to.
TEST_F(EditTypingTest, ImeResultsThroughTheResultSeam) {
  UiEdit box;
  ASSERT_TRUE(Make(box, 300, 30, ""));
  Click(box, 50, 15);
  EXPECT_FALSE(box.InsertImeResult(L"abc"));  // plain ASCII comes as typed characters
  EXPECT_EQ(box.Content(), "");
  EXPECT_TRUE(
      box.InsertImeResult(L"\x4E2D"
                          L"1\x20AC\x0E01"));  // 中1€ and a Thai letter
  EXPECT_EQ(box.Content(), std::string(kZhong) + "1\x80?");
  // The host answers a result message the box takes, so it is not passed on.
  EXPECT_EQ(SendMessageW(hwnd, WM_IME_COMPOSITION, 0, GCS_RESULTSTR), 0);
}

}  // namespace
}  // namespace voru
