// What the header values of an HTTP answer say, read from their text.
//
// WinINet hands the values over as text (internet_request.h fetches them); reading them is
// kept here, apart from any Windows call, so that the same code builds natively for the tests
// with sanitizers and the fuzzer. The rules are those the client and the downloader act on:
//   - Content-Length: 1 to 19 decimal digits and nothing else (no sign, no blank);
//   - Content-Encoding: identity when empty or "identity" in any case;
//   - Content-Range of a resumed answer: it starts with "bytes <offset>-";
//   - Location: a path on the same server (starting with "/") or an absolute http or https
//     address (split by SplitUrl); anything else is no redirect;
//   - Set-Cookie: the lines of the raw header text that begin with "Set-Cookie: " (in any
//     case), read as a name before the first "=" (not empty) and the value after it.
// Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "online/url.h"

namespace voru {

// The length, or nothing when the text is not a plain decimal number of at most 19 digits.
std::optional<uint64_t> ParseContentLength(std::string_view text);
// True when the bytes read are the body itself.
bool IsIdentityEncoding(std::string_view encoding);
// True when a Content-Range value continues exactly at `offset`.
bool RangeStartsAt(std::string_view contentRange, uint64_t offset);
// The address a Location value names, seen from `from`; nothing when it names none.
std::optional<UrlParts> RedirectTarget(const UrlParts& from, std::string_view location);

struct HeaderCookie {
  std::string name, value;
  friend bool operator==(const HeaderCookie&, const HeaderCookie&) = default;
};
// The cookies of the raw header lines (each ending in CR LF, the last one possibly not), in
// order.
std::vector<HeaderCookie> CookiesOfHeaders(std::string_view rawHeaders);

}  // namespace voru
