// Blocking HTTP requests that return the whole answer: the small text files of the update
// check, the usage report.
//
// Each call opens and closes its own WinINet session (time-outs from the settings). The
// header text is completed with Accept, Referer (the address itself) and Accept-Language
// unless the caller gave them; a POST with a body adds Content-Type (unless given) and
// Content-Length. Up to five redirects are followed; a final status outside 2xx, a body cut
// short of its Content-Length or longer than the limit is a failure with an empty body.
// Set-Cookie lines of the answer are stored for the host unless `noCookies`, which also keeps
// WinINet from sending stored cookies or credentials.
//
// Only worker threads call these: they block for up to the time-outs and never handle window
// messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace voru {

inline constexpr size_t kDefaultBodyLimit = size_t{1} << 20;  // 1 MiB

struct HttpOptions {
  size_t bodyLimit = kDefaultBodyLimit;
  bool noCookies = false;  // send no cookie or credentials, store no cookie
};

struct HttpResult {
  bool ok = false;      // a 2xx answer read whole
  int status = 0;       // the final status code; 0 when no answer came
  std::string body;     // empty unless ok
  std::string headers;  // the raw header lines of the answer, each ending in CR LF
};

// method: "GET" (or empty) or "POST", in any case; any other method requests nothing.
// proxy: empty for a direct connection, otherwise "host:port" of an HTTP proxy.
HttpResult HttpRequest(std::string_view url, std::string_view method = "GET",
                       std::string_view proxy = {}, std::string_view headers = {},
                       std::string_view body = {}, const HttpOptions& options = {});

// The same, with the body as GBK text: a body that starts with the UTF-8 byte-order mark is
// converted from UTF-8.
HttpResult HttpRequestText(std::string_view url, std::string_view method = "GET",
                           std::string_view proxy = {}, std::string_view headers = {},
                           std::string_view body = {}, const HttpOptions& options = {});

// The header text as it is sent: the caller's lines completed as described above (pure).
std::string CompleteRequestHeaders(std::string_view url, bool post, std::string_view headers,
                                   std::string_view body);

}  // namespace voru
