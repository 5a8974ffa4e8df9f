/*
 * Parsing goes in two stages. Cut separates the scheme, the host with its port, and the rest as
 * views into the caller's text; SplitUrl then checks those pieces and copies them into strings of
 * its own. UrlHost, UrlPort and UrlPath run SplitUrl afresh and turn a refusal into an empty
 * string or 0.
 */
#include "online/url.h"

namespace voru {
namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

struct HostAndPort {
  bool secure = false;
  std::string_view hostPort;  // as written
  std::string_view rest;      // from the first "/" on, or empty
};

HostAndPort Cut(std::string_view url) {
  HostAndPort cut;
  if (StartsWithNoCase(url, "http://")) {
    url.remove_prefix(7);
  } else if (StartsWithNoCase(url, "https://")) {
    url.remove_prefix(8);
    cut.secure = true;
  }
  const size_t slash = url.find('/');
  cut.hostPort = url.substr(0, slash);
  cut.rest = slash == std::string_view::npos ? std::string_view() : url.substr(slash);
  return cut;
}

}  // namespace

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[i]) != prefix[i]) return false;
  return true;
}

std::optional<UrlParts> SplitUrl(std::string_view url) {
  const HostAndPort cut = Cut(url);
  UrlParts parts;
  parts.secure = cut.secure;
  parts.port = cut.secure ? 443 : 80;
  std::string_view host = cut.hostPort;
  const size_t colon = host.find(':');
  if (colon != std::string_view::npos) {
    const std::string_view digits = host.substr(colon + 1);
    host = host.substr(0, colon);
    // Five digits at most keep the sum below 100000, so it cannot overflow before the range check:
    // "00080" gives 80, "70000" is refused below.
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    int port = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) return std::nullopt;
    parts.port = port;
  }
  if (host.empty()) return std::nullopt;
  for (char c : host) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and would be
    // refused as control characters.
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return std::nullopt;
    parts.host += Lower(c);
  }
  parts.path = cut.rest.empty() ? std::string("/") : std::string(cut.rest);
  return parts;
}

std::string UrlHost(std::string_view url, bool withPort) {
  const auto parts = SplitUrl(url);
  if (!parts) return {};
  if (!withPort) return parts->host;
  std::string hostPort(Cut(url).hostPort);
  for (char& c : hostPort) c = Lower(c);
  return hostPort;
}

int UrlPort(std::string_view url) {
  const auto parts = SplitUrl(url);
  return parts ? parts->port : 0;
}

std::string UrlPath(std::string_view url) {
  const auto parts = SplitUrl(url);
  return parts ? parts->path : std::string();
}

}  // namespace voru
