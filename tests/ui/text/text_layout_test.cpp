// The edit box's byte and row model without a window: the GBK character rule, sanitizing,
// the row rule at the wrap edge, row queries from the top row, hit testing arithmetic, the
// longest line, and the view's upkeep after edits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/text/text_layout.h"

namespace voru {
namespace {

// 中 D6 D0, 東 96 7C (trail below 0x80), 乗 81 5C (trail a backslash), 說 E8 AA.
constexpr char kZhong[] = "\xD6\xD0";
constexpr char kDong[] = "\x96\x7C";
constexpr char kCheng[] = "\x81\x5C";
constexpr char kShuo[] = "\xE8\xAA";

// The defaults give a 200 by 64 area at (5, 5), which is four rows of 16.
TextGeometry Area(int width = 200, int height = 64, int size = 16, int rowHeight = 16) {
  return {5, 5, width, height, size, rowHeight};
}

TextLayout Box(std::string_view text, bool multiLine = true, bool wrap = false,
               TextGeometry g = Area()) {
  TextLayout t;
  t.Configure(multiLine, wrap, g);
  t.SetText(text);
  return t;
}

// Every boundary from the start, stepping forward.
std::vector<int> Boundaries(const TextLayout& t) {
  // Positions count from 1, and the last entry is Length() + 1, the place after the final byte:
  // "ab" gives 1, 2, 3.
  std::vector<int> out{1};
  while (out.back() <= t.Length()) out.push_back(t.NextBoundary(out.back()));
  return out;
}

// Walks each text forwards, backwards and by flooring, so the three ways of finding a character's
// start must agree. In a中b, position 3 is the trail byte and floors to 2.
TEST(TextLayoutChars, BoundaryTable) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<int> boundaries;
  };
  const Case cases[] = {
      {"ASCII", "ab", {1, 2, 3}},
      {"zhong D6 D0", std::string("a") + kZhong + "b", {1, 2, 4, 5}},
      {"dong 96 7C", std::string(kDong) + "c", {1, 3, 4}},
      {"cheng 81 5C", std::string(kCheng) + kCheng, {1, 3, 5}},
      {"euro 80 is one half-width character",
       "\x80\x80"
       "a",
       {1, 2, 3, 4}},
      {"CR LF is one step", "a\r\nb", {1, 2, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextLayout t = Box(c.text);
    EXPECT_EQ(t.Text(), c.text);  // valid text kept byte for byte
    EXPECT_EQ(Boundaries(t), c.boundaries);
    // Backwards gives the same boundaries, and every position floors onto one.
    for (std::size_t k = c.boundaries.size() - 1; k > 0; --k)
      EXPECT_EQ(t.PreviousBoundary(c.boundaries[k]), c.boundaries[k - 1]);
    for (std::size_t k = 0; k + 1 < c.boundaries.size(); ++k)
      for (int p = c.boundaries[k]; p < c.boundaries[k + 1]; ++p)
        EXPECT_EQ(t.FloorBoundary(p), c.boundaries[k]) << "position " << p;
  }
}

TEST(TextLayoutChars, BadBytesBecomeQuestionMarksAsTheyEnter) {
  struct Case {
    const char* name;
    std::string in;
    bool multiLine;
    std::string out;
  };
  const Case cases[] = {
      {"FF",
       "a\xFF"
       "b",
       false, "a?b"},
      {"a lone lead byte at the end", std::string("a") + "\xD6", false, "a?"},
      {"a lead without a valid trail", "\xD6\x30", false, "?0"},
      {"a lead before 7F", std::string("\xD6\x7F") + kZhong, false, std::string("?\x7F") + kZhong},
      {"a lone LF in a multi-line box", "a\nb", true, "a\r\nb"},
      {"a lone CR in a multi-line box", "a\rb\r", true, "a\r\nb\r\n"},
      {"CR and LF kept in a single-line box", "a\rb\n", false, "a\rb\n"},
      {"control bytes kept", "\x01\x1F", true, "\x01\x1F"},
  };
  // Each case runs twice, through SanitizeGbk alone and through SetText, so text entering a layout
  // is held to the same rule. A bad lead becomes one question mark and the byte after it is judged
  // afresh, which is why the 0 after D6 survives.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SanitizeGbk(c.in, c.multiLine), c.out);
    EXPECT_EQ(Box(c.in, c.multiLine).Text(), c.out);
  }
  // The round trip: every valid two-byte character and every single byte survives.
  std::string all;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      // 7F is no valid trail byte. That leaves 190 trails for each of 126 leads, 23940 characters
      // in all.
      if (trail == 0x7F) continue;
      all += static_cast<char>(lead);
      all += static_cast<char>(trail);
    }
  }
  // The single bytes follow complete pairs, so none of them can be taken as the trail of an open
  // lead.
  for (int b = 0x20; b <= 0x80; ++b) all += static_cast<char>(b);
  EXPECT_EQ(SanitizeGbk(all, false), all);
}

TEST(TextLayoutChars, PreviousCharacterIsFoundFromTheLineNotGuessed) {
  // 東 has the trail 7C, 這 (DF 40) the trail '@': stepping back by "the byte before is high"
  // would split both.
  const std::string text = std::string("x") + kDong + "\xDF\x40" + kDong;
  // The characters start at 1, 2, 4 and 6, and the text ends at 8. A trail such as 7C looks like
  // plain ASCII, so the right answer needs a walk from a known start.
  const TextLayout t = Box(text);
  EXPECT_EQ(t.PreviousBoundary(8), 6);
  EXPECT_EQ(t.PreviousBoundary(6), 4);
  EXPECT_EQ(t.PreviousBoundary(4), 2);
  EXPECT_EQ(t.PreviousBoundary(2), 1);
}

TEST(TextLayoutChars, InputModes) {
  struct Case {
    int mode;
    const char* text;
    bool hasDot;
    bool accepted;
  };
  const Case cases[] = {
      {0, "a+b", false, true},    {1, "a", false, false},       {3, "-123", false, true},
      {3, "1.5", false, false},   {3, "a", false, false},       {3, "+", false, false},
      {4, "-1.5/2", false, true}, {4, "1.5", true, false},      {4, "1..5", false, false},
      {4, "1,5", false, false},   {5, "anything", false, true},
  };
  // The hasDot argument says whether the box already holds a dot: mode 4 takes "1.5" into a box
  // without one and refuses it otherwise. One bad character refuses the whole text.
  for (const Case& c : cases)
    EXPECT_EQ(InputModeAccepts(c.mode, c.text, c.hasDot), c.accepted)
        << "mode " << c.mode << " text " << c.text;
}

TEST(TextLayoutChars, WordsForDoubleClick) {
  const std::string text = std::string("ab1 ") + kZhong + kShuo + "x,";
  // The bytes are ab1 at 1 to 3, the space at 4, 中 at 5, 說 at 7, x at 9 and the comma at 10.
  // WordAt returns the start and the position after the end, so position 7 gives 5 and 9, and the
  // x is not joined to the full-width run.
  const TextLayout t = Box(text);
  EXPECT_EQ(t.WordAt(2), (std::pair{1, 4}));
  EXPECT_EQ(t.WordAt(4), (std::pair{4, 5}));  // the space alone
  EXPECT_EQ(t.WordAt(7), (std::pair{5, 9}));  // the run of full-width characters
  EXPECT_EQ(t.WordAt(10), (std::pair{10, 11}));
}

// wrapColumns = (width - 2) * 2 / S: width 82 with S 16 gives 10 columns.
TEST(TextLayoutRows, RowRuleAtTheWrapEdge) {
  // A row closes once 9 of its 10 columns are used. The spare column lets a full-width character
  // that starts at column 8 fit whole, filling the row to 10.
  const TextGeometry g = Area(82);
  struct Case {
    const char* name;
    std::string text;
    std::vector<int> rowStarts;
  };
  const std::string nine = "123456789";
  const Case cases[] = {
      {"9 bytes fill a row; the next character starts another", nine + "ab", {1, 10}},
      {"a full-width character at column 8 ends the row at 10 columns",
       "12345678" + std::string(kZhong) + "a",
       {1, 11}},
      {"a full-width character at column 9 starts the next row", nine + kZhong, {1, 10}},
      {"a CR LF right after a full row belongs to it", nine + "\r\nab", {1, 12}},
      {"the end of the text right after a full row adds none", nine, {1}},
      {"CR LF ends a row", "ab\r\n\r\ncd", {1, 5, 7}},
      {"a text ending in CR LF has an empty last row", "ab\r\n", {1, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextLayout t = Box(c.text, true, true, g);
    EXPECT_EQ(t.WrapColumns(), 10);
    std::vector<int> starts;
    // RowAt(s).next is the start of the following row, or 0 after the last one, which ends the
    // walk.
    for (int s = 1; s != 0; s = t.RowAt(s).next) starts.push_back(s);
    EXPECT_EQ(starts, c.rowStarts);
    EXPECT_EQ(t.RowCount(), static_cast<int>(c.rowStarts.size()));
    for (std::size_t k = 0; k < starts.size(); ++k) {
      // VisibleRowStart counts rows from the top of the view and RowStartPosition from the start
      // of the text. They agree here because the top row is 1.
      EXPECT_EQ(t.VisibleRowStart(static_cast<int>(k) + 1), starts[k]);
      EXPECT_EQ(t.RowStartPosition(static_cast<int>(k) + 1), starts[k]);
    }
    // A row past the last one has no start, which is reported as 0.
    EXPECT_EQ(t.VisibleRowStart(static_cast<int>(starts.size()) + 1), 0);
  }
}

// The same 34 bytes are laid out three ways. Without wrapping there are 4 lines. Wrapped at 9
// bytes a row, the first line takes 3 rows and the others one each, so 6. In a single-line box the
// CR LF bytes count as ordinary content of one row.
TEST(TextLayoutRows, CountsLinesAndRows) {
  const std::string text = "0123456789abcdefghij\r\nshort\r\n\r\nend";
  const TextLayout plain = Box(text);
  EXPECT_EQ(plain.RowCount(), 4);
  EXPECT_EQ(plain.RowsOfLineAt(3), 0);  // not wrapping
  EXPECT_EQ(plain.LongestLine(), 20);
  EXPECT_EQ(plain.VisibleRowLength(1), 20);
  EXPECT_EQ(plain.VisibleRowLength(2), 5);
  EXPECT_EQ(plain.VisibleRowLength(3), 0);
  // Row 3 exists and is empty, while row 9 does not exist; both give a length of 0, so the length
  // alone can't tell them apart.
  EXPECT_EQ(plain.VisibleRowLength(9), 0);
  const TextLayout wrapped = Box(text, true, true, Area(82));
  EXPECT_EQ(wrapped.RowCount(), 6);  // 20 bytes wrap into 9 + 9 + 2
  EXPECT_EQ(wrapped.RowsOfLineAt(3), 3);
  EXPECT_EQ(wrapped.RowsOfLineAt(24), 1);
  const TextLayout single = Box(text, false);
  EXPECT_EQ(single.RowCount(), 1);
  EXPECT_EQ(single.VisibleRowStart(1), 1);
  EXPECT_EQ(single.VisibleRowLength(1), single.Length());
  EXPECT_EQ(single.LongestLine(), single.Length());
}

TEST(TextLayoutRows, RowsAreFoundFromTheTopRowBothWays) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + "\r\n";
  TextLayout t = Box(text, true, false, Area(200, 64));
  EXPECT_EQ(t.RowsFit(), 4);
  // The 30 lines and the empty row after the last CR LF make 31 rows. With 4 rows in view, the
  // last full view starts at row 28.
  EXPECT_EQ(t.MaxTopRow(), 31 - 4 + 1);
  // SetTopRow returns how many rows the view moved, not the new top row: from 1 to 12 is 11.
  EXPECT_EQ(t.SetTopRow(12), 11);
  EXPECT_EQ(t.FirstVisible(), t.LineStart(text.find("line 11") + 1));
  // With row 12 on top, row 3 is found by going back and row 20 by going forward. The find offsets
  // count from 0 and positions from 1, hence the + 1.
  EXPECT_EQ(t.RowStartPosition(3), static_cast<int>(text.find("line 2")) + 1);
  EXPECT_EQ(t.RowStartPosition(20), static_cast<int>(text.find("line 19")) + 1);
  EXPECT_EQ(t.RowOf(static_cast<int>(text.find("line 2")) + 3), 3);
  EXPECT_EQ(t.RowOf(static_cast<int>(text.find("line 25")) + 1), 26);
  // The request is clamped to 28, so the view moves 28 - 12 = 16 rows.
  EXPECT_EQ(t.SetTopRow(1000), t.MaxTopRow() - 12);  // clamped to the last full view
}

TEST(TextLayoutGeometry, HitTestMiddleOfCharacterAndClamps) {
  // S 16: a half-width cell is 8 px, a full-width one 16; the first cell starts at 5 + 2.
  const std::string text = std::string("a") + kZhong + "b\r\nxy";
  // On row 1, a covers x 7 to 15 with its middle at 11, and 中 covers 15 to 31 with its middle at
  // 23. A hit on the middle still counts as the left half, so 23 gives position 2 and 24 gives 4.
  TextLayout t = Box(text, true, false, Area(200, 64));
  struct Case {
    const char* name;
    int x, y;
    int position;
  };
  const Case cases[] = {
      {"left half of a", 10, 6, 1},
      {"right half of a", 12, 6, 2},
      {"left half of zhong", 23, 6, 2},
      {"right half of zhong", 24, 6, 4},
      {"past the row's end stops before CR LF", 150, 6, 5},
      {"left of the area", -20, 6, 1},
      {"below the last row: the last row", 12, 60, 8},
      {"above the area: the first row", 12, -30, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(t.HitTest(c.x, c.y).position, c.position);
  }
  const TextHit hit = t.HitTest(24, 6);
  // The hit's x is the edge of the chosen position, not the pointer: after one half-width and one
  // full-width character it is 7 + 24 = 31.
  EXPECT_EQ(hit.x, 5 + 2 + 3 * 8);
  EXPECT_EQ(hit.y, 5);
  EXPECT_EQ(hit.row, 1);
  EXPECT_EQ(t.CaretPoint(7).y, 5 + 16);  // second row
}

TEST(TextLayoutGeometry, OddFontSizeKeepsFullWidthCellsTwoHalfCells) {
  TextLayout t = Box("abcdef", false, false, Area(400, 30, 15));
  // A half cell is 7.5 px. Computing each x from the column number, not by adding rounded widths,
  // keeps every pair at 15: columns 0, 1 and 2 start at 7, 14 and 22.
  for (int j = 0; j < 6; j += 2) EXPECT_EQ(t.CellX(j + 2) - t.CellX(j), 15) << j;
  EXPECT_EQ(t.CellX(1), 5 + 2 + 7);           // 7.5 truncated
  EXPECT_EQ(t.RowTop(1), 5 + (30 - 16) / 2);  // a single-line box centres its row
}

TEST(TextLayoutGeometry, LastColumnCanBeScrolledIntoView) {
  // 40 half-width characters in a 100 px area with S 16.
  TextLayout t = Box(std::string(40, 'x'), false, false, Area(100, 30));
  const int m = t.MaxHColumns();
  EXPECT_GT(m, 0);
  t.SetCaret(41);
  // The text is 320 px wide in a 100 px area, so showing position 41, after the last character,
  // needs a scroll. ScrollIntoView returns true when it had to move the view.
  EXPECT_TRUE(t.ScrollIntoView(41));
  const int x = t.CaretPoint(41).x;
  EXPECT_GE(x, 5);
  // The caret's pixel must lie inside the area, whose last column is x 104.
  EXPECT_LE(x, 5 + 100 - 1);
  EXPECT_LE(t.HColumns(), m);
  t.SetCaret(1);
  EXPECT_TRUE(t.ScrollIntoView(1));
  EXPECT_EQ(t.HColumns(), 0);
}

TEST(TextLayoutEdits, ViewFollowsARecountAfterEdits) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "row " + std::to_string(i) + "\r\n";
  // A width of 82 gives rows of 9 bytes, so the short lines each keep to one row and the text
  // starts with 41 rows.
  TextLayout t = Box(text, true, true, Area(82, 64));
  t.SetTopRow(20);
  // Placing the caret at the start of the view makes the next insert change rows right at the top
  // row, where the stored first visible position is easiest to get wrong.
  t.SetCaret(t.FirstVisible());
  auto same = [&] {
    const TextLayout::Recount r = t.RecountFromScratch();
    EXPECT_EQ(t.RowCount(), r.rowCount);
    EXPECT_EQ(t.FirstVisible(), r.firstVisible);
    EXPECT_EQ(t.CaretRow(), r.caretRow);
    EXPECT_EQ(t.LongestLine(), r.longestLine);
  };
  t.Insert("a pasted\r\nblock that wraps\r\n");
  same();
  t.SetCaret(1);
  // The selection runs from the first byte to 20 bytes before the end and so takes the top row
  // with it. About three lines and the empty last row remain, which fit the view of four rows, so
  // the top row has to fall back to 1.
  t.SetSelectionEnd(t.Length() - 20);
  t.DeleteSelection();  // a multi-line selection from above the view
  same();
  EXPECT_LE(t.TopRow(), t.MaxTopRow());
  // Twelve full-width characters take 24 columns, five to a row, so the first line grows from one
  // row to several.
  for (int i = 0; i < 12; ++i) t.Insert(kZhong);  // wrap growth
  same();
  // Only 12 characters stand before the caret, so the later calls run at the start of the text and
  // must leave the counts right as well.
  for (int i = 0; i < 30; ++i) t.DeleteBackward();
  same();
}

TEST(TextLayoutEdits, LongestLineFollowsEdits) {
  TextLayout t = Box("aaaa\r\nbb\r\ncccccc");
  EXPECT_EQ(t.LongestLine(), 6);
  t.SetCaret(t.Length() + 1);
  // Removing the longest line forces a search for the next longest, the 4 bytes of aaaa; a maximum
  // that only grows would stay at 6.
  for (int i = 0; i < 6; ++i) t.DeleteBackward();
  EXPECT_EQ(t.LongestLine(), 4);
  t.SetCaret(8);
  t.Insert("1234567");
  EXPECT_EQ(t.LongestLine(), 9);
}

}  // namespace
}  // namespace voru
