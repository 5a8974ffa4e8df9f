// Feeds arbitrary bytes to the web address splitting as one address: an accepted address has a
// lower-case host without blanks, control characters, '/' or ':', a port in 1..65535 and a path
// that starts with "/"; the one-part readers agree with SplitUrl; and the parts written out
// again as an address split to the same parts.
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "online/url.h"

using voru::fuzzing::FailWith;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view url(reinterpret_cast<const char*>(data), size);
  const auto parts = voru::SplitUrl(url);
  if (!parts) {
    if (!voru::UrlHost(url).empty() || !voru::UrlHost(url, true).empty() ||
        voru::UrlPort(url) != 0 || !voru::UrlPath(url).empty())
      FailWith("a refused address has parts", url);
    return 0;
  }
  if (parts->host.empty()) FailWith("an empty host", url);
  for (char c : parts->host) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= ' ' || b == 0x7f || c == '/' || c == ':' || (c >= 'A' && c <= 'Z'))
      FailWith("a host character", url);
  }
  if (parts->port < 1 || parts->port > 65535) FailWith("the port", url);
  if (parts->path.empty() || parts->path[0] != '/') FailWith("the path", url);
  if (voru::UrlHost(url) != parts->host || voru::UrlPort(url) != parts->port ||
      voru::UrlPath(url) != parts->path)
    FailWith("the one-part readers disagree", url);
  const std::string withPort = voru::UrlHost(url, true);
  if (withPort.compare(0, parts->host.size(), parts->host) != 0)
    FailWith("the host with its port", url);

  const std::string again = std::string(parts->secure ? "https://" : "http://") + parts->host +
                            ":" + std::to_string(parts->port) + parts->path;
  const auto reparsed = voru::SplitUrl(again);
  if (!reparsed || reparsed->secure != parts->secure || reparsed->host != parts->host ||
      reparsed->port != parts->port || reparsed->path != parts->path)
    FailWith("the parts written out split differently", url);
  return 0;
}
