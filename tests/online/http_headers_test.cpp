#include "online/http_headers.h"

#include <gtest/gtest.h>

namespace voru {
namespace {

TEST(HttpHeaders, ContentLengthIsPlainDigits) {
  EXPECT_EQ(ParseContentLength("0"), 0u);
  EXPECT_EQ(ParseContentLength("1048576"), 1048576u);
  EXPECT_EQ(ParseContentLength("9999999999999999999"), 9999999999999999999u);  // 19 digits
  for (const char* refused :
       {"", " 12", "12 ", "+1", "-1", "1e3", "0x10", "12a", "10000000000000000000"})
    EXPECT_FALSE(ParseContentLength(refused).has_value()) << refused;
}

TEST(HttpHeaders, IdentityEncodingAndResumedRange) {
  EXPECT_TRUE(IsIdentityEncoding(""));
  EXPECT_TRUE(IsIdentityEncoding("Identity"));
  EXPECT_FALSE(IsIdentityEncoding("gzip"));
  EXPECT_FALSE(IsIdentityEncoding("identity, gzip"));
  EXPECT_TRUE(RangeStartsAt("bytes 1024-2047/4096", 1024));
  EXPECT_TRUE(RangeStartsAt("bytes 0-", 0));
  EXPECT_FALSE(RangeStartsAt("bytes 10240-20000/30000", 1024));
  EXPECT_FALSE(RangeStartsAt("bytes  1024-", 1024));
  EXPECT_FALSE(RangeStartsAt("", 0));
}

TEST(HttpHeaders, RedirectTargets) {
  const UrlParts from = *SplitUrl("https://Server.example:8443/a/b");
  const auto same = RedirectTarget(from, "/moved?x=1");
  ASSERT_TRUE(same);
  EXPECT_TRUE(same->secure);
  EXPECT_EQ(same->host, "server.example");
  EXPECT_EQ(same->port, 8443);
  EXPECT_EQ(same->path, "/moved?x=1");
  EXPECT_EQ(RedirectTarget(from, "//h/p")->host, "server.example");  // a path, never a host
  const auto other = RedirectTarget(from, "HTTP://other.example/p");
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->secure);
  EXPECT_EQ(other->host, "other.example");
  EXPECT_EQ(other->port, 80);
  for (const char* none : {"", "relative/path", "ftp://x/", "file:///c:/x", "http://"})
    EXPECT_FALSE(RedirectTarget(from, none).has_value()) << none;
}

TEST(HttpHeaders, CookiesOfTheSetCookieLines) {
  const std::string raw =
      "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nSet-Cookie: id=abc; path=/\r\n"
      "set-cookie: b=1=2\r\nSet-Cookie: =nameless\r\nSet-Cookie: novalue\r\n"
      "X-Set-Cookie: c=3\r\nSet-Cookie:d=4\r\nSet-Cookie: last=";
  const std::vector<HeaderCookie> expected = {{"id", "abc; path=/"}, {"b", "1=2"}, {"last", ""}};
  EXPECT_EQ(CookiesOfHeaders(raw), expected);
  EXPECT_TRUE(CookiesOfHeaders("").empty());
}

}  // namespace
}  // namespace voru
