/*
 * Cuts GBK paths and names into pieces by walking them from the front, so that the second byte of
 * a double-byte character is never taken for a separator, dot or letter. ForEachSingleByte does
 * the walk, and the other functions differ in what they note or copy at each visited position.
 */
#include "runtime/gbk_path.h"

namespace voru {
namespace {

bool IsLeadByte(unsigned char c) {
  return c >= 0x81 && c <= 0xFE;
}

// Calls visit(position, byte) for every single-byte character, skipping double-byte ones.
template <typename Visit>
void ForEachSingleByte(std::string_view text, Visit visit) {
  // The walk must start at a character boundary, since a byte alone does not tell whether it is a
  // trail byte. In 0x81 0x5C the backslash byte is skipped. A lead byte at the very end has no
  // partner and is visited as a single byte.
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(c) && i + 1 < text.size())
      ++i;
    else
      visit(i, c);
  }
}

}  // namespace

size_t LastSeparator(std::string_view path) {
  size_t last = std::string_view::npos;
  ForEachSingleByte(path, [&](size_t i, unsigned char c) {
    if (c == '\\' || c == '/') last = i;
  });
  return last;
}

// A slash counts as well as a backslash: "a/b" gives "a/".
std::string FolderOfPath(std::string_view path) {
  size_t i = LastSeparator(path);
  return i == std::string_view::npos ? std::string() : std::string(path.substr(0, i + 1));
}

std::string FileNameOfPath(std::string_view path) {
  size_t i = LastSeparator(path);
  return std::string(i == std::string_view::npos ? path : path.substr(i + 1));
}

// Cutting off the folder first keeps a dot in a folder name from counting: "v1.2\app" has no
// extension, "a.tar.gz" gives ".gz".
std::string ExtensionOfPath(std::string_view path) {
  std::string name = FileNameOfPath(path);
  size_t dot = std::string::npos;
  ForEachSingleByte(name, [&](size_t i, unsigned char c) {
    if (c == '.') dot = i;
  });
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string DisplayNameOfPath(std::string_view path, bool stripExtension) {
  // The last byte is a character of its own unless it is the trail of a double-byte one.
  auto endsWith = [](std::string_view text, char c) {
    size_t last = std::string_view::npos;
    ForEachSingleByte(text, [&](size_t i, unsigned char) { last = i; });
    return last != std::string_view::npos && last + 1 == text.size() && text.back() == c;
  };
  if (endsWith(path, '\\')) path.remove_suffix(1);
  if (endsWith(path, '/')) path.remove_suffix(1);
  size_t backslash = std::string_view::npos, slash = std::string_view::npos,
         dot = std::string_view::npos;
  ForEachSingleByte(path, [&](size_t i, unsigned char c) {
    if (c == '\\') backslash = i;
    if (c == '/') slash = i;
  });
  // A backslash wins even when a slash follows it: "a\b/c" gives "b/c".
  const size_t separator = backslash != std::string_view::npos ? backslash : slash;
  std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
  if (stripExtension) {
    ForEachSingleByte(name, [&](size_t i, unsigned char c) {
      if (c == '.') dot = i;
    });
    if (dot != std::string_view::npos) name = name.substr(0, dot);
  }
  return std::string(name);
}

std::string WithoutForbiddenNameCharacters(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  size_t kept = 0;  // bytes of `name` before `kept` are decided
  // Double-byte characters are not visited, so each visit first copies the bytes skipped since
  // `kept`. With a double-byte character at 0 and 1 and ':' at 2, bytes 0 to 1 are copied, the
  // colon is dropped and kept becomes 3.
  ForEachSingleByte(name, [&](size_t i, unsigned char c) {
    out.append(name.substr(kept, i - kept));  // double-byte characters before this one
    kept = i + 1;
    if (c >= 0x20 &&
        std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) == std::string_view::npos) {
      out.push_back(static_cast<char>(c));
    }
  });
  // Double-byte characters at the end have no later visit to copy them.
  out.append(name.substr(kept));
  return out;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  ForEachSingleByte(text, [&](size_t i, unsigned char c) {
    if (c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c - 'A' + 'a');
  });
  return out;
}

}  // namespace voru
