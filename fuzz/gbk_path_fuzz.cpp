// Feeds arbitrary bytes to the GBK path pieces as one path. GBK text is walked character by
// character (a lead byte 0x81..0xFE takes the next byte with it, whatever it is), and every
// check here is made on that walk: the folder and the file name put together give the path;
// separators and dots are found only where they are characters of their own; lowering and the
// removal of forbidden characters never touch a double-byte character, keep the walk in step
// and give the same text when done twice.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "runtime/gbk_path.h"

using voru::fuzzing::FailWith;

namespace {

bool IsLead(unsigned char c) {
  return c >= 0x81 && c <= 0xFE;
}

// The characters of a GBK text: each is one byte or a lead byte with the byte after it.
std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> out;
  for (size_t i = 0; i < text.size();) {
    const size_t n = IsLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

bool HasCharacter(std::string_view text, std::string_view set) {
  for (std::string_view c : Characters(text))
    if (c.size() == 1 && set.find(c[0]) != std::string_view::npos) return true;
  return false;
}

bool EndsOnBoundary(std::string_view text, size_t end) {
  size_t at = 0;
  for (std::string_view c : Characters(text)) {
    if (at == end) return true;
    at += c.size();
  }
  return at == end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  const size_t last = voru::LastSeparator(path);
  if (last != std::string_view::npos &&
      (last >= path.size() || (path[last] != '\\' && path[last] != '/') ||
       !EndsOnBoundary(path, last)))
    FailWith("LastSeparator", path);

  const std::string folder = voru::FolderOfPath(path), name = voru::FileNameOfPath(path);
  if (folder + name != path) FailWith("the folder and the file name are not the path", path);
  if (HasCharacter(name, "\\/")) FailWith("a separator in the file name", path);
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
    FailWith("the folder's end", path);

  const std::string extension = voru::ExtensionOfPath(path);
  if (!extension.empty() &&
      (extension[0] != '.' || name.size() < extension.size() ||
       name.compare(name.size() - extension.size(), extension.size(), extension) != 0 ||
       HasCharacter(extension.substr(1), ".")))
    FailWith("the extension", path);

  for (bool strip : {false, true}) {
    const std::string display = voru::DisplayNameOfPath(path, strip);
    if (path.find(display) == std::string_view::npos) FailWith("the display name", path);
    if (HasCharacter(display, "\\")) FailWith("a backslash in the display name", path);
    if (strip && voru::DisplayNameOfPath(path, false).rfind(display, 0) != 0)
      FailWith("the stripped display name is no start of the whole one", path);
  }

  const std::string lower = voru::AsciiLower(path);
  const auto before = Characters(path), after = Characters(lower);
  if (lower.size() != path.size() || before.size() != after.size())
    FailWith("lowering changed the walk", path);
  for (size_t i = 0; i < before.size(); ++i) {
    const std::string_view a = before[i], b = after[i];
    const bool upper = a.size() == 1 && a[0] >= 'A' && a[0] <= 'Z';
    if (upper ? b[0] != a[0] - 'A' + 'a' : a != b) FailWith("lowering", path);
  }
  if (voru::AsciiLower(lower) != lower) FailWith("lowering twice", path);

  const std::string cleaned = voru::WithoutForbiddenNameCharacters(path);
  std::string forbidden = "\\/:*?\"<>|";
  for (int c = 0; c < 0x20; ++c) forbidden += static_cast<char>(c);
  if (HasCharacter(cleaned, forbidden)) FailWith("a forbidden character left", path);
  if (voru::WithoutForbiddenNameCharacters(cleaned) != cleaned) FailWith("cleaning twice", path);
  size_t kept = 0;  // every double-byte character of the path survives, in order
  for (std::string_view c : before)
    if (c.size() == 2) ++kept;
  size_t left = 0;
  for (std::string_view c : Characters(cleaned))
    if (c.size() == 2) ++left;
  if (left != kept) FailWith("cleaning lost a double-byte character", path);
  return 0;
}
