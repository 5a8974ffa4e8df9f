// The downloader: its command line and file names (tables), its window in-process against the
// test server with real messages (a 404, a drop followed by "重试", an unsigned file, a hash
// that matches and one that does not; the runner injected, so the test sees what would run),
// and the real download.exe started as the organizer starts it: a bad command line, and a
// second copy for the same address that brings the first forward and ends.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "download_names.h"
#include "downloader_window.h"
#include "online/verify.h"
#include "pump_until.h"
#include "runtime/files.h"
#include "runtime/system.h"
#include "runtime/text.h"
#include "runtime/ui_queue.h"
#include "test_server.h"
#include "trusted_root.h"
#include "ui/controls/controls_startup.h"
#include "ui/draw/png_writer.h"

namespace voru::downloader {
namespace {

using testing_support::PumpUntil;
using testing_support::Route;
using testing_support::TestServer;

constexpr DWORD kExitBoundMs = 60000;

TEST(DownloadNames, TheCommandLineGivesAddressNameAndHash) {
  const std::string hash(64, 'A');
  struct Case {
    std::vector<std::string> arguments;
    std::optional<DownloadOrder> order;
  } cases[] = {
      {{"http://h.cn/a/setup.exe", "好 软件 \"2\""},
       DownloadOrder{"http://h.cn/a/setup.exe", "好 软件 \"2\"", ""}},
      {{"http://h.cn/x", "old", "unquoted", "name"},
       DownloadOrder{"http://h.cn/x", "old unquoted name", ""}},
      {{"https://h.cn/x.exe#sha256=" + hash, "n"},
       DownloadOrder{"https://h.cn/x.exe", "n", std::string(64, 'a')}},
      {{"http://h.cn/x#sha256=abc", "n"}, std::nullopt},
      {{"C:\\x.exe", "n"}, std::nullopt},
      {{"ftp://h.cn/x", "n"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "" : c.arguments[0]);
    const std::optional<DownloadOrder> order = ParseDownloadOrder(c.arguments);
    ASSERT_EQ(order.has_value(), c.order.has_value());
    if (!order) continue;
    EXPECT_EQ(order->url, c.order->url);
    EXPECT_EQ(order->name, c.order->name);
    EXPECT_EQ(order->sha256, c.order->sha256);
  }
}

TEST(DownloadNames, FileNamesStaySafe) {
  struct Case {
    const char* url;
    const char* name;
    const char* file;
  } cases[] = {
      {"http://h/a/setup.exe?x=1#f", "n", "setup.exe"},
      {"http://h/a/%E4%B8%AD.exe", "n", "%E4%B8%AD.exe"},
      {"http://h/a/", "好软件 2", "好软件 2"},
      {"http://h", "n", "n"},
      {"http://h/a/CON", "n", "n"},
      {"http://h/a/com1.exe", "..\\..\\evil", "_.._evil"},
      {"http://h/a/x.", " a:b*c?d\"e<f>g|h ", "a_b_c_d_e_f_g_h"},
      {"http://h/a/..", "\\..\\", "_.._"},
      {"http://h/a/..", "...", "download"},
      {"http://h/a/..", "nul.txt", "download"},
      {"http://h/a/b", "表\x01", "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.url) + " " + c.name);
    EXPECT_EQ(LocalFileName(c.url, c.name), c.file);
  }
  const std::string longName(150, 'x');
  EXPECT_EQ(MakeSafeFileName(longName).size(), 100u);
  // Cut at a character boundary: 60 two-byte characters are 120 bytes.
  std::string chinese;
  for (int i = 0; i < 60; ++i) chinese += "中";
  EXPECT_EQ(MakeSafeFileName(chinese).size(), 100u);
  EXPECT_FALSE(IsSafeFileName("a/b"));
  EXPECT_FALSE(IsSafeFileName(" a"));
  EXPECT_TRUE(IsSafeFileName("表"));  // its trail byte is 0x5C, yet no backslash
  EXPECT_EQ(KindExtension("MZ\x90"), ".exe");
  EXPECT_EQ(KindExtension(std::string("\xD0\xCF\x11\xE0\xA1", 5)), ".msi");
  EXPECT_EQ(KindExtension("PK\x03\x04"), "");
  EXPECT_EQ(WithExtension("a.b.zip", ".exe"), "a.b.exe");
  EXPECT_EQ(WithExtension("setup", ".msi"), "setup.msi");
  EXPECT_EQ(WithExtension("temp\\downloads\\_.._evil", ".exe"), "temp\\downloads\\_.._evil.exe");
  EXPECT_EQ(WithExtension("a.tar gz", ".exe"), "a.tar gz.exe");
}

class Downloader : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(InitUiQueue());
    ASSERT_TRUE(UiControlsStartup());
  }
  void SetUp() override { DeleteFolder(AnchorPath("temp\\downloads")); }
  void TearDown() override { DeleteFolder(AnchorPath("temp\\downloads")); }

  static std::string Program(size_t size) { return "MZ" + testing_support::PatternBytes(size); }
  static void Click(DownloaderWindow& window, UiControl& button) {
    ASSERT_TRUE(button.Visible()) << button.Text() << " is not shown";
    const UiRect& b = button.HostBounds();
    const LPARAM at = MAKELPARAM(b.x + b.width / 2, b.y + b.height / 2);
    SendMessageW(window.Hwnd(), WM_MOUSEMOVE, 0, at);
    SendMessageW(window.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(window.Hwnd(), WM_LBUTTONUP, 0, at);
  }
  static ::testing::AssertionResult Settles(DownloaderWindow& window) {
    return PumpUntil(
        [&] {
          const auto s = window.CurrentStage();
          return s != DownloaderWindow::Stage::kDownloading &&
                 s != DownloaderWindow::Stage::kChecking && s != DownloaderWindow::Stage::kIdle;
        },
        "the download to end");
  }
  static bool InDownloads(const std::string& name) {
    return FileExists(AnchorPath("temp\\downloads\\" + name));
  }
  TestServer server_;
};

// A downloader window for an address of the test server, with the runner injected: what would
// have run, what the window showed then, and the exit code once the window is gone.
struct DrivenWindow {
  explicit DrivenWindow(const DownloadOrder& order)
      : window(order, [this](const std::string& path) {
          ran.push_back(path);
          shownAtRun = {window.Progress().Value(), window.SizeLabel().Caption()};
          return true;
        }) {
    window.onEnded = [this](int code) { ended = code; };
  }
  std::vector<std::string> ran;
  std::pair<int, std::string> shownAtRun;  // the bar's value and the size
  int ended = -1;
  DownloaderWindow window;
};

// Every way a download ends in the window, with what would have run.
TEST_F(Downloader, TheWindowEndsEachDownloadAsItShould) {
  const std::string program = Program(200000);
  const std::string hash = Sha256OfText(program);
  server_.Serve("/p/tool.exe", Route{.body = program});
  server_.Serve("/p/plain.exe", Route{.body = Program(5000)});  // not signed
  server_.Serve("/p/page.exe", Route{.body = "<html>not a program</html>"});
  struct Case {
    const char* what;
    std::string address;
    DownloaderWindow::Stage stage;
    int code;
    std::string ran;  // the file run, in temp\downloads
  } cases[] = {
      {"404", "/p/missing.exe", DownloaderWindow::Stage::kFailed, 1, ""},
      {"unsigned", "/p/plain.exe", DownloaderWindow::Stage::kRefused, 1, ""},
      {"not a program", "/p/page.exe#sha256=" + Sha256OfText("<html>not a program</html>"),
       DownloaderWindow::Stage::kRefused, 1, ""},
      {"hash matches", "/p/tool.exe#sha256=" + hash, DownloaderWindow::Stage::kRan, 0, "tool.exe"},
      {"hash differs", "/p/tool.exe#sha256=" + std::string(64, '0'),
       DownloaderWindow::Stage::kRefused, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<DownloadOrder> order = ParseDownloadOrder({server_.Url(c.address), "工具"});
    ASSERT_TRUE(order);
    DrivenWindow driven(*order);
    DownloaderWindow& window = driven.window;
    const std::vector<std::string>& ran = driven.ran;
    const int& ended = driven.ended;
    ASSERT_TRUE(window.Open());
    ASSERT_TRUE(Settles(window));
    EXPECT_EQ(window.CurrentStage(), c.stage);
    if (c.ran.empty()) {
      EXPECT_TRUE(ran.empty());
      EXPECT_FALSE(InDownloads("tool.exe") || InDownloads("plain.exe") || InDownloads("page.exe") ||
                   InDownloads("missing.exe"));
      if (c.stage == DownloaderWindow::Stage::kRefused) {
        EXPECT_EQ(window.StatusLabel().Caption(), DownloaderWindow::kRefused);
      }
      Click(window, window.CloseButton());
    } else {
      EXPECT_EQ(ran, std::vector<std::string>{"temp\\downloads\\" + c.ran});
      EXPECT_TRUE(InDownloads(c.ran));
      // However few updates the transfer posted, the end shows all of it.
      EXPECT_EQ(driven.shownAtRun, std::make_pair(100, std::string("已下载 0.2 MB / 0.2 MB")));
    }
    EXPECT_TRUE(PumpUntil([&] { return ended >= 0; }, "the window to close"));
    EXPECT_EQ(ended, c.code);
    for (const testing_support::RecordedRequest& r : server_.Requests())
      EXPECT_EQ(r.path.find('#'), std::string::npos) << "the fragment was sent";
    DeleteFolder(AnchorPath("temp\\downloads"));
  }
}

TEST_F(Downloader, RetryResumesADroppedDownloadWithARange) {
  const std::string program = Program(300000);
  server_.Serve("/r/app.exe", Route{.body = program, .dropAfter = 100000, .honourRange = true});
  const std::optional<DownloadOrder> order =
      ParseDownloadOrder({server_.Url("/r/app.exe#sha256=" + Sha256OfText(program)), "应用"});
  ASSERT_TRUE(order);
  DrivenWindow driven(*order);
  DownloaderWindow& window = driven.window;
  const std::vector<std::string>& ran = driven.ran;
  const int& ended = driven.ended;
  ASSERT_TRUE(window.Open());
  ASSERT_TRUE(Settles(window));
  ASSERT_EQ(window.CurrentStage(), DownloaderWindow::Stage::kFailed);
  EXPECT_TRUE(ran.empty());
  EXPECT_FALSE(window.CancelButton().Visible());
  // The share that arrived before the drop, whatever the updates before showed.
  EXPECT_EQ(window.Progress().Value(), 33);
  EXPECT_EQ(window.SizeLabel().Caption(), "已下载 0.1 MB / 0.3 MB");
  Click(window, window.RetryButton());
  ASSERT_TRUE(PumpUntil([&] { return ended >= 0; }, "the resumed download to run"));
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(ran, std::vector<std::string>{"temp\\downloads\\app.exe"});
  EXPECT_EQ(driven.shownAtRun, std::make_pair(100, std::string("已下载 0.3 MB / 0.3 MB")));
  const auto requests = server_.RequestsFor("/r/app.exe");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].Header("Range"), "bytes=100000-");
}

// The program starts the transfer before it makes the window: what the transfer reports in the
// meantime, its end included, waits for the window and then takes effect.
TEST_F(Downloader, ATransferStartedBeforeTheWindowEndsOnceTheWindowIsOpen) {
  const std::string program = Program(150000);
  server_.Serve("/b/early.exe", Route{.body = program});
  const std::optional<DownloadOrder> order =
      ParseDownloadOrder({server_.Url("/b/early.exe#sha256=" + Sha256OfText(program)), "早"});
  ASSERT_TRUE(order);
  DrivenWindow driven(*order);
  driven.window.StartFetching();
  // The file arrives and is checked, and its reports reach the UI thread, with no window yet.
  ASSERT_TRUE(PumpUntil([] { return InDownloads("early.exe"); }, "the file to arrive"));
  Sleep(200);
  ASSERT_TRUE(PumpUntil([] { return QueuedUiWork() == 0; }, "the reports to be handled"));
  EXPECT_TRUE(driven.ran.empty());
  EXPECT_EQ(driven.ended, -1);
  ASSERT_TRUE(driven.window.Open());
  EXPECT_TRUE(PumpUntil([&] { return driven.ended >= 0; }, "the window to close"));
  EXPECT_EQ(driven.ended, 0);
  EXPECT_EQ(driven.ran, std::vector<std::string>{"temp\\downloads\\early.exe"});
  EXPECT_EQ(driven.shownAtRun, std::make_pair(100, std::string("已下载 0.1 MB / 0.1 MB")));
  EXPECT_EQ(server_.CountFor("/b/early.exe"), 1u);
}

// Cancelled half-way through a large download, after the bar, the size against the total and
// "取消" showed the share done; the picture of that moment is saved into bin\screenshots for
// people to look at. Last of the in-process tests: WinINet under Wine keeps the cancelled
// connection open, which can hold back the next request of this process.
TEST_F(Downloader, CancelMidWayEndsWithCode2AfterShowingTheShareDone) {
  // Large enough that the update after the tenth, at most 50 ms later, still finds it under way.
  constexpr std::uint64_t kTotal = std::uint64_t{256} << 20;
  server_.Serve("/m/big.exe", Route{.body = Program(1000),
                                    .headers = {"Content-Length: " + std::to_string(kTotal)},
                                    .sendLength = false,
                                    .endless = true});
  const std::optional<DownloadOrder> order = ParseDownloadOrder({server_.Url("/m/big.exe"), "大"});
  ASSERT_TRUE(order);
  DrivenWindow driven(*order);
  DownloaderWindow& window = driven.window;
  ASSERT_TRUE(window.Open());
  wchar_t caption[64] = {};
  GetWindowTextW(window.Hwnd(), caption, 64);
  EXPECT_EQ(Narrow(caption), "下载 大");
  EXPECT_EQ(window.SizeLabel().Caption(), "已下载 0.0 MB");
  EXPECT_EQ(DownloaderWindow::SizeText(3 << 20, 10 << 20), "已下载 3.0 MB / 10.0 MB");
  // What the window shows changes only through the messages pumped here: it is caught as it is.
  ASSERT_TRUE(PumpUntil([&] { return window.Progress().Value() >= 10; }, "a tenth done"))
      << window.SizeLabel().Caption();
  EXPECT_LT(window.Progress().Value(), 100);
  EXPECT_NE(window.SizeLabel().Caption().find(" MB / 256.0 MB"), std::string::npos)
      << window.SizeLabel().Caption();
  EXPECT_TRUE(window.CancelButton().Visible());
  EXPECT_FALSE(window.RetryButton().Visible());
  window.Host().PresentAll();  // the picture of this very moment
  CreateFolder(AnchorPath("screenshots"));
  EXPECT_TRUE(SaveCanvasPng(window.Host().ComposeCanvas(),
                            Widen(AnchorPath("screenshots\\downloader_mid_way.png"))));
  Click(window, window.CancelButton());
  EXPECT_TRUE(PumpUntil([&] { return driven.ended >= 0; }, "the window to close"));
  EXPECT_EQ(driven.ended, 2);
  EXPECT_TRUE(driven.ran.empty());
}

// The real program, as the organizer starts it.
class DownloaderProgram : public Downloader {
 protected:
  static std::string Exe() { return ProgramFolder() + "\\download.exe"; }
  static DWORD ExitCode(const StartedProcess& process) {
    EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(process.process.get(), 0) == 0; },
                          "download.exe to end", kExitBoundMs));
    DWORD code = 259;
    GetExitCodeProcess(process.process.get(), &code);
    return code;
  }
  static std::string Arguments(const std::vector<std::string>& arguments) {
    const std::string line = JoinCommandLine("x", arguments);
    return line.substr(4);  // without the program
  }
  // The test installer as signed at build time; it writes "<its own path>.ran" when it runs.
  static std::string Signed() {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(kSigned, &bytes)) << "the signed test installer was not built";
    return bytes;
  }
};

TEST_F(DownloaderProgram, ABadCommandLineEndsWithCode3AndFetchesNothing) {
  for (const std::string& arguments : {std::string("notanaddress name"), std::string(""),
                                       Arguments({server_.Url("/x#sha256=12"), "n"})}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(ExitCode(StartProcess(Exe(), arguments)), 3u);
  }
  EXPECT_TRUE(server_.Requests().empty());
}

// The signed test installer, fetched and run as the organizer starts the downloader: a name with
// blanks and quotes goes through the organizer's quoting, the signature is checked against the
// test authority, the installer writes its marker and the downloader ends with code 0.
TEST_F(DownloaderProgram, ASignedInstallerIsFetchedRunAndTheProgramEnds) {
  if (const std::string reason = SigningSkipped(); !reason.empty()) GTEST_SKIP() << reason;
  TrustedRoot root;
  ASSERT_TRUE(root) << "the test authority could not be added to the machine's root store";
  server_.Serve("/e/setup.exe", Route{.body = Signed()});
  const StartedProcess run =
      StartProcess(Exe(), Arguments({server_.Url("/e/setup.exe"), "好 软件 \"2\" \\ 末"}));
  ASSERT_TRUE(run);
  EXPECT_EQ(ExitCode(run), 0u);
  EXPECT_TRUE(PumpUntil([] { return InDownloads("setup.exe.ran"); }, "the installer's marker",
                        kExitBoundMs));
  EXPECT_TRUE(InDownloads("setup.exe"));
  EXPECT_FALSE(InDownloads("setup.exe.part"));
}

// A hostile last segment or display name: the file still lands in temp\downloads under a safe
// name (the kind's extension added), runs from there, and nothing is written beside it.
TEST_F(DownloaderProgram, AHostileSegmentOrNameKeepsTheFileInsideTheDownloads) {
  if (const std::string reason = SigningSkipped(); !reason.empty()) GTEST_SKIP() << reason;
  const std::string installer = Signed();
  const std::string hash = "#sha256=" + Sha256OfText(installer);
  server_.Serve("/h/CON", Route{.body = installer});
  server_.Serve("/h/x.", Route{.body = installer});
  const struct {
    const char* segment;
    const char* name;
    const char* file;
  } cases[] = {
      {"/h/CON", "..\\..\\evil", "_.._evil.exe"},
      {"/h/x.", "C:\\Windows\\evil", "C__Windows_evil.exe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const StartedProcess run =
        StartProcess(Exe(), Arguments({server_.Url(std::string(c.segment) + hash), c.name}));
    ASSERT_TRUE(run);
    EXPECT_EQ(ExitCode(run), 0u);
    const std::string marker = std::string(c.file) + ".ran";
    EXPECT_TRUE(
        PumpUntil([&] { return InDownloads(marker); }, "the installer's marker", kExitBoundMs));
    EXPECT_TRUE(InDownloads(c.file));
    for (const char* outside : {"evil.exe", "..\\evil.exe", "..\\..\\evil.exe", "temp\\evil.exe"})
      EXPECT_FALSE(FileExists(AnchorPath(outside))) << outside;
    DeleteFolder(AnchorPath("temp\\downloads"));
  }
  EXPECT_EQ(server_.CountFor("/h/CON"), 1u);
  EXPECT_EQ(server_.CountFor("/h/x."), 1u);
}

BOOL CALLBACK FindDownloader(HWND window, LPARAM found) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (wcscmp(name, DownloaderWindow::kClassName) != 0 || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

TEST_F(DownloaderProgram, ASecondCopyForTheSameAddressBringsTheFirstForwardAndEnds) {
  server_.Serve("/s/one.exe", Route{.body = Downloader::Program(1000), .stall = true});
  const std::string arguments = Arguments({server_.Url("/s/one.exe"), "一"});
  const StartedProcess first = StartProcess(Exe(), arguments);
  ASSERT_TRUE(first);
  HWND window = nullptr;
  ASSERT_TRUE(PumpUntil(
      [&] {
        EnumWindows(&FindDownloader, reinterpret_cast<LPARAM>(&window));
        return window != nullptr && server_.CountFor("/s/one.exe") == 1;
      },
      "the first copy's window and request"));
  // Something else in front first.
  const HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                     nullptr, nullptr, nullptr, nullptr);
  SetForegroundWindow(other);
  const StartedProcess second = StartProcess(Exe(), arguments);
  ASSERT_TRUE(second);
  EXPECT_EQ(ExitCode(second), 0u);
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == window; }, "the first in front"));
  EXPECT_EQ(server_.CountFor("/s/one.exe"), 1u) << "the second copy fetched too";
  EXPECT_EQ(WaitForSingleObject(first.process.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  DestroyWindow(other);
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(ExitCode(first), 2u);
  server_.Release();
}

}  // namespace
}  // namespace voru::downloader
