/*
 * Checks how a URL is cut into host, port, path and a secure flag, using one table of cases. Each
 * row goes to SplitUrl and to the single-value helpers UrlHost, UrlPort and UrlPath, so both ways
 * of asking must agree. A refused URL has to give an empty result from the first and blank or zero
 * values from the others.
 */
#include "online/url.h"

#include <gtest/gtest.h>

namespace voru {
namespace {

TEST(Url, SplitsHostPortAndPath) {
  struct Case {
    const char* url;
    const char* host;  // nullptr: refused
    const char* hostWithPort;
    int port;
    const char* path;
    bool secure;
  } cases[] = {
      {"http://Example.COM", "example.com", "example.com", 80, "/", false},  // no path: "/"
      {"http://example.com/", "example.com", "example.com", 80, "/", false},
      {"http://127.0.0.1:8080/Updata%2Ftime.txt?a=1", "127.0.0.1", "127.0.0.1:8080", 8080,
       "/Updata%2Ftime.txt?a=1", false},
      {"HTTP://host:1/a/b", "host", "host:1", 1, "/a/b", false},
      {"host.example:65535/x", "host.example", "host.example:65535", 65535, "/x", false},
      {"https://secure.example/p", "secure.example", "secure.example", 443, "/p", true},
      {"https://secure.example:8443", "secure.example", "secure.example:8443", 8443, "/", true},
      {"http://a/b:80/c", "a", "a", 80, "/b:80/c", false},  // a colon in the path is no port
      // Refused: no host, a port outside 1..65535 or not a number, a blank in the host.
      {"http://", nullptr, nullptr, 0, nullptr, false},
      {"http:///path", nullptr, nullptr, 0, nullptr, false},
      {"http://:8080/", nullptr, nullptr, 0, nullptr, false},
      {"http://host:0/", nullptr, nullptr, 0, nullptr, false},
      {"http://host:65536/", nullptr, nullptr, 0, nullptr, false},
      {"http://host:99999999999/", nullptr, nullptr, 0, nullptr, false},
      {"http://host:/", nullptr, nullptr, 0, nullptr, false},
      {"http://host:8a/", nullptr, nullptr, 0, nullptr, false},
      {"http://host:-1/", nullptr, nullptr, 0, nullptr, false},
      {"http://ho st/", nullptr, nullptr, 0, nullptr, false},
      {"", nullptr, nullptr, 0, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const auto parts = SplitUrl(c.url);
    // A refusal shows in the helpers only as blank text or port 0, which no accepted row has. The
    // row's other pointers are null, so the loop must move on before comparing them.
    if (!c.host) {
      EXPECT_FALSE(parts);
      EXPECT_EQ(UrlHost(c.url), "");
      EXPECT_EQ(UrlHost(c.url, true), "");
      EXPECT_EQ(UrlPort(c.url), 0);
      EXPECT_EQ(UrlPath(c.url), "");
      continue;
    }
    // Fatal, because the lines below read through parts.
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->host, c.host);
    EXPECT_EQ(parts->port, c.port);
    EXPECT_EQ(parts->path, c.path);
    EXPECT_EQ(parts->secure, c.secure);
    EXPECT_EQ(UrlHost(c.url), c.host);
    EXPECT_EQ(UrlHost(c.url, true), c.hostWithPort);
    EXPECT_EQ(UrlPort(c.url), c.port);
    EXPECT_EQ(UrlPath(c.url), c.path);
  }
}

}  // namespace
}  // namespace voru
