// The edit box under the mouse: clicks on either half of a double-byte character and below
// the last row, a drag selection with auto-scroll (and past the edge of a box that cannot
// scroll), and a double click selecting a word.
#include <windows.h>

#include <string>

#include "edit_test_support.h"

namespace voru {
namespace {

using testing_support::EditFixture;
using testing_support::kZhong;

class EditMouseTest : public EditFixture {
 protected:
  void Drag(UiEdit& box, int x, int y) { Mouse(WM_MOUSEMOVE, At(box, x, y), MK_LBUTTON); }
};

TEST_F(EditMouseTest, ClickOnEitherHalfOfADoubleByteCharacterAndBelowTheLastRow) {
  UiEdit box;
  // S 16, left margin 5: a at 7..15, 中 at 15..31 (middle 23), b at 31..39.
  ASSERT_TRUE(Make(box, 300, 120, std::string("a") + kZhong + "b\r\nxy", MultiLine()));
  struct Case {
    const char* name;
    int x, y;
    int caret;
  };
  const Case cases[] = {
      {"left half of zhong", 20, 8, 2},
      {"right half of zhong", 27, 8, 4},
      {"past the row's end", 200, 8, 5},
      {"below the last row: on the last row", 12, 110, 8},
      {"below the last row, at its start", 6, 110, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Click(box, c.x, c.y);
    EXPECT_EQ(box.Caret(), c.caret);
  }
  EXPECT_EQ(box.CaretRow(), 2);
  EXPECT_EQ(box.CaretPoint().y, 5 + box.RowHeight());
}

TEST_F(EditMouseTest, DragSelectionScrollsTheViewAndFollowsThePointer) {
  UiEdit box;
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";
  ASSERT_TRUE(Make(box, 200, 100, text, MultiLine(UiEdit::kVerticalBar)));
  Mouse(WM_LBUTTONDOWN, At(box, 10, 8), MK_LBUTTON);
  ASSERT_TRUE(box.Dragging());
  EXPECT_EQ(box.Caret(), 1);
  Drag(box, 60, 50);
  EXPECT_GT(box.SelectionEnd(), 1);
  for (int step = 1; step <= 3; ++step) {
    Drag(box, 60, 130);  // below the box: three rows a move
    EXPECT_EQ(box.TopRow(), 1 + 3 * step);
    EXPECT_EQ(box.VerticalBar()->Position(), box.TopRow());
  }
  // The selection ends on the last visible row, under the clamped pointer.
  const int lastRow = box.TopRow() + box.Layout().RowsFit() - 1;
  EXPECT_EQ(box.Layout().RowOf(box.SelectionEnd()), lastRow);
  EXPECT_EQ(box.Caret(), 1);
  Mouse(WM_LBUTTONUP, At(box, 60, 130));
  EXPECT_FALSE(box.Dragging());
  EXPECT_EQ(box.SelectedText().substr(0, 8), "line 0\r\n");
}

TEST_F(EditMouseTest, DragPastTheEdgeOfABoxThatCannotScrollReachesTheEnd) {
  UiEdit box;
  ASSERT_TRUE(Make(box, 300, 30, "short text"));
  Mouse(WM_LBUTTONDOWN, At(box, 6, 15), MK_LBUTTON);
  Drag(box, 400, 15);  // right of the box: nothing to scroll
  EXPECT_EQ(box.SelectedText(), "short text");
  Mouse(WM_LBUTTONUP, At(box, 400, 15));
}

TEST_F(EditMouseTest, DoubleClickSelectsAWord) {
  UiEdit box;
  ASSERT_TRUE(Make(box, 300, 30, std::string("one two") + kZhong + kZhong + " x"));
  Click(box, 10, 15);
  Mouse(WM_LBUTTONDBLCLK, At(box, 45, 15), MK_LBUTTON);  // in "two"
  EXPECT_EQ(box.SelectedText(), "two");
  Mouse(WM_LBUTTONUP, At(box, 45, 15));
  Mouse(WM_LBUTTONDBLCLK, At(box, 75, 15), MK_LBUTTON);  // in 中中
  EXPECT_EQ(box.SelectedText(), std::string(kZhong) + kZhong);
  Mouse(WM_LBUTTONUP, At(box, 75, 15));
}

}  // namespace
}  // namespace voru
