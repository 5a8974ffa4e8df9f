/*
 * Holds a box's text as GBK bytes and works out its rows, its scroll position and where the caret
 * and mouse points fall, without drawing anything. Positions are 1-based byte offsets, with
 * Length() + 1 for the end and 0 for no caret or no selection. Rows are not stored: RowAt finds a
 * row's end from its start, and the other methods walk from there, mostly from the first visible
 * row. topRow_ and firstVisible_ name the same row by number and by position and must change
 * together. Configure sets the geometry; edits go through Replace, which recounts only the lines
 * it touches.
 */
#include "ui/text/text_layout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace voru {

namespace {

bool IsLead(unsigned char b) {
  return b >= 0x81 && b <= 0xFE;
}
// The ranges for first and second bytes overlap, so a byte of 0x40 or more does not show by itself
// which of the two it is. The methods that step backwards therefore have to scan forward from a
// known start.
bool IsTrail(unsigned char b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE);
}
// A byte below 0x40 is never part of a two-byte character: the next byte starts one.
bool IsAnchor(unsigned char b) {
  return b < 0x40;
}
unsigned char Byte(std::string_view text, std::size_t index) {
  return static_cast<unsigned char>(text[index]);
}
// Rounds up for a positive b, and gives 0 for a negative or zero a: 7 by 3 is 3, -7 by 3 is 0.
int CeilDiv(long long a, long long b) {
  return static_cast<int>(a <= 0 ? 0 : (a + b - 1) / b);
}

}  // namespace

// The index counts from 0 and must be a character's first byte. A first byte without a valid
// second one, or at the end of the text, counts as one byte, so a walk always advances.
int GbkCharLength(std::string_view text, std::size_t index) {
  if (index + 1 < text.size() && IsLead(Byte(text, index)) && IsTrail(Byte(text, index + 1)))
    return 2;
  return 1;
}

// Makes the text fit the rules the layout relies on: no unpaired first bytes, and in multi-line
// text every break is CR LF. The result can be longer than the input: "a\nb" grows from 3 to 4
// bytes.
std::string SanitizeGbk(std::string_view text, bool multiLine) {
  std::string out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = Byte(text, i);
    if (IsLead(b) && i + 1 < n && IsTrail(Byte(text, i + 1))) {
      out.append(text.substr(i, 2));
      i += 2;
    } else if (IsLead(b) || b == 0xFF) {
      // Only the one bad byte is replaced. The byte after it is looked at again, as it may be an
      // ordinary character or a line break.
      out += '?';
      ++i;
    } else if (multiLine && (b == '\r' || b == '\n')) {
      out += "\r\n";
      // An existing CR LF is taken as one break; a lone CR or LF also becomes one.
      i += (b == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
    } else {
      out += static_cast<char>(b);
      ++i;
    }
  }
  return out;
}

std::string_view FirstLine(std::string_view text) {
  // With no break found, find_first_of returns the largest size_t, and the minimum turns that into
  // the whole text.
  return text.substr(0, std::min(text.find_first_of("\r\n"), text.size()));
}

bool InputModeAccepts(int mode, std::string_view text, bool boxHasDot) {
  switch (mode) {
    case 1:
      return false;
    case 3:
      return std::all_of(text.begin(), text.end(),
                         [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
    case 4: {
      // A dot already in the box counts, so the box and the new text together can hold one at
      // most.
      bool dot = boxHasDot;
      for (char c : text) {
        if (c == '.') {
          if (dot) return false;
          dot = true;
        } else if (c < 45 || c > 57) {
          return false;
        }
      }
      return true;
    }
    default:
      return true;
  }
}

// --- configuration and text ---

void TextLayout::Configure(bool multiLine, bool wrap, const TextGeometry& geometry) {
  geometry_ = geometry;
  geometry_.fontSize = std::max(geometry_.fontSize, 1);
  geometry_.rowHeight = std::max(geometry_.rowHeight, 1);
  int wrapColumns = 0;
  int rowsFit = 1;
  if (multiLine) {
    // A column is half the font size, and 2 pixels are the left inset. A width of 102 at size 12
    // gives 100 * 2 / 12 = 16 columns.
    if (wrap) wrapColumns = std::max(1, (geometry_.width - 2) * 2 / geometry_.fontSize);
    rowsFit = std::max(1, geometry_.height / geometry_.rowHeight);
  }
  // A change of height or position alone leaves the row breaks as they are, so the walk over the
  // whole text is skipped.
  const bool relayout = multiLine != multiLine_ || wrapColumns != wrap_;
  const bool lines = multiLine != multiLine_;
  multiLine_ = multiLine;
  wrap_ = wrapColumns;
  rowsFit_ = rowsFit;
  if (lines) {
    lineLengths_.clear();
    if (multiLine_) CountLines(1, Length() + 1, +1);
  }
  if (relayout) {
    // The line at the top stays at the top.
    const int top = multiLine_ ? LineStart(firstVisible_) : 1;
    // The new wrap_ must be in place by now, since RowsBetween breaks rows by it. A former row
    // start may now lie inside a row, which is why the view goes back to the line's start.
    rowCount_ = multiLine_ ? RowsBetween(1, Length() + 1) : 1;
    topRow_ = multiLine_ ? RowsBetween(1, top) : 1;
    firstVisible_ = top;
  }
  if (topRow_ > MaxTopRow()) SetTopRow(MaxTopRow());
  hColumns_ = std::clamp(hColumns_, 0, MaxHColumns());
  UpdateCaretRow();
}

void TextLayout::SetText(std::string_view text) {
  text_ = SanitizeGbk(text, multiLine_);
  // Counting needs the new text in place; after that the view returns to the top and the caret and
  // selection are dropped.
  rowCount_ = multiLine_ ? RowsBetween(1, Length() + 1) : 1;
  topRow_ = firstVisible_ = 1;
  hColumns_ = caret_ = selectionEnd_ = 0;
  caretRow_ = 1;
  lineLengths_.clear();
  if (multiLine_) CountLines(1, Length() + 1, +1);
}

// Replaces the bytes from `from` up to but not including `to`. The inserted text must already be
// sanitized and both ends must be character boundaries. Returns the view row where the change
// begins, which is below 1 if it lies above the view.
int TextLayout::Replace(int from, int to, std::string_view insert) {
  const int n = Length();
  from = std::clamp(from, 1, n + 1);
  to = std::clamp(to, from, n + 1);
  const int delta = static_cast<int>(insert.size()) - (to - from);
  // Taken before the edit. Rows above it keep their breaks, because a row's end depends only on
  // the bytes before it.
  const int firstRow = RowOf(from);
  // Positions behind the replaced part move along, those inside it fall back to its start.
  // Replacing bytes 3 to 5 by one byte gives a delta of -2: position 8 becomes 6, position 4
  // becomes 3.
  auto shift = [&](int p) { return p >= to ? p + delta : (p > from ? from : p); };
  if (!multiLine_) {
    text_.replace(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from), insert);
    caret_ = caret_ > 0 ? shift(caret_) : 0;
    selectionEnd_ = selectionEnd_ > 0 ? shift(selectionEnd_) : 0;
    hColumns_ = std::min(hColumns_, MaxHColumns());
    return 1;
  }
  // Only the lines from the one holding `from` to the one holding `to` change their rows.
  const int a = LineStart(from);
  const int b = LineEnd(to);
  const int oldRows = RowsBetween(a, b);
  // Remembers how many rows the view's top lies below the first changed line, or -1 when it is
  // outside the changed lines.
  const int topInside =
      firstVisible_ >= a && firstVisible_ <= b ? RowsBetween(a, firstVisible_) - 1 : -1;
  // The old lengths must be taken out while the old text is still there; the new ones are added
  // after the replacement.
  CountLines(a, b, -1);
  text_.replace(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from), insert);
  const int b2 = b + delta;
  const int newRows = RowsBetween(a, b2);
  CountLines(a, b2, +1);
  rowCount_ += newRows - oldRows;
  // A view that starts below the edit stays on the same text: both its position and its row number
  // shift.
  if (firstVisible_ > b) {
    firstVisible_ += delta;
    topRow_ += newRows - oldRows;
  } else if (topInside >= 0) {
    // The top row keeps its number, as far as the text reaches.
    int moved = 0;
    firstVisible_ = WalkRows(a, topInside, &moved);
    topRow_ = topRow_ - topInside + moved;
  }
  caret_ = caret_ > 0 ? shift(caret_) : 0;
  selectionEnd_ = selectionEnd_ > 0 ? shift(selectionEnd_) : 0;
  if (topRow_ > MaxTopRow()) SetTopRow(MaxTopRow());
  hColumns_ = std::min(hColumns_, MaxHColumns());
  UpdateCaretRow();
  return firstRow - topRow_ + 1;
}

int TextLayout::Insert(std::string_view validText) {
  if (caret_ <= 0 || validText.empty()) return 0;
  const int from = SelectionStart();
  const int to = SelectionStop();
  // The selection is cleared after its ends were read and before Replace, which would otherwise
  // carry the stale end along. A result of 0 means nothing was changed.
  selectionEnd_ = 0;
  const int row = Replace(from, to, validText);
  SetCaret(from + static_cast<int>(validText.size()));
  return row;
}

int TextLayout::DeleteSelection() {
  if (caret_ <= 0 || !HasSelection()) return 0;
  const int from = SelectionStart();
  const int to = SelectionStop();
  selectionEnd_ = 0;
  const int row = Replace(from, to, {});
  SetCaret(from);
  return row;
}

int TextLayout::DeleteBackward() {
  if (HasSelection()) return DeleteSelection();
  if (caret_ <= 1) return 0;
  // Steps over a whole character, so one key press removes both bytes of a full-width character or
  // a complete CR LF.
  const int from = PreviousBoundary(caret_);
  const int row = Replace(from, caret_, {});
  SetCaret(from);
  return row;
}

int TextLayout::DeleteForward() {
  if (HasSelection()) return DeleteSelection();
  if (caret_ <= 0 || caret_ > Length()) return 0;
  const int at = caret_;
  const int row = Replace(at, NextBoundary(at), {});
  SetCaret(at);
  return row;
}

// --- characters ---

bool TextLayout::CrLfAt(int position) const {
  // Testing for the CR is enough, since sanitized multi-line text has an LF behind each one.
  return multiLine_ && position >= 1 && position < Length() && At(position) == '\r';
}

int TextLayout::NextBoundary(int position) const {
  if (position > Length()) return Length() + 1;
  if (position < 1) return 1;
  if (CrLfAt(position)) return position + 2;
  return position + GbkCharLength(text_, static_cast<std::size_t>(position - 1));
}

int TextLayout::PreviousBoundary(int position) const {
  position = std::min(position, Length() + 1);
  if (position <= 1) return 1;
  if (multiLine_ && position >= 3 && At(position - 2) == '\r' && At(position - 1) == '\n')
    return position - 2;
  // The byte just before is below 0x40 and so a character of its own; this spares the scan.
  if (IsAnchor(Byte(text_, static_cast<std::size_t>(position - 2)))) return position - 1;
  // Walk forward from the nearest byte that no two-byte character contains.
  int k = position - 3;
  while (k >= 0 && !IsAnchor(Byte(text_, static_cast<std::size_t>(k)))) --k;
  // From here characters are measured forward until one reaches the position. For the bytes 41 B0
  // A1 B0 A1 and position 6 the starts are indexes 0, 1 and 3, and the result is position 4.
  int q = k + 1;  // index of a character's first byte
  for (;;) {
    const int len = GbkCharLength(text_, static_cast<std::size_t>(q));
    if (q + len >= position - 1) return q + 1;
    q += len;
  }
}

// Moves a position inside a character or a CR LF back to its start and leaves a boundary as it is.
// In the bytes 41 B0 A1, position 3 becomes 2.
int TextLayout::FloorBoundary(int position) const {
  position = std::clamp(position, 1, Length() + 1);
  if (position == 1 || position == Length() + 1) return position;
  if (multiLine_ && At(position - 1) == '\r') return position - 1;  // between CR and LF
  int k = position - 2;
  while (k >= 0 && !IsAnchor(Byte(text_, static_cast<std::size_t>(k)))) --k;
  for (int q = k + 1; q < position - 1;) {
    const int len = GbkCharLength(text_, static_cast<std::size_t>(q));
    if (q + len > position - 1) return q + 1;
    q += len;
  }
  return position;
}

std::pair<int, int> TextLayout::WordAt(int position) const {
  const int n = Length();
  if (n == 0) return {1, 1};
  position = FloorBoundary(position);
  // At the end of the text the word before it is meant, since no character starts there.
  if (position > n) position = PreviousBoundary(position);
  // 1 letters and digits, 2 full-width characters, 0 anything else (a word of its own).
  auto kind = [&](int p) {
    const unsigned char b = Byte(text_, static_cast<std::size_t>(p - 1));
    if (GbkCharLength(text_, static_cast<std::size_t>(p - 1)) == 2) return 2;
    if ((b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_')
      return 1;
    return 0;
  };
  const int k = kind(position);
  // A space, sign or line break stands alone and never joins its neighbours.
  if (k == 0) return {position, NextBoundary(position)};
  int start = position;
  while (start > 1) {
    const int before = PreviousBoundary(start);
    if (kind(before) != k) break;
    start = before;
  }
  int end = NextBoundary(position);
  while (end <= n && kind(end) == k) end = NextBoundary(end);
  return {start, end};
}

// --- rows ---

TextRow TextLayout::RowAt(int rowStart) const {
  const int n = Length();
  TextRow row;
  row.start = rowStart;
  // One column stays in reserve because the count is checked before a character is added. With 16
  // columns the limit is 15: a full-width character that starts at 14 still fits and ends at 16.
  const int limit = Wrapping() ? std::max(wrap_ - 1, 1) : INT_MAX;
  int count = 0;
  for (int i = rowStart - 1; i < n;) {
    // The break is tested before the limit, so a line that exactly fills its row does not produce
    // an empty row behind it.
    if (multiLine_ && text_[static_cast<std::size_t>(i)] == '\r') {
      // Every CR of a multi-line box is followed by LF; the break takes no column.
      row.end = i + 1;
      row.next = i + 3;
      row.lineBreak = true;
      return row;
    }
    if (count >= limit) {
      row.end = row.next = i + 1;
      return row;
    }
    const int len = GbkCharLength(text_, static_cast<std::size_t>(i));
    i += len;
    count += len;
  }
  row.end = n + 1;
  // 0 marks the last row. A text ending in a line break still has one more, empty row, because the
  // break's next is Length() + 1.
  row.next = 0;
  return row;
}

// Counts the rows that start from `from` up to and including `to`. `from` must be a row start; an
// empty line counts as one row.
int TextLayout::RowsBetween(int from, int to) const {
  int count = 0;
  for (int s = from; s != 0 && s <= to; s = RowAt(s).next) ++count;
  return count;
}

int TextLayout::WalkRows(int rowStart, int count, int* moved) const {
  int s = rowStart;
  int m = 0;
  while (m < count) {
    const int next = RowAt(s).next;
    if (next == 0) break;
    s = next;
    ++m;
  }
  if (moved) *moved = m;
  return s;
}

int TextLayout::LineStart(int position) const {
  if (!multiLine_ || position <= 1) return 1;
  // The search begins at the byte just before the position, so a position right after an LF is its
  // own line's start. In "ab\r\ncd" the LF has index 3 and the second line starts at position 5.
  const std::size_t k =
      text_.rfind('\n', static_cast<std::size_t>(std::min(position, Length() + 1) - 2));
  return k == std::string::npos ? 1 : static_cast<int>(k) + 2;
}

int TextLayout::LineEnd(int position) const {
  if (!multiLine_ || position > Length()) return Length() + 1;
  const std::size_t k = text_.find('\r', static_cast<std::size_t>(std::max(position, 1) - 1));
  return k == std::string::npos ? Length() + 1 : static_cast<int>(k) + 1;
}

// Adds or removes the lengths of whole lines in lineLengths_, which maps a length to the number of
// lines having it. `from` must be a line start and `to` a line end.
void TextLayout::CountLines(int from, int to, int sign) {
  for (int s = from;;) {
    const int e = LineEnd(s);
    auto it = lineLengths_.try_emplace(e - s, 0).first;
    it->second += sign;
    // Lengths no longer in use have to go, because LongestLine takes the last key as the maximum.
    if (it->second <= 0) lineLengths_.erase(it);
    if (e >= to || e > Length()) break;
    s = e + 2;
  }
}

int TextLayout::RowsOfLineAt(int position) const {
  if (!Wrapping()) return 0;
  return RowsBetween(LineStart(position), LineEnd(position));
}

int TextLayout::VisibleRowStart(int n) const {
  if (n < 1) return 0;
  int moved = 0;
  const int s = WalkRows(firstVisible_, n - 1, &moved);
  // Fewer steps than asked for means the text ends above that view row, which is reported as 0.
  return moved == n - 1 ? s : 0;
}

int TextLayout::VisibleRowLength(int n) const {
  const int s = VisibleRowStart(n);
  if (s == 0) return 0;
  const TextRow row = RowAt(s);
  return row.end - row.start;
}

int TextLayout::RowStartPosition(int row) const {
  row = std::clamp(row, 1, std::max(rowCount_, 1));
  // Below the top the rows can be walked directly. Above it the walk goes back line by line, since
  // a row's start is only found from the start of its line.
  if (row >= topRow_) return WalkRows(firstVisible_, row - topRow_, nullptr);
  int need = topRow_ - row;
  int cur = firstVisible_;
  std::vector<int> starts;
  while (need > 0 && cur > 1) {
    // The rows of the line part just before `cur`.
    const bool lineStart = At(cur - 1) == '\n';
    // At a line start the stretch is the whole line before, up to its CR; otherwise it is the part
    // of the same line above `cur`.
    const int stop = lineStart ? cur - 2 : cur - 1;
    const int first = LineStart(stop);
    starts.clear();
    for (int s = first; s != 0 && s <= stop; s = RowAt(s).next) starts.push_back(s);
    const int have = static_cast<int>(starts.size());
    // Counts from the end of the list: with 3 rows found and 1 needed it is the last of them.
    if (need <= have) return starts[static_cast<std::size_t>(have - need)];
    need -= have;
    cur = first;
  }
  return cur;
}

int TextLayout::RowOf(int position) const {
  if (position >= firstVisible_) {
    int r = topRow_;
    for (int s = firstVisible_;; ++r) {
      const TextRow row = RowAt(s);
      if (row.next == 0 || position < row.next) return r;
      s = row.next;
    }
  }
  // Before the top: count the rows from the position's line start to the top row.
  int r = 0;
  int k = -1;
  for (int s = LineStart(position); s != 0 && s != firstVisible_; ++r) {
    const TextRow row = RowAt(s);
    if (k < 0 && position < row.next) k = r;
    s = row.next;
  }
  // With top row 8, 5 rows from the line's start to the top and the position in the third of them
  // (k = 2), the row is 8 - 5 + 2 = 5.
  return topRow_ - r + std::max(k, 0);
}

int TextLayout::LongestLine() const {
  if (!multiLine_) return Length();
  return lineLengths_.empty() ? 0 : lineLengths_.rbegin()->first;
}

// --- view ---

int TextLayout::MaxTopRow() const {
  return std::max(1, rowCount_ - rowsFit_ + 1);
}

int TextLayout::SetTopRow(int row) {
  row = std::clamp(row, 1, MaxTopRow());
  const int delta = row - topRow_;
  if (delta == 0) return 0;
  // Has to run before topRow_ changes, as the search starts from the old pair of row number and
  // position.
  firstVisible_ = RowStartPosition(row);
  topRow_ = row;
  caretRow_ -= delta;
  return delta;
}

int TextLayout::MaxHColumns() const {
  if (Wrapping()) return 0;
  // The caret after the longest line's last character still inside the text area.
  const long long excess =
      4 + static_cast<long long>(LongestLine()) * geometry_.fontSize + 2 - 2LL * geometry_.width;
  // Both sides are doubled to avoid half pixels. With 40 bytes, size 12 and width 100 the excess
  // is 286, and divided by 24 that gives 12 columns; the caret then stands at 2 + 240 - 144 = 98.
  return CeilDiv(excess, 2LL * geometry_.fontSize);
}

bool TextLayout::SetHColumns(int columns) {
  columns = std::clamp(columns, 0, MaxHColumns());
  if (columns == hColumns_) return false;
  hColumns_ = columns;
  return true;
}

// --- caret and selection ---

void TextLayout::UpdateCaretRow() {
  // The row is relative to the view, so it may be below 1 or beyond rowsFit_ when the caret is
  // scrolled out.
  caretRow_ = caret_ > 0 ? RowOf(caret_) - topRow_ + 1 : 1;
}

void TextLayout::SetCaret(int position) {
  caret_ = position <= 0 ? 0 : std::min(position, Length() + 1);
  // A selection whose two ends meet is no selection; 0 keeps HasSelection simple.
  if (selectionEnd_ == caret_) selectionEnd_ = 0;
  UpdateCaretRow();
}

void TextLayout::SetSelectionEnd(int position) {
  position = std::clamp(position, 0, Length() + 1);
  selectionEnd_ = position == caret_ ? 0 : position;
}

int TextLayout::SelectionStart() const {
  return HasSelection() ? std::min(caret_, selectionEnd_) : caret_;
}

int TextLayout::SelectionStop() const {
  return HasSelection() ? std::max(caret_, selectionEnd_) : caret_;
}

bool TextLayout::ScrollIntoView(int position) {
  bool moved = false;
  const int row = RowOf(position) - topRow_ + 1;
  if (row < 1) moved = SetTopRow(topRow_ + row - 1) != 0;
  // The row becomes the last one in view. With top row 5, 4 rows fitting and the position in view
  // row 6, the new top is 7.
  if (row > rowsFit_) moved = SetTopRow(topRow_ + row - rowsFit_) != 0;
  if (Wrapping()) return moved;
  // Sideways in steps of a third (right) or two thirds (left) of the width, as often as needed.
  const long long s = geometry_.fontSize;
  const long long x2 = 4 + static_cast<long long>(position - LineStart(position)) * s;  // 2 x
  const long long left2 = x2 - 2LL * hColumns_ * s;
  int columns = hColumns_;
  if (left2 < 0) {
    const int step = std::max(1, static_cast<int>(2 * geometry_.width / 3 / s));
    const int need = CeilDiv(-left2, 2 * s);
    columns -= step * CeilDiv(need, step);
  } else if (left2 > 2LL * (geometry_.width - 1)) {
    const int step = std::max(1, static_cast<int>(geometry_.width / 3 / s));
    const int need = CeilDiv(left2 - 2LL * (geometry_.width - 1), 2 * s);
    // Whole steps are taken until the position fits. At width 120 and size 12 a step is 3 columns,
    // so a need of 16 becomes 18, which SetHColumns cuts to the maximum.
    columns += step * CeilDiv(need, step);
  }
  // SetHColumns stands first so that it runs even when the rows have already moved.
  return SetHColumns(columns) || moved;
}

// --- geometry ---

int TextLayout::CellX(int column) const {
  // Columns are half a font size wide, hidden columns a whole one. With left 0, size 12 and one
  // hidden column, column 4 lies at 2 + 24 - 12 = 14.
  return static_cast<int>(geometry_.left + 2 + column * (geometry_.fontSize / 2.0) -
                          static_cast<double>(hColumns_) * geometry_.fontSize);
}

int TextLayout::RowTop(int viewRow) const {
  if (!multiLine_) return geometry_.top + (geometry_.height - geometry_.rowHeight) / 2;
  return geometry_.top + (viewRow - 1) * geometry_.rowHeight;
}

TextHit TextLayout::CaretPoint(int position) const {
  position = std::clamp(position, 1, Length() + 1);
  const int row = RowOf(position);
  const int start = RowStartPosition(row);
  const int viewRow = row - topRow_ + 1;
  return {position, CellX(position - start), RowTop(viewRow), viewRow};
}

TextHit TextLayout::HitTest(int x, int y) const {
  const int rowHeight = std::max(geometry_.rowHeight, 1);
  // Points outside the area count as its nearest edge, so a drag that leaves the box still finds a
  // position.
  x = std::clamp(x, geometry_.left, geometry_.left + std::max(geometry_.width, 0));
  y = std::clamp(y, geometry_.top, geometry_.top + std::max(geometry_.height - 1, 0));
  const int lastRow = std::max(1, std::min(rowCount_ - topRow_ + 1, rowsFit_));
  const int viewRow = multiLine_ ? std::clamp((y - geometry_.top) / rowHeight + 1, 1, lastRow) : 1;
  int s = VisibleRowStart(viewRow);
  if (s == 0) s = firstVisible_;
  const TextRow row = RowAt(s);
  const double half = geometry_.fontSize / 2.0;
  // The distance from the row's own start, with the hidden part added back.
  const double target = x - geometry_.left + static_cast<double>(hColumns_) * geometry_.fontSize;
  int p = s;
  // At size 12 the middle of the first single-byte cell lies at 5: a target of 5 gives the
  // position before it, 6 the one after. Beyond the text the row's end is taken.
  while (p < row.end) {
    const int len = GbkCharLength(text_, static_cast<std::size_t>(p - 1));
    // Stop at the first character whose middle lies at or beyond the point.
    if (2 + (p - s) * half + len * half / 2 >= target) break;
    p += len;
  }
  return CaretPoint(p);
}

// --- checking ---

TextLayout::Recount TextLayout::RecountFromScratch() const {
  // Derives the values that edits maintain step by step again from the text, so the two can be
  // compared. Only topRow_, caret_ and the wrap width are taken as given.
  Recount out;
  bool caretFound = caret_ <= 0;
  int r = 1;
  for (int s = 1;; ++r) {
    if (r == topRow_) out.firstVisible = s;
    const TextRow row = RowAt(s);
    if (!caretFound && (row.next == 0 || caret_ < row.next)) {
      out.caretRow = r - topRow_ + 1;
      caretFound = true;
    }
    if (row.next == 0) break;
    s = row.next;
  }
  out.rowCount = r;
  if (!multiLine_) {
    out.longestLine = Length();
  } else {
    std::size_t start = 0;
    for (;;) {
      const std::size_t cr = text_.find('\r', start);
      const std::size_t end = cr == std::string::npos ? text_.size() : cr;
      out.longestLine = std::max(out.longestLine, static_cast<int>(end - start));
      if (cr == std::string::npos) break;
      // Skips the CR and its LF; a break at the very end leaves an empty last line of length 0.
      start = cr + 2;
    }
  }
  return out;
}

}  // namespace voru
