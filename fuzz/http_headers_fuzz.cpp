// Feeds fuzzed header values to the reading of an HTTP answer's headers: the Content-Length
// reader against a plain decimal reading, Content-Encoding, the resume check of Content-Range
// against the offset written out, a Location value seen from a fuzzed address (a redirect goes
// only to an http or https address with sound parts), and the Set-Cookie lines of a raw header
// text (every cookie named, and found on a line of its own as "Set-Cookie: name=value").
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "fuzz_check.h"
#include "online/http_headers.h"

using voru::fuzzing::FailWith;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  FuzzedDataProvider in(data, size);

  const std::string length = in.ConsumeRandomLengthString(24);
  const auto parsed = voru::ParseContentLength(length);
  const bool digits = !length.empty() && length.size() <= 19 &&
                      length.find_first_not_of("0123456789") == std::string::npos;
  if (parsed.has_value() != digits) FailWith("Content-Length accepted or refused", input);
  if (parsed && std::to_string(*parsed) !=
                    length.substr(std::min(length.find_first_not_of('0'), length.size() - 1)))
    FailWith("Content-Length's value", input);

  const std::string encoding = in.ConsumeRandomLengthString(12);
  std::string lower = encoding;
  for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  if (voru::IsIdentityEncoding(encoding) != (encoding.empty() || lower == "identity"))
    FailWith("Content-Encoding", input);

  const uint64_t offset = in.ConsumeIntegral<uint64_t>();
  const std::string range = in.ConsumeRandomLengthString(40);
  const std::string expected = "bytes " + std::to_string(offset) + "-";
  if (voru::RangeStartsAt(range, offset) != (range.rfind(expected, 0) == 0))
    FailWith("Content-Range", input);
  if (!voru::RangeStartsAt(expected + range, offset)) FailWith("Content-Range's own form", input);

  const std::string fromUrl = in.ConsumeRandomLengthString(40);
  const std::string location = in.ConsumeRandomLengthString(64);
  if (const auto from = voru::SplitUrl(fromUrl)) {
    const auto target = voru::RedirectTarget(*from, location);
    if (target) {
      if (target->host.empty() || target->port < 1 || target->port > 65535 ||
          target->path.empty() || target->path[0] != '/')
        FailWith("a redirect's parts", input);
      if (location[0] == '/') {
        if (target->host != from->host || target->port != from->port ||
            target->secure != from->secure || target->path != location)
          FailWith("a redirect on the same server", input);
      } else {
        std::string scheme = location.substr(0, 8);
        for (char& c : scheme) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (scheme.rfind("http://", 0) != 0 && scheme.rfind("https://", 0) != 0)
          FailWith("a redirect to another scheme", input);
      }
    }
  }

  const std::string raw = in.ConsumeRemainingBytesAsString();
  for (const voru::HeaderCookie& cookie : voru::CookiesOfHeaders(raw)) {
    if (cookie.name.empty() || cookie.name.find('=') != std::string::npos)
      FailWith("a cookie's name", input);
    const std::string line = cookie.name + "=" + cookie.value;
    bool found = false;
    for (size_t at = raw.find(line); at != std::string::npos && !found;
         at = raw.find(line, at + 1)) {
      if (at < 12) continue;
      std::string name = raw.substr(at - 12, 12);
      for (char& c : name) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      found = name == "set-cookie: " &&
              (at == 12 || (at >= 14 && raw.compare(at - 14, 2, "\r\n") == 0)) &&
              (at + line.size() == raw.size() || raw.compare(at + line.size(), 2, "\r\n") == 0);
    }
    if (!found || line.find("\r\n") != std::string::npos)
      FailWith("a cookie not on a line of its own", input);
  }
  return 0;
}
