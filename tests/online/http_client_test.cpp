/*
 * Sends requests through HttpRequest to a local test server and compares both ends: the result the
 * caller gets and the request the server recorded. Routes are set up first, then requested, and
 * the recorded requests are read by index in the order they were made. The tests cover the header
 * lines added to a request, cookies, failures and size limits, text conversion and the WinINet
 * cache. Cookie and cache checks ask WinINet directly, since the result of a request does not show
 * what was stored.
 */
#include "online/http_client.h"

#include <windows.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <future>

#include "online_fixture.h"

namespace voru {
namespace {

using testing_support::RecordedRequest;
using testing_support::Route;

using HttpClient = OnlineTest;

// Counts repeated lines, which looking up one value would not reveal. The colon is part of the
// comparison, so "Accept" does not match "Accept-Language".
int CountLines(const RecordedRequest& r, const std::string& name) {
  int count = 0;
  for (const std::string& line : r.headerLines)
    if (_strnicmp(line.c_str(), (name + ":").c_str(), name.size() + 1) == 0) ++count;
  return count;
}

TEST_F(HttpClient, CompletesTheHeaderLines) {
  server_.Serve("/a", Route{.body = "hello"});
  const std::string url = server_.Url("/a");
  HttpResult r = HttpRequest(url);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "hello");
  // rfind from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(r.headers.rfind("HTTP/1.1 200", 0), 0u) << r.headers;
  ASSERT_EQ(server_.CountFor("/a"), 1u);
  RecordedRequest seen = server_.RequestsFor("/a")[0];
  EXPECT_EQ(seen.method, "GET");
  EXPECT_EQ(seen.Header("Accept"),
            "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
            "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*");
  EXPECT_EQ(seen.Header("Referer"), url);
  EXPECT_EQ(seen.Header("Accept-Language"), "zh-cn");
  // One fixed agent line, and no uptime or other varying text in it.
  EXPECT_EQ(CountLines(seen, "User-Agent"), 1);
  EXPECT_EQ(seen.Header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");

  // Lines the caller gave are kept (matched without case) and not added twice.
  r = HttpRequest(url, "get", {}, "accept: text/plain\r\nREFERER: http://elsewhere/\r\n");
  ASSERT_TRUE(r.ok);
  // Index 1 is the second request to this path. Its method was given as "get", so lower case is
  // accepted as well.
  seen = server_.RequestsFor("/a")[1];
  EXPECT_EQ(CountLines(seen, "Accept"), 1);
  EXPECT_EQ(seen.Header("Accept"), "text/plain");
  EXPECT_EQ(seen.Header("Referer"), "http://elsewhere/");
  // The caller did not give this line, so it is still filled in beside the two that were kept.
  EXPECT_EQ(seen.Header("Accept-Language"), "zh-cn");
}

TEST_F(HttpClient, PostAddsContentTypeAndLengthOnlyWithABody) {
  server_.Serve("/post", Route{.body = "done"});
  HttpResult r = HttpRequest(server_.Url("/post"), "POST", {}, {}, "a=1&b=%E5");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.body, "done");
  RecordedRequest seen = server_.RequestsFor("/post")[0];
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.body, "a=1&b=%E5");
  EXPECT_EQ(seen.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(CountLines(seen, "Content-Type"), 1);
  // "a=1&b=%E5" is 9 bytes; the escape is sent as it stands and counts as three.
  EXPECT_EQ(seen.Header("Content-Length"), "9");
  EXPECT_EQ(CountLines(seen, "Content-Length"), 1);

  // A Content-Type of the caller's stays the only one.
  ASSERT_TRUE(
      HttpRequest(server_.Url("/post"), "POST", {}, "Content-Type: text/plain\r\n", "x").ok);
  seen = server_.RequestsFor("/post")[1];
  EXPECT_EQ(seen.Header("Content-Type"), "text/plain");
  EXPECT_EQ(CountLines(seen, "Content-Type"), 1);

  // Without a body neither is added (WinINet itself may announce the empty body).
  ASSERT_TRUE(HttpRequest(server_.Url("/post"), "POST").ok);
  seen = server_.RequestsFor("/post")[2];
  EXPECT_EQ(CountLines(seen, "Content-Type"), 0);
  EXPECT_LE(CountLines(seen, "Content-Length"), 1);
  if (CountLines(seen, "Content-Length") == 1) EXPECT_EQ(seen.Header("Content-Length"), "0");
  EXPECT_EQ(seen.body, "");

  // Another method, or a refused address, requests nothing.
  EXPECT_FALSE(HttpRequest(server_.Url("/post"), "PUT", {}, {}, "x").ok);
  EXPECT_FALSE(HttpRequest("http://127.0.0.1:0/post").ok);
  // The three POSTs alone; the PUT did not reach the server.
  EXPECT_EQ(server_.CountFor("/post"), 3u);
}

TEST_F(HttpClient, StoresTheSetCookieLinesOfTheAnswer) {
  // The third line holds the words "Set-Cookie: " inside its value, to catch a search that does
  // not stop at line starts.
  server_.Serve("/cookies",
                Route{.body = "x",
                      .headers = {"Set-Cookie: first=1; path=/", "Set-Cookie: second=two",
                                  "X-Note: Set-Cookie: c=3"}});
  ASSERT_TRUE(HttpRequest(server_.Url("/cookies")).ok);
  char cookies[1024] = {};
  // InternetGetCookieA takes the buffer size here and writes the length back, so it must be set
  // again before the later call.
  DWORD size = sizeof cookies;
  ASSERT_TRUE(InternetGetCookieA(server_.Url("/").c_str(), nullptr, cookies, &size));
  const std::string stored = cookies;
  EXPECT_NE(stored.find("first=1"), std::string::npos) << stored;
  EXPECT_NE(stored.find("second=two"), std::string::npos) << stored;
  // Only lines that begin with "Set-Cookie: " set a cookie.
  EXPECT_EQ(stored.find("c=3"), std::string::npos) << stored;
  // The header's own name must not end up in the stored cookie text.
  EXPECT_EQ(stored.find("Cookie"), std::string::npos) << stored;

  // The next request carries them back; one with noCookies carries none and stores none.
  ASSERT_TRUE(HttpRequest(server_.Url("/cookies")).ok);
  EXPECT_NE(server_.RequestsFor("/cookies")[1].Header("Cookie").find("first=1"), std::string::npos);
  server_.Serve("/quiet", Route{.body = "x", .headers = {"Set-Cookie: third=3"}});
  HttpOptions quiet;
  quiet.noCookies = true;
  ASSERT_TRUE(HttpRequest(server_.Url("/quiet"), "GET", {}, {}, {}, quiet).ok);
  EXPECT_EQ(CountLines(server_.RequestsFor("/quiet")[0], "Cookie"), 0);
  size = sizeof cookies;
  ASSERT_TRUE(InternetGetCookieA(server_.Url("/").c_str(), nullptr, cookies, &size));
  EXPECT_EQ(std::string(cookies).find("third"), std::string::npos) << cookies;
}

TEST_F(HttpClient, EveryBadAnswerIsAFailureWithAnEmptyBody) {
  // Shortens the wait for the stalled route to 1 s, far below the 20 s watchdog.
  SetOnline("ReceiveTimeout", "1000");
  const std::string target = Pattern(5000);
  server_.Serve("/target", Route{.body = target});
  server_.Serve("/404", Route{.status = 404, .body = "error page"});
  server_.Serve("/500", Route{.status = 500, .body = "server error page"});
  server_.Serve("/short", Route{.body = Pattern(4000), .dropAfter = 1000});
  server_.Serve("/stall", Route{.body = "late", .stall = true});
  server_.Serve("/endless", Route{.endless = true});
  server_.Serve("/moved", Route{.redirect = server_.Url("/target")});
  server_.Serve("/loop", Route{.redirect = server_.Url("/loop")});
  // One byte over the default limit, while "/limit" is exactly at it, so the pair shows that the
  // limit itself is still allowed.
  server_.Serve("/big", Route{.body = std::string(kDefaultBodyLimit + 1, 'b')});
  server_.Serve("/limit", Route{.body = std::string(kDefaultBodyLimit, 'l')});
  struct Case {
    const char* path;
    bool ok;
    // "/short", "/endless" and "/big" fail with status 200, because the status line came before
    // the body went wrong. Callers must therefore go by `ok` and not by the status.
    int status;  // -1: any
  } cases[] = {
      {"/404", false, 404},  {"/500", false, 500},     {"/short", false, 200},
      {"/stall", false, -1}, {"/endless", false, 200}, {"/moved", true, 200},
      {"/loop", false, -1},  {"/big", false, 200},     {"/limit", true, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A watchdog far beyond the time-out: the request must end by itself.
    auto pending = std::async(std::launch::async, [&] { return HttpRequest(server_.Url(c.path)); });
    ASSERT_EQ(pending.wait_for(std::chrono::seconds(20)), std::future_status::ready)
        << "the request did not end within 20 s";
    HttpResult r = pending.get();
    EXPECT_EQ(r.ok, c.ok);
    if (c.status >= 0) EXPECT_EQ(r.status, c.status);
    if (!c.ok) EXPECT_EQ(r.body, "");
  }
  // The redirect was followed: the body is that of "/target".
  EXPECT_EQ(HttpRequest(server_.Url("/moved")).body, target);
  EXPECT_EQ(HttpRequest(server_.Url("/limit")).body.size(), kDefaultBodyLimit);
  HttpOptions small;
  // The target has 5000 bytes, so a limit one lower must turn the same request into a failure.
  small.bodyLimit = 4999;
  EXPECT_FALSE(HttpRequest(server_.Url("/target"), "GET", {}, {}, {}, small).ok);
  // Comes after the stalled request has timed out, so that the release cannot end the stall early.
  server_.Release();
}

TEST_F(HttpClient, RawHeadersAreReadWhole) {
  const std::string longValue(3000, 'v');
  // The short line after the long one shows that the headers are not cut off behind a long value.
  server_.Serve("/long", Route{.body = "x", .headers = {"X-Long: " + longValue, "X-After: end"}});
  HttpResult r = HttpRequest(server_.Url("/long"));
  ASSERT_TRUE(r.ok);
  EXPECT_NE(r.headers.find("X-Long: " + longValue + "\r\n"), std::string::npos);
  EXPECT_NE(r.headers.find("X-After: end\r\n"), std::string::npos);
}

TEST_F(HttpClient, TextConvertsAUtf8BodyWithItsMark) {
  // Begins with the UTF-8 byte order mark, which tells this body from the GBK one below. The text
  // call converts it and drops the mark.
  server_.Serve("/utf8", Route{.body = "\xEF\xBB\xBF\xE5\xB2\x9A\xE8\x88\x9F v2"});
  server_.Serve("/gbk", Route{.body = "岚舟 v2"});  // the literal is GBK already
  EXPECT_EQ(HttpRequestText(server_.Url("/utf8")).body, "岚舟 v2");
  EXPECT_EQ(HttpRequestText(server_.Url("/gbk")).body, "岚舟 v2");
  // The plain call leaves the bytes alone, mark included.
  EXPECT_EQ(HttpRequest(server_.Url("/utf8")).body.substr(0, 3), "\xEF\xBB\xBF");
}

TEST_F(HttpClient, BodiesAreNotWrittenToTheCache) {
  // The answer allows an hour of caching, so an empty cache is due to how the request was made and
  // not to the server.
  server_.Serve("/cached",
                Route{.body = "not to be kept", .headers = {"Cache-Control: max-age=3600"}});
  const std::string url = server_.Url("/cached");
  ASSERT_TRUE(HttpRequest(url).ok);
  DWORD size = 0;
  // With no buffer given, an existing entry is reported as ERROR_INSUFFICIENT_BUFFER, so that
  // error counts as found just like success.
  EXPECT_FALSE(GetUrlCacheEntryInfoA(url.c_str(), nullptr, &size) ||
               GetLastError() == ERROR_INSUFFICIENT_BUFFER)
      << "WinINet kept the body in its cache";
}

}  // namespace
}  // namespace voru
