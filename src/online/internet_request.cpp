/*
 * Carries out one HTTP exchange over WinINet and reads the answer's headers. OpenExchange opens a
 * session and passes it to SendRequest, which calls SendOnce for each hop until the answer is not
 * a redirect it can follow. The handles live in the caller's InternetExchange, so after success
 * its request is the one of the last hop, ready for the header queries and for reading the body.
 * Success says nothing about the status, which the caller has to read with StatusCode.
 */
#include "online/internet_request.h"

#include "data/config.h"
#include "online/http_headers.h"

namespace voru {
namespace {

void SetTimeouts(HINTERNET handle) {
  DWORD connect = static_cast<DWORD>(config::ConnectTimeoutMs());
  DWORD receive = static_cast<DWORD>(config::ReceiveTimeoutMs());
  InternetSetOptionA(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof connect);
  InternetSetOptionA(handle, INTERNET_OPTION_SEND_TIMEOUT, &receive, sizeof receive);
  InternetSetOptionA(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &receive, sizeof receive);
}

}  // namespace

UniqueInternet OpenSession(const ExchangeSetup& setup) {
  const std::string agent(setup.agent);
  UniqueInternet session;
  // The system's settings win over a proxy given in the setup.
  if (setup.preconfigured) {
    session.reset(InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  } else if (setup.proxy.empty()) {
    session.reset(InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  } else {
    const std::string proxy = "http=" + std::string(setup.proxy);
    session.reset(InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_PROXY, proxy.c_str(), "", 0));
  }
  if (session) SetTimeouts(session.get());
  return session;
}

ExchangeFailure OpenExchange(const UrlParts& url, const ExchangeSetup& setup,
                             InternetExchange& exchange) {
  exchange.session = OpenSession(setup);
  if (!exchange.session) return ExchangeFailure::kSession;
  return SendRequest(exchange.session.get(), url, setup, exchange) ? ExchangeFailure::kNone
                                                                   : ExchangeFailure::kAddress;
}

namespace {

bool SendOnce(HINTERNET session, const UrlParts& url, std::string_view method,
              const ExchangeSetup& setup, InternetExchange& exchange) {
  // On a redirect the exchange still holds the previous hop's handles; the request is closed
  // before the connection it belongs to is replaced.
  exchange.request.reset();
  exchange.connection.reset(InternetConnectA(session, url.host.c_str(),
                                             static_cast<INTERNET_PORT>(url.port), "", "",
                                             INTERNET_SERVICE_HTTP, 0, 0));
  if (!exchange.connection) return false;
  SetTimeouts(exchange.connection.get());

  DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                INTERNET_FLAG_NO_AUTO_REDIRECT | setup.flags;
  if (url.secure) flags |= INTERNET_FLAG_SECURE;
  const std::string verb(method);
  exchange.request.reset(HttpOpenRequestA(exchange.connection.get(), verb.c_str(), url.path.c_str(),
                                          "HTTP/1.1", nullptr, nullptr, flags, 0));
  if (!exchange.request) return false;
  SetTimeouts(exchange.request.get());

  const std::string headers(setup.headers);
  // A hop that a redirect turned into GET sends no body, though the setup still holds one.
  const std::string_view body = verb == "POST" ? setup.body : std::string_view();
  return HttpSendRequestA(exchange.request.get(), headers.empty() ? nullptr : headers.c_str(),
                          static_cast<DWORD>(headers.size()),
                          body.empty() ? nullptr : const_cast<char*>(body.data()),
                          static_cast<DWORD>(body.size())) != FALSE;
}

bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

bool SendRequest(HINTERNET session, const UrlParts& url, const ExchangeSetup& setup,
                 InternetExchange& exchange) {
  // Redirects are followed here, a bounded number of times: WinINet's own following never
  // gives up on a loop. A redirect beyond the bound stays the final answer (a failure).
  UrlParts current = url;
  std::string method(setup.method);
  // With kMaxRedirects at 5 this sends at most six requests; a redirect in the sixth answer is
  // returned as it stands.
  for (int redirects = 0;; ++redirects) {
    if (!SendOnce(session, current, method, setup, exchange)) return false;
    const int status = StatusCode(exchange.request.get());
    if (!IsRedirect(status) || redirects == kMaxRedirects) return true;
    const auto location = HeaderValue(exchange.request.get(), HTTP_QUERY_LOCATION);
    const auto target = location ? RedirectTarget(current, *location) : std::nullopt;
    // Without a usable Location the redirect answer itself is final, and the caller sees its 3xx
    // status.
    if (!target) return true;
    // A path-only Location in the next answer is resolved against this hop, not against the first
    // address.
    current = *target;
    // A POST answered by 302 goes on as GET and stays GET on later hops; 307 and 308 repeat the
    // method and body.
    if (status == 303 || ((status == 301 || status == 302) && method == "POST")) method = "GET";
  }
}

int StatusCode(HINTERNET request) {
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                      nullptr))
    return 0;
  return static_cast<int>(status);
}

std::optional<std::string> HeaderValue(HINTERNET request, DWORD query) {
  std::string value(256, '\0');
  for (;;) {
    DWORD size = static_cast<DWORD>(value.size());
    if (HttpQueryInfoA(request, query, value.data(), &size, nullptr)) {
      // On success `size` is the length without the terminating null, so the unused rest of the
      // buffer is cut off.
      value.resize(size);
      return value;
    }
    // When the buffer is too short, WinINet puts the needed size in `size`. If that does not
    // exceed the present buffer, another try would gain nothing, so the loop ends; each further
    // round therefore has a larger buffer.
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size <= value.size()) return std::nullopt;
    value.resize(size + 1);
  }
}

std::optional<uint64_t> ContentLength(HINTERNET request) {
  const auto text = HeaderValue(request, HTTP_QUERY_CONTENT_LENGTH);
  return text ? ParseContentLength(*text) : std::nullopt;
}

std::string RawHeaders(HINTERNET request) {
  return HeaderValue(request, HTTP_QUERY_RAW_HEADERS_CRLF).value_or(std::string());
}

bool IdentityEncoding(HINTERNET request) {
  const auto encoding = HeaderValue(request, HTTP_QUERY_CONTENT_ENCODING);
  return !encoding || IsIdentityEncoding(*encoding);
}

}  // namespace voru
