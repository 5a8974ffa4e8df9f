// The update window on real windows under Wine, against the in-process test server through the
// real WinINet: the check's branches, the spinner and the dots stepped tick by tick, the notes,
// the update button, the download's progress, verification before anything runs, a failed
// download and its resume, and closing mid-download. A stand-in main window (a form with its
// own skinned host) lends the background and receives the final close. Screenshots of the
// window's states are saved into bin/screenshots for people to look at.
#include "online/update_window.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/download.h"
#include "online/update_check.h"
#include "online/verify.h"
#include "online_fixture.h"
#include "runtime/convert.h"
#include "runtime/files.h"
#include "runtime/text.h"
#include "runtime/ui_queue.h"
#include "pump_until.h"
#include "trusted_root.h"
#include "ui/controls/controls_startup.h"
#include "ui/draw/draw.h"
#include "window_test_support.h"

namespace voru {
namespace {

using testing_support::BoxTexts;
using testing_support::PumpPending;
using testing_support::PumpUntil;
using testing_support::Route;

constexpr char kTime[] = "/Updata%2Ftime.txt";
constexpr char kNotes[] = "/Updata%2FUpdata.txt";
constexpr char kInstaller[] = "/Updata%2FUpdata.exe";
constexpr char kSha[] = "/Updata%2FUpdata.exe.sha256";
constexpr char kNotesText[] = "1. 新的分类图标\r\n2. 下载更快，断点续传\r\n3. 修正了若干问题";

std::string Bytes(const char* path) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(path, &bytes)) << path;
  return bytes;
}

class UpdateWindowTest : public OnlineTest {
 protected:
  static void SetUpTestSuite() {
    static const bool started = InitUiQueue() && UiControlsStartup();
    ASSERT_TRUE(started);
  }

  void SetUp() override {
    OnlineTest::SetUp();
    DeleteInstallerFiles();
    background_ = LoadImageFromFile(AnchorPath("res\\bkg.jpg"));
    main_.onCreated = [this](Form& form) {
      UiAttachOptions skin;
      skin.backImage = background_.get();
      skin.frameSkin = nullptr;
      skin.alpha = 255;
      mainHost_.Attach(form.Hwnd(), skin);
    };
    ASSERT_TRUE(main_.Load());
    endedBefore_ = window().DownloadsEnded();
    window().SetSetup({.mainWindow = main_.Hwnd(), .releaseDate = TextToDate("2015-07-20")});
    window().SetMessageObserver([this](HWND box) {
      const std::vector<std::string> texts = BoxTexts(box);
      messages_.insert(messages_.end(), texts.begin(), texts.end());
      PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0);
    });
  }
  void TearDown() override {
    window().Close();
    window().SetMessageObserver({});
    main_.Destroy();
    PumpPending();
    DeleteInstallerFiles();
    OnlineTest::TearDown();
  }
  static void DeleteInstallerFiles() {
    for (const std::string& f : {std::string(kInstallerPath), PartialPath(kInstallerPath),
                                 std::string(kInstallerPath) + ".ran"})
      DeleteFileAt(AnchorPath(f));
  }

  static UpdateWindow& window() { return TheUpdateWindow(); }
  static bool IsShown() {
    return window().form().IsLoaded() && IsWindowVisible(window().form().Hwnd());
  }

  // Opens the window and waits until its check has given a newer version.
  ::testing::AssertionResult OpenNewer(const std::string& installer) {
    server_.Serve(kTime, Route{.body = "2015-07-21\r\n"});
    server_.Serve(kNotes, Route{.body = kNotesText});
    server_.Serve(kInstaller, Route{.body = installer});
    server_.Serve(kSha, Route{.body = Sha256Hex(installer) + "  Updata.exe\n"});
    if (!window().Open(false, false)) return ::testing::AssertionFailure() << "not opened";
    return PumpUntil([] { return window().updateButton().IsCreated() && IsShown(); },
                     "the newer version's notes and button");
  }
  static std::string Sha256Hex(const std::string& bytes) {
    const std::string path = AnchorPath("temp\\hash_source.bin");
    WriteWholeFile(path, bytes);
    const std::string hex = Sha256OfFile(path);
    DeleteFileAt(path);
    return hex;
  }
  void Press() { window().updateButton().SendEvent(kEventClick, 0, 0); }
  // Waits until the n-th download's worker has finished (its verification included) and its
  // result has been handled on this thread.
  ::testing::AssertionResult WaitDownloadEnded(int n) {
    // The end is counted on the download's worker once its work is handed to the UI thread;
    // that work (and the progress before it) has run once the queue is empty.
    auto ended = PumpUntil(
        [this, n] { return window().DownloadsEnded() >= endedBefore_ + n && QueuedUiWork() == 0; },
        "the download's end");
    if (!ended) return ended;
    return PumpPending();
  }
  static void SaveScreenshot(const char* name) {
    testing_support::SaveScreenshot(window().host(), name);
  }

  Form main_{800, 600, "岚舟桌面"};
  UiWindow mainHost_;
  UiImage background_;
  std::vector<std::string> messages_;
  int endedBefore_ = 0;  // downloads the window had ended before this test
};

TEST_F(UpdateWindowTest, ANewerVersionShowsTheNotesTheButtonAndTheBar) {
  ASSERT_TRUE(OpenNewer("installer"));
  UpdateWindow& w = window();
  EXPECT_FALSE(w.animation().IsCreated());
  EXPECT_FALSE(w.status().IsCreated());
  EXPECT_EQ(w.form().TimerPeriod(UpdateWindow::kAnimationTimer), 0);
  EXPECT_EQ(w.form().TimerPeriod(UpdateWindow::kDotsTimer), 0);
  EXPECT_EQ(w.heading().Caption(), "发现新版本!");
  EXPECT_EQ(w.notes().Content(), kNotesText);
  EXPECT_EQ(w.updateButton().Caption(), "立即更新");
  ASSERT_TRUE(w.progress().IsCreated());
  EXPECT_EQ(w.progress().Minimum(), 1);
  EXPECT_EQ(w.progress().Maximum(), 100);
  const UiSize client = w.host().ClientSize();
  EXPECT_EQ(w.progress().Bounds(), (UiRect{110, client.height - 32, 240, 20}));
  EXPECT_EQ(w.updateButton().Bounds(), (UiRect{10, client.height - 33, 90, 28}));
  // Centred over the main window, with its background and a frame of its own.
  RECT main{}, mine{};
  GetWindowRect(main_.Hwnd(), &main);
  GetWindowRect(w.form().Hwnd(), &mine);
  EXPECT_EQ(mine.right - mine.left, UpdateWindow::kWidth);
  EXPECT_EQ(mine.left - main.left, main.right - mine.right);
  EXPECT_EQ(w.host().BackImage(), background_.get());
  w.progress().Value(50);
  SaveScreenshot("update_window_newer_half.png");
}

TEST_F(UpdateWindowTest, ThePublishedDateDecidesAndFailuresAreToldOnlyFromTheMenu) {
  const std::string closedPort = "http://127.0.0.1:1";
  struct Case {
    const char* name;
    std::string server;  // empty: the test server
    std::string date;
    bool visible;
    const char* status;  // nullptr: newer (button shown); "" : closed silently
  } cases[] = {
      {"equal, menu", "", "2015-07-20", true, "当前是最新版本"},
      {"equal, silent", "", "2015-07-20", false, ""},
      {"one second later", "", "2015-07-20 00:00:01", false, nullptr},
      {"earlier, menu", "", "2015-07-19", true, "当前是最新版本"},
      {"unreachable, menu", closedPort, "", true, "无法检查更新，请检查网络设置"},
      {"unreachable, silent", closedPort, "", false, ""},
      {"malformed, menu", "", "<html>bad gateway</html>", true, "无法检查更新，请检查网络设置"},
      {"malformed, silent", "", "2015-13-45", false, ""},
  };
  server_.Serve(kNotes, Route{.body = kNotesText});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetOnline("StorageServer", c.server.empty() ? server_.Base() : c.server);
    server_.Serve(kTime, Route{.body = c.date});
    const size_t before = server_.CountFor(kTime);
    ASSERT_TRUE(window().Open(c.visible, false));
    UpdateWindow& w = window();
    if (!c.status) {
      ASSERT_TRUE(PumpUntil([&] { return w.updateButton().IsCreated(); }, "the newer branch"));
      EXPECT_TRUE(IsShown());
    } else if (!*c.status) {
      ASSERT_TRUE(PumpUntil([&] { return !w.form().IsLoaded(); }, "the silent close"));
    } else {
      ASSERT_TRUE(PumpUntil([&] { return !w.animation().IsCreated(); }, "the check's answer"));
      EXPECT_EQ(w.status().Caption(), c.status);
      EXPECT_FALSE(w.updateButton().IsCreated());
      EXPECT_EQ(w.form().TimerPeriod(UpdateWindow::kDotsTimer), 0);
      if (c.status == std::string("当前是最新版本")) SaveScreenshot("update_window_latest.png");
    }
    if (c.server.empty()) {
      EXPECT_EQ(server_.CountFor(kTime), before + 1);
    }
    window().Close();
  }
}

TEST_F(UpdateWindowTest, TheSpinnerTurnsAndTheDotsCycleTickByTick) {
  server_.Serve(kTime, Route{.stall = true});  // the check stays pending
  ASSERT_TRUE(window().Open(true, false));
  UpdateWindow& w = window();
  EXPECT_EQ(w.form().TimerPeriod(UpdateWindow::kAnimationTimer), UpdateWindow::kAnimationMs);
  EXPECT_EQ(w.form().TimerPeriod(UpdateWindow::kDotsTimer), UpdateWindow::kDotsMs);
  EXPECT_EQ(w.status().Caption(), "正在获取");
  EXPECT_EQ(w.AnimationFrame(), 1);
  ASSERT_NE(w.animation().Image(), nullptr);
  SaveScreenshot("update_window_checking.png");
  for (const char* want : {"正在获取.", "正在获取..", "正在获取...", "正在获取."}) {
    w.OnTimer(UpdateWindow::kDotsTimer);
    EXPECT_EQ(w.status().Caption(), want);
  }
  Gdiplus::GpImage* previous = w.animation().Image();
  for (int want : {2, 3, 4, 5, 6, 7, 1}) {
    w.OnTimer(UpdateWindow::kAnimationTimer);
    EXPECT_EQ(w.AnimationFrame(), want);
    EXPECT_NE(w.animation().Image(), nullptr);
    EXPECT_NE(w.animation().Image(), previous);
    previous = w.animation().Image();
  }
  server_.Release();
}

TEST_F(UpdateWindowTest, TwoPressesStartOneDownloadAndClosingCancelsIt) {
  ASSERT_TRUE(OpenNewer(Pattern(1 << 20)));
  // The body fits in the socket's buffers: under Wine the cancelled request's connection stays
  // open without being read, and the server must not wait on it.
  server_.Serve(kInstaller, Route{.body = Pattern(1 << 15), .stall = true});
  Press();
  EXPECT_EQ(window().updateButton().Caption(), "正在下载");
  ASSERT_TRUE(PumpUntil([&] { return server_.CountFor(kInstaller) == 1; }, "the request"));
  Press();
  PumpPending();
  EXPECT_EQ(server_.CountFor(kInstaller), 1u);
  // Closed while the answer stalls: the download is cancelled and its late work dropped.
  const int opening = window().Opening();
  window().Close();
  EXPECT_NE(window().Opening(), opening);
  server_.Release();
  ASSERT_TRUE(WaitDownloadEnded(1));
  EXPECT_EQ(window().LastDownloadResult(), kDownloadCancelled);
  EXPECT_FALSE(FileExists(AnchorPath(kInstallerPath)));
  EXPECT_FALSE(FileExists(AnchorPath(std::string(kInstallerPath) + ".ran")));
  EXPECT_TRUE(main_.IsLoaded());
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(server_.CountFor(kSha), 0u);
}

TEST_F(UpdateWindowTest, ProgressReachesTheUiOncePerWholePercent) {
  // 16 MiB arrive in 256 blocks of 64 KiB or more; a new whole percent comes at most 100 times.
  const std::string installer = Pattern(16 << 20);
  ASSERT_TRUE(OpenNewer(installer));
  server_.Serve(kSha, Route{.body = std::string(64, '0')});  // a hash that never matches
  Press();
  ASSERT_TRUE(WaitDownloadEnded(1));
  EXPECT_EQ(window().LastDownloadResult(), kDownloadDone);
  EXPECT_GE(window().ProgressUpdates(), 2);
  EXPECT_LE(window().ProgressUpdates(), 101 + 1);  // whole percents 0 to 100, the completion
  EXPECT_EQ(window().progress().Value(), 100);
}

TEST_F(UpdateWindowTest, AFailedDownloadIsToldAndTheNextPressResumesIt) {
  const std::string installer = Pattern(200000);
  ASSERT_TRUE(OpenNewer(installer));
  server_.Serve(kInstaller, Route{.body = installer, .dropAfter = 70000});
  Press();
  ASSERT_TRUE(WaitDownloadEnded(1));
  EXPECT_EQ(window().LastDownloadResult(), kDownloadReadFailed);
  EXPECT_EQ(messages_, (std::vector<std::string>{"下载失败，请检查网络设置"}));
  EXPECT_EQ(window().updateButton().Caption(), "立即更新");
  EXPECT_FALSE(window().Downloading());
  EXPECT_FALSE(FileExists(AnchorPath(kInstallerPath)));
  // The next press asks for the rest only.
  server_.Serve(kInstaller, Route{.body = installer, .honourRange = true});
  server_.Serve(kSha, Route{.body = std::string(64, '0')});
  messages_.clear();
  Press();
  ASSERT_TRUE(WaitDownloadEnded(2));
  const auto requests = server_.RequestsFor(kInstaller);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].Header("Range"), "bytes=70000-");
  EXPECT_EQ(window().LastDownloadResult(), kDownloadDone);
  // Complete, but its hash is not the published one: deleted, nothing run.
  EXPECT_EQ(messages_, (std::vector<std::string>{"更新文件未通过校验，已删除"}));
  EXPECT_FALSE(FileExists(AnchorPath(kInstallerPath)));
  EXPECT_EQ(window().form().TimerPeriod(UpdateWindow::kInstallerTimer), 0);
}

class SignedUpdateTest : public UpdateWindowTest {
 protected:
  void SetUp() override {
    UpdateWindowTest::SetUp();
    if (const std::string reason = SigningSkipped(); !reason.empty()) GTEST_SKIP() << reason;
    ASSERT_TRUE(FileExists(kSigned)) << "the signed test installer was not built";
  }
};

TEST_F(SignedUpdateTest, AVerifiedInstallerRunsAndTheMainWindowCloses) {
  TrustedRoot root;
  ASSERT_TRUE(root) << "the test authority could not be added to the machine's root store";
  ASSERT_TRUE(OpenNewer(Bytes(kSigned)));
  Press();
  ASSERT_TRUE(WaitDownloadEnded(1));
  ASSERT_EQ(window().LastDownloadResult(), kDownloadDone);
  EXPECT_TRUE(messages_.empty());
  // Timer 1 is armed; its tick is stepped here.
  ASSERT_EQ(window().form().TimerPeriod(UpdateWindow::kInstallerTimer),
            UpdateWindow::kInstallerDelayMs);
  window().OnTimer(UpdateWindow::kInstallerTimer);
  EXPECT_EQ(window().form().TimerPeriod(UpdateWindow::kInstallerTimer), 0);
  const std::string marker = AnchorPath(std::string(kInstallerPath) + ".ran");
  EXPECT_TRUE(PumpUntil([&] { return FileExists(marker); }, "the installer's marker", 60000));
  EXPECT_TRUE(PumpUntil([&] { return !main_.IsLoaded(); }, "the main window's close"));
  EXPECT_FALSE(window().form().IsLoaded());  // owned by the main window, gone with it
}

TEST_F(SignedUpdateTest, ATamperedInstallerIsDeletedAndNeverRuns) {
  TrustedRoot root;
  ASSERT_TRUE(root);
  std::string tampered = Bytes(kSigned);
  tampered[tampered.size() / 2] ^= 0x01;
  // The published hash is the tampered file's own: only the signature catches it.
  ASSERT_TRUE(OpenNewer(tampered));
  Press();
  ASSERT_TRUE(WaitDownloadEnded(1));
  EXPECT_EQ(window().LastDownloadResult(), kDownloadDone);
  EXPECT_EQ(messages_, (std::vector<std::string>{"更新文件未通过校验，已删除"}));
  EXPECT_FALSE(FileExists(AnchorPath(kInstallerPath)));
  EXPECT_FALSE(FileExists(AnchorPath(std::string(kInstallerPath) + ".ran")));
  EXPECT_EQ(window().form().TimerPeriod(UpdateWindow::kInstallerTimer), 0);
  window().OnTimer(UpdateWindow::kInstallerTimer);  // even a stray tick runs nothing
  PumpPending();
  EXPECT_FALSE(FileExists(AnchorPath(std::string(kInstallerPath) + ".ran")));
  EXPECT_TRUE(main_.IsLoaded());
  EXPECT_EQ(window().updateButton().Caption(), "立即更新");
}

TEST_F(SignedUpdateTest, ATrustedSignatureWithoutThePublishedHashNeverRuns) {
  TrustedRoot root;
  ASSERT_TRUE(root);
  const std::string installer = Bytes(kSigned);
  const struct {
    const char* name;
    Route sha;
  } cases[] = {
      {"another hash", Route{.body = std::string(64, 'a') + "  Updata.exe\n"}},
      {"no hash file", Route{.status = 404}},
      {"not a hash", Route{.body = "<html>hello</html>"}},
  };
  int ended = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    ASSERT_TRUE(OpenNewer(installer));
    server_.Serve(kSha, c.sha);
    Press();
    ASSERT_TRUE(WaitDownloadEnded(++ended));
    EXPECT_EQ(window().LastDownloadResult(), kDownloadDone);
    EXPECT_EQ(messages_, (std::vector<std::string>{"更新文件未通过校验，已删除"}));
    EXPECT_FALSE(FileExists(AnchorPath(kInstallerPath)));
    EXPECT_EQ(window().form().TimerPeriod(UpdateWindow::kInstallerTimer), 0);
    EXPECT_FALSE(FileExists(AnchorPath(std::string(kInstallerPath) + ".ran")));
    window().Close();
  }
  EXPECT_TRUE(main_.IsLoaded());
}

}  // namespace
}  // namespace voru
