// The edit box's view: the wheel with and without bars, the bars' geometry, a single-line box
// centred, wrapping against sideways scrolling, partial repaints that equal a full repaint
// after every edit, the caret blink restoring its pixels and composing only its column, a
// keystroke composing as much in a long text as in a short one, and the view's upkeep when the
// text, the bars or the size change.
#include <windows.h>

#include <functional>
#include <string>

#include "edit_test_support.h"

namespace voru {
namespace {

using testing_support::CopyCanvas;
using testing_support::EditFixture;
using testing_support::kDong;
using testing_support::kZhong;
using testing_support::SamePixels;

// Builds count lines, each padded with x up to length bytes and closed by CR LF; a line already
// longer than length is kept whole. The closing CR LF leaves an empty last row, so Lines(30) has
// 31 rows when nothing wraps, and Lines(n, 80) is n * 82 bytes long.
std::string Lines(int count, int length = 20) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    std::string line = "line " + std::to_string(i) + " ";
    while (static_cast<int>(line.size()) < length) line += 'x';
    text += line + "\r\n";
  }
  return text;
}

class EditViewTest : public EditFixture {
 protected:
  // Sends one wheel notch over the point (20, 20) of the box. WM_MOUSEWHEEL carries screen
  // coordinates, unlike the button messages, so the point goes through ClientToScreen first. A
  // negative delta in the high word means down.
  void Wheel(UiEdit& box, bool down) {
    POINT p{box.HostOrigin().x + 20, box.HostOrigin().y + 20};
    ClientToScreen(hwnd, &p);
    SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, down ? -WHEEL_DELTA : WHEEL_DELTA),
                 MAKELPARAM(p.x, p.y));
  }
};

// One notch moves three rows, 1 to 4. Two notches back would reach row -2, so the second also
// checks the clamp at row 1.
TEST_F(EditViewTest, WheelScrollsThreeRowsWithAndWithoutABar) {
  for (int bars : {UiEdit::kVerticalBar, 0}) {
    SCOPED_TRACE(bars ? "with a vertical bar" : "without bars");
    UiEdit box;
    ASSERT_TRUE(Make(box, 300, 100, Lines(30), MultiLine(bars)));
    Wheel(box, true);
    EXPECT_EQ(box.TopRow(), 4);
    EXPECT_EQ(box.FirstVisible(), box.RowStartPosition(4));
    if (bars) EXPECT_EQ(box.VerticalBar()->Position(), 4);
    Wheel(box, false);
    Wheel(box, false);
    EXPECT_EQ(box.TopRow(), 1);
    box.Destroy();
  }
}

// With margins of 5 and bars 16 thick, a lone vertical bar in a box 200 high is 190 high. When
// both bars exist each gives up 13 at its far end: the vertical one is 150 - 10 - 13 = 127 high,
// the horizontal one 300 - 10 - 13 = 277 wide. The text area loses the full 16 on both sides.
TEST_F(EditViewTest, BarsAreShorterWhenBothExistAndASingleLineBoxIsCentred) {
  UiEdit one, both, single;
  ASSERT_TRUE(Make(one, 300, 200, "", MultiLine(UiEdit::kVerticalBar)));
  ASSERT_TRUE(both.CreateEdit(hwnd, "两个", 20, 220, 300, 150, "", TextStyle{},
                              MultiLine(UiEdit::kVerticalBar | UiEdit::kHorizontalBar)));
  EXPECT_EQ(one.VerticalBar()->Bounds(), (UiRect{300 - 5 - 16, 5, 16, 200 - 10}));
  EXPECT_EQ(both.VerticalBar()->Bounds(), (UiRect{300 - 5 - 16, 5, 16, 150 - 10 - 13}));
  EXPECT_EQ(both.HorizontalBar()->Bounds(), (UiRect{5, 150 - 5 - 16, 300 - 10 - 13, 16}));
  EXPECT_EQ(both.TextArea(), (UiRect{5, 5, 300 - 10 - 16, 150 - 10 - 16}));
  one.Destroy();
  both.Destroy();
  // Single-line boxes have no bars, and their row sits in the middle.
  ASSERT_TRUE(Make(single, 200, 40, "mid", {.scrollBars = 12}));
  EXPECT_EQ(single.VerticalBar(), nullptr);
  // The click gives the box its caret before CaretPoint() is read. The inner height is 40 - 10 =
  // 30, so a row of 16 would start at 5 + 7 = 12.
  Click(single, 190, 20);
  EXPECT_EQ(single.CaretPoint().y, 5 + (30 - single.RowHeight()) / 2);
}

TEST_F(EditViewTest, PastTheRightEdgeTextWrapsWithoutAHorizontalBarAndScrollsWithOne) {
  UiEdit wrapping, scrolling;
  ASSERT_TRUE(Make(wrapping, 120, 100, "", MultiLine()));
  ASSERT_TRUE(scrolling.CreateEdit(hwnd, "横向", 20, 200, 120, 100, "", TextStyle{},
                                   MultiLine(UiEdit::kHorizontalBar)));
  EXPECT_GT(wrapping.WrapColumns(), 0);
  EXPECT_EQ(scrolling.WrapColumns(), 0);
  Click(wrapping, 10, 10);
  Type(std::string(30, 'w'));
  // Thirty bytes therefore fill rows of 12, 12 and 6, and the caret ends on the third.
  EXPECT_EQ(wrapping.CountRows(), 3);  // 108 px: 13 columns, rows of 12 bytes
  EXPECT_EQ(wrapping.CaretRow(), 3);
  EXPECT_EQ(wrapping.HOffset(), 0);
  Click(scrolling, 10, 10);
  Type(std::string(30, 'w'));
  EXPECT_EQ(scrolling.CountRows(), 1);
  EXPECT_GT(scrolling.HOffset(), 0);
  // The bar counts from 1 in steps of 16 px, so offset 0 is position 1 and offset 32 is position
  // 3.
  EXPECT_EQ(scrolling.HorizontalBar()->Position(), scrolling.HOffset() / 16 + 1);
  const UiRect area = scrolling.TextArea();
  EXPECT_GE(scrolling.CaretPoint().x, area.x);
  EXPECT_LT(scrolling.CaretPoint().x, Right(area));
  EXPECT_TRUE(scrolling.CaretDrawn());
  SendKey(VK_HOME);
  EXPECT_EQ(scrolling.HOffset(), 0);
  // The last column can be brought into view by the bar.
  scrolling.HorizontalBar()->Position(scrolling.HorizontalBar()->Maximum());
  // With the bar already at its maximum, moving the caret to the row's end must not need a scroll
  // beyond it; a maximum that is too small would show here as a changed position.
  SendKey(VK_END);
  EXPECT_EQ(scrolling.HorizontalBar()->Position(), scrolling.HorizontalBar()->Maximum());
}

// The steps share one box and build on each other: the Backspace over the line break needs the
// Enter before it, and typing over the selection needs the Shift+Down. Keep their order when
// adding one.
TEST_F(EditViewTest, PartlyRepaintedCanvasEqualsAFullRepaintAfterEveryEdit) {
  UiEdit box;
  ASSERT_TRUE(Make(box, 200, 150,
                   std::string("first ") + kZhong + kDong + "\r\nsecond line that wraps\r\nend",
                   MultiLine()));
  Click(box, 60, 8);
  ASSERT_TRUE(MatchesFullRepaint(box)) << "after the click";
  struct Step {
    const char* name;
    std::function<void()> run;
  };
  const Step steps[] = {
      {"typing", [&] { Type("abc"); }},
      {"typing into a wrap", [&] { Type("0123456789012345678901"); }},
      {"Enter", [&] { SendKey(VK_RETURN); }},
      {"Backspace over the line break", [&] { SendKey(VK_BACK); }},
      {"Backspace over a character", [&] { SendKey(VK_BACK); }},
      {"a shift selection", [&] { SendKey(VK_DOWN, false, true); }},
      {"typing over the selection", [&] { Type("Z"); }},
      {"a paste with line breaks", [&] { box.InsertText("p1\r\np2\r\np3"); }},
      {"Delete",
       [&] {
         SendKey(VK_HOME);
         SendKey(VK_DELETE);
       }},
      {"undo", [&] { SendKey('Z', true); }},
  };
  for (const Step& s : steps) {
    s.run();
    // The comparison itself ends in a full repaint, so each step starts from a correct canvas and
    // a failure names the step that caused it, not a leftover of an earlier one.
    EXPECT_TRUE(MatchesFullRepaint(box)) << "after " << s.name;
  }
}

// Each timer event flips the caret, so the two events sent here go off and on again. They are sent
// directly to the box, which spares the test from waiting for a real timer.
TEST_F(EditViewTest, CaretBlinkComposesItsColumnAndRestoresThePixels) {
  UiEdit box;
  ASSERT_TRUE(Make(box, 200, 30, "blink"));
  ClickEnd(box);
  ASSERT_TRUE(box.CaretDrawn());
  const UiCanvas withCaret = CopyCanvas(box.Canvas());
  host.ResetComposeStats();
  box.SendEvent(kEventTimer, UiEdit::kCaretTimer, 0);  // off
  EXPECT_FALSE(box.CaretDrawn());
  // The composed area is one pixel wide and two pixels taller than a row: 18 pixels for a row
  // height of 16. Any wider repaint raises the count.
  EXPECT_EQ(host.ComposeStats().rectPixels, static_cast<std::uint64_t>(box.RowHeight() + 2));
  const UiCanvas without = CopyCanvas(box.Canvas());
  box.Paint(false);  // the text alone, as painted
  EXPECT_TRUE(SamePixels(without, box.Canvas()));
  box.SendEvent(kEventTimer, UiEdit::kCaretTimer, 0);  // on again
  EXPECT_TRUE(box.CaretDrawn());
  EXPECT_TRUE(SamePixels(withCaret, box.Canvas()));
  // The caret is black and one pixel wide.
  const UiPoint p = box.CaretPoint();
  // The caret stands after the last character, so no glyph can blacken the pixel to its right and
  // hide a caret that is too wide.
  EXPECT_EQ(box.Canvas().PixelAt(p.x, p.y + 2), 0xFF000000u);
  EXPECT_NE(box.Canvas().PixelAt(p.x + 1, p.y + 2), 0xFF000000u);
}

// Checks that the cost of a keystroke depends on the view and not on the text's length, by
// comparing the composed pixels of both runs.
TEST_F(EditViewTest, AKeystrokeComposesAsMuchInALongTextAsInAShortOne) {
  std::uint64_t composed[2] = {};
  const int sizes[] = {1000, 100000};
  for (int k = 0; k < 2; ++k) {
    UiEdit box;
    // A line is 80 bytes and CR LF, 82 in all, so the sizes give 12 and 1219 lines. Both texts
    // overflow the box, which keeps the visible part alike in the two runs.
    ASSERT_TRUE(Make(box, 300, 200, Lines(sizes[k] / 82, 80), MultiLine(UiEdit::kVerticalBar)));
    Click(box, 40, 40);
    Type("a");  // the row grows once into a second row: not part of what is measured
    host.ResetComposeStats();
    Type("b");
    composed[k] = host.ComposeStats().rectPixels;
    box.Destroy();
  }
  EXPECT_GT(composed[0], 0u);
  EXPECT_EQ(composed[0], composed[1]);
}

TEST_F(EditViewTest, NewContentResetsTheWholeView) {
  UiEdit box;
  ASSERT_TRUE(
      Make(box, 200, 100, Lines(40, 60), MultiLine(UiEdit::kVerticalBar | UiEdit::kHorizontalBar)));
  Click(box, 20, 20);
  // Ctrl+End lands on the empty row after the last CR LF, where End has nothing to scroll to. Up
  // first moves to a row with 60 characters, and only then does End push the view to the right.
  // Shift+Left adds a selection, so that every part of the view has something to reset.
  SendKey(VK_END, true);  // scrolled down
  SendKey(VK_UP);
  SendKey(VK_END);  // and right
  SendKey(VK_LEFT, false, true);
  ASSERT_GT(box.TopRow(), 1);
  ASSERT_GT(box.HOffset(), 0);
  box.Content("tiny");
  EXPECT_EQ(box.TopRow(), 1);
  EXPECT_EQ(box.FirstVisible(), 1);
  // The caret goes back to position 1 and not to 0, the value for no caret, so the typing below
  // works without another click. For the selection end, 0 means that nothing is selected.
  EXPECT_EQ(box.Caret(), 1);
  EXPECT_EQ(box.SelectionEnd(), 0);
  EXPECT_EQ(box.HOffset(), 0);
  EXPECT_EQ(box.CountRows(), 1);
  EXPECT_EQ(box.VerticalBar()->Position(), 1);
  EXPECT_EQ(box.VerticalBar()->Maximum(), 1);
  EXPECT_EQ(box.HorizontalBar()->Position(), 1);
  Type("!");
  EXPECT_EQ(box.Content(), "!tiny");
}

// CaretRow() counts from the top of the view, while the caret's byte position stays put. With the
// caret on row 2, top row 1 gives 2, top row 2 gives 1, and top row 3 gives 0 because the row has
// left the view.
TEST_F(EditViewTest, TheCaretMovesWithTheTextWhenABarScrolls) {
  UiEdit box;
  ASSERT_TRUE(Make(box, 200, 100, Lines(30), MultiLine(UiEdit::kVerticalBar)));
  Click(box, 10, 30);  // row 2
  const int caret = box.Caret();
  const UiPoint before = box.CaretPoint();
  box.VerticalBar()->Position(2);  // as a drag of the thumb does
  EXPECT_EQ(box.TopRow(), 2);
  EXPECT_EQ(box.Caret(), caret);
  EXPECT_EQ(box.CaretRow(), 1);
  EXPECT_EQ(box.CaretPoint().y, before.y - box.RowHeight());
  box.VerticalBar()->Position(3);  // the caret's row is above the view: not drawn
  EXPECT_EQ(box.CaretRow(), 0);
  EXPECT_FALSE(box.CaretDrawn());
  // Down goes from text row 2 to row 3, which is already the top row, so the caret reappears
  // without any scrolling.
  SendKey(VK_DOWN);  // from the caret's own row
  EXPECT_EQ(box.Layout().RowOf(box.Caret()), 3);
  EXPECT_EQ(box.TopRow(), 3);
  EXPECT_TRUE(box.CaretDrawn());
}

// The narrower box must wrap the 60 characters anew: at 16 px a text width of 274 holds 33 bytes a
// row, so 2 rows, and a width of 124 holds 14, so 5 rows. The recount catches a row count left
// from the old width.
TEST_F(EditViewTest, AResizeMovesTheBarsAndRecountsTheRows) {
  UiEdit box;
  ASSERT_TRUE(Make(box, 300, 100, std::string(60, 'r'), MultiLine(UiEdit::kVerticalBar)));
  const int rows = box.CountRows();
  box.Move(std::nullopt, std::nullopt, 150, 150);
  EXPECT_GT(box.CountRows(), rows);
  EXPECT_EQ(box.VerticalBar()->Bounds(), (UiRect{150 - 5 - 16, 5, 16, 150 - 10}));
  EXPECT_EQ(box.Layout().RecountFromScratch().rowCount, box.CountRows());
}

TEST_F(EditViewTest, RowHeightIsKnownBeforeTheFirstPaintAndWithoutAFont) {
  UiEdit box;
  TextStyle style;
  style.fontName = "no such font";
  style.size = 18;
  ASSERT_TRUE(box.CreateEdit(hwnd, "无字体", 20, 20, 200, 100, "a\r\nb", style, MultiLine()));
  // The row height comes from the requested size even though the font name matches nothing, and it
  // is read before any paint. Row 2 then covers y 23 to 40, where the click at 30 falls.
  EXPECT_EQ(box.RowHeight(), 18);
  Click(box, 10, 30);
  EXPECT_EQ(box.Caret(), 4);  // the second row
}

}  // namespace
}  // namespace voru
