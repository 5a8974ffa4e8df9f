// One HTTP exchange through WinINet, shared by HttpRequest and the download worker: the
// session with its time-outs, the connection, the sent request, and what the answer's headers
// say.
//
// The time-outs come from the settings (section Online): connect, and send and receive alike.
// Bodies are never written to WinINet's cache in the user profile. Blocking calls: only worker
// threads use these, and nothing here handles window messages.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "online/internet_handle.h"
#include "online/url.h"

namespace voru {

// The handles of one exchange, children after their parent.
struct InternetExchange {
  UniqueInternet session, connection, request;
};

enum class ExchangeFailure {
  kNone,
  kSession,  // the Internet handle could not be opened
  kAddress,  // a refused address, or the connection or request failed
};

struct ExchangeSetup {
  std::string_view agent;
  // Empty: a direct connection; otherwise the "http=" proxy to use. With `preconfigured` the
  // system's own proxy settings apply instead.
  std::string_view proxy;
  bool preconfigured = false;
  std::string_view method = "GET";
  std::string_view headers;  // complete lines ending in CR LF
  std::string_view body;
  DWORD flags = 0;  // added to INTERNET_FLAG_RELOAD, _NO_CACHE_WRITE and _NO_AUTO_REDIRECT
};

// Redirects (301, 302, 303, 307, 308 with a Location) followed before the answer counts.
inline constexpr int kMaxRedirects = 5;

// The session (agent, proxy, time-outs); empty on failure.
UniqueInternet OpenSession(const ExchangeSetup& setup);
// Connects, opens and sends the request in the session, following up to kMaxRedirects
// redirects; false on failure (handles opened so far stay in `exchange`). The session itself
// is not taken.
bool SendRequest(HINTERNET session, const UrlParts& url, const ExchangeSetup& setup,
                 InternetExchange& exchange);
// Both: the session goes to `exchange.session`.
ExchangeFailure OpenExchange(const UrlParts& url, const ExchangeSetup& setup,
                             InternetExchange& exchange);

// The status code of the answer; 0 when unknown.
int StatusCode(HINTERNET request);
// One header's value; nothing when absent.
std::optional<std::string> HeaderValue(HINTERNET request, DWORD query);
// The answer's Content-Length; nothing when absent or not a number.
std::optional<uint64_t> ContentLength(HINTERNET request);
// All header lines as received, each ending in CR LF; the buffer is sized to fit.
std::string RawHeaders(HINTERNET request);
// True for an absent Content-Encoding and for "identity": the bytes read are the body.
bool IdentityEncoding(HINTERNET request);

}  // namespace voru
