#include "online/http_client.h"

#include <algorithm>
#include <cctype>

#include "online/http_headers.h"
#include "online/internet_request.h"
#include "online/url.h"
#include "runtime/text.h"

namespace voru {
namespace {

constexpr char kAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr char kAccept[] =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";
// Reads of 64 KiB: each read is a call through WinINet, and at 2048 bytes their cost alone
// made a 1 MiB body four times slower than reading the socket directly.
constexpr DWORD kReadBlock = 65536;

// The detour through unsigned char is needed because toupper is undefined for negative values,
// which GBK bytes give as plain char.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

bool ContainsNoCase(std::string_view text, std::string_view what) {
  return Upper(text).find(Upper(what)) != std::string::npos;
}

// Stores the cookies of the answer's Set-Cookie lines for the host.
void StoreCookies(const std::string& rawHeaders, const std::string& host) {
  const std::string site = "http://" + host;
  for (const HeaderCookie& cookie : CookiesOfHeaders(rawHeaders))
    InternetSetCookieA(site.c_str(), cookie.name.c_str(), cookie.value.c_str());
}

// Reads the whole body; false when a read fails, the body outgrows the limit or ends short of
// the announced length.
bool ReadBody(HINTERNET request, size_t limit, std::string& body) {
  const auto length = ContentLength(request);
  if (length && *length > limit) return false;
  // The check above has already bounded the length, so a server's announcement cannot make this
  // reserve more than `limit` bytes.
  if (length) body.reserve(static_cast<size_t>(*length));
  // Each read lands at the end of the body itself: no copy through a block buffer.
  for (;;) {
    const size_t used = body.size();
    // With a limit of 100000 the first read gets 65536 bytes of room. If it fills, the second gets
    // 34465, up to 100001. A body of exactly 100000 bytes then meets a read of 0 and passes; one
    // more byte trips the size check below.
    if (used + kReadBlock > limit + 1) {
      body.resize(limit + 1);  // one byte beyond the limit shows an oversized body
    } else {
      body.resize(used + kReadBlock);  // grows geometrically underneath
    }
    DWORD read = 0;
    const DWORD room = static_cast<DWORD>(body.size() - used);
    const BOOL ok = room > 0 && InternetReadFile(request, body.data() + used, room, &read);
    // A read may return less than the room offered, so the zero-filled tail is cut off before the
    // next pass takes body.size() as its write position.
    body.resize(used + read);
    if (!ok) return false;
    // A successful read of 0 bytes is how WinINet marks the end of the body.
    if (read == 0) break;
    if (body.size() > limit) return false;
  }
  return !length || body.size() == *length;
}

std::string Utf8ToGbk(std::string_view utf8) {
  if (utf8.empty()) return {};
  // The first call only measures; the second fills the buffer of that size. Empty input has
  // returned already, because MultiByteToWideChar rejects a length of 0.
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return Narrow(wide);
}

}  // namespace

std::string CompleteRequestHeaders(std::string_view url, bool post, std::string_view headers,
                                   std::string_view body) {
  // The additions are appended directly, so the caller's text must be empty or end in CR LF. The
  // colon and blank in each name tested keep "Accept-Language: " from passing for "Accept: ".
  std::string complete(headers);
  if (!ContainsNoCase(complete, "Accept: ")) complete += kAccept;
  if (!ContainsNoCase(complete, "Referer: ")) complete += "Referer: " + std::string(url) + "\r\n";
  if (!ContainsNoCase(complete, "Accept-Language: ")) complete += "Accept-Language: zh-cn\r\n";
  if (post) {
    if (!body.empty() && !ContainsNoCase(complete, "Content-Type: "))
      complete += "Content-Type: application/x-www-form-urlencoded\r\n";
    if (!body.empty()) complete += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  }
  return complete;
}

HttpResult HttpRequest(std::string_view url, std::string_view method, std::string_view proxy,
                       std::string_view headers, std::string_view body,
                       const HttpOptions& options) {
  HttpResult result;
  const std::string verb = method.empty() ? std::string("GET") : Upper(method);
  if (verb != "GET" && verb != "POST") return result;
  const auto parts = SplitUrl(url);
  if (!parts) return result;
  const bool post = verb == "POST";

  std::string proxyText(proxy);
  // A proxy text of nothing but blanks becomes empty here and so means a direct connection.
  proxyText.erase(std::remove(proxyText.begin(), proxyText.end(), ' '), proxyText.end());
  const std::string sent = CompleteRequestHeaders(url, post, headers, body);
  // The setup holds only views: proxyText, verb, sent and the caller's body must stay alive and
  // unchanged until OpenExchange returns.
  ExchangeSetup setup;
  setup.agent = kAgent;
  setup.proxy = proxyText;
  setup.method = verb;
  setup.headers = sent;
  setup.body = post ? body : std::string_view();
  if (options.noCookies) setup.flags |= INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_AUTH;
  // Owns the handles until the function returns, since the header queries and ReadBody below still
  // need the request. Members are destroyed in reverse order, so the request closes before its
  // connection and session.
  InternetExchange exchange;
  if (OpenExchange(*parts, setup, exchange) != ExchangeFailure::kNone) return result;

  HINTERNET request = exchange.request.get();
  result.status = StatusCode(request);
  result.headers = RawHeaders(request);
  const bool success = result.status >= 200 && result.status <= 299;
  if (success && ReadBody(request, options.bodyLimit, result.body)) {
    result.ok = true;
  } else {
    // A failed read can leave part of the body behind; clearing it keeps `body` empty whenever
    // `ok` is false.
    result.body.clear();
  }
  if (!options.noCookies) StoreCookies(result.headers, parts->host);
  return result;
}

HttpResult HttpRequestText(std::string_view url, std::string_view method, std::string_view proxy,
                           std::string_view headers, std::string_view body,
                           const HttpOptions& options) {
  HttpResult result = HttpRequest(url, method, proxy, headers, body, options);
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  // A body shorter than the mark, or the empty one of a failed request, simply compares unequal
  // and is left as it is.
  if (result.body.compare(0, kBom.size(), kBom) == 0)
    result.body = Utf8ToGbk(std::string_view(result.body).substr(kBom.size()));
  return result;
}

}  // namespace voru
