// The combo box on a real, shown host window: its list is a real popup window driven with real
// messages (pointer moves, presses, keys, the focus going elsewhere), and its rows are read
// back from the list's canvas. The list picture is a strip of three solid colours, so every
// row's look is one exact pixel.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "button_test_support.h"
#include "edit_test_support.h"
#include "ui/core/popup_placement.h"
#include "ui/draw/png_writer.h"
#include "ui/text/combo.h"

namespace voru {
namespace {

using testing_support::EditFixture;
using testing_support::MakeStrip;
using testing_support::SolidBitmap;
using testing_support::WindowRect;

constexpr Argb kBackground = 0xFFE0E8F0;
constexpr Argb kHovered = 0xFF00C000;
constexpr Argb kSelected = 0xFFC00000;
// 甲, 乙, 丙 and 丁 in GBK.
const std::string kNames[] = {"\xBC\xD7", "\xD2\xD2", "\xB1\xFB", "\xB6\xA1"};

struct Call {
  int index;
  bool open;  // whether the list was open during the call
  friend bool operator==(const Call&, const Call&) = default;
};

class ComboTest : public EditFixture {
 protected:
  void SetUp() override {
    EditFixture::SetUp();
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    SetForegroundWindow(hwnd);
    listSkin = MakeStrip({kBackground, kHovered, kSelected});
  }
  void TearDown() override {
    combo.Destroy();
    EditFixture::TearDown();
  }

  // A combo at (20, 20), 200 x 30, with `count` entries; its handlers record their calls.
  void MakeCombo(int count = 3, bool editable = false) {
    UiComboOptions options;
    options.editable = editable;
    options.listImage = listSkin.get();
    ASSERT_TRUE(combo.CreateCombo(hwnd, "组合框_测试", 20, 20, 200, 30, "", TextStyle{}, options));
    for (int i = 0; i < count; ++i) ASSERT_TRUE(combo.AddItem({}, kNames[i]));
    combo.SetSelectHandler([this](UiCombo* c, int index) {
      EXPECT_EQ(c, &combo);
      selected.push_back({index, combo.IsOpen()});
    });
    combo.SetCloseHandler([this](UiCombo* c, int index) {
      EXPECT_EQ(c, &combo);
      closed.push_back({index, combo.IsOpen()});
    });
  }
  void ClickArrow() {
    const UiRect a = combo.Arrow().Bounds();
    Click(combo.Arrow(), a.width / 2, a.height / 2);
  }
  // Opens the list through its arrow; the list's window.
  HWND OpenByArrow() {
    ClickArrow();
    return combo.DropdownWindow();
  }
  // A point inside a row of the open list, clear of its text (window coordinates).
  LPARAM RowPoint(int index) const {
    const UiRect r = combo.RowRect(index);
    return MAKELPARAM(r.x + 2, r.y + r.height / 2);
  }
  Argb RowLook(int index) const {
    const UiRect r = combo.RowRect(index);
    return combo.DropdownCanvas().PixelAt(r.x + 2, r.y + r.height / 2);
  }
  void ListMessage(UINT message, LPARAM at, WPARAM keys = 0) {
    SendMessageW(combo.DropdownWindow(), message, keys, at);
  }
  UiRect ScreenRect() const {
    POINT p{combo.HostOrigin().x, combo.HostOrigin().y};
    ClientToScreen(hwnd, &p);
    return {p.x, p.y, combo.Bounds().width, combo.Bounds().height};
  }

  UiImage listSkin;
  UiCombo combo;
  std::vector<Call> selected;
  std::vector<Call> closed;
};

TEST_F(ComboTest, HasABoxAndAnArrowThatNeverTakesTheFocus) {
  MakeCombo();
  EXPECT_EQ(combo.Kind(), kKindCombo);
  UiEdit& box = combo.Edit();
  UiButton& arrow = combo.Arrow();
  ASSERT_TRUE(box.IsCreated());
  ASSERT_TRUE(arrow.IsCreated());
  EXPECT_EQ(box.Text(), "组合框");
  EXPECT_EQ(box.Bounds(), (UiRect{0, 0, 200, 30}));
  EXPECT_EQ(box.InputMode(), UiEdit::kModeReadOnly);
  // The arrow is as wide as the first frame of the built-in arrow picture (11 pixels).
  EXPECT_EQ(arrow.Bounds(), (UiRect{200 - 5 - 11, 5, 11, 20}));
  EXPECT_EQ(box.Margins(), (UiEditMargins{5, 5, 5 + 11, 5}));
  EXPECT_FALSE(arrow.IsFocusable());
  // The box keeps the focus through a click on the arrow, which hands it to the box.
  ClickArrow();
  EXPECT_EQ(host.CurrentFocus(), &box);
}

TEST_F(ComboTest, OpeningSelectsTheFirstEntryAndShowsTheListBelowTheCombo) {
  MakeCombo();
  HWND list = OpenByArrow();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(combo.Selected(), 1);
  EXPECT_EQ(combo.ComboText(), kNames[0]);
  wchar_t name[32] = {};
  GetClassNameW(list, name, 32);
  EXPECT_STREQ(name, L"Qsi_Combine");
  const LONG_PTR ex = GetWindowLongPtrW(list, GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_LAYERED);
  EXPECT_TRUE(ex & WS_EX_TOPMOST);
  EXPECT_EQ(GetWindow(list, GW_OWNER), hwnd);
  EXPECT_EQ(GetForegroundWindow(), list);
  EXPECT_EQ(host.CurrentFocus(), &combo.Edit()) << "the host keeps its focus for a toolkit popup";
  const UiRect box = ScreenRect();
  EXPECT_EQ(WindowRect(list), (UiRect{box.x, box.y + box.height, 200, 3 * 30 + 5 + 5}));
  EXPECT_EQ(RowLook(1), kSelected);
  EXPECT_EQ(RowLook(2), kBackground);
  EXPECT_EQ(RowLook(3), kBackground);
  EXPECT_TRUE(closed.empty());
  EXPECT_TRUE(selected.empty()) << "opening selects without a handler";

  // Opening an open list does nothing.
  combo.OpenDropdown();
  EXPECT_EQ(combo.DropdownWindow(), list);
  EXPECT_TRUE(IsWindow(list));
}

TEST_F(ComboTest, AComboWithoutEntriesOrLockedDoesNotOpen) {
  MakeCombo(0);
  EXPECT_EQ(OpenByArrow(), nullptr);
  combo.OpenDropdown();
  EXPECT_FALSE(combo.IsOpen());
  combo.AddItem({}, kNames[0]);
  combo.DropdownLocked(true);
  EXPECT_EQ(OpenByArrow(), nullptr);
  combo.DropdownLocked(false);
  EXPECT_NE(OpenByArrow(), nullptr);
}

TEST_F(ComboTest, AClickOnARowChoosesItAndClosesTheList) {
  struct Case {
    const char* name;
    int row;  // 0: the top inset
    std::vector<Call> selected;
    std::vector<Call> closed;
    int selection;
  };
  const Case cases[] = {
      {"another row", 2, {{2, true}}, {{2, false}}, 2},
      {"the selected row", 1, {}, {{1, false}}, 1},
      {"the inset above the rows", 0, {}, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeCombo();
    HWND list = OpenByArrow();
    ASSERT_NE(list, nullptr);
    const LPARAM at = c.row ? RowPoint(c.row) : MAKELPARAM(50, 2);
    ListMessage(WM_MOUSEMOVE, at);
    ListMessage(WM_LBUTTONDOWN, at, MK_LBUTTON);
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(closed, c.closed);
    EXPECT_EQ(combo.Selected(), c.selection);
    EXPECT_EQ(combo.ComboText(), kNames[c.selection - 1]);
    EXPECT_EQ(IsWindow(list) != FALSE, c.row == 0);
    EXPECT_EQ(combo.IsOpen(), c.row == 0);
    combo.Destroy();
    selected.clear();
    closed.clear();
  }
}

TEST_F(ComboTest, TheHoveredRowIsTheRowUnderThePointerAndNeverTheSelectedOne) {
  MakeCombo();
  ASSERT_NE(OpenByArrow(), nullptr);
  ListMessage(WM_MOUSEMOVE, RowPoint(2));
  EXPECT_EQ(combo.HoverIndex(), 2);
  EXPECT_EQ(RowLook(2), kHovered);
  // Onto the selected row: nothing is hovered any more, and row 2 is drawn normal again.
  ListMessage(WM_MOUSEMOVE, RowPoint(1));
  EXPECT_EQ(combo.HoverIndex(), 0);
  EXPECT_EQ(RowLook(2), kBackground);
  EXPECT_EQ(RowLook(1), kSelected);
  // A press there keeps the selection: the row hovered before is not chosen.
  ListMessage(WM_LBUTTONDOWN, RowPoint(1), MK_LBUTTON);
  EXPECT_TRUE(selected.empty());
  EXPECT_EQ(combo.Selected(), 1);

  // Over the insets no row is hovered, and nothing is drawn there.
  ASSERT_NE(OpenByArrow(), nullptr);
  ListMessage(WM_MOUSEMOVE, RowPoint(3));
  ASSERT_EQ(combo.HoverIndex(), 3);
  ListMessage(WM_MOUSEMOVE, MAKELPARAM(50, 2));
  EXPECT_EQ(combo.HoverIndex(), 0);
  EXPECT_EQ(RowLook(3), kBackground);
  EXPECT_EQ(combo.DropdownCanvas().PixelAt(50, 2), kBackground);
}

TEST_F(ComboTest, EachWayOfClosingTheListCallsTheCloseHandlerOnce) {
  HWND other = testing_support::MakeTopLevel(60, 40, L"VoruComboTestOther");
  ShowWindow(other, SW_SHOWNOACTIVATE);
  testing_support::RecordingControl focusable;
  struct Case {
    const char* name;
    std::function<void()> close;
  };
  const Case cases[] = {
      {"another window takes the focus", [&] { SetForegroundWindow(other); }},
      {"Escape in the list", [&] { ListMessage(WM_KEYDOWN, 0, VK_ESCAPE); }},
      // The arrow's press and release reach the host while the list is still open.
      {"the arrow of the open list", [&] { ClickArrow(); }},
      // As a real click does it: the press on the arrow first takes the focus from the list,
      // then the click arrives.
      {"a real click on the arrow",
       [&] {
         const UiRect a = combo.Arrow().HostBounds();
         POINT p{a.x + a.width / 2, a.y + a.height / 2};
         ClientToScreen(hwnd, &p);
         SetCursorPos(p.x, p.y);
         SetForegroundWindow(hwnd);
         ClickArrow();
       }},
      {"the box loses the focus", [&] { focusable.SetFocus(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeCombo();
    ASSERT_TRUE(focusable.Make(hwnd, 300, 300, 20, 20));
    HWND list = OpenByArrow();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(GetForegroundWindow(), list);
    c.close();
    EXPECT_FALSE(combo.IsOpen());
    EXPECT_FALSE(IsWindow(list));
    EXPECT_EQ(closed, (std::vector<Call>{{1, false}}));
    // Closing a closed list tells nobody.
    focusable.SetFocus();
    combo.CloseDropdown();
    EXPECT_EQ(closed.size(), 1u);
    // The arrow opens it again.
    SetForegroundWindow(hwnd);
    SetCursorPos(0, 0);
    EXPECT_NE(OpenByArrow(), nullptr);
    combo.Destroy();
    focusable.Destroy();
    closed.clear();
  }
  DestroyWindow(other);
}

TEST_F(ComboTest, AReadOnlyComboRefusesTypingAndAnEditableOneTakesIt) {
  for (const bool editable : {false, true}) {
    SCOPED_TRACE(editable ? "editable" : "read-only");
    MakeCombo(3, editable);
    combo.Selected(2);
    combo.ComboText(kNames[1]);
    ClickEnd(combo.Edit());
    Type("x");
    EXPECT_EQ(combo.ComboText(), editable ? kNames[1] + "x" : kNames[1]);
    EXPECT_EQ(combo.Selected(), 2);
    combo.Destroy();
  }
}

TEST_F(ComboTest, UpAndDownStepTheSelectionOfAClosedReadOnlyCombo) {
  MakeCombo();
  Click(combo.Edit(), 20, 15);
  ASSERT_TRUE(combo.Edit().HasFocus());
  struct Step {
    int key;
    int selection;
  };
  // From no selection Down takes the first; the ends hold.
  const Step steps[] = {{VK_DOWN, 1}, {VK_DOWN, 2}, {VK_DOWN, 3}, {VK_DOWN, 3},
                        {VK_UP, 2},   {VK_UP, 1},   {VK_UP, 1}};
  for (const Step& s : steps) {
    SendKey(s.key);
    EXPECT_EQ(combo.Selected(), s.selection);
    EXPECT_EQ(combo.ComboText(), kNames[s.selection - 1]);
  }
  EXPECT_EQ(selected,
            (std::vector<Call>{{1, false}, {2, false}, {3, false}, {2, false}, {1, false}}));
  combo.Destroy();

  // An editable combo keeps its keys for its text.
  MakeCombo(3, true);
  combo.Selected(1);
  Click(combo.Edit(), 20, 15);
  selected.clear();
  SendKey(VK_DOWN);
  EXPECT_EQ(combo.Selected(), 1);
  EXPECT_TRUE(selected.empty());
}

TEST_F(ComboTest, ThePartsFollowTheCombosDisabledStateBothWays) {
  MakeCombo();
  ASSERT_NE(OpenByArrow(), nullptr);
  combo.Disabled(true);
  EXPECT_TRUE(combo.Edit().IsDisabled());
  EXPECT_TRUE(combo.Arrow().IsDisabled());
  EXPECT_FALSE(combo.IsOpen()) << "disabling closes the list";
  EXPECT_EQ(closed.size(), 1u);
  EXPECT_EQ(OpenByArrow(), nullptr);
  combo.Disabled(false);
  EXPECT_FALSE(combo.Edit().IsDisabled());
  EXPECT_FALSE(combo.Arrow().IsDisabled());
  EXPECT_NE(OpenByArrow(), nullptr);
}

TEST_F(ComboTest, NearTheBottomOfTheWorkAreaTheListOpensAbove) {
  RECT frame{};
  GetWindowRect(hwnd, &frame);
  const UiRect area = WorkAreaAt({frame.left + 50, frame.top + 50});
  struct Case {
    const char* name;
    int windowTop;
    bool above;
  };
  const Case cases[] = {{"room below", area.y + 10, false},
                        {"at the bottom", area.y + area.height - 60, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetWindowPos(hwnd, nullptr, area.x + 10, c.windowTop, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    MakeCombo();
    HWND list = OpenByArrow();
    ASSERT_NE(list, nullptr);
    const UiRect box = ScreenRect();
    const UiRect r = WindowRect(list);
    EXPECT_EQ(r.x, box.x);
    EXPECT_EQ(r.y, c.above ? box.y - r.height : box.y + box.height);
    EXPECT_LE(r.y + r.height, area.y + area.height);
    combo.Destroy();
  }
}

TEST_F(ComboTest, RemovingEntriesKeepsTheSelectionValid) {
  MakeCombo(4);
  combo.Selected(3);
  EXPECT_TRUE(combo.RemoveItem(1));
  EXPECT_EQ(combo.Selected(), 2) << "an entry before the selection moves it up";
  EXPECT_EQ(combo.ItemText(2), kNames[2]);
  EXPECT_TRUE(combo.RemoveItem(2));
  EXPECT_EQ(combo.Selected(), 0) << "removing the selected entry clears the selection";
  for (int bad : {0, 3, -1}) EXPECT_FALSE(combo.RemoveItem(bad)) << bad;
  combo.Selected(1);
  for (int bad : {0, 3}) EXPECT_EQ(combo.Selected(bad), 1) << bad;
  EXPECT_EQ(combo.ItemText(3), "");
  EXPECT_EQ(combo.ItemText(1, ""), kNames[1]) << "an empty text is no change";

  // An open list follows its entries: it is drawn again at its new height, and goes with the
  // last entry.
  HWND list = OpenByArrow();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(WindowRect(list).height, 2 * 30 + 10);
  ASSERT_TRUE(combo.RemoveItem(1));
  EXPECT_EQ(WindowRect(list).height, 1 * 30 + 10);
  EXPECT_EQ(RowLook(1), kBackground);
  EXPECT_EQ(combo.DropdownCanvas().Height(), 1 * 30 + 10);
  ASSERT_TRUE(combo.RemoveItem(1));
  EXPECT_FALSE(IsWindow(list));
  EXPECT_EQ(closed, (std::vector<Call>{{0, false}}));
}

TEST_F(ComboTest, DestroyingTheComboOrItsHostClosesTheListWithoutAHandler) {
  MakeCombo();
  combo.Destroy();
  EXPECT_TRUE(closed.empty()) << "nothing to close";

  MakeCombo();
  HWND list = OpenByArrow();
  ASSERT_NE(list, nullptr);
  combo.Destroy();
  EXPECT_FALSE(IsWindow(list));
  EXPECT_TRUE(closed.empty());
  EXPECT_FALSE(combo.IsOpen());

  MakeCombo();
  list = OpenByArrow();
  ASSERT_NE(list, nullptr);
  combo.Selected(2);
  DestroyWindow(hwnd);
  EXPECT_FALSE(IsWindow(list));
  EXPECT_FALSE(combo.IsOpen());
  EXPECT_TRUE(closed.empty());
  // Made again on a new window, it starts empty.
  Open(500, 400, testing_support::Options(1));
  MakeCombo(0);
  EXPECT_EQ(combo.ItemCount(), 0);
  EXPECT_EQ(combo.Selected(), 0);
}

TEST_F(ComboTest, AnEntrysPictureIsFittedIntoTheSquareLeftOfItsText) {
  MakeCombo(1);
  // 40 x 20, twice as wide as high: 24 x 12 inside the 24-pixel square (30 less the padding).
  UiImage wide = SolidBitmap(40, 20, 0xFF2040FF);
  const std::vector<std::uint8_t> bytes = EncodePng(wide.get());
  ASSERT_TRUE(combo.AddItem(bytes, kNames[1]));
  EXPECT_EQ(combo.ItemPicture(2), bytes);
  ASSERT_NE(OpenByArrow(), nullptr);
  const UiRect row = combo.RowRect(2);
  const UiCanvas& canvas = combo.DropdownCanvas();
  const int square = combo.ItemHeight();
  EXPECT_EQ(canvas.PixelAt(row.x + square / 2, row.y + square / 2), 0xFF2040FFu);
  EXPECT_EQ(canvas.PixelAt(row.x + 4, row.y + square / 2), 0xFF2040FFu);
  EXPECT_EQ(canvas.PixelAt(row.x + square / 2, row.y + 6), kBackground) << "the height is kept";
  EXPECT_EQ(canvas.PixelAt(row.x + square + 1, row.y + square / 2), kBackground);
}

}  // namespace
}  // namespace voru
