// Splitting an absolute web address into what a connection needs: host, port and path.
//
// "http://" and "https://" addresses are read (the scheme in any case); an address without a
// scheme is read as "http://". The host runs up to the first "/" and is returned in lower
// case; the path is everything from that "/" on (query included), or "/" when there is none.
// An address without a host, with a port that is not a number in 1..65535, or with a blank or
// control character in its host is refused. Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace voru {

struct UrlParts {
  bool secure = false;  // "https://": TLS, and a certificate error is a failure
  std::string host;     // lower case, without the port
  int port = 80;        // 80, or 443 for "https://", when none is given
  std::string path;     // starts with "/"
};

// True when `text` starts with `prefix` (lower case), ASCII letters compared without case, as
// schemes and header names are.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// The parts, or nothing when the address is refused.
std::optional<UrlParts> SplitUrl(std::string_view url);

// The host ("example.com", or with the port as written: "example.com:8080"); empty when
// refused.
std::string UrlHost(std::string_view url, bool withPort = false);
// The port; 0 when refused.
int UrlPort(std::string_view url);
// The path; empty when refused.
std::string UrlPath(std::string_view url);

}  // namespace voru
