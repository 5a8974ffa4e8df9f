#include "runtime/ini_text.h"

#include <vector>

namespace voru {
namespace {

struct Line {
  size_t begin, end, next;  // content [begin, end), next line starts at next
};

// "a=1\r\n" gives begin 0, end 3, next 5. A last line without a line end has next equal to the
// text size, and a final line end adds no empty line after it.
std::vector<Line> SplitLines(std::string_view s) {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < s.size()) {
    size_t nl = s.find('\n', pos);
    size_t next = nl == std::string_view::npos ? s.size() : nl + 1;
    size_t end = nl == std::string_view::npos ? s.size() : nl;
    if (end > pos && s[end - 1] == '\r') --end;
    lines.push_back({pos, end, next});
    pos = next;
  }
  return lines;
}

// Compares two GBK names, folding ASCII letters only where a byte is a character of its own
// (a trail byte of a double-byte character may look like an ASCII letter).
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // Both sides stay in step because an unequal lead byte ends the comparison at once.
    if (x >= 0x81 && x != 0xFF && i + 1 < a.size()) {  // lead byte: compare the pair exactly
      if (x != y || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

enum class Kind { kOther, kSection, kEntry };

struct Parsed {
  Kind kind = Kind::kOther;
  std::string_view name;   // section or key
  std::string_view value;  // entries only
};

// Blank lines, lines starting with ';' and lines without '=' are kOther. A section header without
// ']' takes the rest of the line as its name, and text after ']' is ignored. The first '=' splits
// an entry: "a=b=c" gives key "a" and value "b=c".
Parsed ParseLine(std::string_view line) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';') return {};
  if (t.front() == '[') {
    size_t close = t.find(']');
    return {Kind::kSection,
            Trim(t.substr(1, close == std::string_view::npos ? t.size() - 1 : close - 1)),
            {}};
  }
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return {};
  return {Kind::kEntry, Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

// What ends the last line of a text that lacks a line end: a lone CR at its end (which the
// reader takes off that line) is completed to CR LF, so that the line still reads the same.
std::string_view LineEndAfter(std::string_view text, std::string_view eol) {
  return !text.empty() && text.back() == '\r' ? std::string_view("\n") : eol;
}

std::string_view SkipBom(std::string_view s) {
  if (s.size() >= 3 && s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
  return s;
}

}  // namespace

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::optional<std::string> IniGet(std::string_view file, std::string_view section,
                                  std::string_view key) {
  std::string_view text = SkipBom(file);
  bool inSection = false;
  for (const Line& l : SplitLines(text)) {
    Parsed p = ParseLine(text.substr(l.begin, l.end - l.begin));
    if (p.kind == Kind::kSection) {
      if (inSection) return std::nullopt;  // the first section of that name decides
      inSection = SameName(p.name, Trim(section));
    } else if (inSection && p.kind == Kind::kEntry && SameName(p.name, Trim(key))) {
      std::string_view v = p.value;
      // Takes off one pair of quotes; the size test keeps a value that is a single quote character
      // from matching itself as both ends.
      if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
      return std::string(v);
    }
  }
  return std::nullopt;
}

std::string IniSet(std::string_view file, std::string_view section, std::string_view key,
                   std::string_view value) {
  const size_t bom = file.size() - SkipBom(file).size();
  const std::vector<Line> lines = SplitLines(file);
  std::string_view eol = "\r\n";
  if (!lines.empty() && lines[0].next > lines[0].end && file[lines[0].end] == '\n') eol = "\n";

  std::string entry = std::string(Trim(key)) + "=" + std::string(value);
  bool inSection = false, found = false;
  size_t insertAt = std::string_view::npos;  // after the last entry of the section
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    size_t begin = i == 0 ? bom : l.begin;
    Parsed p = ParseLine(file.substr(begin, l.end - begin));
    if (p.kind == Kind::kSection) {
      if (found) break;
      inSection = SameName(p.name, Trim(section));
      if (inSection) {
        found = true;
        insertAt = l.next;
      }
    } else if (inSection && p.kind == Kind::kEntry) {
      if (SameName(p.name, Trim(key))) {
        std::string out(file.substr(0, begin));
        out += entry;
        out += file.substr(l.end);
        return out;
      }
      insertAt = l.next;
    }
  }

  std::string out(file);
  if (found) {
    // The section's last line may lack a line end (end of file).
    std::string add = entry + std::string(eol);
    if (insertAt > 0 && file[insertAt - 1] != '\n')
      add = std::string(LineEndAfter(file.substr(0, insertAt), eol)) + entry;
    out.insert(insertAt, add);
    return out;
  }
  if (!out.empty() && out.back() != '\n') out += LineEndAfter(out, eol);
  out += "[" + std::string(Trim(section)) + "]" + std::string(eol) + entry + std::string(eol);
  return out;
}

}  // namespace voru
