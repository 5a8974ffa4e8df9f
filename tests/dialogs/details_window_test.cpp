// The details window over the real panel: opened from the item menu, every attribute changed
// with clicks, a double click, the scripted chooser and pastes, and the list file checked
// after OK, Cancel and the close button; the binding to one item when the selection, the
// category or the list changes meanwhile.
#include <gtest/gtest.h>

#include "dialog_fixture.h"

namespace voru::dialog_test {
namespace {

// Drives the details window by sent mouse and key messages and judges it from three sides: the
// controls' own state, the list file read back, and the panel's grid. SetUp writes two categories
// and fills the first list, and the tests then open the window through the item menu. Edits are
// held in the window until OK, so the tests take the file's bytes beforehand and compare them
// after a refusal or a cancel. Message boxes and choosers block the click that raises them, so
// their scripted answers are set up before that click.
const ItemRecord kFirst{"甲", {}, "C:\\items\\甲.exe", 2, "-a", "快捷", "http://a/", "旧备注"};

class DetailsWindowTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    WriteCategories({{"常用", 0, "c1.dat"}, {"其他", 0, "c2.dat", {"丁"}}});
    // kFirst leaves the icon empty because its bytes come from a file in the program folder, so a
    // copy is completed here.
    ItemRecord first = kFirst;
    first.icon = LoadIconPicture(AnchorPath("res\\Icon\\filemanager_hover.png"), 48, 48).bytes;
    StoreHandle list = StoreHandle::Open("data\\c1.dat");
    ASSERT_GT(list.AddItem(first), 0);
    ASSERT_GT(list.AddItem({"乙", {}, "C:\\items\\乙.exe", 2}), 0);
    // The list is closed before the panel opens, so the panel reads both items from the finished
    // file.
    ASSERT_TRUE(list.Close());
    OpenPanel(1);
    ASSERT_EQ(GridNames(), (std::vector<std::string>{"甲", "乙"}));
  }
  static DetailsWindow& Window() { return TheDetailsWindow(); }
  static HWND Hwnd() { return Window().form().Hwnd(); }
  static std::string ListBytes() { return FileBytes(AnchorPath("data\\c1.dat")); }
  // Opens the list anew on each call, so the result is what the file holds and not what a window
  // or the grid still shows. The record is returned by value and outlives the temporary handle.
  static ItemRecord Stored(int item) { return StoreHandle::Open("data\\c1.dat").Item(item); }
  static void ClickOk() { ClickControl(Hwnd(), Window().okButton()); }
  // Sends the order Windows gives for a double click: press, release, WM_LBUTTONDBLCLK in place of
  // the second press, release. The messages are sent, not posted, so the scripted chooser has
  // answered when this returns.
  static void DoubleClickTarget() {
    const UiRect& b = Window().targetBox().HostBounds();
    const LPARAM at = MAKELPARAM(b.x + 20, b.y + b.height / 2);
    SendMessageW(Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(Hwnd(), WM_LBUTTONUP, 0, at);
    SendMessageW(Hwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageW(Hwnd(), WM_LBUTTONUP, 0, at);
  }
  static ::testing::AssertionResult Closes() {
    return PumpUntil([] { return !Window().IsOpen(); }, "the details window to close");
  }
};

TEST_F(DetailsWindowTest, EveryAttributeChangedIsStoredExactly) {
  OpenDetailsOf(1);
  ASSERT_TRUE(Window().IsOpen());
  EXPECT_EQ(Window().form().Caption(), "甲--详细信息");
  EXPECT_EQ(Window().targetBox().Tooltip(), "双击选择文件！");
  EXPECT_EQ(Window().commandLineBox().Content(), "-a");
  EXPECT_EQ(Window().remarkBox().Content(), "旧备注");

  // Only the pointer is kept, to tell that another image was put in.
  Gdiplus::GpImage* before = Window().iconPicture().Image();
  chooser.answer = Widen(AnchorPath("res\\bkg.png"));
  ClickControl(Hwnd(), Window().iconPicture());
  ASSERT_EQ(chooser.requests.size(), 1u);
  EXPECT_EQ(chooser.requests[0].title, L"选择图标");
  EXPECT_NE(Window().iconPicture().Image(), before) << "the chosen icon shows at once";
  // Copied while the window is open, to be compared with the stored and shown icon after it has
  // closed.
  const std::vector<std::uint8_t> chosen = Window().NewIcon();
  ASSERT_FALSE(chosen.empty());
  EXPECT_NE(Stored(1).icon, chosen) << "the icon is stored only by OK";

  // This path is not created by the test; the box must take the chooser's answer exactly as given.
  chooser.answer = L"D:\\新目标\\程序.exe";
  DoubleClickTarget();
  ASSERT_EQ(chooser.requests.size(), 2u);
  EXPECT_EQ(chooser.requests[1].title, L"打开文件");
  EXPECT_EQ(Window().targetBox().Content(), "D:\\新目标\\程序.exe");
  PasteInto(Hwnd(), Window().nameBox(), "新名称");
  PasteInto(Hwnd(), Window().commandLineBox(), "-b \"x y\"");
  PasteInto(Hwnd(), Window().webSiteBox(), "http://例子.com/");
  PasteInto(Hwnd(), Window().remarkBox(), "第一行\r\n第二行");
  ClickOk();
  ASSERT_TRUE(Closes());

  const ItemRecord stored = Stored(1);
  EXPECT_EQ(stored.name, "新名称");
  EXPECT_EQ(stored.path, "D:\\新目标\\程序.exe");
  EXPECT_EQ(stored.commandLine, "-b \"x y\"");
  EXPECT_EQ(stored.webSite, "http://例子.com/");
  EXPECT_EQ(stored.remark, "第一行\r\n第二行");
  EXPECT_EQ(stored.icon, chosen);
  // Kind and shortcuts are not edited here, so the save must carry them over from the old record.
  EXPECT_EQ(stored.kind, 2);
  EXPECT_EQ(stored.shortcuts, "快捷");
  EXPECT_EQ(Stored(2).name, "乙");
  // The grid must follow the save by itself; the panel is not reopened.
  EXPECT_EQ(ItemGrid().ItemText(1), "新名称");
  EXPECT_EQ(ItemGrid().ItemImage(1), chosen);
}

TEST_F(DetailsWindowTest, ClearedFieldsAreStoredEmptyAndEmptyNamesRefused) {
  OpenDetailsOf(1);
  const std::string before = ListBytes();
  PasteInto(Hwnd(), Window().nameBox(), "");
  {
    // The answerer must exist before the click, since a modal box keeps ClickOk from returning
    // until it is answered. The block limits it to this one refusal.
    BoxAnswerer answerer(BoxAnswerer::Click("确认"));
    ClickOk();
    EXPECT_TRUE(answerer.Showed("名称不能为空!"));
  }
  // A valid name is put back, so the next refusal can only come from the empty target.
  PasteInto(Hwnd(), Window().nameBox(), "甲");
  PasteInto(Hwnd(), Window().targetBox(), "");
  {
    BoxAnswerer answerer(BoxAnswerer::Click("确认"));
    ClickOk();
    EXPECT_TRUE(answerer.Showed("目标不能为空!"));
  }
  EXPECT_EQ(ListBytes(), before);
  ASSERT_TRUE(Window().IsOpen()) << "the edits stay in the open window";
  PasteInto(Hwnd(), Window().targetBox(), "C:\\items\\甲.exe");
  // Empty text makes PasteInto select all and press Delete, so the clipboard plays no part. Unlike
  // name and target, these three fields may be empty.
  for (UiEdit* box : {&Window().commandLineBox(), &Window().webSiteBox(), &Window().remarkBox()})
    PasteInto(Hwnd(), *box, "");
  ClickOk();
  ASSERT_TRUE(Closes());
  const ItemRecord stored = Stored(1);
  EXPECT_EQ(stored.commandLine, "");
  EXPECT_EQ(stored.webSite, "");
  EXPECT_EQ(stored.remark, "");
  EXPECT_EQ(stored.name, "甲");
  EXPECT_EQ(stored.shortcuts, "快捷");
}

TEST_F(DetailsWindowTest, CancelAndTheCloseButtonStoreNothing) {
  const std::string before = ListBytes();
  // Both ways out run on the same panel, so the second round also shows that the window opens
  // again after a cancel.
  for (bool closeButton : {false, true}) {
    SCOPED_TRACE(closeButton);
    OpenDetailsOf(1);
    chooser.answer = Widen(AnchorPath("res\\bkg.png"));
    ClickControl(Hwnd(), Window().iconPicture());
    // Makes sure there really is a pending icon to discard; without it the unchanged file would
    // prove less.
    ASSERT_FALSE(Window().NewIcon().empty());
    PasteInto(Hwnd(), Window().nameBox(), "不存");
    if (closeButton) {
      // This click is only posted, so nothing happens until Closes pumps the queue; the cancel
      // click is sent directly.
      ASSERT_TRUE(PostCloseButtonClick(Window().host()));
    } else {
      ClickControl(Hwnd(), Window().cancelButton());
    }
    ASSERT_TRUE(Closes());
    EXPECT_EQ(ListBytes(), before);
    EXPECT_EQ(ItemGrid().ItemText(1), "甲");
  }
}

// The window is bound to the item it opened for: another selection, another category shown, or
// the item gone by the time of OK.
TEST_F(DetailsWindowTest, OnlyTheBoundItemIsWritten) {
  OpenDetailsOf(1);
  // Opening again while open brings the window forward unchanged.
  OpenDetailsOf(2);
  EXPECT_EQ(Window().nameBox().Content(), "甲");
  // Selection and category both move away from 甲, so a save that went by the panel's current state
  // would hit the wrong record.
  ItemGrid().Selected(2);
  CategoryStrip().Selected(2);
  ASSERT_TRUE(LoadSettles());
  // Taken once the load has settled, so a later difference can only come from the save.
  const std::string other = FileBytes(AnchorPath("data\\c2.dat"));
  PasteInto(Hwnd(), Window().remarkBox(), "新备注");
  {
    // No box is expected; the answerer counts any that appears.
    BoxAnswerer answerer(BoxAnswerer::Click("确认"));
    ClickOk();
    EXPECT_EQ(answerer.Boxes(), 0);
  }
  ASSERT_TRUE(Closes());
  EXPECT_EQ(Stored(1).remark, "新备注");
  EXPECT_EQ(Stored(2).remark, "");
  EXPECT_EQ(FileBytes(AnchorPath("data\\c2.dat")), other);
  EXPECT_EQ(GridNames(), (std::vector<std::string>{"丁"})) << "the grid shows another category";
}

// The cases build on each other in one panel: the first removes 甲, so the second opens on the item
// that moved up to position 1 and then loses the whole file.
TEST_F(DetailsWindowTest, AnItemOrListGoneMeanwhileIsRefused) {
  const struct Case {
    const char* what;
    // An ASSERT inside the lambda leaves only the lambda, not the test.
    std::function<void()> change;
  } cases[] = {
      {"item deleted", [] { ASSERT_TRUE(RemoveListItem(1, 1)); }},
      {"list file removed", [] { ASSERT_TRUE(DeleteFileAt(AnchorPath("data\\c1.dat"))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenDetailsOf(1);
    c.change();
    // Read after the change, so it is the altered list that must stay as it is. In the first case
    // 乙 now stands at position 1, and a save by position alone would overwrite it.
    const std::string before = ListBytes();
    {
      BoxAnswerer answerer(BoxAnswerer::Click("确认"));
      ClickOk();
      EXPECT_EQ(answerer.Boxes(), 1);
    }
    EXPECT_TRUE(Window().IsOpen());
    EXPECT_EQ(ListBytes(), before);
    // A refused save leaves the window open, and opening again would only bring that one forward,
    // still bound to the old item.
    Window().Close();
  }
  EXPECT_FALSE(FileExists(AnchorPath("data\\c1.dat"))) << "a refused save wrote the list";
}

TEST_F(DetailsWindowTest, PicturesThatAreNoneOrTooLargeAreRefused) {
  TestFolder folder;
  ASSERT_TRUE(WriteWholeFile(folder / "文字.png", "just text"));
  // 40u << 20 is 41,943,040 bytes, or 40 MiB.
  std::string big(40u << 20, 'x');
  ASSERT_TRUE(WriteWholeFile(folder / "大.png", big));
  OpenDetailsOf(1);
  Gdiplus::GpImage* shown = Window().iconPicture().Image();
  for (const char* name : {"文字.png", "大.png"}) {
    SCOPED_TRACE(name);
    chooser.answer = Widen(folder / name);
    // A new answerer for each file, so the count of one box holds per file.
    BoxAnswerer answerer(BoxAnswerer::Click("确认"));
    ClickControl(Hwnd(), Window().iconPicture());
    EXPECT_EQ(answerer.Boxes(), 1);
    // An empty NewIcon means no replacement is waiting for OK.
    EXPECT_TRUE(Window().NewIcon().empty());
    EXPECT_EQ(Window().iconPicture().Image(), shown) << "the current icon stays";
  }
}

TEST_F(DetailsWindowTest, AMissingOrDamagedListOpensNoWindow) {
  const std::string damaged = "da, not a list";
  for (bool missing : {true, false}) {
    SCOPED_TRACE(missing);
    const char* told = missing ? "找不到该分类的项目列表文件。" : "该分类的项目列表文件已损坏。";
    if (missing)
      ASSERT_TRUE(DeleteFileAt(AnchorPath("data\\c1.dat")));
    else
      ASSERT_TRUE(WriteWholeFile(AnchorPath("data\\c1.dat"), damaged));
    // Chosen from the item menu, as the user does: the box says why no window opens.
    BoxAnswerer answerer(BoxAnswerer::Click("确认"));
    OpenDetailsOf(1);
    EXPECT_EQ(answerer.Boxes(), 1);
    EXPECT_TRUE(answerer.Showed(told));
    EXPECT_FALSE(Window().IsOpen());
  }
  EXPECT_EQ(FileBytes(AnchorPath("data\\c1.dat")), damaged);
}

}  // namespace
}  // namespace voru::dialog_test
