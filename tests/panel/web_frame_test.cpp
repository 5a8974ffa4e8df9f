// The web frame on the real panel, with a stand-in helper program (web_standin.exe beside the
// test program, put in through the frame's helper path; the category's address tells it how
// to behave). Glue: where the frame sits, and that the helper's window is its child and fills
// it, after moves, sizes, the boss key and minimising. Lifetime: what ends the frame and the
// helper, a helper that never answers, one that names another program's window, a missing
// helper, and a frame destroyed while it waits. Processes are waited for through handles within
// bounds.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "panel/item_commands.h"
#include "panel/web_frame.h"
#include "panel_fixture.h"
#include "runtime/handles.h"
#include "runtime/system.h"
#include "runtime/ui_queue.h"

namespace voru::panel_test {
namespace {

constexpr DWORD kProcessBoundMs = 10000;
constexpr int kShortWaitMs = 1500;

std::array<long, 4> Rect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// A handle to wait for a process by, opened while it surely runs.
UniqueHandle Watch(DWORD processId) {
  return UniqueHandle(OpenProcess(SYNCHRONIZE, FALSE, processId));
}

::testing::AssertionResult Ends(const UniqueHandle& process) {
  if (!process) return ::testing::AssertionFailure() << "no process to watch";
  if (WaitForSingleObject(process.get(), kProcessBoundMs) != WAIT_OBJECT_0)
    return ::testing::AssertionFailure() << "the helper still runs after the bound";
  return ::testing::AssertionSuccess();
}

bool Running(HANDLE process) {
  return WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
}

class PanelWebFrame : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    TheWebFrame().SetHelper(ProgramFolder() + "\\web_standin.exe");
    TheWebFrame().SetWaitBound(WebFrame::kDefaultWaitMs);
  }
  void TearDown() override {
    CloseWebFrame();
    PanelTest::TearDown();
  }
  // A list category, then a web category with the address.
  static void OpenOnWebCategory(const std::string& address) {
    WriteCategories({{"常用", 0, "web_list.dat", {"甲"}}, {"网页", 1, address}});
    OpenPanel(2);
    ASSERT_TRUE(WebFrameLoaded());
  }
  static ::testing::AssertionResult Shows() {
    return PumpUntil([] { return TheWebFrame().CurrentState() == WebFrame::State::kShowing; },
                     "the helper's window to be adopted");
  }
  static ::testing::AssertionResult GaveUp() {
    return PumpUntil([] { return TheWebFrame().CurrentState() == WebFrame::State::kNotResponding; },
                     "the frame to give up");
  }
  // The adopted window is the frame's child and covers its client area.
  static void ExpectFilled() {
    const HWND page = TheWebFrame().Adopted();
    ASSERT_TRUE(IsWindow(page));
    EXPECT_EQ(GetAncestor(page, GA_PARENT), WebFrameWindow());
    EXPECT_TRUE(GetWindowLongPtrW(page, GWL_STYLE) & WS_CHILD);
    EXPECT_TRUE(IsWindowVisible(page));
    RECT frame{}, child{};
    GetClientRect(WebFrameWindow(), &frame);
    GetWindowRect(page, &child);
    MapWindowPoints(nullptr, WebFrameWindow(), reinterpret_cast<POINT*>(&child), 2);
    EXPECT_EQ((std::array{child.left, child.top, child.right, child.bottom}),
              (std::array{0L, 0L, frame.right, frame.bottom}));
  }
};

TEST_F(PanelWebFrame, FollowsThePanelAndHoldsTheHelpersWindowAsAFillingChild) {
  OpenOnWebCategory("http://example.com/页面");
  ASSERT_TRUE(Shows());
  const HWND frame = WebFrameWindow();
  const HWND main = MainForm().Hwnd();
  EXPECT_EQ(GetWindow(frame, GW_OWNER), main);
  const LONG_PTR style = GetWindowLongPtrW(frame, GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME));
  EXPECT_TRUE(style & WS_CLIPCHILDREN);
  EXPECT_EQ(TheWebFrame().Address(), "http://example.com/页面");

  // First placement: one pixel lower and shorter than later ones.
  std::array<long, 4> m = Rect(main);
  UiSize client = MainHost().ClientSize();
  EXPECT_EQ(Rect(frame),
            (std::array<long, 4>{m[0] + 6, m[1] + 76, client.width, client.height - 101}));
  ExpectFilled();

  SetWindowPos(main, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  PumpPending();
  EXPECT_EQ(Rect(frame), (std::array<long, 4>{40 + 6, 30 + 75, client.width, client.height - 101}));

  SetWindowPos(main, nullptr, 0, 0, 1000, 720, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  PumpPending();
  client = MainHost().ClientSize();
  EXPECT_EQ(Rect(frame), (std::array<long, 4>{40 + 6, 30 + 75, client.width, client.height - 100}));
  ExpectFilled();
}

TEST_F(PanelWebFrame, HidesAndShowsWithThePanel) {
  OpenOnWebCategory("page");
  ASSERT_TRUE(Shows());
  const HWND frame = WebFrameWindow();
  const HWND main = MainForm().Hwnd();
  config::SetBossKeyEnabled(true);
  ToggleBossKey();  // what Ctrl+Q does (boss_key_test.cpp types it)
  EXPECT_FALSE(IsWindowVisible(main));
  EXPECT_FALSE(IsWindowVisible(frame));
  ToggleBossKey();
  EXPECT_TRUE(IsWindowVisible(main));
  EXPECT_TRUE(IsWindowVisible(frame));

  ShowWindow(main, SW_MINIMIZE);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(frame); }, "the frame to hide"));
  ShowWindow(main, SW_RESTORE);
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(frame); }, "the frame to show again"));
  ExpectFilled();
}

// Every way the page leaves the panel ends the frame and its helper; selecting the web
// category again starts a new helper and ends the old one.
TEST_F(PanelWebFrame, AnotherCategoryExitDeletionAndReselectionEndTheHelper) {
  const std::string ways[] = {"another category", "退出", "deleting the category", "again"};
  for (const std::string& way : ways) {
    SCOPED_TRACE(way);
    OpenOnWebCategory("page");
    ASSERT_TRUE(Shows());
    const DWORD first = TheWebFrame().HelperId();
    const UniqueHandle helper = Watch(first);
    ASSERT_TRUE(helper);
    if (way == "another category") {
      CategoryStrip().Selected(1);
      EXPECT_FALSE(WebFrameLoaded());
      EXPECT_TRUE(PumpUntil([] { return !ItemsLoading(); }, "the list to load"));
      EXPECT_EQ(GridNames(), std::vector<std::string>{"甲"});
    } else if (way == "退出") {
      const int entry = [] {
        for (int i = 1; i <= MainMenu().ItemCount(1); ++i)
          if (MainMenu().ItemText(1, i) == kExit) return i;
        return 0;
      }();
      ASSERT_GT(entry, 0);
      OnMainMenuCommand(1, entry);
      EXPECT_FALSE(MainForm().IsLoaded());
    } else if (way == "deleting the category") {
      CloseWebFrame();  // what deleting a category calls first
    } else {
      ShowCategory();
      ASSERT_TRUE(Shows());
      EXPECT_NE(TheWebFrame().HelperId(), first);
      EXPECT_NE(TheWebFrame().HelperId(), 0u);
    }
    EXPECT_TRUE(Ends(helper));
    if (way != "again") {
      EXPECT_FALSE(WebFrameLoaded());
    }
    CloseWebFrame();
    ClosePanel();
    DeleteFolder(AnchorPath("data"));
    ASSERT_TRUE(CreateFolder(AnchorPath("data")));
  }
}

TEST_F(PanelWebFrame, AHelperThatNeverAnswersIsEndedWithinTheBoundAndThePanelKeepsWorking) {
  TheWebFrame().SetWaitBound(kShortWaitMs);
  OpenOnWebCategory("silent");
  ASSERT_EQ(TheWebFrame().CurrentState(), WebFrame::State::kWaiting);
  const UniqueHandle helper = Watch(TheWebFrame().HelperId());
  ASSERT_TRUE(helper);
  // The wait does not hold the UI thread: work posted meanwhile is done while it still waits.
  bool handled = false;
  PostToUi([&] { handled = true; });
  ASSERT_TRUE(PumpUntil([&] { return handled; }, "the posted work"));
  EXPECT_EQ(TheWebFrame().CurrentState(), WebFrame::State::kWaiting);

  ASSERT_TRUE(GaveUp());
  EXPECT_TRUE(Ends(helper));
  EXPECT_EQ(TheWebFrame().HelperId(), 0u);
  EXPECT_EQ(TheWebFrame().Message(), WebFrame::kNotResponding);
  EXPECT_FALSE(KillTimer(WebFrameWindow(), 0x7F00 + WebFrame::kPollTimer)) << "still polling";
  // The line is painted: dark text pixels on the white frame.
  RECT client{};
  GetClientRect(WebFrameWindow(), &client);
  UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = client.right;
  info.bmiHeader.biHeight = -client.bottom;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  UniqueGdiObject bitmap(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  ASSERT_TRUE(bitmap);
  {
    ScopedSelect select(dc.get(), bitmap.get());
    SendMessageW(WebFrameWindow(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT);
  }
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  int dark = 0, white = 0;
  for (long i = 0; i < client.right * client.bottom; ++i) {
    if ((pixels[i] & 0xFFFFFF) == 0xFFFFFF) ++white;
    if ((pixels[i] & 0xFF) < 0x80) ++dark;
  }
  EXPECT_GT(dark, 20) << "no text drawn";
  EXPECT_GT(white, client.right * client.bottom / 2);
  // The panel still works.
  CategoryStrip().Selected(1);
  EXPECT_TRUE(PumpUntil([] { return !ItemsLoading(); }, "the list to load"));
  EXPECT_EQ(GridNames(), std::vector<std::string>{"甲"});
}

struct Decoy {
  StartedProcess process;
  HWND window = nullptr;
};

BOOL CALLBACK FindDecoy(HWND window, LPARAM found) {
  auto* decoy = reinterpret_cast<Decoy*>(found);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != decoy->process.id || !IsWindowVisible(window)) return TRUE;
  decoy->window = window;
  return FALSE;
}

// Keys that name a live window of another process, whether left from before the start or
// written by a lying helper, are never taken: that window is not reparented, moved, hidden or
// ended.
TEST_F(PanelWebFrame, KeysNamingAnotherProcessesWindowAreNeverTaken) {
  struct Case {
    const char* what;
    bool staleKeys;
    const char* address;  // "lie" gets the decoy's id and handle
  } cases[] = {{"keys left from before the start", true, "silent"},
               {"a helper that names a decoy", false, "lie"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Decoy decoy;
    decoy.process = StartProcess(ProgramFolder() + "\\web_standin.exe", "decoy\\0");
    ASSERT_TRUE(decoy.process);
    ASSERT_TRUE(PumpUntil(
        [&] {
          EnumWindows(&FindDecoy, reinterpret_cast<LPARAM>(&decoy));
          return decoy.window != nullptr;
        },
        "the decoy's window"));
    const std::array<long, 4> place = Rect(decoy.window);
    const std::string ids = std::to_string(decoy.process.id) + " " +
                            std::to_string(reinterpret_cast<std::uintptr_t>(decoy.window));
    if (c.staleKeys) config::SetWebBrowserKeys(decoy.process.id, decoy.window);
    TheWebFrame().SetWaitBound(kShortWaitMs);
    OpenOnWebCategory(std::string(c.address) == "lie" ? "lie " + ids : c.address);
    if (c.staleKeys) {
      EXPECT_EQ(config::WebBrowserWindow(), nullptr) << "the keys were not cleared";
    }
    ASSERT_TRUE(GaveUp());
    EXPECT_EQ(TheWebFrame().Adopted(), nullptr);
    EXPECT_EQ(GetAncestor(decoy.window, GA_PARENT), GetDesktopWindow());
    EXPECT_FALSE(GetWindowLongPtrW(decoy.window, GWL_STYLE) & WS_CHILD);
    EXPECT_EQ(Rect(decoy.window), place);
    EXPECT_TRUE(IsWindowVisible(decoy.window));
    CloseWebFrame();
    EXPECT_TRUE(Running(decoy.process.process.get())) << "the decoy was ended";
    TerminateProcess(decoy.process.process.get(), 0);
    WaitForSingleObject(decoy.process.process.get(), kProcessBoundMs);
    ClosePanel();
    DeleteFolder(AnchorPath("data"));
    ASSERT_TRUE(CreateFolder(AnchorPath("data")));
  }
}

// The real web browser program, found by default in the program folder: here the system's web
// control shows nothing, so the adopted window shows the program's own fallback.
TEST_F(PanelWebFrame, TheRealWebBrowserProgramIsAdoptedByDefault) {
  TheWebFrame().SetHelper("");
  OpenOnWebCategory("http://example.com/页面");
  EXPECT_EQ(TheWebFrame().Helper(), ProgramFolder() + "\\WebBrowser.exe");
  ASSERT_TRUE(Shows());
  ExpectFilled();
  wchar_t name[64] = {};
  GetClassNameW(TheWebFrame().Adopted(), name, 64);
  EXPECT_STREQ(name, L"VoruWebBrowser");
  const UniqueHandle helper = Watch(TheWebFrame().HelperId());
  CloseWebFrame();
  EXPECT_TRUE(Ends(helper));
}

TEST_F(PanelWebFrame, AMissingHelperIsSaidInTheFrame) {
  TheWebFrame().SetHelper(ProgramFolder() + "\\没有这个程序.exe");
  OpenOnWebCategory("page");
  EXPECT_EQ(TheWebFrame().CurrentState(), WebFrame::State::kMissing);
  EXPECT_EQ(TheWebFrame().Message(), WebFrame::kNotFound);
  EXPECT_EQ(TheWebFrame().HelperId(), 0u);
  EXPECT_TRUE(IsWindowVisible(WebFrameWindow()));
}

TEST_F(PanelWebFrame, AFrameDestroyedWhileItWaitsEndsItsHelper) {
  OpenOnWebCategory("silent");
  ASSERT_EQ(TheWebFrame().CurrentState(), WebFrame::State::kWaiting);
  const UniqueHandle helper = Watch(TheWebFrame().HelperId());
  ASSERT_TRUE(helper);
  DestroyWindow(WebFrameWindow());
  EXPECT_TRUE(Ends(helper));
  EXPECT_FALSE(WebFrameLoaded());
  EXPECT_EQ(TheWebFrame().CurrentState(), WebFrame::State::kClosed);
  EXPECT_TRUE(IsWindow(MainForm().Hwnd()));
}

}  // namespace
}  // namespace voru::panel_test
