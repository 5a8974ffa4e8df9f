/*
 * Interprets a byte string as a small program of edits on one TextLayout and compares the layout's
 * incrementally kept values with a recount after each edit. The first bytes choose the box and its
 * starting text; after that an operation byte and an argument byte drive each step, and a paste
 * takes further bytes. The run stops at the first step that fails. The same bytes give the same
 * run, so a failing input can be replayed.
 */
#include "text_layout_checks.h"

#include <sstream>
#include <string_view>

#include "ui/text/text_layout.h"

namespace voru::testing_support {

namespace {

// Characters the inserts choose from: ASCII, 中 (D6 D0), 東 (96 7C), 乗 (81 5C), the euro
// sign 0x80, a control byte, and a trail byte that is also ASCII.
constexpr std::string_view kPieces[] = {"a",    "\xD6\xD0", "\x96\x7C", "\x81\x5C", "\x80",
                                        "\x01", "@",        " ",        "\xDF\x40"};

// Reads the caller's bytes without owning them. Past the end Next() gives 0 and Bytes() a shorter
// string, so a sequence cut off anywhere, even an empty one, still runs.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  int Next() { return at_ < size_ ? data_[at_++] : 0; }
  std::string Bytes(std::size_t n) {
    std::string out;
    while (n-- > 0 && at_ < size_) out += static_cast<char>(data_[at_++]);
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Gathers every mismatch instead of stopping at the first, and returns an empty string when all
// agree. A caret or selection end of 0 means there is none, so only positive positions are tested
// for splitting a character.
std::string Check(const TextLayout& t) {
  std::ostringstream out;
  const TextLayout::Recount r = t.RecountFromScratch();
  if (t.RowCount() != r.rowCount)
    out << "rowCount " << t.RowCount() << " != " << r.rowCount << "; ";
  if (t.FirstVisible() != r.firstVisible)
    out << "firstVisible " << t.FirstVisible() << " != " << r.firstVisible << "; ";
  if (t.CaretRow() != r.caretRow)
    out << "caretRow " << t.CaretRow() << " != " << r.caretRow << "; ";
  if (t.LongestLine() != r.longestLine)
    out << "longest " << t.LongestLine() << " != " << r.longestLine << "; ";
  if (t.TopRow() < 1 || t.TopRow() > t.MaxTopRow()) out << "topRow " << t.TopRow() << "; ";
  if (t.Caret() > 0 && t.FloorBoundary(t.Caret()) != t.Caret()) out << "caret splits; ";
  if (t.SelectionEnd() > 0 && t.FloorBoundary(t.SelectionEnd()) != t.SelectionEnd())
    out << "selection end splits; ";
  if (SanitizeGbk(t.Text(), t.MultiLine()) != t.Text()) out << "text not valid; ";
  if (t.HColumns() < 0 || t.HColumns() > t.MaxHColumns()) out << "hColumns; ";
  return out.str();
}

}  // namespace

std::string RunEditSequence(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  TextLayout t;
  const bool multiLine = (in.Next() & 3) != 0;
  // Elements of a braced list are evaluated from left to right, so the bytes are taken in a fixed
  // order.
  TextGeometry g{5, 5, 80 + in.Next() % 64, 60, 12 + in.Next() % 6, 16};
  t.Configure(multiLine, (in.Next() & 1) != 0, g);
  t.SetText(in.Bytes(in.Next() % 64));
  t.SetCaret(1);
  for (int step = 0; !in.Done(); ++step) {
    const int op = in.Next() % 12;
    const int arg = in.Next();
    // Scales the argument over the text: with 10 bytes, 0 gives position 1 and 255 gives 1 + 255 *
    // 11 / 256 = 11, just after the last byte. Flooring keeps it from landing inside a character.
    auto somewhere = [&] { return t.FloorBoundary(1 + arg * (t.Length() + 1) / 256); };
    switch (op) {
      case 0:
      case 1:
        t.Insert(kPieces[static_cast<std::size_t>(arg) % std::size(kPieces)]);
        break;
      case 2:
        if (t.MultiLine()) t.Insert("\r\n");
        break;
      case 3:
        t.DeleteBackward();
        break;
      case 4:
        t.DeleteForward();
        break;
      case 5:
        t.SetCaret(somewhere());
        break;
      case 6:
        t.SetSelectionEnd(somewhere());
        t.DeleteSelection();
        break;
      case 7: {
        std::string raw = in.Bytes(static_cast<std::size_t>(arg % 24));
        // Raw bytes are made valid before they go in, because Check() treats a text that
        // sanitizing would change as a failure. A single-line box takes the first line only.
        const std::string valid =
            SanitizeGbk(t.MultiLine() ? std::string_view(raw) : FirstLine(raw), t.MultiLine());
        t.Insert(valid);
        break;
      }
      case 8:
        // The range runs up to two rows past the last one, so the clamping of the top row is
        // exercised too.
        t.SetTopRow(1 + arg % (t.RowCount() + 2));
        break;
      case 9:
        t.ScrollIntoView(t.Caret() > 0 ? t.Caret() : 1);
        break;
      case 10:
        if (t.MultiLine()) {
          g.width = 30 + arg % 100;
          g.height = 20 + (arg * 7) % 80;
          t.Configure(true, (arg & 1) != 0, g);
        }
        break;
      default:
        t.SetSelectionEnd(somewhere());
        break;
    }
    if (std::string failed = Check(t); !failed.empty()) {
      std::ostringstream out;
      out << "step " << step << " (op " << op << ", arg " << arg << "): " << failed;
      return out.str();
    }
  }
  return {};
}

}  // namespace voru::testing_support
