/*
 * Tests the two text parsers on literals first, then the fetches that use the same formats, and
 * last the installer download, the latter two against the fixture's in-process server. Routes
 * decide what each fetch sees, and serving a path again replaces its answer for the next fetch.
 */
#include "online/update_check.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "online_fixture.h"
#include "runtime/convert.h"
#include "runtime/files.h"
#include "runtime/handles.h"

namespace voru {
namespace {

using testing_support::Route;

TEST(PublishedDate, IsTrimmedOfBlanksLineEndsAndTheMark) {
  const double day = TextToDate("2015-07-21");
  // The byte order mark is a literal of its own because a hex escape takes in every hex digit
  // after it: joined, \xBF would swallow the 2015.
  struct Case {
    const char* body;
    std::optional<double> date;
  } cases[] = {
      {"2015-07-21", day},
      {"2015-07-21\r\n", day},
      {"  2015-07-21 \n\n", day},
      {"\xEF\xBB\xBF"
       "2015-07-21\r\n",
       day},
      {"2015-07-20 00:00:01", TextToDate("2015-07-20 00:00:01")},
      {"", std::nullopt},
      {"\r\n", std::nullopt},
      {"<html>404</html>", std::nullopt},
      {"2015-13-01", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(ParsePublishedDate(c.body), c.date);
  }
}

TEST(InstallerHash, IsTheFirst64HexDigits) {
  const std::string hex = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
  std::string upper = hex;
  for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(ParseSha256Text(hex), hex);
  EXPECT_EQ(ParseSha256Text(hex + "  Updata.exe\n"), hex);  // as sha256sum writes it
  // Upper-case digits come back in lower case, so both spellings give one result.
  EXPECT_EQ(ParseSha256Text(upper + "\r\n"), hex);
  // 63 digits, 65 digits and 64 characters starting with g all give an empty string: a longer run
  // is not cut to its first 64.
  EXPECT_EQ(ParseSha256Text(hex.substr(1)), "");
  EXPECT_EQ(ParseSha256Text(hex + "0"), "");
  EXPECT_EQ(ParseSha256Text("g" + hex.substr(1)), "");
  EXPECT_EQ(ParseSha256Text(""), "");
}

using UpdateCheck = OnlineTest;

TEST_F(UpdateCheck, FetchesWhatTheStorageServerPublishes) {
  EXPECT_EQ(FetchPublishedDate(), std::nullopt);  // 404
  EXPECT_EQ(FetchReleaseNotes(), std::nullopt);
  EXPECT_EQ(FetchInstallerSha256(), "");
  const std::string hex(64, 'a');
  server_.Serve("/Updata%2Ftime.txt", Route{.body = "2015-07-21\r\n"});
  server_.Serve("/Updata%2FUpdata.txt", Route{.body = "新版本的说明"});
  server_.Serve("/Updata%2FUpdata.exe.sha256", Route{.body = hex + "  Updata.exe\n"});
  EXPECT_EQ(FetchPublishedDate(), TextToDate("2015-07-21"));
  EXPECT_EQ(FetchReleaseNotes(), "新版本的说明");
  EXPECT_EQ(FetchInstallerSha256(), hex);
  // The body is still a valid date, so only the status can cause the empty result.
  server_.Serve("/Updata%2Ftime.txt", Route{.status = 500, .body = "2015-07-21"});
  EXPECT_EQ(FetchPublishedDate(), std::nullopt);

  // Without a storage server nothing is requested.
  const size_t before = server_.Requests().size();
  SetOnline("StorageServer", "");
  EXPECT_EQ(FetchPublishedDate(), std::nullopt);
  EXPECT_EQ(FetchReleaseNotes(), std::nullopt);
  EXPECT_EQ(FetchInstallerSha256(), "");
  // The count covers all paths, and unrouted ones are recorded too, so a request to any path would
  // show.
  EXPECT_EQ(server_.Requests().size(), before);
}

TEST_F(UpdateCheck, TheInstallerGoesToTempUpdataExe) {
  const std::string installer = Pattern(40000);
  server_.Serve("/Updata%2FUpdata.exe", Route{.body = installer});
  UniqueHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::atomic<int> result{-1};
  StartInstallerDownload(0, nullptr, [&](int r) {
    // Stored before the event is set, so the woken test thread reads the final result.
    result = r;
    SetEvent(done.get());
  });
  // This wait pumps no messages, so the callback cannot depend on this thread's message loop.
  ASSERT_EQ(WaitForSingleObject(done.get(), 60000), WAIT_OBJECT_0);
  EXPECT_EQ(result, kDownloadDone);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(kInstallerPath, &bytes));
  EXPECT_EQ(bytes, installer);
  DeleteFileAt(kInstallerPath);
}

}  // namespace
}  // namespace voru
