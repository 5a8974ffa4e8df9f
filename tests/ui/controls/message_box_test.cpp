// The message box on real windows: its sizes and place, its results from real mouse and key
// messages posted to the box from the after-creation routine, its owner, a WM_QUIT from
// elsewhere, an owner destroyed while it waits, nested boxes, timers and work posted to the UI
// thread while it waits, its pictures, and screenshots of the four kinds for people to look at.
#include "ui/controls/message_box.h"

#include <atomic>
#include <map>
#include <string>
#include <thread>

#include "button_test_support.h"
#include "runtime/ui_queue.h"
#include "ui/controls/title_bar.h"
#include "ui/core/popup_placement.h"

namespace voru {
namespace {

using testing_support::kPumpBoundMs;
using testing_support::SettleFades;

constexpr wchar_t kOwnerClass[] = L"VoruMessageBoxOwner";

HWND MakeOwner(int x, int y, int width = 400, int height = 300) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kOwnerClass;
  RegisterClassExW(&wc);
  HWND hwnd = CreateWindowExW(0, kOwnerClass, L"owner", WS_POPUP | WS_VISIBLE, x, y, width, height,
                              nullptr, nullptr, wc.hInstance, nullptr);
  return hwnd;
}

UiRect RectOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

UiControl* Find(HWND box, std::string_view name) {
  const UiWindow* host = UiWindow::FromHwnd(box);
  if (!host) return nullptr;
  for (UiControl* c = host->Controls().First(); c; c = c->NextNode())
    if (c->Text() == name) return c;
  return nullptr;
}

std::vector<UiControl*> OfKind(HWND box, int kind) {
  std::vector<UiControl*> out;
  if (const UiWindow* host = UiWindow::FromHwnd(box))
    for (UiControl* c = host->Controls().First(); c; c = c->NextNode())
      if (c->Kind() == kind) out.push_back(c);
  return out;
}

void PostClickAt(HWND box, int x, int y) {
  PostMessageW(box, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  PostMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  PostMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// A click in the middle of the named control, posted to the box.
void PostClick(HWND box, std::string_view name) {
  const UiControl* c = Find(box, name);
  ASSERT_NE(c, nullptr) << name;
  const UiRect& b = c->HostBounds();
  PostClickAt(box, b.x + b.width / 2, b.y + b.height / 2);
}

void PostCloseClick(HWND box) {
  const UiWindow* host = UiWindow::FromHwnd(box);
  ASSERT_NE(host, nullptr);
  const auto* bar = dynamic_cast<const UiTitleBar*>(host->TitleBar());
  ASSERT_NE(bar, nullptr);
  for (const UiTitleBar::CaptionButton& b : bar->Buttons()) {
    if (b.flag != kCaptionClose) continue;
    const UiPoint o = bar->HostOrigin();
    PostClickAt(box, o.x + b.rect.x + b.rect.width / 2, o.y + b.rect.y + b.rect.height / 2);
    return;
  }
  ADD_FAILURE() << "no close button";
}

void PostKey(HWND box, WPARAM key) {
  PostMessageW(box, WM_KEYDOWN, key, 1);
  PostMessageW(box, WM_KEYUP, key, 0xC0000001);
}

// Shows a box with a watchdog: a box still waiting after the bound is ended by a WM_QUIT (which
// the box's loop hands on and the watchdog takes out again) and fails the test, instead of
// hanging it.
int Show(HWND owner, std::string_view text, int icon, int buttons,
         const MessageBoxCreated& afterCreation, std::string_view caption = "提示",
         Gdiplus::GpImage* frame = nullptr) {
  static std::map<UINT_PTR, bool>* fired = new std::map<UINT_PTR, bool>;
  const UINT_PTR watchdog = SetTimer(nullptr, 0, kPumpBoundMs, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    (*fired)[id] = true;
    PostQuitMessage(0);
  });
  const int result =
      ShowMessageBox(owner, text, caption, icon, buttons, frame, nullptr, afterCreation);
  KillTimer(nullptr, watchdog);
  if ((*fired)[watchdog]) {
    ADD_FAILURE() << "the box was still waiting after " << kPumpBoundMs << " ms";
    MSG msg;
    PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  }
  fired->erase(watchdog);
  return result;
}

class MessageBoxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(InitUiQueue()); }
  void SetUp() override {
    owner = MakeOwner(200, 150);
    ASSERT_NE(owner, nullptr);
  }
  void TearDown() override {
    SettleFades();
    if (IsWindow(owner)) DestroyWindow(owner);
  }
  HWND owner = nullptr;
};

TEST_F(MessageBoxTest, SizeFollowsTheTextsLengthInBytes) {
  // Over the owner at 200, 150, 400 x 300: x = 200 + (400 - width) / 2 and y = 150 + (300 -
  // height) / 2, truncated; a wide box's height is 182 + 500 / 403 + 1 until truncated.
  struct Case {
    std::string text;
    int width, height, x, y;
  };
  const Case cases[] = {
      {"名称不能为空!", 214, 180, 293, 210},                    // 13 bytes: 16 * 13 / 2 + 110
      {"0123456789", 200, 180, 300, 210},                       // 10 bytes: at least 200
      {"", 200, 180, 300, 210},                                 // nothing to say still makes a box
      {"非应用程序不能创建桌面快捷方式!", 358, 180, 221, 210},  // 31 bytes
      {"第一行\n第二行\n第三行", 270, 180, 265, 210},           // line breaks that fit
      // 49 bytes: 500 wide, and 184 high
      {"下载失败，请检查网络设置下载失败，请检查网络设置a", 500, 184, 150, 207},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    UiRect rect, label;
    const int result = Show(owner, c.text, kBoxIconInformation, kBoxButtonsOk, [&](HWND box) {
      rect = RectOf(box);
      if (const UiControl* l = Find(box, "Qsi_信息框_文字")) label = l->Bounds();
      PostClick(box, "Qsi_信息框_确认");
    });
    EXPECT_EQ(result, kBoxResultOk);
    EXPECT_EQ(rect.width, c.width);
    EXPECT_EQ(rect.height, c.height);
    // The label: at 80, 35, as wide as the box less 90 and as high as the box less 100.
    EXPECT_EQ(label, (UiRect{80, 35, c.width - 90, c.height - 100}));
    EXPECT_EQ(rect.x, c.x);
    EXPECT_EQ(rect.y, c.y);
  }
}

TEST_F(MessageBoxTest, ALongTextMakesTheBoxTallerUpToTheWorkArea) {
  std::string name;
  for (int i = 0; i < 30; ++i) name += "很长的项目名称";
  const std::string text = "你确定要删除“" + name + "”吗？";
  UiRect rect, label;
  Show(owner, text, kBoxIconQuestion, kBoxButtonsOkCancel, [&](HWND box) {
    rect = RectOf(box);
    if (const UiControl* l = Find(box, "Qsi_信息框_文字")) label = l->Bounds();
    PostClick(box, "Qsi_信息框_确认");
  });
  EXPECT_EQ(rect.width, 500);
  EXPECT_GT(rect.height, 184);
  // The whole text fits the label.
  const auto needed = MeasureText(text, {0, 0, 410, 1e6f}, DefaultTextStyle());
  ASSERT_TRUE(needed);
  EXPECT_GE(label.height, static_cast<int>(needed->height));
  EXPECT_EQ(label.height, rect.height - 100);
  const UiRect area = WorkAreaAt({rect.x + rect.width / 2, rect.y + rect.height / 2});
  EXPECT_LE(rect.height, area.height);

  // A text far too long for any screen: as tall as the work area, and inside it.
  std::string huge;
  for (int i = 0; i < 40; ++i) huge += text;
  Show(owner, huge, kBoxIconInformation, kBoxButtonsOk, [&](HWND box) {
    rect = RectOf(box);
    PostClick(box, "Qsi_信息框_确认");
  });
  const UiRect work = WorkAreaAt({rect.x + rect.width / 2, rect.y + rect.height / 2});
  EXPECT_EQ(rect.height, work.height);
  EXPECT_EQ(Intersect(rect, work), rect);
}

enum class Action { kClick, kClose, kEnter, kTabEnter, kEscape, kSpace };

TEST_F(MessageBoxTest, ResultsOfTheButtonsTheCloseButtonAndTheKeys) {
  struct Case {
    int buttons;
    Action action;
    const char* button;  // clicked, for kClick
    int expected;
  };
  const Case cases[] = {
      {kBoxButtonsOk, Action::kClick, "Qsi_信息框_确认", kBoxResultOk},
      {kBoxButtonsOkCancel, Action::kClick, "Qsi_信息框_确认", kBoxResultOk},
      {kBoxButtonsOkCancel, Action::kClick, "Qsi_信息框_取消", kBoxResultCancel},
      {kBoxButtonsOkCancel, Action::kClose, nullptr, kBoxResultCancel},
      {kBoxButtonsYesNo, Action::kClick, "Qsi_信息框_是", kBoxResultYes},
      {kBoxButtonsYesNo, Action::kClick, "Qsi_信息框_否", kBoxResultNo},
      {kBoxButtonsYes, Action::kClick, "Qsi_信息框_是", kBoxResultYes},
      {kBoxButtonsNo, Action::kClick, "Qsi_信息框_否", kBoxResultNo},
      // Enter presses the focused button: the first one, or where Tab moved the focus.
      {kBoxButtonsOk, Action::kEnter, nullptr, kBoxResultOk},
      {kBoxButtonsYesNo, Action::kEnter, nullptr, kBoxResultYes},
      {kBoxButtonsOkCancel, Action::kTabEnter, nullptr, kBoxResultCancel},
      {kBoxButtonsYesNo, Action::kTabEnter, nullptr, kBoxResultNo},
      {kBoxButtonsYesNo, Action::kSpace, nullptr, kBoxResultYes},
      // Escape acts like the close button, whatever the buttons.
      {kBoxButtonsOk, Action::kEscape, nullptr, kBoxResultCancel},
      {kBoxButtonsYesNo, Action::kEscape, nullptr, kBoxResultCancel},
      // A buttons value outside the table: no button; the close button or Escape end it.
      {9, Action::kClose, nullptr, kBoxResultCancel},
      {9, Action::kEscape, nullptr, kBoxResultCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "buttons " << c.buttons << ", action " << static_cast<int>(c.action));
    const int result = Show(owner, "名称不能为空!", kBoxIconInformation, c.buttons, [&](HWND box) {
      switch (c.action) {
        case Action::kClick:
          PostClick(box, c.button);
          break;
        case Action::kClose:
          PostCloseClick(box);
          break;
        case Action::kEnter:
          PostKey(box, VK_RETURN);
          break;
        case Action::kTabEnter:
          PostKey(box, VK_TAB);
          PostKey(box, VK_RETURN);
          break;
        case Action::kEscape:
          PostKey(box, VK_ESCAPE);
          break;
        case Action::kSpace:
          PostKey(box, VK_SPACE);
          break;
      }
    });
    EXPECT_EQ(result, c.expected);
  }
}

TEST_F(MessageBoxTest, ButtonsSitAtTheBottomRightWithTheFirstFocused) {
  struct Case {
    int buttons;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {kBoxButtonsOk, {"Qsi_信息框_确认"}},
      {kBoxButtonsOkCancel, {"Qsi_信息框_确认", "Qsi_信息框_取消"}},
      {kBoxButtonsYesNo, {"Qsi_信息框_是", "Qsi_信息框_否"}},
      {kBoxButtonsYes, {"Qsi_信息框_是"}},
      {kBoxButtonsNo, {"Qsi_信息框_否"}},
      {2, {}},
      {-1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttons);
    std::vector<std::string> names;
    std::vector<UiRect> bounds;
    const UiControl* focus = nullptr;
    const UiControl* first = nullptr;
    Show(owner, "名称不能为空!", kBoxIconInformation, c.buttons, [&](HWND box) {
      for (UiControl* b : OfKind(box, kKindTextButton)) {
        names.push_back(b->Text());
        bounds.push_back(b->Bounds());
      }
      focus = UiWindow::FromHwnd(box)->CurrentFocus();
      const auto buttons = OfKind(box, kKindTextButton);
      first = buttons.empty() ? nullptr : buttons.front();
      PostKey(box, VK_ESCAPE);
    });
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(focus, first);
    // 214 x 180: one button at (114, 140), two at (24, 140) and (114, 140); 80 x 24.
    if (bounds.size() == 1) {
      EXPECT_EQ(bounds[0], (UiRect{114, 140, 80, 24}));
    } else if (bounds.size() == 2) {
      EXPECT_EQ(bounds[0], (UiRect{24, 140, 80, 24}));
      EXPECT_EQ(bounds[1], (UiRect{114, 140, 80, 24}));
    }
  }
}

// The centre of a picture's symbol: red, blue or yellow; nothing for an unknown icon value.
TEST_F(MessageBoxTest, EachIconShowsItsPicture) {
  enum Hue { kNone, kRed, kBlue, kYellow };
  const std::pair<int, Hue> cases[] = {{kBoxIconError, kRed},
                                       {kBoxIconQuestion, kBlue},
                                       {kBoxIconWarning, kYellow},
                                       {kBoxIconInformation, kBlue},
                                       {0, kNone},
                                       {100, kNone}};
  for (const auto& [icon, hue] : cases) {
    SCOPED_TRACE(icon);
    UiRect bounds;
    Argb body = 0;
    int ink = -1;
    Show(owner, "名称不能为空!", icon, kBoxButtonsOk, [&](HWND box) {
      const auto pictures = OfKind(box, kKindPicture);
      ASSERT_EQ(pictures.size(), 1u);
      UiControl* picture = pictures.front();
      bounds = picture->Bounds();
      // Low on the symbol's left, clear of the glyph in its middle.
      body = picture->Canvas().PixelAt(14, 40);
      ink = testing_support::InkBox(picture->Canvas()).width;
      PostKey(box, VK_ESCAPE);
    });
    // At x 20, y (180 - 57) / 2 - 20, 47 x 57.
    EXPECT_EQ(bounds, (UiRect{20, 41, 47, 57}));
    const int a = static_cast<int>(body >> 24), r = (body >> 16) & 0xFF, g = (body >> 8) & 0xFF,
              b = body & 0xFF;
    switch (hue) {
      case kNone:
        EXPECT_EQ(ink, 0);
        break;
      case kRed:
        EXPECT_EQ(a, 255);
        EXPECT_GT(r, g + 80);
        EXPECT_GT(r, b + 80);
        break;
      case kBlue:
        EXPECT_EQ(a, 255);
        EXPECT_GT(b, r + 80);
        break;
      case kYellow:
        EXPECT_EQ(a, 255);
        EXPECT_GT(r, b + 80);
        EXPECT_GT(g, b + 60);
        break;
    }
  }
}

TEST_F(MessageBoxTest, TheFrameIsTheGivenPictureOrTheBuiltInMessageFrame) {
  UiImage frame = LoadImageFromFile("fixtures/skin/Informationframe.png");
  ASSERT_TRUE(frame);
  for (Gdiplus::GpImage* given : {static_cast<Gdiplus::GpImage*>(nullptr), frame.get()}) {
    Gdiplus::GpImage* used = nullptr;
    Show(
        owner, "名称不能为空!", kBoxIconInformation, kBoxButtonsOk,
        [&](HWND box) {
          used = UiWindow::FromHwnd(box)->FrameSkin();
          PostKey(box, VK_ESCAPE);
        },
        "信息", given);
    EXPECT_EQ(used, given ? given : EmbeddedPicture(Picture::kMessageFrame));
  }
}

// The program's frame (res/skin/Informationframe.png): its light-blue title band lies under the
// 30 rows of the title bar, the body below is white, and a pale footer lies behind the buttons.
TEST_F(MessageBoxTest, TheProgramsFrameFitsTheTitleBarAndTheButtons) {
  UiImage frame = LoadImageFromFile("fixtures/skin/Informationframe.png");
  ASSERT_TRUE(frame);
  std::map<std::string, Argb> seen;
  UiPoint origin{-1, -1};
  int barHeight = 0;
  Show(
      owner, "名称不能为空!", kBoxIconInformation, kBoxButtonsOk,
      [&](HWND box) {
        const UiWindow* host = UiWindow::FromHwnd(box);
        origin = host->ContentOrigin();
        barHeight = host->TitleBar()->Bounds().height;
        const UiCanvas& canvas = host->ComposeCanvas();
        // Content x 100 lies between the title and the close button, and between the symbol,
        // the text and the button.
        const int x = origin.x + 100;
        seen["band top"] = canvas.PixelAt(x, origin.y + 1);
        seen["band bottom"] = canvas.PixelAt(x, origin.y + 28);
        seen["body"] = canvas.PixelAt(x, origin.y + 33);
        seen["footer"] = canvas.PixelAt(x, canvas.Height() - 12);
        PostKey(box, VK_ESCAPE);
      },
      "信息", frame.get());
  EXPECT_EQ(origin, (UiPoint{5, 4}));  // just inside the border
  EXPECT_EQ(barHeight, 30);
  auto blueness = [](Argb p) {
    return static_cast<int>(p & 0xFF) - static_cast<int>((p >> 16) & 0xFF);
  };
  EXPECT_GT(blueness(seen["band top"]), 8);
  EXPECT_GT(blueness(seen["band bottom"]), blueness(seen["band top"]));  // darker downwards
  EXPECT_EQ(seen["body"], 0xFFFFFFFFu);
  EXPECT_GT(blueness(seen["footer"]), 5);
  EXPECT_NE(seen["footer"], 0xFFFFFFFFu);
}

TEST_F(MessageBoxTest, TheOwnerIsDisabledWhileTheBoxIsUpAndGetsItsStateBack) {
  for (const bool enabledBefore : {true, false}) {
    SCOPED_TRACE(enabledBefore);
    EnableWindow(owner, enabledBefore);
    int enabledDuring = -1;
    HWND boxOwner = nullptr;
    Show(owner, "名称不能为空!", kBoxIconInformation, kBoxButtonsOk, [&](HWND box) {
      boxOwner = GetWindow(box, GW_OWNER);
      // Once the box waits.
      PostToUi([&, box] {
        enabledDuring = IsWindowEnabled(owner) ? 1 : 0;
        PostClick(box, "Qsi_信息框_确认");
      });
    });
    EXPECT_EQ(boxOwner, owner);
    EXPECT_EQ(enabledDuring, 0);
    EXPECT_EQ(IsWindowEnabled(owner) != FALSE, enabledBefore);
  }
}

TEST_F(MessageBoxTest, AWindowOfAnotherThreadIsNoOwner) {
  std::atomic<HWND> foreign{nullptr};
  std::atomic<bool> stop{false};
  std::thread other([&] {
    HWND w = MakeOwner(0, 0, 300, 200);
    foreign = w;
    MSG msg;
    while (!stop) {
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    DestroyWindow(w);
  });
  ASSERT_TRUE(testing_support::PumpUntil([&] { return foreign.load() != nullptr; },
                                         "the other thread's window"));
  int enabledDuring = -1;
  HWND boxOwner = owner;
  UiRect rect;
  Show(foreign, "名称不能为空!", kBoxIconInformation, kBoxButtonsOk, [&](HWND box) {
    boxOwner = GetWindow(box, GW_OWNER);
    rect = RectOf(box);
    PostToUi([&, box] {
      enabledDuring = IsWindowEnabled(foreign) ? 1 : 0;
      PostClick(box, "Qsi_信息框_确认");
    });
  });
  stop = true;
  other.join();
  EXPECT_EQ(boxOwner, nullptr);
  EXPECT_EQ(enabledDuring, 1);
  // Centred on the screen.
  EXPECT_EQ(rect.x, (GetSystemMetrics(SM_CXSCREEN) - 214) / 2);
  EXPECT_EQ(rect.y, (GetSystemMetrics(SM_CYSCREEN) - 180) / 2);
}

TEST_F(MessageBoxTest, ABoxWithoutOwnerIsCentredOnTheScreen) {
  UiRect rect;
  HWND boxOwner = owner;
  const int result = Show(nullptr, "0123456789", kBoxIconWarning, kBoxButtonsOk, [&](HWND box) {
    rect = RectOf(box);
    boxOwner = GetWindow(box, GW_OWNER);
    PostClick(box, "Qsi_信息框_确认");
  });
  EXPECT_EQ(result, kBoxResultOk);
  EXPECT_EQ(boxOwner, nullptr);
  EXPECT_EQ(rect.x, (GetSystemMetrics(SM_CXSCREEN) - 200) / 2);
  EXPECT_EQ(rect.y, (GetSystemMetrics(SM_CYSCREEN) - 180) / 2);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(MessageBoxTest, AnOwnerOffScreenGivesABoxInsideTheWorkArea) {
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  const UiRect owners[] = {
      {-3000, -3000, 400, 300},      // far off at the top left
      {sw - 100, 200, 400, 300},     // mostly past the right edge
      {300, sh - 60, 400, 300},      // mostly below the bottom
      {sw + 500, sh + 500, 60, 40},  // small and far off at the bottom right
  };
  for (const UiRect& o : owners) {
    SCOPED_TRACE(::testing::Message() << o.x << ", " << o.y);
    MoveWindow(owner, o.x, o.y, o.width, o.height, FALSE);
    UiRect rect;
    Show(owner, "名称不能为空!", kBoxIconInformation, kBoxButtonsOk, [&](HWND box) {
      rect = RectOf(box);
      PostClick(box, "Qsi_信息框_确认");
    });
    const UiRect area = WorkAreaAt({rect.x, rect.y});
    EXPECT_EQ(Intersect(rect, area), rect);
    EXPECT_EQ(rect.width, 214);
    EXPECT_EQ(rect.height, 180);
  }
}

TEST_F(MessageBoxTest, AForeignQuitEndsTheBoxAndReachesTheOuterLoop) {
  bool boxGone = false;
  HWND theBox = nullptr;
  const int result =
      Show(owner, "名称不能为空!", kBoxIconInformation, kBoxButtonsOkCancel, [&](HWND box) {
        theBox = box;
        PostQuitMessage(42);  // the program ending
      });
  EXPECT_EQ(result, kBoxResultCancel);
  boxGone = !IsWindow(theBox);
  EXPECT_TRUE(boxGone);
  EXPECT_TRUE(IsWindowEnabled(owner));
  // The quit is still there for the outer loop, with its exit code.
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 42u);
}

TEST_F(MessageBoxTest, AnOwnerDestroyedWhileTheBoxWaitsGivesOne) {
  HWND theBox = nullptr;
  const int result =
      Show(owner, "名称不能为空!", kBoxIconInformation, kBoxButtonsOk, [&](HWND box) {
        theBox = box;
        PostToUi([this] { DestroyWindow(owner); });
      });
  EXPECT_EQ(result, kBoxResultCancel);
  EXPECT_FALSE(IsWindow(owner));
  EXPECT_FALSE(IsWindow(theBox));
  // Nothing of the box is left waiting in the queue to run after it.
  EXPECT_TRUE(testing_support::PumpPending());
}

TEST_F(MessageBoxTest, ABoxDestroyedFromOutsideGivesOne) {
  const int result = Show(owner, "名称不能为空!", kBoxIconInformation, kBoxButtonsOk,
                          [&](HWND box) { PostToUi([box] { DestroyWindow(box); }); });
  EXPECT_EQ(result, kBoxResultCancel);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

// A box opened while another waits: a click on the outer box's button gives the outer box its
// answer but ends neither loop early; the inner box returns its own answer, then the outer one.
TEST_F(MessageBoxTest, NestedBoxesEachReturnTheirOwnAnswer) {
  int inner = -1;
  bool innerUpAfterOuterClick = false;
  bool ownerDisabledAfterInner = false;
  const int outer = Show(owner, "外层", kBoxIconQuestion, kBoxButtonsOkCancel, [&](HWND outerBox) {
    PostToUi([&, outerBox] {
      inner = Show(owner, "里层", kBoxIconWarning, kBoxButtonsYesNo, [&](HWND innerBox) {
        PostClick(outerBox, "Qsi_信息框_确认");
        PostToUi([&, innerBox] {
          innerUpAfterOuterClick = IsWindow(innerBox) != FALSE;
          PostClick(innerBox, "Qsi_信息框_否");
        });
      });
      // The outer box still holds the owner.
      ownerDisabledAfterInner = !IsWindowEnabled(owner);
    });
  });
  EXPECT_TRUE(innerUpAfterOuterClick);
  EXPECT_EQ(inner, kBoxResultNo);
  EXPECT_TRUE(ownerDisabledAfterInner);
  EXPECT_EQ(outer, kBoxResultOk);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(MessageBoxTest, TimersAndPostedWorkRunWhileTheBoxWaits) {
  static int ticks;
  static bool posted;
  static HWND box;
  ticks = 0;
  posted = false;
  const int result =
      Show(owner, "名称不能为空!", kBoxIconInformation, kBoxButtonsOkCancel, [&](HWND b) {
        box = b;
        PostToUi([] { posted = true; });
        SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
          // The box ends once both have run, in whatever order.
          if (++ticks >= 3 && posted) {
            KillTimer(nullptr, id);
            PostClick(box, "Qsi_信息框_取消");
          }
        });
      });
  EXPECT_EQ(result, kBoxResultCancel);
  EXPECT_GE(ticks, 3);
  EXPECT_TRUE(posted);
}

// Not a check of behaviour: each kind of box, with the program's frame and text style, saved
// as screenshots/message_box_*.png in the test's folder for people to look at.
TEST_F(MessageBoxTest, Screenshots) {
  UiImage frame = LoadImageFromFile("fixtures/skin/Informationframe.png");
  ASSERT_TRUE(frame);
  CreateDirectoryW(L"screenshots", nullptr);
  // The program's text style, given back at the end.
  struct ProgramStyle {
    TextStyle saved = DefaultTextStyle();
    ProgramStyle() {
      SetDefaultTextStyle(MakeTextStyle("宋体", 16, 0, 0xFF000000, 2.0f, 0x640088FF, 0, 3));
    }
    ~ProgramStyle() { SetDefaultTextStyle(saved); }
  } style;
  struct Shot {
    const wchar_t* name;
    int icon, buttons;
    const char* text;
    const char* caption;
  };
  const Shot shots[] = {
      {L"error", kBoxIconError, kBoxButtonsOk, "下载失败，请检查网络设置", "错误"},
      {L"question", kBoxIconQuestion, kBoxButtonsOkCancel,
       "你确定要删除“我的文档里的一份很长很长的工作计划与总结”吗？", "提示"},
      {L"warning", kBoxIconWarning, kBoxButtonsYesNo, "非应用程序不能创建桌面快捷方式!", "警告"},
      {L"information", kBoxIconInformation, kBoxButtonsOk, "名称不能为空!", "信息"},
  };
  for (const Shot& s : shots) {
    SCOPED_TRACE(::testing::Message() << s.icon);
    bool saved = false;
    Show(
        owner, s.text, s.icon, s.buttons,
        [&](HWND box) {
          EXPECT_TRUE(SettleFades());
          saved = SaveCanvasPng(UiWindow::FromHwnd(box)->ComposeCanvas(),
                                std::wstring(L"screenshots/message_box_") + s.name + L".png");
          PostKey(box, VK_ESCAPE);
        },
        s.caption, frame.get());
    EXPECT_TRUE(saved);
  }
}

}  // namespace
}  // namespace voru
