// The text fields (this folder): the edit box and its byte and row model. The edit box stands
// on the controls (scroll bar, popup menu), the core and the drawing layer.
//
// TextLayout: the byte and row model of an edit box, with no window behind it.
//
// The box keeps its text as GBK bytes and draws it on a fixed-pitch grid, so every layout
// question is byte counting. One character rule holds everywhere: a lead byte 0x81-0xFE
// followed by a trail byte 0x40-0x7E or 0x80-0xFE is one full-width character (two half-width
// columns); every other byte (ASCII, and 0x80, the euro sign) is one half-width character.
// Text enters through Sanitize, which turns each byte that is no character of its own into
// '?', and in a multi-line box every lone CR or LF into CR LF: the model then only ever holds
// whole characters, every CR is followed by LF, and no position splits a character. Since a
// byte below 0x40 is never part of a two-byte character, the character before a position is
// found by walking forward from the nearest such byte (or the start), never by guessing
// backwards.
//
// One row rule serves painting, hit testing, the caret and counting: a row ends at CR LF
// (multi-line boxes), or, in wrap mode, once it holds wrapColumns - 1 bytes or more while a
// character of the same line follows (a full-width character starting at column
// wrapColumns - 2 ends the row; a CR LF or the end of the text right after a full row still
// belongs to it). A caret at a wrap point shows at the start of the next row.
//
// Positions are 1-based byte positions (the byte after the caret), 1 .. length + 1; rows are
// counted from 1. The model also keeps the view: the top row and its first position, the row
// count, the rows that fit, the horizontal offset in full-width columns, the caret, the caret's
// row in the view and the other end of the selection, and the line lengths (for the longest
// line). Replace updates all of them by looking at the affected lines only, so an edit costs
// the same in a short text and in a long one; Recount computes them from scratch (tests).
//
// A value type owned by its edit box; any thread, one at a time.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace voru {

// Bytes of the character starting at `index` (0-based) of valid or invalid text: 2 for a lead
// byte with a valid trail after it, else 1.
int GbkCharLength(std::string_view text, std::size_t index);
// Valid text: each byte that starts no character becomes '?'; in a multi-line box a lone CR or
// LF becomes CR LF. Valid text comes back byte for byte.
std::string SanitizeGbk(std::string_view text, bool multiLine);
// The text up to its first CR or LF (what a single-line box takes from a paste).
std::string_view FirstLine(std::string_view text);
// Whether an input mode takes the whole text: 3 digits and '-'; 4 '-', '.', '/', digits, with
// at most one '.' in the box (`boxHasDot`: one is there already); 1 nothing; others anything.
bool InputModeAccepts(int mode, std::string_view text, bool boxHasDot);

// Pixel geometry of the text area, in control coordinates.
struct TextGeometry {
  int left = 0;  // text area
  int top = 0;
  int width = 0;
  int height = 0;
  int fontSize = 16;   // S: a half-width cell is S/2 pixels, a full-width one S
  int rowHeight = 16;  // never below 1
};

// One row: [start, end) are its characters, next the start of the following row (0: none);
// lineBreak when a CR LF ends it. Positions are 1-based.
struct TextRow {
  int start = 1;
  int end = 1;
  int next = 0;
  bool lineBreak = false;
};

// A point the caret or a hit lands on: its position, its top-left pixel in control
// coordinates and its row in the view (1 = the top row; outside 1..rowsFit it is not shown).
struct TextHit {
  int position = 1;
  int x = 0;
  int y = 0;
  int row = 1;
};

class TextLayout {
 public:
  TextLayout() = default;

  // --- configuration ---
  // The text area and the box's kind. Wrap mode (multi-line boxes only) fits wrapColumns =
  // the half-width columns after the 2-pixel lead of a row; the rows that fit are the area's
  // height over the row height, at least 1 (always 1 in a single-line box). A change of the
  // rows recounts them and keeps the top row's line at the top.
  void Configure(bool multiLine, bool wrap, const TextGeometry& geometry);
  const TextGeometry& Geometry() const { return geometry_; }
  bool MultiLine() const { return multiLine_; }
  int WrapColumns() const { return wrap_; }
  int RowsFit() const { return rowsFit_; }

  // --- text ---
  // Sanitized text; the view goes back to the top, no caret, no selection, no offset.
  void SetText(std::string_view text);
  const std::string& Text() const { return text_; }
  int Length() const { return static_cast<int>(text_.size()); }
  // Replaces the bytes [from, to) (boundaries) with `insert` (valid text, see SanitizeGbk) and
  // brings the row count, the longest line and the view (top row, its first position, the
  // caret's row) up to date from the affected lines. The caret and the selection end are left
  // to the caller (SetCaret); the top row keeps its number where it can. Returns the view row
  // (from 1, may be outside the view) of the first row that changed.
  int Replace(int from, int to, std::string_view insert);
  // Edits at the caret, as typing does: the selection (if any) goes first, the caret ends
  // after the inserted text or at the removed range's start. Each returns the view row of the
  // first changed row, or 0 when nothing changed (no caret, nothing to delete).
  int Insert(std::string_view validText);
  int DeleteBackward();
  int DeleteForward();
  int DeleteSelection();

  // --- characters ---
  // The character boundary after / before a position (a CR LF is one step in a multi-line
  // box); the same position at the ends.
  int NextBoundary(int position) const;
  int PreviousBoundary(int position) const;
  // The largest boundary not beyond the position (clamped into 1 .. length + 1).
  int FloorBoundary(int position) const;
  // The word around a position: a run of letters and digits, a run of full-width characters,
  // or a single other character. [start, end).
  std::pair<int, int> WordAt(int position) const;

  // --- rows ---
  TextRow RowAt(int rowStart) const;
  int RowCount() const { return rowCount_; }
  // Rows of the logical line holding the position; 0 when not wrapping.
  int RowsOfLineAt(int position) const;
  // The first position of the n-th visible row (1 = the top row); 0 past the last row.
  int VisibleRowStart(int n) const;
  // Bytes of the n-th visible row without its CR LF; 0 for no such row.
  int VisibleRowLength(int n) const;
  // The first position of an absolute row (clamped into 1 .. RowCount), searched from the top
  // row.
  int RowStartPosition(int row) const;
  // The absolute row a caret at the position shows on, searched from the top row.
  int RowOf(int position) const;
  // Bytes of the longest line (the whole length in a single-line box).
  int LongestLine() const;
  int LineStart(int position) const;
  int LineEnd(int position) const;  // position of its CR, or length + 1

  // --- view ---
  int TopRow() const { return topRow_; }
  int FirstVisible() const { return firstVisible_; }
  // The largest top row: the last row at the bottom of the view.
  int MaxTopRow() const;
  // Clamped into 1 .. MaxTopRow; the caret keeps its absolute row. Returns rows moved (signed).
  int SetTopRow(int row);
  int HColumns() const { return hColumns_; }
  // Full-width columns the view scrolls to at most: the end of the longest line in view.
  int MaxHColumns() const;
  // Clamped into 0 .. MaxHColumns (0 while wrapping); returns whether it changed.
  bool SetHColumns(int columns);

  // --- caret and selection ---
  int Caret() const { return caret_; }
  int CaretRow() const { return caretRow_; }
  int SelectionEnd() const { return selectionEnd_; }
  // Sets the caret (0: none; else on a boundary) and recomputes its view row.
  void SetCaret(int position);
  // 0 clears the selection; else on a boundary. A selection end equal to the caret is none.
  void SetSelectionEnd(int position);
  bool HasSelection() const { return selectionEnd_ > 0 && selectionEnd_ != caret_; }
  int SelectionStart() const;
  int SelectionStop() const;
  // Scrolls the least so that the position's row and column are in view; true when the view
  // moved.
  bool ScrollIntoView(int position);

  // --- geometry ---
  // x of the character at half-width column j of a row: left + 2 + j * S / 2 - offset, in
  // real numbers and truncated, so that a full-width cell is always two half-width cells.
  int CellX(int column) const;
  // Top of a view row; a single-line box centres its one row.
  int RowTop(int viewRow) const;
  // Where a caret at the position is drawn.
  TextHit CaretPoint(int position) const;
  // The position for a point: x and y clamped into the text area, the row under y (clamped
  // to the rows that exist and fit), then the first character whose middle lies at or right
  // of x; the row's end when none does.
  TextHit HitTest(int x, int y) const;

  // --- checking ---
  // What the incremental upkeep should equal: everything recomputed from the text alone.
  struct Recount {
    int rowCount = 0;
    int firstVisible = 0;  // start of the top row
    int caretRow = 1;      // 1 without a caret
    int longestLine = 0;
  };
  Recount RecountFromScratch() const;

 private:
  int FirstRowStart() const { return 1; }
  // Rows whose start lies in [from, to] (positions; `from` a row start).
  int RowsBetween(int from, int to) const;
  // Adds (+1) or removes (-1) the lengths of the lines in [from, to] from the histogram.
  void CountLines(int from, int to, int sign);
  // The row start `count` rows after `rowStart`, stopping at the last row; `moved` is how many.
  int WalkRows(int rowStart, int count, int* moved) const;
  void UpdateCaretRow();
  bool Wrapping() const { return multiLine_ && wrap_ > 0; }
  char At(int position) const { return text_[static_cast<std::size_t>(position - 1)]; }
  bool CrLfAt(int position) const;

  std::string text_;
  bool multiLine_ = false;
  int wrap_ = 0;
  int rowsFit_ = 1;
  int rowCount_ = 1;
  int topRow_ = 1;
  int firstVisible_ = 1;
  int hColumns_ = 0;
  int caret_ = 0;
  int caretRow_ = 1;
  int selectionEnd_ = 0;
  TextGeometry geometry_;
  std::map<int, int> lineLengths_;  // length -> number of lines (multi-line boxes)
};

}  // namespace voru
