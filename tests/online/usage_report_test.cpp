/*
 * Runs the daily start report against a test server and checks when it is sent, when the day is
 * marked as reported and what the request carries. The tests call ReportStartOn with a chosen
 * date, then compare the outcome, the stored day and the server's request log. The stored day
 * links successive calls: it decides whether the next one sends anything.
 */
#include "online/usage_report.h"

#include <windows.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "online_fixture.h"
#include "runtime/convert.h"

namespace voru {
namespace {

using testing_support::Route;

constexpr char kPath[] = "/User%20statistics";

class UsageReport : public OnlineTest {
 protected:
  static double Day(const char* text) { return TextToDate(text); }
};

// The steps share one stored day and run in order, so moving a row changes what later rows should
// expect.
TEST_F(UsageReport, OnceADayAndNeverForAnEarlierDay) {
  server_.Serve(kPath, Route{.body = "ok"});
  struct Step {
    const char* now;
    ReportOutcome outcome;
    const char* stored;
    // Total since the test began, not per step: it stays at 1 through the second row and reaches 3
    // at the last.
    size_t requests;
  } steps[] = {
      {"2026-03-10 08:00", ReportOutcome::kDelivered, "2026年3月10日", 1},
      {"2026-03-10 23:59", ReportOutcome::kAlreadyReported, "2026年3月10日", 1},  // same day
      {"2026-03-11 00:01", ReportOutcome::kDelivered, "2026年3月11日", 2},        // next day
      {"2026-03-09 12:00", ReportOutcome::kAlreadyReported, "2026年3月11日", 2},  // set back
      {"2026-03-11 18:00", ReportOutcome::kAlreadyReported, "2026年3月11日", 2},
      {"2026-03-12 00:00", ReportOutcome::kDelivered, "2026年3月12日", 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.now);
    EXPECT_EQ(ReportStartOn(Day(s.now)), s.outcome);
    EXPECT_EQ(config::LastReportDay(), s.stored);
    EXPECT_EQ(server_.CountFor(kPath), s.requests);
  }
}

TEST_F(UsageReport, OnlyA2xxAnswerMarksTheDay) {
  config::SetLastReportDay("2026年3月9日");
  server_.Serve(kPath, Route{.status = 500, .body = "down"});
  EXPECT_EQ(ReportStartOn(Day("2026-03-10")), ReportOutcome::kFailed);
  EXPECT_EQ(config::LastReportDay(), "2026年3月9日");
  // The failed attempt left 9 March stored, so a second call for 10 March may send again.
  server_.Serve(kPath, Route{.status = 204, .sendLength = false});
  EXPECT_EQ(ReportStartOn(Day("2026-03-10")), ReportOutcome::kDelivered);
  EXPECT_EQ(config::LastReportDay(), "2026年3月10日");
  EXPECT_EQ(server_.CountFor(kPath), 2u);
}

TEST_F(UsageReport, WithoutAServerNothingIsRequestedOrMarked) {
  SetOnline("StatisticsServer", "");
  EXPECT_EQ(ReportStartOn(Day("2026-03-10")), ReportOutcome::kNoServer);
  EXPECT_EQ(config::LastReportDay(), "");
  // Looks at the whole log, so a request to some other path would fail too.
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(UsageReport, SendsExactlyTheStandardLinesAndNoCookie) {
  const std::string url = server_.Url(kPath);
  // The host has set a cookie before: the report must not carry it back, nor store its own.
  ASSERT_TRUE(InternetSetCookieA(server_.Url("/").c_str(), "visitor", "12345"));
  server_.Serve(kPath, Route{.body = "ok", .headers = {"Set-Cookie: tracker=1"}});
  ASSERT_EQ(ReportStartOn(Day("2026-03-10")), ReportOutcome::kDelivered);
  const auto seen = server_.RequestsFor(kPath);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  std::vector<std::string> names;
  for (const std::string& line : seen[0].headerLines)
    names.push_back(line.substr(0, line.find(':')));
  // Sorted to line up with the alphabetical list, since header order doesn't matter. Whole lists
  // are compared, so one extra header, such as Cookie, fails the test.
  std::sort(names.begin(), names.end());
  const std::vector<std::string> expected = {"Accept", "Accept-Language", "Host", "Referer",
                                             "User-Agent"};
  EXPECT_EQ(names, expected) << ::testing::PrintToString(seen[0].headerLines);
  EXPECT_EQ(seen[0].Header("Referer"), url);
  char cookies[1024] = {};
  DWORD size = sizeof cookies;
  // The visitor cookie set earlier gives this call something to return; with no cookie at all it
  // would fail.
  ASSERT_TRUE(InternetGetCookieA(server_.Url("/").c_str(), nullptr, cookies, &size));
  EXPECT_EQ(std::string(cookies).find("tracker"), std::string::npos) << cookies;
  // An expiry date in the past removes the cookie from WinINet's store.
  InternetSetCookieA(server_.Url("/").c_str(), "visitor",
                     "; expires=Thu, 01-Jan-1970 00:00:01 GMT");
}

}  // namespace
}  // namespace voru
