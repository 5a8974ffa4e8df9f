// The web browser program: its command line (a table), which addresses its fallback opens (a
// table), its window in-process (the keys it writes, the fallback with its address and button,
// what a click on the button opens through an injected opener), and the real WebBrowser.exe
// started as the web frame starts it: it writes its own folder's keys, ends when its frame
// window is destroyed, and refuses a bad frame handle with exit code 2.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "browser_arguments.h"
#include "browser_window.h"
#include "data/config.h"
#include "pump_until.h"
#include "runtime/files.h"
#include "runtime/ini.h"
#include "runtime/system.h"
#include "runtime/text.h"
#include "screen_pixels.h"
#include "test_folder.h"
#include "ui/controls/controls_startup.h"
#include "ui/draw/png_writer.h"

namespace voru::web_browser {
namespace {

using testing_support::PumpUntil;

// Upper limit for a started program to end, handed to PumpUntil in ExitCode; a program that ends
// sooner is noticed sooner.
constexpr DWORD kExitBoundMs = 20000;

// The split is at the last backslash because an address may hold some itself: C:\pages\index.htm\7
// gives C:\pages\index.htm and 7. Quotes around the whole argument are dropped while those inside
// the address stay. An empty address is accepted, but the frame must be plain decimal digits that
// fit: 12a, -5, an empty number and a twenty-digit one beyond 64 bits all yield nothing.
TEST(WebBrowserArguments, TheTextAfterTheProgramSplitsAtItsLastBackslash) {
  struct Case {
    const wchar_t* line;
    std::optional<std::string> address;
    std::uintptr_t frame;
  } cases[] = {
      {L"\"C:\\岚舟\\WebBrowser.exe\" http://example.com/a\\123", "http://example.com/a", 123},
      {L"C:\\p\\WebBrowser.exe   http://a b.com/x y\\65552", "http://a b.com/x y", 65552},
      {L"WebBrowser.exe C:\\pages\\index.htm\\7", "C:\\pages\\index.htm", 7},
      {L"\"C:\\p q\\WebBrowser.exe\" \"http://a.com/?q=\"x\"\\9\"", "http://a.com/?q=\"x\"", 9},
      {L"WebBrowser.exe http://例子.cn/页面?词=表\\4242", "http://例子.cn/页面?词=表", 4242},
      {L"WebBrowser.exe \\12", "", 12},
      {L"WebBrowser.exe http://a.com\\12a", std::nullopt, 0},
      {L"WebBrowser.exe http://a.com\\", std::nullopt, 0},
      {L"WebBrowser.exe http://a.com", std::nullopt, 0},
      {L"WebBrowser.exe", std::nullopt, 0},
      {L"WebBrowser.exe x\\-5", std::nullopt, 0},
      {L"WebBrowser.exe x\\99999999999999999999", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.line));
    const std::optional<BrowserArguments> parsed = ParseBrowserArguments(TextAfterProgram(c.line));
    // Stops here on a mismatch, so that past the next line both optionals are known to hold a
    // value and c.address can be dereferenced.
    ASSERT_EQ(parsed.has_value(), c.address.has_value());
    if (!parsed) continue;
    EXPECT_EQ(parsed->address, *c.address);
    EXPECT_EQ(parsed->frame, c.frame);
  }
}

TEST(WebBrowserArguments, OnlyWebAddressesAreOpened) {
  struct Case {
    const char* address;
    std::optional<std::string> opened;
  } cases[] = {
      {"http://example.com/页", "http://example.com/页"},
      {"HTTPS://example.com", "HTTPS://example.com"},
      {"www.example.com/a", "http://www.example.com/a"},
      {"example.com:8080/x", "http://example.com:8080/x"},
      {"C:\\x.exe", std::nullopt},
      {"c:/windows/notepad.exe", std::nullopt},
      {"\\\\server\\share\\x.exe", std::nullopt},
      {"file:///C:/x.exe", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"mailto:a@b.c", std::nullopt},
      {"", std::nullopt},
      {"http://a.com/\r\nx", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(OpenableAddress(c.address), c.opened);
  }
}

// A top-level window of the test standing in for the web frame.
HWND MakeFrame() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"VoruTestWebFrame";
  // Called once per frame made; from the second time on the registration fails because the class
  // exists already, which is harmless since the window is created by class name.
  RegisterClassExW(&wc);
  // Visible, because one test reads the page's pixels off the screen through this frame. A popup
  // without a border has a client area equal to its full 380 by 266.
  return CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"frame", WS_POPUP | WS_VISIBLE, 50,
                         50, 380, 266, nullptr, nullptr, wc.hInstance, nullptr);
}

class WebBrowserWindow : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // OLE is initialised per thread, so this has to happen on the thread that runs the tests and
    // creates the windows. SUCCEEDED also accepts S_FALSE, the answer when the thread was
    // initialised before.
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    ASSERT_TRUE(UiControlsStartup());
  }
  static void TearDownTestSuite() { OleUninitialize(); }
  void SetUp() override {
    frame_ = MakeFrame();
    ASSERT_TRUE(frame_);
  }
  // A test may have destroyed the frame already; the call then merely fails.
  void TearDown() override { DestroyWindow(frame_); }

  // A click on the button's centre, as the mouse makes it.
  static void Click(BrowserWindow& window) {
    const UiRect& b = window.OpenButton().HostBounds();
    // Mouse messages carry client coordinates of the window that receives them, packed as x in the
    // low and y in the high word.
    const LPARAM at = MAKELPARAM(b.x + b.width / 2, b.y + b.height / 2);
    SendMessageW(window.Hwnd(), WM_MOUSEMOVE, 0, at);
    // The first parameter tells which buttons are down after the event, hence MK_LBUTTON for the
    // press and 0 for the release. SendMessageW returns once each message is handled; PumpPending
    // then runs whatever the click posted.
    SendMessageW(window.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(window.Hwnd(), WM_LBUTTONUP, 0, at);
    testing_support::PumpPending();
  }

  HWND frame_ = nullptr;
};

TEST_F(WebBrowserWindow, TheFallbackShowsTheAddressAndItsButtonOpensOnlyWebAddresses) {
  struct Case {
    const char* address;
    std::optional<std::string> opened;
  } cases[] = {{"http://example.com/页面?a=1", "http://example.com/页面?a=1"},
               {"www.example.com", "http://www.example.com"},
               {"C:\\Windows\\notepad.exe", std::nullopt},
               {"", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // Declared before the window, whose opener holds a reference to it, so it is destroyed after
    // the window.
    std::vector<std::string> opened;
    BrowserWindow window([&](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    // With true as the second argument the fallback is up when Open returns: ShowingFallback is
    // asserted below without pumping any messages.
    ASSERT_TRUE(window.Open({c.address, reinterpret_cast<std::uintptr_t>(frame_)}, true, false));
    ShowWindow(window.Hwnd(), SW_SHOWNOACTIVATE);
    EXPECT_EQ(config::WebBrowserWindow(), window.Hwnd());
    // The window lives in the test's own process here, so the recorded id is the test's.
    EXPECT_EQ(config::WebBrowserProcessId(), static_cast<int64_t>(GetCurrentProcessId()));
    ASSERT_TRUE(window.ShowingFallback());
    EXPECT_EQ(window.MessageLabel().Caption(), BrowserWindow::kCannotShow);
    EXPECT_EQ(window.AddressLabel().Caption(), c.address);
    EXPECT_EQ(window.OpenButton().Caption(), BrowserWindow::kOpenInBrowser);
    EXPECT_EQ(window.OpenButton().IsDisabled(), !c.opened.has_value());
    // The click is sent to a disabled button too: for C:\Windows\notepad.exe the list must stay
    // empty, which shows that the disabled state really blocks the opener.
    Click(window);
    EXPECT_EQ(opened, c.opened ? std::vector<std::string>{*c.opened} : std::vector<std::string>{});
  }
}

// Here the system's web control shows nothing (no web engine in this Wine prefix): the
// window falls back by itself, within the document wait.
TEST_F(WebBrowserWindow, WithoutAWorkingWebControlTheFallbackComesByItself) {
  BrowserWindow window([](const std::string&) { return true; });
  ASSERT_TRUE(
      window.Open({"http://127.0.0.1:9/", reinterpret_cast<std::uintptr_t>(frame_)}, false, false));
  // The fallback may come only when the full document wait has passed, so the usual pump bound is
  // added on top of it.
  EXPECT_TRUE(PumpUntil([&] { return window.ShowingFallback(); }, "the fallback",
                        BrowserWindow::kDocumentWaitMs + testing_support::kPumpBoundMs));
  EXPECT_EQ(window.AddressLabel().Caption(), "http://127.0.0.1:9/");
}

// Adopted as the panel's web frame adopts it (a child filling the frame, then shown), the
// fallback reaches the screen: its message and address are drawn, not just the class's white.
TEST_F(WebBrowserWindow, TheAdoptedFallbackIsDrawnOnTheScreen) {
  BrowserWindow window([](const std::string&) { return true; });
  ASSERT_TRUE(
      window.Open({"http://example.com/", reinterpret_cast<std::uintptr_t>(frame_)}, true, false));
  const HWND page = window.Hwnd();
  // SetParent does not change these style bits itself, so WS_POPUP is swapped for WS_CHILD before
  // the call.
  SetWindowLongPtrW(
      page, GWL_STYLE,
      (GetWindowLongPtrW(page, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_CHILD);
  SetParent(page, frame_);
  RECT client{};
  GetClientRect(frame_, &client);
  MoveWindow(page, 0, 0, client.right, client.bottom, TRUE);
  ShowWindow(page, SW_SHOW);
  EXPECT_TRUE(PumpUntil(
      [&] {
        const UiCanvas shown = testing_support::ScreenPixelsOf(frame_);
        // Both conditions are needed: a blank white page would pass the first, and only drawn text
        // brings the dark pixels. For the 380 by 266 client area, more than 50540 pixels must be
        // light.
        return testing_support::LightPixels(shown, client) > client.right * client.bottom / 2 &&
               testing_support::DarkPixels(shown, client) > 200;
      },
      "the fallback's text on the screen"));
  // Reached even when the wait above failed, since EXPECT_TRUE does not end the test; the saved
  // picture then shows what was on the screen instead.
  CreateFolder(AnchorPath("screenshots"));
  EXPECT_TRUE(SaveCanvasPng(testing_support::ScreenPixelsOf(frame_),
                            Widen(AnchorPath("screenshots\\web_browser_fallback.png"))));
}

TEST_F(WebBrowserWindow, ItDestroysItselfOnceItsFrameIsGone) {
  BrowserWindow window([](const std::string&) { return true; });
  ASSERT_TRUE(window.Open({"x", reinterpret_cast<std::uintptr_t>(frame_)}, true, false));
  // Copied beforehand, so the check asks the system about the handle and not the object, whose
  // window is gone by then.
  const HWND own = window.Hwnd();
  DestroyWindow(frame_);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(own); }, "the window to go with its frame"));
}

// The real program, copied into a folder of its own (its keys go to that folder's data\).
class WebBrowserProgram : public testing::Test {
 protected:
  void SetUp() override {
    program_ = folder_ / "WebBrowser.exe";
    ASSERT_TRUE(CopyFileW(Widen(ProgramFolder() + "\\WebBrowser.exe").c_str(),
                          Widen(program_).c_str(), FALSE));
    // Written before any start, so the program finds the key the first time it reads its
    // configuration.
    ASSERT_TRUE(IniWrite(Config(), "WebBrowser", "Fallback", "yes"));
  }
  std::string Config() const { return folder_ / "data\\config.ini"; }
  static DWORD ExitCode(const StartedProcess& process) {
    // Polls with a zero timeout while pumping, because the frame belongs to this thread: a message
    // the program sends to it would otherwise go unanswered and could hold up its end.
    EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(process.process.get(), 0) == 0; },
                          "the program to end", kExitBoundMs));
    // A process still running also reports 259, so after a timeout the result matches neither the
    // 0 nor the 2 the tests expect.
    DWORD code = 259;
    GetExitCodeProcess(process.process.get(), &code);
    return code;
  }
  TestFolder folder_;
  std::string program_;
};

TEST_F(WebBrowserProgram, WritesItsKeysAndEndsWhenItsFrameIsDestroyed) {
  const HWND frame = MakeFrame();
  ASSERT_TRUE(frame);
  // The address holds a space and is passed without quotes; the handle follows the last backslash
  // in decimal.
  const StartedProcess started =
      StartProcess(program_, "http://example.com/a b\\" +
                                 std::to_string(reinterpret_cast<std::uintptr_t>(frame)));
  ASSERT_TRUE(started);
  // Waits for both keys, as one may appear before the other; a missing Webhwnd reads as "0" and
  // counts as not yet written.
  ASSERT_TRUE(PumpUntil(
      [&] {
        return IniRead(Config(), "WebBrowser", "Webpid") == std::to_string(started.id) &&
               IniRead(Config(), "WebBrowser", "Webhwnd", "0") != "0";
      },
      "the program's keys"));
  const HWND window = reinterpret_cast<HWND>(
      static_cast<intptr_t>(std::stoll(IniRead(Config(), "WebBrowser", "Webhwnd", "0"))));
  DWORD owner = 0;
  // Proves that the recorded handle is a live window of the started process and not just some
  // number.
  GetWindowThreadProcessId(window, &owner);
  EXPECT_EQ(owner, started.id);
  // Works only from the thread that created the frame, which is this one.
  DestroyWindow(frame);
  EXPECT_EQ(ExitCode(started), 0u);
}

TEST_F(WebBrowserProgram, ABadFrameHandleEndsWithCode2) {
  // Creating a window and destroying it gives a well-formed handle that no longer names a window,
  // so the third case passes the parsing and must be refused by a later check.
  const HWND notAWindow = MakeFrame();
  DestroyWindow(notAWindow);
  for (const std::string& arguments :
       {std::string("http://a.com\\12a"), std::string("http://a.com"),
        "http://a.com\\" + std::to_string(reinterpret_cast<std::uintptr_t>(notAWindow))}) {
    SCOPED_TRACE(arguments);
    const StartedProcess started = StartProcess(program_, arguments);
    ASSERT_TRUE(started);
    EXPECT_EQ(ExitCode(started), 2u);
  }
  // Checked once for all three runs, since they share the folder: had any of them recorded its
  // process id, it would still be there.
  EXPECT_EQ(IniRead(Config(), "WebBrowser", "Webpid"), "");
}

}  // namespace
}  // namespace voru::web_browser
