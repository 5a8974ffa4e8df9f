/*
 * Turns header text into values the exchange can act on, from the text alone and without shared
 * state. Malformed numbers and unusable addresses come back as nullopt, while a malformed cookie
 * line is skipped and the rest are still read.
 */
#include "online/http_headers.h"

namespace voru {

std::optional<uint64_t> ParseContentLength(std::string_view text) {
  // Nineteen digits give at most 9999999999999999999, which is below 2^64, so the sum cannot
  // overflow.
  if (text.empty() || text.size() > 19) return std::nullopt;
  uint64_t length = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    length = length * 10 + static_cast<uint64_t>(c - '0');
  }
  return length;
}

bool IsIdentityEncoding(std::string_view encoding) {
  return encoding.empty() || (encoding.size() == 8 && StartsWithNoCase(encoding, "identity"));
}

bool RangeStartsAt(std::string_view contentRange, uint64_t offset) {
  // The dash ends the number: offset 100 must not match "bytes 1000-".
  const std::string expected = "bytes " + std::to_string(offset) + "-";
  return contentRange.substr(0, expected.size()) == expected;
}

std::optional<UrlParts> RedirectTarget(const UrlParts& from, std::string_view location) {
  if (!location.empty() && location[0] == '/') {
    UrlParts target = from;
    target.path = std::string(location);
    return target;
  }
  if (!StartsWithNoCase(location, "http://") && !StartsWithNoCase(location, "https://"))
    return std::nullopt;
  return SplitUrl(location);
}

std::vector<HeaderCookie> CookiesOfHeaders(std::string_view rawHeaders) {
  std::vector<HeaderCookie> cookies;
  size_t start = 0;
  while (start < rawHeaders.size()) {
    size_t end = rawHeaders.find("\r\n", start);
    if (end == std::string_view::npos) end = rawHeaders.size();
    const std::string_view line = rawHeaders.substr(start, end - start);
    // After a last line without CR LF this lands past the end, which stops the loop.
    start = end + 2;
    if (!StartsWithNoCase(line, "set-cookie: ")) continue;
    const std::string_view cookie = line.substr(12);
    const size_t equals = cookie.find('=');
    if (equals == std::string_view::npos || equals == 0) continue;
    // The value runs to the end of the line, attributes included: "a=b; Path=/" gives "a" and "b;
    // Path=/".
    cookies.push_back(
        {std::string(cookie.substr(0, equals)), std::string(cookie.substr(equals + 1))});
  }
  return cookies;
}

}  // namespace voru
