// The skin window on real windows under Wine, against the in-process test server through the
// real WinINet, with real archives (minizip's writer) of real JPEG thumbnails (GDI+'s encoder):
// the catalogue and its cache, damaged and short thumbnails, wallpapers (cached, downloaded,
// refused, late, superseded), ApplySkinPicture's checks, the custom button through the scripted
// chooser, the slider, and work that arrives after the window closed. A stand-in main window (a
// form with its own skinned host) lends its background and takes the new one. Screenshots go to
// bin/screenshots for people to look at.
#include "online/skin_window.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_fixtures.h"
#include "data/config.h"
#include "online_fixture.h"
#include "pump_until.h"
#include "runtime/convert.h"
#include "runtime/files.h"
#include "runtime/open_file_dialog.h"
#include "runtime/text.h"
#include "runtime/ui_queue.h"
#include "ui/controls/controls_startup.h"
#include "ui/draw/draw.h"
#include "window_test_support.h"

namespace voru {
namespace {

using testing_support::BoxTexts;
using testing_support::MakeJpeg;
using testing_support::PumpPending;
using testing_support::PumpUntil;
using testing_support::Route;
using testing_support::ZipEntry;

// The route and request paths keep %2F undecoded because TestServer matches and records the path
// exactly as it stands in the request line. A key written with a plain slash would never be found
// and would be answered with 404.
constexpr char kTime[] = "/Skindata%2Ftime.txt";
constexpr char kZip[] = "/Skindata%2Fthumbnail.zip";
// Wallpaper() runs this text through TextToDate and DateToText, as the checks of ThumbnailTime do,
// so expectations hold the normalised date and not this spelling.
constexpr char kDate[] = "2024-05-01 10:30";

// Compares the three colour bytes one by one and ignores the top byte, alpha. The tolerance is
// there because JPEG is lossy: 0xFFC03020 against 0xFFC53020 differs by 5 in one channel and
// passes, while a difference of 13 fails.
bool Near(Argb a, Argb b, int tolerance = 12) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

// A one-colour JPEG: the main window's base canvas shows its colour once it is applied.
std::string SolidJpeg(Argb colour, int width = 160, int height = 120) {
  // 24 bits per pixel leaves no alpha channel, which JPEG could not store anyway.
  UiImage bitmap = NewBitmap(width, height, PixelFormat24bppRGB);
  auto* pixels = static_cast<Gdiplus::GpBitmap*>(bitmap.get());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) Gdiplus::DllExports::GdipBitmapSetPixel(pixels, x, y, colour);
  // GDI+ chooses the output format by the encoder's class id. The stream has no file name from
  // which a format could be taken.
  CLSID jpeg{};
  CLSIDFromString(L"{557CF401-1A04-11D3-9A73-0000F81EF32E}", &jpeg);
  MemoryStream stream;
  stream.OpenEmpty();
  Gdiplus::DllExports::GdipSaveImageToStream(bitmap.get(), stream.Stream(), &jpeg, nullptr);
  const std::vector<std::uint8_t> bytes = stream.ToBytes();
  return {bytes.begin(), bytes.end()};
}

// Drives the one shared skin window through its public parts and real mouse messages. The window
// outlives each test, so SetUp gives it a fresh main window, callbacks and time-out, and TearDown
// closes it and waits for its downloads. What the window shows in message boxes is collected in
// messages_.
class SkinWindowTest : public OnlineTest {
 protected:
  static void SetUpTestSuite() {
    // The static local runs the start-up once per process and remembers its result, so a repeated
    // suite set-up asserts the first outcome and does not initialise again.
    static const bool started = InitUiQueue() && UiControlsStartup();
    ASSERT_TRUE(started);
  }

  void SetUp() override {
    OnlineTest::SetUp();
    // Both caches lie outside the fixture's own folder and have fixed names. Left in place, they
    // would let a test find thumbnails or wallpapers of an earlier one and skip the download it
    // wants to see.
    DeleteFolder(AnchorPath("temp\\thumbnail"));
    DeleteFolder(AnchorPath("temp\\image"));
    mainBackground_ = LoadImageFromFile(AnchorPath("res\\bkg.jpg"));
    // Set before Load, so that the skinned host is attached while the form is being created.
    main_.onCreated = [this](Form& form) {
      UiAttachOptions skin;
      skin.backImage = mainBackground_.get();
      skin.alpha = 255;
      mainHost_.Attach(form.Hwnd(), skin);
    };
    ASSERT_TRUE(main_.Load());
    // Long enough that a normal download never meets it. It is set for each test because the
    // window is shared and one test shortens it to 200 ms.
    window().wallpaperTimeoutMs = 20000;
    // The callback gives the host the new picture first, then swaps it into mainBackground_ and
    // returns the old one. The old picture is therefore still alive while the host changes over,
    // and the caller decides when it goes.
    window().SetSetup({.mainWindow = main_.Hwnd(), .replaceMainBackground = [this](UiImage next) {
                         mainHost_.BackImage(next.get());
                         std::swap(mainBackground_, next);
                         return next;
                       }});
    // A message box would otherwise wait for a user and hang the test. The observer notes its
    // texts, then dismisses it.
    window().SetMessageObserver([this](HWND box) {
      const std::vector<std::string> texts = BoxTexts(box);
      messages_.insert(messages_.end(), texts.begin(), texts.end());
      // What still ran while the box was up (a running time-out would stack a second box).
      timeoutAtBox_.push_back(window().form().TimerPeriod(SkinWindow::kTimeoutTimer));
      // Posted and not sent, so the box handles Escape in its own message loop after this observer
      // has returned.
      PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    // The window's count of ended downloads runs on from test to test, so each test measures from
    // this starting value.
    endedBefore_ = window().DownloadsEnded();
  }
  void TearDown() override {
    // Release comes first: a download held by a stalled route could not end, and the wait below
    // would run out.
    server_.Release();
    window().Close();
    // Downloads still on their way end before the next test reuses the folders.
    EXPECT_TRUE(PumpUntil([] { return window().DownloadsRunning() == 0; }, "downloads to end"));
    // The observer captures this fixture and the chooser may capture locals of the test body. Both
    // are cleared because the window and the chooser hook live on after them.
    window().SetMessageObserver({});
    SetOpenFileChooser({});
    main_.Destroy();
    PumpPending();
    DeleteFolder(AnchorPath("temp\\thumbnail"));
    DeleteFolder(AnchorPath("temp\\image"));
    OnlineTest::TearDown();
  }

  static SkinWindow& window() { return TheSkinWindow(); }

  // Serves a catalogue of `count` thumbnails (n.jpg), `damaged` ones replaced by what is given.
  void ServeCatalogue(int count, const std::map<int, std::string>& replaced = {},
                      const std::string& date = kDate) {
    // Entry n is named n.jpg, and the replacement map uses the same numbers, counted from 1.
    // Replacing {5, ...} damages 5.jpg and leaves its neighbours intact.
    std::vector<ZipEntry> entries;
    for (int n = 1; n <= count; ++n) {
      const auto it = replaced.find(n);
      entries.push_back(
          {std::to_string(n) + ".jpg", it != replaced.end() ? it->second : MakeJpeg(118, 70, n)});
    }
    // The archive takes a detour over the disk because WriteZip writes to a path, while a route
    // needs the bytes in memory.
    const std::string zip = Local("catalogue.zip");
    ASSERT_TRUE(testing_support::WriteZip(AnchorPath(zip), entries));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(AnchorPath(zip), &bytes));
    server_.Serve(kZip, Route{.body = bytes});
    // The byte-order mark, the blank and the line end make each test that opens this catalogue
    // also depend on the date being read through them.
    server_.Serve(kTime, Route{.body = "\xEF\xBB\xBF " + date + "\r\n"});
  }
  ::testing::AssertionResult OpenAndWait() {
    // CatalogueShown also becomes true when nothing could be loaded: the tests with the server
    // down pass through here and then find an empty list with the error picture. Success here says
    // only that loading has finished.
    if (!window().Open(false)) return ::testing::AssertionFailure() << "not opened";
    return PumpUntil([] { return window().CatalogueShown(); }, "the catalogue");
  }
  // A real click on list position `position`: the pointer over it, pressed and released.
  void ClickItem(int position) {
    UiIconGrid& list = window().list();
    // Positions count from 1 and are places in the list, not thumbnail numbers. When 5.jpg is left
    // out, position 5 is thumbnail 6.
    const UiRect cell = list.CellRect(position);
    ASSERT_FALSE(IsEmpty(cell)) << position;
    const UiPoint o = list.HostOrigin();
    // CellRect is relative to the list, while mouse messages carry coordinates of the form's
    // client area, so the list's origin is added. For a cell of 118 by 70 the click lands 59 right
    // of and 35 below its corner.
    const LPARAM at = MAKELPARAM(o.x + cell.x + cell.width / 2, o.y + cell.y + cell.height / 2);
    const HWND hwnd = window().form().Hwnd();
    // The messages are sent, not posted, so the click has been handled when ClickItem returns and
    // a test can check the locked list at once. The move goes first so that the list knows which
    // item is under the pointer before the press.
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, at);
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(hwnd, WM_LBUTTONUP, 0, at);
  }
  ::testing::AssertionResult WaitDownloadsEnded(int n) {
    // n is the total since SetUp, not since the last call: a test that waited for 1 must wait for
    // 2 after its next download. Clicks answered from the cache add nothing to it.
    auto ended = PumpUntil([this, n] { return window().DownloadsEnded() >= endedBefore_ + n; },
                           "the wallpaper download's end");
    if (!ended) return ended;
    // Handles what is still queued, so the checks that follow see the window after its reaction to
    // the download.
    return PumpPending();
  }
  // The result is the relative path that the settings store. Checks on the file itself must pass
  // it through AnchorPath. It is valid only for catalogues dated kDate.
  std::string Wallpaper(int n) const { return WallpaperPath(DateToText(TextToDate(kDate)), n); }
  static std::string WallpaperUrl(int n) { return WallpaperAddress(n); }
  // The main window's base canvas in its middle, once its background fade has ended.
  Argb MainMiddle() {
    // During the fade the canvas holds a mixture of the old and new pictures, and no colour check
    // would be reliable. EXPECT is used because ASSERT can't return from a function that yields a
    // value.
    EXPECT_TRUE(PumpUntil([this] { return !mainHost_.Fading(); }, "the background fade"));
    const UiCanvas& base = mainHost_.BaseCanvas();
    return base.PixelAt(base.Width() / 2, base.Height() / 2);
  }
  static void SaveScreenshot(const char* name) {
    testing_support::SaveScreenshot(window().host(), name);
  }

  Form main_{800, 600, "岚舟桌面"};
  UiWindow mainHost_;
  UiImage mainBackground_;
  std::vector<std::string> messages_;
  // One entry for each message box, holding the time-out timer's period at that moment; 0 means
  // that it was stopped.
  std::vector<int> timeoutAtBox_;
  int endedBefore_ = 0;
};

// Three openings show the rule of the cache: the date is asked for on each opening, and the
// archive is fetched only when that date differs from the stored one.
TEST_F(SkinWindowTest, TheFirstOpeningDownloadsTheCatalogueAndTheSecondUsesItsCache) {
  ServeCatalogue(12);
  ASSERT_TRUE(OpenAndWait());
  SkinWindow& w = window();
  EXPECT_EQ(w.list().Count(), 12);
  EXPECT_EQ(w.ThumbnailNumbers(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_FALSE(w.animation().IsVisible());
  EXPECT_EQ(w.form().TimerPeriod(SkinWindow::kAnimationTimer), 0);
  EXPECT_FALSE(w.errorPicture().IsCreated());
  // The date behind a byte-order mark and blanks, stored once the archive unpacked whole.
  EXPECT_EQ(config::ThumbnailTime(), DateToText(TextToDate(kDate)));
  // The window's parts where they belong.
  const UiSize client = w.host().ClientSize();
  // The list starts at 40 and is 75 shorter than the client area, so it ends 35 above the bottom:
  // with a client height of 500 it covers 40 to 465.
  EXPECT_EQ(w.list().Bounds(), (UiRect{0, 40, client.width, client.height - 75}));
  EXPECT_EQ(w.list().CellSize(), (UiSize{118, 70}));
  EXPECT_EQ(w.list().BackColor(), 0xA0808080u);
  EXPECT_EQ(w.customButton().Bounds(), (UiRect{5, client.height - 42, 80, 26}));
  EXPECT_EQ(w.slider().Bounds(), (UiRect{100, client.height - 38, 400, 17}));
  EXPECT_EQ(w.slider().FrameCount(), 4);  // res\AlpahEstablish.png
  EXPECT_EQ(w.form().Caption(), "更换皮肤");
  // Pointer equality: the window draws the main window's own picture object, not a copy of it.
  EXPECT_EQ(w.host().BackImage(), mainBackground_.get());
  SaveScreenshot("skin_window_thumbnails.png");
  w.Close();
  ASSERT_TRUE(OpenAndWait());
  EXPECT_EQ(w.list().Count(), 12);
  EXPECT_EQ(server_.CountFor(kZip), 1u);  // the same date: no second archive
  EXPECT_EQ(server_.CountFor(kTime), 2u);
  // A newer date fetches the catalogue again.
  w.Close();
  ServeCatalogue(3, {}, "2024-05-02");
  ASSERT_TRUE(OpenAndWait());
  // Three and not twelve: pictures of the older catalogue must not remain in the list after a
  // newer one has been unpacked.
  EXPECT_EQ(w.list().Count(), 3);
  // The server keeps its recorded requests when a route is replaced, so this is the total over all
  // three openings.
  EXPECT_EQ(server_.CountFor(kZip), 2u);
}

TEST_F(SkinWindowTest, WithTheServerDownTheCacheOrTheErrorPictureShows) {
  // Nothing normally listens on this loopback port, so the connection is refused and the test
  // needs no outside network.
  SetOnline("StorageServer", "http://127.0.0.1:1");
  ASSERT_TRUE(OpenAndWait());
  SkinWindow& w = window();
  EXPECT_EQ(w.list().Count(), 0);
  ASSERT_TRUE(w.errorPicture().IsCreated());
  EXPECT_EQ(w.errorPicture().Bounds().width, 63);
  EXPECT_FALSE(w.animation().IsVisible());  // no spinner runs for ever
  EXPECT_EQ(w.form().TimerPeriod(SkinWindow::kAnimationTimer), 0);
  EXPECT_FALSE(w.list().IsDisabled());
  w.Close();
  // With a cache from an earlier opening, the cache shows.
  SetOnline("StorageServer", server_.Base());
  ServeCatalogue(4);
  ASSERT_TRUE(OpenAndWait());
  w.Close();
  SetOnline("StorageServer", "http://127.0.0.1:1");
  ASSERT_TRUE(OpenAndWait());
  EXPECT_EQ(w.list().Count(), 4);
  EXPECT_FALSE(w.errorPicture().IsCreated());
  // A server that answers the date but fails the archive: the error picture, nothing stored.
  w.Close();
  // The cached pictures and the stored date both go, since either could keep the window from
  // depending on the archive request that is about to fail. The date route from before still
  // answers.
  DeleteFolder(AnchorPath("temp\\thumbnail"));
  config::SetThumbnailTime("");
  SetOnline("StorageServer", server_.Base());
  server_.Serve(kZip, Route{.status = 404, .body = "not here"});
  ASSERT_TRUE(OpenAndWait());
  EXPECT_TRUE(w.errorPicture().IsCreated());
  EXPECT_EQ(config::ThumbnailTime(), "");
}

// The list must keep the thumbnail number of each item, because a left-out picture shifts the
// positions behind it. A click that used the position as the number would fetch the wrong
// wallpaper.
TEST_F(SkinWindowTest, BadThumbnailsAreLeftOutAndClicksFindTheRightWallpaper) {
  struct Case {
    const char* what;
    int count;
    std::map<int, std::string> replaced;
    std::vector<int> numbers;
  } cases[] = {
      {"thumbnail 5 of 12 damaged",
       12,
       {{5, std::string(400, 'x')}},
       {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12}},
      {"a 13.jpg of 100 bytes after 12",
       13,
       {{13, MakeJpeg(118, 70, 1).substr(0, 100)}},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The window is closed before its folder is removed, and the date is cleared so that each case
    // downloads its own archive although all of them carry the same date.
    window().Close();
    DeleteFolder(AnchorPath("temp\\thumbnail"));
    config::SetThumbnailTime("");
    ServeCatalogue(c.count, c.replaced);
    ASSERT_TRUE(OpenAndWait());
    EXPECT_EQ(window().ThumbnailNumbers(), c.numbers);
    EXPECT_EQ(window().list().Count(), static_cast<int>(c.numbers.size()));
  }
  // The fifth item of the first case is thumbnail 6.
  window().Close();
  DeleteFolder(AnchorPath("temp\\thumbnail"));
  config::SetThumbnailTime("");
  ServeCatalogue(12, {{5, std::string(400, 'x')}});
  server_.Serve(WallpaperUrl(6), Route{.body = SolidJpeg(0xFF2080C0)});
  ASSERT_TRUE(OpenAndWait());
  ClickItem(5);
  ASSERT_TRUE(WaitDownloadsEnded(1));
  // The path is written out here, while the route was registered through WallpaperAddress. The
  // count thus also checks the address that function builds.
  EXPECT_EQ(server_.CountFor("/Skindata%2FWallpaper%2F6.jpg"), 1u);
  EXPECT_EQ(config::BackgroundImage(), Wallpaper(6));
}

// The archive is dated only after it has unpacked whole. A partial one is still shown, but it must
// not pass for a complete cache at the next opening.
TEST_F(SkinWindowTest, ADamagedArchiveShowsWhatUnpackedAndIsFetchedAgain) {
  std::vector<ZipEntry> entries;
  for (int n = 1; n <= 6; ++n)
    entries.push_back({std::to_string(n) + ".jpg", MakeJpeg(118, 70, n)});
  const std::string zip = AnchorPath(Local("damaged.zip"));
  ASSERT_TRUE(testing_support::WriteZip(zip, entries));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(zip, &bytes));
  // Only a checksum is altered. The pictures themselves were valid when zipped, so the shortened
  // list comes from the unpacking and not from the decoding of thumbnails.
  server_.Serve(kZip, Route{.body = testing_support::PatchCrc(bytes, 3)});
  server_.Serve(kTime, Route{.body = kDate});
  ASSERT_TRUE(OpenAndWait());
  EXPECT_EQ(window().ThumbnailNumbers(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(config::ThumbnailTime(), "");  // not dated: the next opening fetches it again
  window().Close();
  ServeCatalogue(6);
  ASSERT_TRUE(OpenAndWait());
  EXPECT_EQ(window().list().Count(), 6);
  // The second archive has the same date as the damaged one, so this second request happens only
  // because no date was stored.
  EXPECT_EQ(server_.CountFor(kZip), 2u);
}

TEST_F(SkinWindowTest, AWallpaperIsDownloadedAppliedAndThenTakenFromTheCache) {
  ServeCatalogue(3);
  server_.Serve(WallpaperUrl(2), Route{.body = SolidJpeg(0xFFC03020)});
  ASSERT_TRUE(OpenAndWait());
  const Argb before = MainMiddle();
  ClickItem(2);
  // Checked straight after the click, while the download is under way: the list is locked so that
  // no further choice can be made until the download ends or times out.
  EXPECT_TRUE(window().list().IsDisabled());
  EXPECT_TRUE(window().animation().IsVisible());
  ASSERT_TRUE(WaitDownloadsEnded(1));
  EXPECT_FALSE(window().list().IsDisabled());
  EXPECT_FALSE(window().animation().IsVisible());
  EXPECT_EQ(window().form().TimerPeriod(SkinWindow::kTimeoutTimer), 0);
  EXPECT_EQ(config::BackgroundImage(), Wallpaper(2));
  EXPECT_TRUE(FileExists(AnchorPath(Wallpaper(2))));
  EXPECT_NE(MainMiddle(), before);
  EXPECT_TRUE(Near(MainMiddle(), 0xFFC03020)) << std::hex << MainMiddle();
  EXPECT_EQ(window().host().BackImage(), mainBackground_.get());  // both windows show it
  // Another one, then the first again: from the cache, without a request.
  server_.Serve(WallpaperUrl(3), Route{.body = SolidJpeg(0xFF20A040)});
  ClickItem(3);
  ASSERT_TRUE(WaitDownloadsEnded(2));
  EXPECT_TRUE(Near(MainMiddle(), 0xFF20A040));
  ClickItem(2);
  // No download starts for a cached wallpaper, so there is no end to wait for. Handling the
  // pending messages is enough.
  PumpPending();
  EXPECT_EQ(server_.CountFor(WallpaperUrl(2)), 1u);
  EXPECT_EQ(config::BackgroundImage(), Wallpaper(2));
  EXPECT_TRUE(Near(MainMiddle(), 0xFFC03020));
  EXPECT_TRUE(messages_.empty());
  // A cached file that is no picture is deleted and fetched again.
  ASSERT_TRUE(WriteWholeFile(AnchorPath(Wallpaper(3)), std::string("\xFF\xD8 not a picture")));
  ClickItem(3);
  // The third download of the test: wallpaper 2, wallpaper 3, then wallpaper 3 again. The cached
  // click on 2 is not among them.
  ASSERT_TRUE(WaitDownloadsEnded(3));
  EXPECT_EQ(server_.CountFor(WallpaperUrl(3)), 2u);
  EXPECT_TRUE(Near(MainMiddle(), 0xFF20A040));
}

TEST_F(SkinWindowTest, AClickOnEmptyListSpaceAppliesNothing) {
  ServeCatalogue(2);
  server_.Serve(WallpaperUrl(1), Route{.body = SolidJpeg(0xFFC03020)});
  ASSERT_TRUE(OpenAndWait());
  ClickItem(1);
  ASSERT_TRUE(WaitDownloadsEnded(1));
  const std::string own = AnchorPath(Local("own.jpg"));
  ASSERT_TRUE(WriteWholeFile(own, SolidJpeg(0xFF10C070)));
  // The user's own picture replaces wallpaper 1 while item 1 stays selected. If the empty click
  // acted on that selection, the background would visibly go back to wallpaper 1.
  ASSERT_TRUE(window().ApplySkinPicture(own));
  // Below the two cells: the selection of before stays, and nothing is applied again.
  UiIconGrid& list = window().list();
  const UiPoint o = list.HostOrigin();
  const LPARAM at = MAKELPARAM(o.x + 20, o.y + list.Bounds().height - 20);
  const HWND hwnd = window().form().Hwnd();
  SendMessageW(hwnd, WM_MOUSEMOVE, 0, at);
  SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(hwnd, WM_LBUTTONUP, 0, at);
  PumpPending();
  // Positions count from 1, so 0 means that no item is under the pointer.
  EXPECT_EQ(list.HotItem(), 0);
  EXPECT_EQ(config::BackgroundImage(), own);
  EXPECT_TRUE(Near(MainMiddle(), 0xFF10C070));
}

TEST_F(SkinWindowTest, AFailedDownloadSaysSoAtOnceAndCachesNothing) {
  ServeCatalogue(3);
  server_.Serve(WallpaperUrl(1), Route{.status = 404, .body = "<html>404</html>"});
  ASSERT_TRUE(OpenAndWait());
  // Read before the click, so the check below compares with the value in force and needs no
  // knowledge of the default.
  const std::string bkg = config::BackgroundImage();
  ClickItem(1);
  ASSERT_TRUE(WaitDownloadsEnded(1));
  // Exactly one message: the failure reports itself, and the stopped timer checked below can't add
  // a second one later.
  EXPECT_EQ(messages_, (std::vector<std::string>{"下载失败，请检查网络设置"}));
  EXPECT_FALSE(window().list().IsDisabled());
  EXPECT_EQ(window().form().TimerPeriod(SkinWindow::kTimeoutTimer), 0);
  EXPECT_FALSE(FileExists(AnchorPath(Wallpaper(1))));  // the error page is no wallpaper
  EXPECT_EQ(config::BackgroundImage(), bkg);
}

TEST_F(SkinWindowTest, ATimeOutSaysSoAndTheLateWallpaperIsStillApplied) {
  ServeCatalogue(3);
  // The server has the request but holds its answer until Release, so the time-out is certain to
  // come first.
  server_.Serve(WallpaperUrl(1), Route{.body = SolidJpeg(0xFF3040D0), .stall = true});
  ASSERT_TRUE(OpenAndWait());
  window().wallpaperTimeoutMs = 200;  // the real timer, shortened
  ClickItem(1);
  ASSERT_TRUE(PumpUntil([this] { return !messages_.empty(); }, "the time-out's message"));
  EXPECT_EQ(messages_, (std::vector<std::string>{"下载失败，请检查网络设置"}));
  EXPECT_EQ(timeoutAtBox_, (std::vector<int>{0}));  // stopped before the box showed
  EXPECT_FALSE(window().list().IsDisabled());
  EXPECT_FALSE(window().animation().IsVisible());
  EXPECT_EQ(window().form().TimerPeriod(SkinWindow::kTimeoutTimer), 0);
  EXPECT_EQ(window().form().TimerPeriod(SkinWindow::kAnimationTimer), 0);
  server_.Release();
  ASSERT_TRUE(WaitDownloadsEnded(1));
  EXPECT_EQ(config::BackgroundImage(), Wallpaper(1));
  EXPECT_TRUE(Near(MainMiddle(), 0xFF3040D0));
  // The late success is applied silently, and the count still includes the message from the
  // time-out.
  EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(SkinWindowTest, OfTwoChoicesOnlyTheSecondIsApplied) {
  ServeCatalogue(3);
  server_.Serve(WallpaperUrl(1), Route{.body = SolidJpeg(0xFF3040D0), .stall = true});
  ASSERT_TRUE(OpenAndWait());
  ClickItem(1);
  // The time-out, stepped: the list is usable again while the first download still runs.
  window().OnTimer(SkinWindow::kTimeoutTimer);
  ASSERT_TRUE(PumpUntil([this] { return !messages_.empty(); }, "the time-out's message"));
  server_.Serve(WallpaperUrl(2), Route{.body = SolidJpeg(0xFFD0A020)});
  ClickItem(2);
  // The second choice ends first, since the first is still held by the server. After Release the
  // total becomes 2, and the check is that finishing last does not make the older choice win.
  ASSERT_TRUE(WaitDownloadsEnded(1));
  EXPECT_EQ(config::BackgroundImage(), Wallpaper(2));
  server_.Release();
  ASSERT_TRUE(WaitDownloadsEnded(2));
  EXPECT_EQ(config::BackgroundImage(), Wallpaper(2));  // the older one only filled the cache
  EXPECT_TRUE(Near(MainMiddle(), 0xFFD0A020));
  // The superseded download is still kept, so a later click on item 1 can be served from the
  // cache.
  EXPECT_TRUE(FileExists(AnchorPath(Wallpaper(1))));
}

// The download belongs to the choice and not to the open window: closing must neither cancel it
// nor keep its result from the main window and the settings.
TEST_F(SkinWindowTest, AWallpaperThatArrivesAfterTheWindowClosedStillReachesTheMainWindow) {
  ServeCatalogue(3);
  server_.Serve(WallpaperUrl(3), Route{.body = SolidJpeg(0xFF40C0C0), .stall = true});
  ASSERT_TRUE(OpenAndWait());
  ClickItem(3);
  window().Close();
  server_.Release();
  ASSERT_TRUE(WaitDownloadsEnded(1));
  EXPECT_FALSE(window().list().IsCreated());
  EXPECT_EQ(config::BackgroundImage(), Wallpaper(3));
  EXPECT_TRUE(Near(MainMiddle(), 0xFF40C0C0));
  // Closing with work outstanding must not leave the main window disabled.
  EXPECT_TRUE(IsWindowEnabled(main_.Hwnd()));
}

TEST_F(SkinWindowTest, ACatalogueForAClosedWindowTouchesNothing) {
  ServeCatalogue(3);
  // Replaces the date route that ServeCatalogue has just set, so the opening is still waiting for
  // its first answer when the window closes.
  server_.Serve(kTime, Route{.body = kDate, .stall = true});
  ASSERT_TRUE(window().Open(false));
  const int opening = window().Opening();
  window().Close();
  server_.Release();
  // The archive is still fetched and unpacked, but nothing reaches the closed window.
  ASSERT_TRUE(PumpUntil([] { return !config::ThumbnailTime().empty(); }, "the catalogue's end"));
  PumpPending();
  EXPECT_FALSE(window().CatalogueShown() && window().list().IsCreated());
  EXPECT_FALSE(window().list().IsCreated());
  // The number differs after Close, so work begun under the old one can be told from work for a
  // later opening.
  EXPECT_NE(window().Opening(), opening);
}

TEST_F(SkinWindowTest, ApplySkinPictureRefusesWhatIsNoUsablePicture) {
  ServeCatalogue(1);
  ASSERT_TRUE(OpenAndWait());
  const std::string text = AnchorPath(Local("notes.txt"));
  ASSERT_TRUE(WriteWholeFile(text, "just some text"));
  const std::string wide = AnchorPath(Local("wide.png"));
  {
    // A valid PNG with few pixels and a small file: it is refused for the length of its side, not
    // for its format or its weight.
    UiImage picture = NewBitmap(9000, 10);
    ASSERT_TRUE(WriteWholeFile(wide, [&] {
      const auto b = EncodePng(picture.get());
      return std::string(b.begin(), b.end());
    }()));
  }
  // The non-ASCII name checks that the path survives on its way to the decoder and into the
  // settings.
  const std::string good = AnchorPath(Local("好图.jpg"));
  ASSERT_TRUE(WriteWholeFile(good, SolidJpeg(0xFF8040A0)));
  // Gives the refused cases a known value that must stay. The good picture comes last because it
  // changes this value.
  config::SetBackgroundImage("res\\bkg.jpg");
  struct Case {
    std::string path;
    bool applied;
  } cases[] = {
      {text, false}, {wide, false}, {AnchorPath(Local("missing.jpg")), false}, {good, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    messages_.clear();
    // Kept for comparison only, never followed, since the old picture may be freed once it is
    // replaced. The new one is created while the old one still exists, so the two addresses can't
    // be equal.
    Gdiplus::GpImage* before = mainBackground_.get();
    EXPECT_EQ(window().ApplySkinPicture(c.path), c.applied);
    PumpPending();
    if (c.applied) {
      EXPECT_TRUE(messages_.empty());
      EXPECT_EQ(config::BackgroundImage(), c.path);
      EXPECT_NE(mainBackground_.get(), before);
      EXPECT_EQ(window().host().BackImage(), mainBackground_.get());
      EXPECT_TRUE(Near(MainMiddle(), 0xFF8040A0));
    } else {
      EXPECT_EQ(messages_,
                (std::vector<std::string>{"无法使用这个文件作为皮肤：它不是图片，或者图片太大。"}));
      EXPECT_EQ(config::BackgroundImage(), "res\\bkg.jpg");
      EXPECT_EQ(mainBackground_.get(), before);
    }
  }
}

TEST_F(SkinWindowTest, TheCustomButtonAppliesTheChosenPictureAndACancelChangesNothing) {
  ServeCatalogue(1);
  ASSERT_TRUE(OpenAndWait());
  const std::string good = AnchorPath(Local("自己的.jpg"));
  ASSERT_TRUE(WriteWholeFile(good, SolidJpeg(0xFF10C070)));
  std::vector<OpenFileRequest> asked;
  OpenFileAnswer answer{OpenFileAnswer::Outcome::cancelled};
  // The chooser captures the answer by reference, so assigning a new one below changes what the
  // next click receives without installing another chooser.
  SetOpenFileChooser([&](const OpenFileRequest& request) {
    asked.push_back(request);
    return answer;
  });
  const std::string bkg = config::BackgroundImage();
  window().customButton().SendEvent(kEventClick, 0, 0);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].owner, window().form().Hwnd());
  EXPECT_EQ(asked[0].title, L"选择");
  ASSERT_EQ(asked[0].filters.size(), 1u);
  EXPECT_EQ(asked[0].filters[0].second, L"*.jpg;*.bmp;*.png;*.gif");
  EXPECT_EQ(config::BackgroundImage(), bkg);
  // The dialog answers with wide text, while the settings hold narrow text. The check on
  // BackgroundImage therefore covers the way there and back.
  answer = {OpenFileAnswer::Outcome::chosen, Widen(good)};
  window().customButton().SendEvent(kEventClick, 0, 0);
  EXPECT_EQ(config::BackgroundImage(), good);
  EXPECT_TRUE(Near(MainMiddle(), 0xFF10C070));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(SkinWindowTest, TheSliderChangesOnlyTheAlphaUntilTheWindowCloses) {
  ServeCatalogue(1);
  // Set before the opening, because the slider takes its starting value from the settings.
  config::SetWindowAlpha(200);
  ASSERT_TRUE(OpenAndWait());
  SkinWindow& w = window();
  EXPECT_EQ(w.slider().Value(), 200);
  EXPECT_EQ(w.slider().Minimum(), 1);
  EXPECT_EQ(w.slider().Maximum(), 255);
  w.slider().Value(150);
  EXPECT_EQ(mainHost_.Alpha(), 150);
  EXPECT_EQ(w.host().Alpha(), 150);
  // The main window follows the slider down to 20, but the skin window stops at its own minimum.
  // Otherwise the user could make the slider itself too faint to bring back.
  w.slider().Value(20);
  EXPECT_EQ(mainHost_.Alpha(), 20);
  EXPECT_EQ(w.host().Alpha(), SkinWindow::kMinimumOwnAlpha);  // still findable
  EXPECT_EQ(config::WindowAlpha(), 200);                      // nothing stored yet
  w.Close();
  // The slider's value is stored, not the higher alpha at which the skin window itself stopped.
  EXPECT_EQ(config::WindowAlpha(), 20);
}

}  // namespace
}  // namespace voru
