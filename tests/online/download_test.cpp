#include "online/download.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "online_fixture.h"
#include "runtime/files.h"
#include "runtime/handles.h"

namespace voru {
namespace {

using testing_support::Route;

// One download, followed to its end: what the routines saw.
struct Outcome {
  // Stays -1 when the completion has not run, as after a time-out in Run.
  int result = -1;
  int completions = 0;
  std::vector<DownloadProgress> progress;
};

class Download : public OnlineTest {
 protected:
  // Starts the download and waits (bounded) for its completion. `started` runs once the
  // download is under way, with its handle.
  Outcome Run(DownloadRequest request,
              const std::function<void(DownloadHandle&)>& started = nullptr) {
    // Both callbacks hold a share of the state, so it stays valid for a late call even if Run has
    // given up waiting and returned.
    auto state = std::make_shared<State>();
    state->done.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    request.progress = [state](const DownloadProgress& p) {
      std::lock_guard lock(state->mutex);
      state->outcome.progress.push_back(p);
    };
    // The outcome is stored before the event is set, so a woken Run finds it filled in. The lock
    // is released first, so that Run does not wake only to wait for the mutex.
    request.completion = [state](int result) {
      {
        std::lock_guard lock(state->mutex);
        state->outcome.result = result;
        ++state->outcome.completions;
      }
      SetEvent(state->done.get());
    };
    DownloadHandle handle = StartDownload(std::move(request));
    // Runs on the test's own thread before the wait, so a test can act on a transfer still in
    // progress.
    if (started) started(handle);
    // EXPECT and not ASSERT, because a fatal assertion can only stand in a function returning
    // void.
    EXPECT_EQ(WaitForSingleObject(state->done.get(), 60000), WAIT_OBJECT_0)
        << "the download did not complete within 60 s";
    std::lock_guard lock(state->mutex);
    return state->outcome;
  }
  DownloadRequest For(const std::string& path, const std::string& name, uint64_t offset = 0) {
    DownloadRequest r;
    r.url = server_.Url(path);
    r.path = Local(name);
    r.resumeOffset = offset;
    return r;
  }
  std::string Read(const std::string& path) {
    std::string bytes;
    ReadWholeFile(path, &bytes);
    return bytes;
  }
  // Polls the server's record (no window is involved, so a plain bounded wait).
  bool WaitForRequest(const std::string& path) {
    // Up to 2000 sleeps of 10 ms, so it gives up after about 20 s.
    for (int i = 0; i < 2000; ++i) {
      if (server_.CountFor(path) > 0) return true;
      Sleep(10);
    }
    return false;
  }

 private:
  struct State {
    std::mutex mutex;
    Outcome outcome;
    UniqueHandle done;
  };
};

TEST_F(Download, ACompleteTransferIsRenamedOverThePath) {
  const std::string body = Pattern(300000);
  server_.Serve("/file", Route{.body = body});
  // An older file already at the path proves that finishing replaces it instead of failing on it.
  ASSERT_TRUE(WriteWholeFile(Local("file.bin"), "an older file"));
  Outcome o = Run(For("/file", "file.bin"));
  EXPECT_EQ(o.result, kDownloadDone);
  EXPECT_EQ(o.completions, 1);
  EXPECT_EQ(Read(Local("file.bin")), body);
  EXPECT_FALSE(FileExists(Local("file.bin.part")));
  ASSERT_FALSE(o.progress.empty());
  EXPECT_EQ(o.progress.back().total, body.size());
  EXPECT_EQ(o.progress.back().received, body.size());
  EXPECT_EQ(o.progress.back().receivedNow, body.size());
  // Nothing was resumed, so the overall count and the count of this run agree in each report. An
  // elapsed time above 0 lets a rate be worked out without dividing by zero.
  for (const DownloadProgress& p : o.progress) {
    EXPECT_EQ(p.total, body.size());
    EXPECT_EQ(p.received, p.receivedNow);
    EXPECT_GT(p.elapsedMs, 0u);
  }
  const auto seen = server_.RequestsFor("/file");
  ASSERT_EQ(seen.size(), 1u);
  // One fixed agent line; no encoding is asked for, since WinINet would save encoded bytes.
  EXPECT_EQ(seen[0].Header("User-Agent"),
            "Mozilla/4.0(compatible; MSIE 6.0; Windows NT 5.0; MyIE2; .NET CLR 1.1.4322)");
  EXPECT_EQ(seen[0].Header("Accept-Encoding"), "");
  EXPECT_EQ(seen[0].Header("Range"), "");
}

TEST_F(Download, RefusedAndBrokenAnswersLeaveNoFinalFile) {
  const std::string body = Pattern(50000);
  server_.Serve("/404", Route{.status = 404, .body = "error page"});
  server_.Serve("/302", Route{.status = 302, .body = "unfollowed"});
  server_.Serve("/short", Route{.body = body, .dropAfter = 20000});
  server_.Serve("/gzip", Route{.body = body, .headers = {"Content-Encoding: gzip"}});
  server_.Serve("/big", Route{.body = body});
  server_.Serve("/endless", Route{.endless = true});
  // "/short" is the one case that keeps its ".part": 20000 of the announced 50000 bytes arrived
  // and can be resumed. "/big" is one byte over its limit of 49999, and "/endless" is stopped by a
  // limit of 1 MiB.
  struct Case {
    const char* path;
    uint64_t maxBytes;
    int result;
    int64_t partSize;  // -1: no ".part" file
  } cases[] = {
      {"/404", kDefaultDownloadLimit, kDownloadRefused, -1},
      {"/302", kDefaultDownloadLimit, kDownloadRefused, -1},
      {"/short", kDefaultDownloadLimit, kDownloadReadFailed, 20000},
      {"/gzip", kDefaultDownloadLimit, kDownloadRefused, -1},
      {"/big", 49999, kDownloadRefused, -1},
      {"/endless", 1 << 20, kDownloadRefused, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Skips the leading slash, so "/404" is saved as "404.bin" and no case sees another's files.
    const std::string name = std::string(c.path + 1) + ".bin";
    DownloadRequest request = For(c.path, name);
    request.maxBytes = c.maxBytes;
    Outcome o = Run(request);
    EXPECT_EQ(o.result, c.result);
    EXPECT_EQ(o.completions, 1);
    EXPECT_FALSE(FileExists(Local(name)));
    EXPECT_EQ(FileExists(Local(name + ".part")), c.partSize >= 0);
    if (c.partSize >= 0) EXPECT_EQ(Read(Local(name + ".part")), body.substr(0, c.partSize));
  }
}

TEST_F(Download, ResumesAfterADropWithARangeRequest) {
  const std::string body = Pattern(200000);
  server_.Serve("/file", Route{.body = body, .dropAfter = 70000, .honourRange = true});
  Outcome first = Run(For("/file", "file.bin"));
  ASSERT_EQ(first.result, kDownloadReadFailed);
  ASSERT_EQ(Read(Local("file.bin.part")).size(), 70000u);
  ASSERT_FALSE(FileExists(Local("file.bin")));

  // The offset equals the size of the ".part" left by the first run, which is what allows a
  // resume.
  Outcome second = Run(For("/file", "file.bin", 70000));
  EXPECT_EQ(second.result, kDownloadDone);
  EXPECT_EQ(Read(Local("file.bin")), body);
  EXPECT_FALSE(FileExists(Local("file.bin.part")));
  const auto seen = server_.RequestsFor("/file");
  ASSERT_EQ(seen.size(), 2u);
  // Sent as "Range:bytes=70000-"; WinINet puts a blank after the colon.
  EXPECT_EQ(seen[1].Header("Range"), "bytes=70000-");
  ASSERT_FALSE(second.progress.empty());
  // The total is the size of the whole file, not of the 130000 bytes still to come. The received
  // count starts from the 70000 already on disk, while receivedNow covers this run alone.
  EXPECT_EQ(second.progress.front().total, body.size());
  EXPECT_GT(second.progress.front().received, 70000u);
  EXPECT_EQ(second.progress.back().received, body.size());
  EXPECT_EQ(second.progress.back().receivedNow, body.size() - 70000);
}

TEST_F(Download, ARangeTheServerIgnoresRestartsTheFile) {
  const std::string body = Pattern(100000);
  server_.Serve("/file", Route{.body = body});  // answers 200 with the whole file
  // The ".part" has exactly the 30000 bytes of the offset, so the Range is sent and the restart is
  // due to the server's 200 alone.
  ASSERT_TRUE(WriteWholeFile(Local("file.bin.part"), body.substr(0, 30000)));
  Outcome o = Run(For("/file", "file.bin", 30000));
  EXPECT_EQ(o.result, kDownloadDone);
  EXPECT_EQ(Read(Local("file.bin")), body);  // not the whole body after the partial one
  EXPECT_EQ(server_.RequestsFor("/file")[0].Header("Range"), "bytes=30000-");
  // 100000, not 130000: the discarded partial bytes are not added to the total.
  EXPECT_EQ(o.progress.back().total, body.size());
}

// Every block written reaches `received` with its place in the file: from 0 for a whole
// transfer, from the offset for a resume, and from 0 again when the server ignored the range.
TEST_F(Download, EachBlockWrittenReachesItsRoutineWithItsPlaceInTheFile) {
  const std::string body = Pattern(200000);
  server_.Serve("/drop", Route{.body = body, .dropAfter = 70000, .honourRange = true});
  server_.Serve("/whole", Route{.body = body});
  struct Case {
    const char* what;
    const char* path;
    uint64_t offset;
    const char* part;  // bytes already in the ".part" file
    int result;
    uint64_t firstAt;
    std::string seen;  // the blocks' bytes, joined
  };
  const std::string dropped = body.substr(0, 70000);
  const Case cases[] = {
      {"whole", "/whole", 0, "", kDownloadDone, 0, body},
      {"dropped", "/drop", 0, "", kDownloadReadFailed, 0, dropped},
      {"resumed", "/drop", 70000, nullptr, kDownloadDone, 70000, body.substr(70000)},
      {"range ignored", "/whole", 70000, nullptr, kDownloadDone, 0, body},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.part && !*c.part) DeleteFileAt(Local("file.bin.part"));
    if (!c.part) ASSERT_TRUE(WriteWholeFile(Local("file.bin.part"), dropped));
    std::mutex lock;
    std::vector<std::pair<uint64_t, size_t>> blocks;
    std::string joined;
    DownloadRequest request = For(c.path, "file.bin", c.offset);
    request.received = [&](uint64_t at, const char* bytes, size_t size) {
      std::lock_guard hold(lock);
      blocks.emplace_back(at, size);
      joined.append(bytes, size);
    };
    const Outcome o = Run(std::move(request));
    EXPECT_EQ(o.result, c.result);
    std::lock_guard hold(lock);
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks.front().first, c.firstAt);
    for (size_t k = 1; k < blocks.size(); ++k)
      EXPECT_EQ(blocks[k].first, blocks[k - 1].first + blocks[k - 1].second);
    EXPECT_EQ(joined, c.seen);
  }
}

TEST_F(Download, AResumeNeedsTheRightRangeAndTheRightPartSize) {
  const std::string body = Pattern(10000);
  // A 206 that does not continue at the offset is refused; the ".part" stays for later.
  server_.Serve(
      "/wrong",
      Route{.status = 206, .body = body, .headers = {"Content-Range: bytes 0-9999/10000"}});
  // The size fits the offset, so the refusal comes from the answer, whose range begins at 0 and
  // not at 4000.
  ASSERT_TRUE(WriteWholeFile(Local("wrong.bin.part"), body.substr(0, 4000)));
  EXPECT_EQ(Run(For("/wrong", "wrong.bin", 4000)).result, kDownloadRefused);
  EXPECT_FALSE(FileExists(Local("wrong.bin")));
  EXPECT_EQ(Read(Local("wrong.bin.part")).size(), 4000u);
  // An offset that is not the ".part" size starts from 0, without a Range.
  server_.Serve("/file", Route{.body = body, .honourRange = true});
  // 3000 bytes on disk cannot be continued at 5000, so the old part is dropped and the whole file
  // fetched.
  ASSERT_TRUE(WriteWholeFile(Local("file.bin.part"), body.substr(0, 3000)));
  EXPECT_EQ(Run(For("/file", "file.bin", 5000)).result, kDownloadDone);
  EXPECT_EQ(server_.RequestsFor("/file")[0].Header("Range"), "");
  EXPECT_EQ(Read(Local("file.bin")), body);
}

TEST_F(Download, WithoutALengthTheCloseEndsTheTransfer) {
  const std::string body = Pattern(30000);
  server_.Serve("/file", Route{.body = body, .sendLength = false});
  Outcome o = Run(For("/file", "file.bin"));
  // Without a length an early close looks the same as a proper end, so the close counts as
  // success.
  EXPECT_EQ(o.result, kDownloadDone);
  EXPECT_EQ(Read(Local("file.bin")), body);
  // A total of 0 means the size is unknown; WholePercent gives no value for it.
  EXPECT_EQ(o.progress.back().total, 0u);  // the offset alone
  EXPECT_EQ(o.progress.back().received, body.size());
}

TEST_F(Download, CancelEndsAStalledTransfer) {
  server_.Serve("/stall", Route{.body = Pattern(1000), .stall = true});
  // Cancelling only after the server has recorded the request makes sure that a transfer in
  // progress is cut off, not one that has yet to connect.
  Outcome o = Run(For("/stall", "stall.bin"), [&](DownloadHandle& handle) {
    ASSERT_TRUE(WaitForRequest("/stall")) << "the server never saw the request";
    handle.Cancel();
  });
  EXPECT_EQ(o.result, kDownloadCancelled);
  EXPECT_EQ(o.completions, 1);
  EXPECT_FALSE(FileExists(Local("stall.bin")));
  // Released last, so the stall is still on while the cancel takes effect.
  server_.Release();
}

TEST_F(Download, OnlyPathsInsideTheTempFolderAreWritten) {
  server_.Serve("/file", Route{.body = "x"});
  // Some of these start like the temp folder but are not inside it: ".." climbs out again,
  // "temporary" merely shares its first letters, and "temp" alone names the folder itself.
  const std::string outside[] = {
      "data\\file.bin",
      "temp\\..\\file.bin",
      "temp",
      "temp\\",
      ProgramFolder() + "\\temporary\\file.bin",
      "C:\\file.bin",
  };
  for (const std::string& path : outside) {
    SCOPED_TRACE(path);
    DownloadRequest request = For("/file", "");
    request.path = path;
    EXPECT_EQ(Run(request).result, kDownloadLocalFile);
  }
  // The path is checked before anything is sent, so the server saw none of these.
  EXPECT_EQ(server_.CountFor("/file"), 0u);
  // Inside, in any case and spelling.
  DownloadRequest request = For("/file", "");
  // substr(5) drops as many characters as "temp\" has, so that the prefix can be spelt in capitals
  // with a "." component. Reading through Local then shows that it was the same folder.
  request.path = ProgramFolder() + "\\TEMP\\.\\" + folder_.substr(5) + "\\in.bin";
  EXPECT_EQ(Run(request).result, kDownloadDone);
  EXPECT_EQ(Read(Local("in.bin")), "x");
}

TEST_F(Download, NoAnswerAndRefusedAddresses) {
  DownloadRequest request = For("/file", "file.bin");
  request.url = "http://127.0.0.1:0/file";
  // An address that cannot be used gives the same code as a server that does not answer.
  EXPECT_EQ(Run(request).result, kDownloadNoAnswer);
  // A port nothing listens on: the connection is refused.
  request.url = "http://127.0.0.1:1/file";
  EXPECT_EQ(Run(request).result, kDownloadNoAnswer);
  EXPECT_FALSE(FileExists(Local("file.bin.part")));
}

TEST(WholePercent, IsExactIn64BitsAndNeverDividesByZero) {
  EXPECT_EQ(WholePercent(0, 0), std::nullopt);
  EXPECT_EQ(WholePercent(5, 0), std::nullopt);
  EXPECT_EQ(WholePercent(0, 200), 0);
  // 99.5 is rounded down, so 100 is not shown while a byte is still due.
  EXPECT_EQ(WholePercent(199, 200), 99);
  EXPECT_EQ(WholePercent(200, 200), 100);
  const uint64_t big = uint64_t{6} << 30;  // 6 GiB: received * 100 overflows 32 bits
  EXPECT_EQ(WholePercent(big / 2, big), 50);
  // Here received * 100 would overflow even 64 bits, so a plain multiplication would give a wrong
  // result; a third is 33.33, cut to 33.
  EXPECT_EQ(WholePercent(UINT64_MAX / 3, UINT64_MAX), 33);
}

}  // namespace
}  // namespace voru
