/*
 * Splits a command line into an address and a frame handle, and decides which addresses may be
 * opened outside the program. TextAfterProgram strips the program's token and
 * ParseBrowserArguments works on what is left, narrowing the address only after the split.
 * OpenableAddress is a separate check on the narrowed bytes.
 */
#include "browser_arguments.h"

#include <algorithm>
#include <cctype>

#include "runtime/text.h"

namespace voru::web_browser {

std::wstring_view TextAfterProgram(std::wstring_view line) {
  size_t i = 0;
  if (!line.empty() && line[0] == L'"') {
    const size_t close = line.find(L'"', 1);
    i = close == std::wstring_view::npos ? line.size() : close + 1;
  } else {
    while (i < line.size() && line[i] != L' ' && line[i] != L'\t') ++i;
  }
  while (i < line.size() && (line[i] == L' ' || line[i] == L'\t')) ++i;
  return line.substr(i);
}

std::optional<BrowserArguments> ParseBrowserArguments(std::wstring_view text) {
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\t')) text.remove_suffix(1);
  if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"')
    text = text.substr(1, text.size() - 2);
  const size_t slash = text.rfind(L'\\');
  if (slash == std::wstring_view::npos) return std::nullopt;
  const std::wstring_view digits = text.substr(slash + 1);
  // The largest 64-bit value has 20 digits, so longer runs are refused, leading zeros included.
  if (digits.empty() || digits.size() > 20 ||
      !std::all_of(digits.begin(), digits.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
    return std::nullopt;
  std::uintptr_t frame = 0;
  for (wchar_t c : digits) {
    // On overflow the wrapped value no longer divides back to frame. With 32 bits, 4294967296
    // wraps to 0, and 0 / 10 is not 429496729.
    const std::uintptr_t next = frame * 10 + static_cast<std::uintptr_t>(c - L'0');
    if (next / 10 != frame) return std::nullopt;  // beyond a handle's range
    frame = next;
  }
  return BrowserArguments{Narrow(text.substr(0, slash)), frame};
}

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

std::optional<std::string> OpenableAddress(std::string_view address) {
  if (address.empty()) return std::nullopt;
  // Unsigned, or the bytes of GBK characters could count as negative and be refused as control
  // characters.
  for (unsigned char c : address)
    if (c < 0x20 || c == 0x7F) return std::nullopt;
  const std::string lower = Lower(address);
  if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0)
    return std::string(address);
  // Anything that names a scheme, a drive or a share is not a web address: "file:", "C:\",
  // "\\server", "mailto:". A colon after a dotted host is a port ("example.com:8080").
  if (address[0] == '\\' || address[0] == '/') return std::nullopt;
  const size_t colon = address.find(':');
  if (colon != std::string_view::npos) {
    const std::string_view before = address.substr(0, colon);
    // "localhost:8080" is refused for want of a dot, and "example.com/a:b" because a slash comes
    // before the colon.
    const bool host = before.find('.') != std::string_view::npos &&
                      before.find_first_of("/\\") == std::string_view::npos;
    if (!host) return std::nullopt;
  }
  return "http://" + std::string(address);
}

}  // namespace voru::web_browser
