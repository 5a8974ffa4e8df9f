// The category window over the real panel: opened by the strip's buttons, driven by clicks,
// keys and pastes, checked in the header store, the raw file, the strip and the grid.
#include <gtest/gtest.h>

#include <regex>

#include "dialog_fixture.h"
#include "drive_filler.h"
#include "dialogs/categories.h"
#include "shell/picture_limits.h"

namespace voru::dialog_test {
namespace {

bool IsDrawnListName(const std::string& text) {
  // The whole text has to match: 12345678.dat passes, while c1.dat, nine digits or a name with a
  // folder in front do not.
  return std::regex_match(text, std::regex("[0-9]{8}\\.dat"));
}

// Files of the data folder besides the settings file.
std::set<std::string> DataFiles() {
  std::set<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(Widen(AnchorPath("data\\*")).c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  // The first entry arrives with FindFirstFileW, so it is handled before the next is asked for.
  // Subfolders are listed as well, and a test expecting only the header store would notice one.
  do {
    const std::string name = Narrow(found.cFileName);
    if (name != "." && name != ".." && name != "config.ini") names.insert(name);
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return names;
}

// Makes every write of the header store fail while it lives: the file is held open as another
// program would hold it, which refuses the rename that replaces it.
class HeldHeader {
 public:
  HeldHeader()
      : file_(CreateFileW(Widen(AnchorPath(kHeaderStore)).c_str(), GENERIC_READ, FILE_SHARE_READ,
                          nullptr, OPEN_EXISTING, 0, nullptr)) {
    EXPECT_NE(file_, INVALID_HANDLE_VALUE);
  }
  // Letting go at the end of the scope matters to the tests: what they check afterwards is whether
  // a change that failed earlier gets written once the file is free.
  ~HeldHeader() { CloseHandle(file_); }
  // A copy would close the same handle a second time.
  HeldHeader(const HeldHeader&) = delete;
  HeldHeader& operator=(const HeldHeader&) = delete;

 private:
  HANDLE file_;
};

class CategoryWindowTest : public DialogTest {
 protected:
  static void ClickButton(UiButton& button) {
    ASSERT_TRUE(button.IsCreated());
    ClickInCategoryWindow(button);
  }
  // The names of the window's buttons that exist.
  static std::vector<std::string> Buttons() {
    std::vector<std::string> names;
    // Walks the window's controls in their own order, so the expected lists depend on it. Buttons
    // inside another control and the browse button's icon are passed over, leaving the ones that
    // belong to the current mode.
    for (UiControl* c = TheCategoryWindow().host().Controls().First(); c; c = c->NextNode())
      if (dynamic_cast<UiButton*>(c) && c->Text() != "浏览按钮_图标" && c->GetParent() == nullptr)
        names.push_back(c->Text());
    return names;
  }
};

TEST_F(CategoryWindowTest, AddingAnIconListDrawsAFreshListNameAndAnIcon) {
  WriteCategories({{"常用", 0, "c1.dat", {"甲"}}});
  OpenPanel(1);
  CategoryWindow& window = OpenCategoryByButton(false);
  ASSERT_TRUE(window.IsOpen());
  EXPECT_EQ(window.nameBox().Content(), "新建分类");
  EXPECT_EQ(window.iconBox().Content(), DefaultCategoryIconPath());
  EXPECT_TRUE(window.addressBox().IsDisabled());
  PasteInto(CategoryHwnd(), window.nameBox(), "工具");
  ClickButton(window.addButton());
  // The first add creates no list file, so a name chosen only by looking at the disk could be
  // drawn again. The second add therefore tests names that exist only in the header store.
  ClickButton(window.addButton());  // a second add at once: another list

  const std::vector<StoredCategory> stored = StoredCategories();
  ASSERT_EQ(stored.size(), 3u);
  // Starts with the existing list name. Three different names give a size of 3 at the end; a
  // repeated one would leave 2.
  std::set<std::string> lists{"c1.dat"};
  for (int i : {1, 2}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(stored[i].title, "工具");
    EXPECT_EQ(stored[i].pageType, 0);
    EXPECT_TRUE(IsDrawnListName(stored[i].listText)) << stored[i].listText;
    EXPECT_FALSE(FileExists(AnchorPath("data\\" + stored[i].listText)));
    // The header store holds the picture itself, not the path shown in the icon box, so the size
    // is read from the stored bytes.
    const auto icon = ReadPictureSize(stored[i].icon);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 20u);
    EXPECT_EQ(icon->height, 20u);
    lists.insert(stored[i].listText);
  }
  EXPECT_EQ(lists.size(), 3u) << "two adds in a row share a list";
  EXPECT_EQ(StripTitles(), (std::vector<std::string>{"常用", "工具", "工具"}));
  EXPECT_TRUE(window.IsOpen());
  EXPECT_EQ(window.CurrentMode(), CategoryWindow::Mode::kNew);
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"确认添加"}));
  // Adding does not move the user away from the category shown before.
  EXPECT_EQ(CurrentCategory, 1);
}

TEST_F(CategoryWindowTest, AWebCategoryStoresItsAddressAndNeedsOne) {
  OpenEmptyPanel();
  CategoryWindow& window = OpenCategoryByButton(false);
  // The box counts its types from 1 and the store from 0, so choice 2 is stored as page type 1.
  ChooseType(2);
  EXPECT_FALSE(window.addressBox().IsDisabled());
  PasteInto(CategoryHwnd(), window.nameBox(), "网站");
  PasteInto(CategoryHwnd(), window.addressBox(), "http://例子.com/页");
  ClickButton(window.addButton());
  ASSERT_EQ(StoredCategories().size(), 1u);
  EXPECT_EQ(StoredCategories()[0].pageType, 1);
  EXPECT_EQ(StoredCategories()[0].listText, "http://例子.com/页");

  const std::string before = HeaderBytes();
  PasteInto(CategoryHwnd(), window.addressBox(), "");
  {
    // The answerer has to exist before the click, because the message box blocks inside it until a
    // button is pressed.
    BoxAnswerer answerer(BoxAnswerer::Click("确认"));
    ClickButton(window.addButton());
    EXPECT_EQ(answerer.Boxes(), 1);
    EXPECT_TRUE(answerer.Showed("网址不能为空!"));
  }
  EXPECT_EQ(HeaderBytes(), before);
  EXPECT_EQ(StripTitles(), (std::vector<std::string>{"网站"}));
}

// Text left in the address box of an icon list names no list file.
TEST_F(CategoryWindowTest, AnAddressTypedBeforeSwitchingBackIsNoListName) {
  OpenEmptyPanel();
  CategoryWindow& window = OpenCategoryByButton(false);
  ChooseType(2);
  PasteInto(CategoryHwnd(), window.addressBox(), "..\\..\\x");
  // Switching back disables the address box but does not have to empty it, so the add must go by
  // the chosen type and not by the text.
  ChooseType(1);
  EXPECT_TRUE(window.addressBox().IsDisabled());
  {
    BoxAnswerer answerer(BoxAnswerer::Click("确认"));
    ClickButton(window.addButton());
    EXPECT_EQ(answerer.Boxes(), 0) << "the add was refused";
  }
  ASSERT_EQ(StoredCategories().size(), 1u);
  EXPECT_EQ(StoredCategories()[0].pageType, 0);
  EXPECT_TRUE(IsDrawnListName(StoredCategories()[0].listText)) << StoredCategories()[0].listText;
  EXPECT_EQ(DataFiles(), (std::set<std::string>{"classification.dat"}));
  EXPECT_FALSE(FileExists(AnchorPath("..\\x")));
}

TEST_F(CategoryWindowTest, BadTitlesAreRefusedAndOddOnesStoredExactly) {
  OpenEmptyPanel();
  CategoryWindow& window = OpenCategoryByButton(false);
  // The first four titles are refused: empty, 65 characters long, with a tab and with a line
  // break. The last looks like a path and has characters that file names cannot have, but it is
  // stored, since the list file's name is drawn separately.
  const struct Case {
    std::string title;
    bool viaPaste;  // else put into the box directly (a paste keeps one line of a box)
    bool stored;
  } cases[] = {
      {"", true, false},
      {std::string(65, 'a'), true, false},
      {"名\t称", true, false},
      {"第一\r\n第二", false, false},
      {"..\\..\\x:*?", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    if (c.viaPaste)
      PasteInto(CategoryHwnd(), window.nameBox(), c.title);
    else
      window.nameBox().Content(c.title);
    // Makes sure the box holds exactly this text. Had it dropped the tab or the second line, the
    // add would be judging a different title.
    ASSERT_EQ(window.nameBox().Content(), c.title);
    const std::string before = HeaderBytes();
    BoxAnswerer answerer(BoxAnswerer::Click("确认"));
    ClickButton(window.addButton());
    EXPECT_EQ(answerer.Boxes(), c.stored ? 0 : 1);
    // Compared with a snapshot from the same round, so a refused title that was written anyway is
    // found at its own case.
    if (!c.stored) EXPECT_EQ(HeaderBytes(), before);
  }
  ASSERT_EQ(StoredCategories().size(), 1u);
  EXPECT_EQ(StoredCategories()[0].title, "..\\..\\x:*?");
  EXPECT_TRUE(IsDrawnListName(StoredCategories()[0].listText));
  EXPECT_EQ(DataFiles(), (std::set<std::string>{"classification.dat"}));
  EXPECT_FALSE(FileExists(AnchorPath("..\\x")));
}

TEST_F(CategoryWindowTest, EditAndSaveKeepsTheIconWithUseOriginalIcon) {
  WriteCategories({{"常用", 0, "c1.dat", {"甲"}}, {"网页", 1, "http://a/"}});
  const IconPicture icon = LoadIconPicture(AnchorPath("res\\bkg.png"), 20, 20);
  {
    StoreHandle header = StoreHandle::Open(kHeaderStore);
    // Only the icon is meant to change. The empty title and list text leave the stored ones alone,
    // as the checks for the old name and c1.dat below confirm.
    ASSERT_TRUE(header.ModifyCategory(1, {"", 0, icon.bytes, ""}));
    ASSERT_TRUE(header.Close());
  }
  OpenPanel(1);
  CategoryWindow& window = OpenCategoryByButton(true);
  EXPECT_EQ(window.nameBox().Content(), "常用");
  // The icon box shows a fixed text instead of a path, because the store keeps no path. Saving
  // with that text has to leave the picture's bytes as they are.
  EXPECT_EQ(window.iconBox().Content(), kKeepIcon);
  EXPECT_TRUE(window.typeBox().IsDisabled());
  EXPECT_EQ(window.typeBox().ComboText(), "图标列表");
  EXPECT_TRUE(window.addressBox().IsDisabled());
  PasteInto(CategoryHwnd(), window.nameBox(), "新名");
  ClickButton(window.saveButton());
  const std::vector<StoredCategory> stored = StoredCategories();
  EXPECT_EQ(stored[0].title, "新名");
  EXPECT_EQ(stored[0].icon, icon.bytes);
  EXPECT_EQ(stored[0].listText, "c1.dat");
  EXPECT_EQ(StripTitles(), (std::vector<std::string>{"新名", "网页"}));

  // An empty name is refused like at adding.
  const std::string before = HeaderBytes();
  PasteInto(CategoryHwnd(), window.nameBox(), "");
  {
    BoxAnswerer answerer(BoxAnswerer::Click("确认"));
    ClickButton(window.saveButton());
    EXPECT_TRUE(answerer.Showed("名称不能为空!"));
  }
  EXPECT_EQ(HeaderBytes(), before);

  // The web category shows its address; saving it empty is refused.
  CategoryStrip().Selected(2);
  // The same window object is filled again for the newly selected category, so the reference from
  // the first opening stays in use.
  OpenCategoryByButton(true);
  EXPECT_EQ(window.typeBox().ComboText(), "网页框");
  EXPECT_EQ(window.addressBox().Content(), "http://a/");
  EXPECT_FALSE(window.addressBox().IsDisabled());
  PasteInto(CategoryHwnd(), window.addressBox(), "");
  {
    BoxAnswerer answerer(BoxAnswerer::Click("确认"));
    ClickButton(window.saveButton());
    EXPECT_TRUE(answerer.Showed("网址不能为空!"));
  }
  EXPECT_EQ(HeaderBytes(), before);
  PasteInto(CategoryHwnd(), window.addressBox(), "http://b/");
  ClickButton(window.saveButton());
  EXPECT_EQ(StoredCategories()[1].listText, "http://b/");
}

TEST_F(CategoryWindowTest, DeleteAsksFirstThenShowsTheNewCurrentCategory) {
  WriteCategories(
      {{"甲类", 0, "a.dat", {"a1"}}, {"乙类", 0, "b.dat", {"b1", "b2"}}, {"丙类", 1, "http://c/"}});
  OpenPanel(1);
  ASSERT_EQ(GridNames(), (std::vector<std::string>{"a1"}));
  CategoryWindow& window = OpenCategoryByButton(true);
  // Cancelling has to leave the header store byte for byte as it is, not just the strip.
  const std::string before = HeaderBytes();
  {
    BoxAnswerer answerer(BoxAnswerer::Click("取消"));
    ClickButton(window.deleteButton());
    EXPECT_TRUE(answerer.Showed("你确定要删除分类“甲类”吗？"));
  }
  EXPECT_EQ(HeaderBytes(), before);
  {
    BoxAnswerer answerer(BoxAnswerer::Click("确认"));
    ClickButton(window.deleteButton());
    EXPECT_EQ(answerer.Boxes(), 1);
  }
  EXPECT_EQ(StripTitles(), (std::vector<std::string>{"乙类", "丙类"}));
  EXPECT_EQ(StoredCategories().size(), 2u);
  EXPECT_TRUE(FileExists(AnchorPath("data\\a.dat"))) << "the list file stays on disk";
  // The first category was the selected one: the new first one is shown, and only its items.
  EXPECT_EQ(CurrentCategory, 1);
  EXPECT_EQ(CategoryStrip().Selected(), 1);
  // The grid loads its items after the switch, so the names are read only once loading has
  // settled.
  ASSERT_TRUE(LoadSettles());
  EXPECT_EQ(GridNames(), (std::vector<std::string>{"b1", "b2"}));
  // The boxes show the new current category, and a save goes to it.
  EXPECT_EQ(window.nameBox().Content(), "乙类");
  // The second category has moved to position 1. A window still holding the old position or the
  // old texts would save into the wrong category, which the rename below would show.
  EXPECT_EQ(window.BoundCategory(), 1);
  PasteInto(CategoryHwnd(), window.nameBox(), "乙类二");
  ClickButton(window.saveButton());
  EXPECT_EQ(StoredCategories()[0].title, "乙类二");
  EXPECT_EQ(StoredCategories()[0].listText, "b.dat");
}

TEST_F(CategoryWindowTest, DeletingTheOnlyCategoryLeavesNothingShown) {
  WriteCategories({{"唯一", 0, "only.dat", {"x1", "x2"}}});
  OpenPanel(1);
  CategoryWindow& window = OpenCategoryByButton(true);
  {
    BoxAnswerer answerer(BoxAnswerer::Click("确认"));
    ClickButton(window.deleteButton());
  }
  EXPECT_EQ(CategoryStrip().Count(), 0);
  EXPECT_EQ(ItemGrid().Count(), 0);
  // Positions count from 1, so 0 means that no category is shown or bound. The buttons and the
  // name box are disabled because they would have nothing to act on.
  EXPECT_EQ(CurrentCategory, 0);
  EXPECT_EQ(StoredCategories().size(), 0u);
  EXPECT_EQ(window.BoundCategory(), 0);
  EXPECT_TRUE(window.deleteButton().IsDisabled());
  EXPECT_TRUE(window.saveButton().IsDisabled());
  EXPECT_TRUE(window.nameBox().IsDisabled());
}

// Removing a category before the current one keeps the user's category shown at its new place.
TEST_F(CategoryWindowTest, RemovingAnotherCategoryKeepsTheCurrentOne) {
  WriteCategories({{"甲类", 0, "a.dat", {"a1"}}, {"乙类", 0, "b.dat", {"b1", "b2"}}});
  OpenPanel(2);
  // Called directly, without the window and its question. The current position changes from 2 to 1
  // while the category stays the same; keeping the number 2 would point past the end.
  ASSERT_TRUE(DeleteCategory(1));
  EXPECT_EQ(CurrentCategory, 1);
  EXPECT_EQ(CategoryStrip().Selected(), 1);
  ASSERT_TRUE(LoadSettles());
  EXPECT_EQ(GridNames(), (std::vector<std::string>{"b1", "b2"}));
}

TEST_F(CategoryWindowTest, SwitchingModesShowsOneSetOfButtons) {
  WriteCategories({{"常用", 0, "c1.dat"}});
  OpenPanel(1);
  CategoryWindow& window = OpenCategoryByButton(false);
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"确认添加"}));
  OpenCategoryByButton(true);
  EXPECT_EQ(window.CurrentMode(), CategoryWindow::Mode::kEdit);
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"删除分类", "保存修改"}));
  EXPECT_EQ(window.nameBox().Content(), "常用");
  OpenCategoryByButton(false);
  EXPECT_EQ(Buttons(), (std::vector<std::string>{"确认添加"}));
  EXPECT_EQ(window.nameBox().Content(), "新建分类");
  // Edit mode had locked the type, so going back to a new category has to unlock it as well as
  // exchange the buttons and texts.
  EXPECT_FALSE(window.typeBox().IsDisabled());
  // Escape closes it: it has no close button.
  SendKey(CategoryHwnd(), VK_ESCAPE);
  // The key is handled through messages, so the test pumps them until the window is gone instead
  // of checking at once.
  ASSERT_TRUE(PumpUntil([&] { return !window.IsOpen(); }, "the window to close on Escape"));
}

TEST_F(CategoryWindowTest, APressOnThePanelClosesIt) {
  WriteCategories({{"常用", 0, "c1.dat"}});
  OpenPanel(1);
  CategoryWindow& window = OpenCategoryByButton(true);
  ASSERT_TRUE(window.IsOpen());
  // Empty space of the grid, as a user clicks beside the window to get rid of it.
  const POINT at = EmptySpot();
  // Moved, pressed and released in the order of a real click, at a spot with no item, so nothing
  // else can happen on the panel.
  SendMouse(WM_MOUSEMOVE, at);
  SendMouse(WM_LBUTTONDOWN, at, MK_LBUTTON);
  SendMouse(WM_LBUTTONUP, at);
  EXPECT_TRUE(PumpUntil([&] { return !window.IsOpen(); }, "the window to close on the press"));
  EXPECT_EQ(StripTitles(), (std::vector<std::string>{"常用"})) << "nothing was stored";
}

TEST_F(CategoryWindowTest, TheBrowseButtonPutsTheChosenPictureInTheIconBox) {
  OpenEmptyPanel();
  CategoryWindow& window = OpenCategoryByButton(false);
  // The chooser returns this path without any dialog on the screen and records what it was asked,
  // which is how the title and the filter are checked.
  chooser.answer = Widen(AnchorPath("res\\bkg.png"));
  ClickButton(window.browseButton());
  ASSERT_EQ(chooser.requests.size(), 1u);
  EXPECT_EQ(chooser.requests[0].title, L"选择");
  ASSERT_FALSE(chooser.requests[0].filters.empty());
  EXPECT_EQ(chooser.requests[0].filters[0].first, L"图片文件(*.jpg;*.bmp;*.png;*.gif)");
  EXPECT_EQ(window.iconBox().Content(), AnchorPath("res\\bkg.png"));
  // A picture that is none is refused at adding, and nothing is stored.
  TestFolder folder;
  // The extension fits the filter but the content is text, so the refusal has to come from reading
  // the file.
  ASSERT_TRUE(WriteWholeFile(folder / "假.png", "text"));
  chooser.answer = Widen(folder / "假.png");
  ClickButton(window.browseButton());
  {
    BoxAnswerer answerer(BoxAnswerer::Click("确认"));
    ClickButton(window.addButton());
    EXPECT_TRUE(answerer.Showed("不是可用的图片文件"));
  }
  EXPECT_EQ(StoredCategories().size(), 0u);
}

// On a drive with no space left (full_disk.sh runs this from one; elsewhere it is left out):
// adding a category shows one message, and the strip, the store and the lists stay as they were.
TEST_F(CategoryWindowTest, OnAFullDriveAnAddShowsOneMessageAndLosesNothing) {
  if (testing_support::DiskCase() != "full") GTEST_SKIP() << "runs from a full drive only";
  WriteCategories({{"常用", 0, "c1.dat", {"甲", "乙"}}, {"其他", 0, "c2.dat"}});
  OpenPanel(1);
  CategoryWindow& window = OpenCategoryByButton(false);
  const std::string before = HeaderBytes();
  std::string list;
  // Read before the drive is filled, to show later that the list of a category not involved in the
  // add kept its content.
  ASSERT_TRUE(ReadWholeFile(AnchorPath("data\\c1.dat"), &list));
  {
    testing_support::DriveFiller filler(Widen(AnchorPath("filler.bin")));
    ASSERT_TRUE(filler.filled());
    BoxAnswerer answerer(BoxAnswerer::Click("确认"));
    ClickButton(window.addButton());
    EXPECT_EQ(answerer.Boxes(), 1);
    EXPECT_TRUE(answerer.Showed("无法写入分类数据文件，分类未作修改。"))
        << ::testing::PrintToString(answerer.Texts());
    EXPECT_EQ(StripTitles(), (std::vector<std::string>{"常用", "其他"}));
    EXPECT_EQ(HeaderBytes(), before);
  }
  // Writes whatever changes are being held back. An add reported as failed must not be among them,
  // or it would appear later although the user was told that nothing changed.
  EXPECT_TRUE(WriteHeldStoreChanges());
  EXPECT_EQ(HeaderBytes(), before) << "a failed change was held and written later";
  std::string after;
  ASSERT_TRUE(ReadWholeFile(AnchorPath("data\\c1.dat"), &after));
  EXPECT_EQ(after, list);
}

// A store that cannot be written or read changes neither the strip nor the file.
TEST_F(CategoryWindowTest, AStoreFailureLeavesStripAndFileAsTheyWere) {
  WriteCategories({{"常用", 0, "c1.dat", {"甲"}}, {"其他", 0, "c2.dat"}});
  OpenPanel(1);
  CategoryWindow& window = OpenCategoryByButton(false);
  const std::string before = HeaderBytes();
  {
    HeldHeader held;
    BoxAnswerer answerer(BoxAnswerer::Click("确认"));
    ClickButton(window.addButton());
    OpenCategoryByButton(true);
    PasteInto(CategoryHwnd(), window.nameBox(), "改名");
    ClickButton(window.saveButton());
    // One message for the add and one for the save. The file can still be read while it is held,
    // so switching to edit mode in between shows none.
    EXPECT_EQ(answerer.Boxes(), 2);
  }
  EXPECT_EQ(StripTitles(), (std::vector<std::string>{"常用", "其他"}));
  EXPECT_TRUE(WriteHeldStoreChanges());
  EXPECT_EQ(HeaderBytes(), before) << "a failed change was held and written later";

  // A damaged header store: add, save and delete are refused, the file stays as it is.
  const std::string damaged = "dc, but not a store";
  // The file is replaced while the window is still open in edit mode, so its buttons act on a
  // category that was valid when the window was filled.
  ASSERT_TRUE(WriteWholeFile(AnchorPath(kHeaderStore), damaged));
  {
    BoxAnswerer answerer(BoxAnswerer::Click("确认"));
    ClickButton(window.saveButton());
    ClickButton(window.deleteButton());  // asks, then is refused
    OpenCategoryByButton(false);
    ClickButton(window.addButton());
    // One box for the save, two for the delete (the question, then the refusal) and one for the
    // add.
    EXPECT_EQ(answerer.Boxes(), 4);
  }
  EXPECT_EQ(HeaderBytes(), damaged);
  // The strip keeps its titles: a header store that cannot be read is not taken for an empty one.
  EXPECT_EQ(StripTitles(), (std::vector<std::string>{"常用", "其他"}));
}

}  // namespace
}  // namespace voru::dialog_test
