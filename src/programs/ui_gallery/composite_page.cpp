#include "composite_page.h"

#include <string>

#include "held.h"
#include "ui/controls/category_list.h"
#include "ui/controls/icon_grid.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/text_button.h"
#include "ui/core/window.h"
#include "ui/draw/gdi.h"

namespace voru::gallery {

namespace {

// The groups of the page, in content coordinates.
constexpr Card kCards[] = {
    {{14, kPageTop, 428, 284}},         // scroll bars
    {{454, kPageTop, 500, 284}},        // strips
    {{14, kPageTop + 296, 600, 430}},   // icon grids
    {{626, kPageTop + 296, 328, 430}},  // menu
};

constexpr Argb kGridText = 0xFF203040;

// Gives the point at which a held pointer rests on a part, cell or item. Halves round down: a part
// at x 10 and 16 wide gives 18.
UiPoint Centre(UiRect r) {
  return {r.x + r.width / 2, r.y + r.height / 2};
}

}  // namespace

// The span views a constant array with static lifetime. The Add methods use the same array by
// index, so its order must match theirs.
std::span<const Card> CompositePage::Cards() {
  return kCards;
}

CompositePage::CompositePage(HWND window) : Page(window) {
  // Skins come before the Add methods, which pass their raw pointers on. The tab skin is shared by
  // two category strips and the main grid's highlight.
  gripSkin_ = LoadImageFromBytes(ScrollbarGripPng());
  tabSkin_ = LoadImageFromBytes(SelectPagePng());
  columnSkin_ = LoadImageFromBytes(SelectPlatformPng());
  thumbSkin_ = LoadImageFromBytes(ImageTableHotPng());
  AddScrollBars();
  AddStrips();
  AddGrids();
  AddMenu();
}

void CompositePage::AddScrollBars() {
  const UiRect card = kCards[0].rect;
  Heading(kCards[0], "滚动条 UiScrollBar", "悬停、按下与滑块位置");
  struct Look {
    const char* note;
    int position;
    int part;
    int state;
    bool grip;
  };
  using Bar = UiScrollBar;
  // Groups of vertical bars, each with its caption under it.
  struct Group {
    const char* caption;
    std::vector<Look> looks;
  };
  // Part 0 stands for a bar at rest: the checks on the part below then skip both ways of holding a
  // look. The rows of the position group use it to show the thumb alone.
  const Group groups[] = {
      {"上 / 下箭头",
       {{"悬停", 50, Bar::kFirstArrow, Bar::kHovered, false},
        {"按下", 50, Bar::kFirstArrow, Bar::kPressed, false},
        {"悬停", 50, Bar::kSecondArrow, Bar::kHovered, false},
        {"按下", 50, Bar::kSecondArrow, Bar::kPressed, false}}},
      {"滑块",
       {{"悬停", 50, Bar::kThumb, Bar::kHovered, false},
        {"按下", 50, Bar::kThumb, Bar::kPressed, false}}},
      {"滑块位置",
       {{"最小", 1, 0, 0, false}, {"中间", 50, 0, 0, false}, {"最大", 100, 0, 0, false}}},
      {"13 帧，带握把",
       {{"普通", 1, 0, 0, true},
        {"悬停", 50, Bar::kThumb, Bar::kHovered, true},
        {"按下", 100, Bar::kThumb, Bar::kPressed, true}}},
  };
  constexpr int kStep = 28, kGroupGap = 16, kBarTop = 46, kBarHeight = 130;
  // Creates one bar, vertical or horizontal, and fixes its look. A null skin is passed unless the
  // row asks for the one with a grip.
  auto make = [&](int x, int y, int w, int h, int orientation, const Look& look) {
    auto& bar = Keep<Held<UiScrollBar>>();
    bar.CreateScrollBar(hwnd_, "滚动条_示例", x, y, w, h,
                        {.position = look.position,
                         .orientation = orientation,
                         .skin = look.grip ? gripSkin_.get() : nullptr});
    // Copied out because the callback below runs at later paints, when the reference to the table
    // row is no longer valid.
    const int part = look.part, state = look.state;
    // A hovered part is held through the pointer; a pressed one is drawn after each paint
    // (a real press would start the bar's repeat or drag).
    if (part && state == Bar::kHovered) bar.HoldPointer(Centre(bar.PartRect(part)));
    if (part && state == Bar::kPressed)
      bar.HoldLooks([part](UiScrollBar& b) { b.DrawPart(part, Bar::kPressed); });
  };
  // Starts at -1 because there is one gap fewer than there are groups: four groups give 3.
  int count = 0, gaps = -1;
  for (const Group& group : groups) {
    count += static_cast<int>(group.looks.size());
    ++gaps;
  }
  // Total width from the first bar's left edge to the last one's right edge. With 12 bars it is 11
  // * 28 + 3 * 16 + 16 = 372, so the row starts at 14 + (428 - 372) / 2 = 42 and is centred in the
  // card.
  const int span = (count - 1) * kStep + gaps * kGroupGap + 16;
  int x = card.x + (card.width - span) / 2;
  for (const Group& group : groups) {
    const int first = x;
    for (const Look& look : group.looks) {
      make(x, card.y + kBarTop, 16, kBarHeight, Bar::kVertical, look);
      // The note is 30 wide under a bar of 16, so moving it left by 7 centres it.
      Note(x - 7, card.y + kBarTop + kBarHeight + 4, 30, look.note);
      x += kStep;
    }
    // The loop leaves x one step past the group's last bar, so that bar is found one step back.
    const int last = x - kStep;
    // The caption reaches 14 beyond the group on both sides: 14 + the bar's 16 + 14 = 44. For the
    // second group, with bars at 170 and 198, it runs from 156 to 228.
    Note(first - 14, card.y + kBarTop + kBarHeight + 24, last - first + 44, group.caption,
         0xFF1F3B5C);
    // Adds to the step already taken, so neighbouring bars of two groups start 28 + 16 = 44 apart.
    x += kGroupGap;
  }
  // Horizontal bars: the three positions, each with a part in another look.
  const Look across[] = {{"最小 · 左箭头悬停", 1, Bar::kFirstArrow, Bar::kHovered, false},
                         {"中间 · 滑块按下", 50, Bar::kThumb, Bar::kPressed, false},
                         {"最大 · 右箭头按下", 100, Bar::kSecondArrow, Bar::kPressed, false}};
  // Three equal bars between margins of 24 with two gaps of 16: (428 - 48 - 32) / 3 = 116. They
  // start at 38, 170 and 302, and the last ends at 418, 24 before the card's edge.
  const int width = (card.width - 48 - 2 * 16) / 3;
  x = card.x + 24;
  for (const Look& look : across) {
    make(x, card.y + 232, width, 16, Bar::kHorizontal, look);
    Note(x, card.y + 254, width, look.note);
    x += width + 16;
  }
}

void CompositePage::AddStrips() {
  const UiRect card = kCards[1].rect;
  Heading(kCards[1], "分类条 UiCategoryList", "一行与一列；放不下时出现滚动箭头");
  TextStyle text = Plain(13, 0xFF1E2A38);
  // The two iterators come from separate calls, so ScrollArrowPng must return a view of the same
  // bytes each time.
  const std::vector<std::uint8_t> arrow(ScrollArrowPng().begin(), ScrollArrowPng().end());

  // A row of tabs with more entries than fit: the pointer rests on the next arrow, so both
  // arrows show; the entries show every look, the selected one included.
  UiCategoryListOptions row;
  row.itemSize = {82, 26};
  row.skin = tabSkin_.get();
  row.arrow = arrow;
  row.style = text;
  auto& strip = Keep<Held<UiCategoryList>>();
  // Room for five entries of 82, which is 410, plus the space for the arrows. Seven entries are
  // inserted, so the strip has to scroll.
  const int rowWidth = 5 * 82 + UiCategoryList::kArrowReserve;
  strip.CreateCategoryList(hwnd_, "分类组件", card.x + (card.width - rowWidth) / 2, card.y + 48,
                           rowWidth, 26, row);
  // Item numbers below are 1-based and follow this order: 2 is "悬停", 3 "按下", 4 "禁用" and 5 "选中".
  // Reordering the names would put the looks under the wrong captions.
  for (const char* name : {"普通", "悬停", "按下", "禁用", "选中", "文档", "网址"})
    strip.InsertItem(0, {}, name);
  strip.Selected(5);
  // The single held pointer is needed for the arrow, so the other looks are drawn over the paint
  // by item number. The items themselves do not change state; item 4 is only painted as disabled.
  strip.HoldLooks([](UiCategoryList& s) {
    s.DrawItem(2, UiCategoryList::kHovered, false);
    s.DrawItem(3, UiCategoryList::kPressed, false);
    s.DrawItem(4, UiCategoryList::kDisabledLook, false);
  });
  strip.HoldPointer(Centre(strip.ArrowRect(UiCategoryList::kNextArrow)));
  Note(card.x + 24, card.y + 80, card.width - 48, "一行 · 7 个条目只放得下 5 个：指针在右箭头上");

  // A column, as the settings window's page selector: icons left of the text, the first entry
  // selected, the pointer on the second.
  UiCategoryListOptions column;
  column.direction = UiCategoryList::kColumn;
  column.itemSize = {132, 30};
  column.iconSize = UiSize{18, 18};
  column.skin = columnSkin_.get();
  column.arrow = arrow;
  column.style = text;
  auto& list = Keep<Held<UiCategoryList>>();
  const int top = card.y + 118;
  // A strip as long as its entries keeps room for arrows; with that room all of them show.
  const int reserve = UiCategoryList::kArrowReserve;
  list.CreateCategoryList(hwnd_, "设置_按钮组", card.x + 24, top, 132, 4 * 30 + reserve, column);
  struct Entry {
    const char* name;
    std::vector<std::uint8_t> icon;
  };
  const Entry entries[] = {{"基本设置", MakeIcon(Glyph::kGear, 0xFF3A72C4, 18)},
                           {"预设分类", MakeItemIcon(ItemKind::kFolder, 0xFFF2B53C, 18)},
                           {"皮肤", MakeIcon(Glyph::kStar, 0xFFE08A2E, 18)},
                           {"检查更新", MakeIcon(Glyph::kArrowDown, 0xFF3FA06A, 18)}};
  for (const Entry& e : entries) list.InsertItem(0, e.icon, e.name);
  list.Selected(1);
  list.HoldPointer(Centre(list.ItemRect(2)));
  // Placed by the height of the four entries and not by that of the strip, which also includes the
  // room for arrows.
  Note(card.x + 24, top + 4 * 30 + 6, 132, "一列 · 选中与悬停");

  // A row with icons above the text, as the main window's category tabs.
  UiCategoryListOptions tabs;
  tabs.itemSize = {72, 56};
  tabs.iconSize = UiSize{28, 28};
  tabs.iconAbove = true;
  tabs.skin = tabSkin_.get();
  tabs.arrow = arrow;
  tabs.style = Plain(12, 0xFF1E2A38);
  auto& icons = Keep<Held<UiCategoryList>>();
  // Starts 28 to the right of the column: 454 + 24 + 132 + 28 = 638.
  const int left = card.x + 24 + 132 + 28;
  icons.CreateCategoryList(hwnd_, "分类组件", left, top, 4 * 72 + reserve, 56, tabs);
  const struct {
    const char* name;
    ItemKind kind;
    Argb colour;
  } kinds[] = {{"全部", ItemKind::kFolder, 0xFF5B9BE6},
               {"常用软件", ItemKind::kProgram, 0xFF3A8EDB},
               {"文档", ItemKind::kDocument, 0xFF4A7BD0},
               {"下载", ItemKind::kFolder, 0xFFF2B53C}};
  for (const auto& k : kinds) icons.InsertItem(0, MakeItemIcon(k.kind, k.colour, 28), k.name);
  // Item 2 is "常用软件" and item 3, under the pointer, is "文档".
  icons.Selected(2);
  icons.HoldPointer(Centre(icons.ItemRect(3)));
  Note(left, top + 62, 4 * 72, "图标在上 · 选中与悬停");
}

void CompositePage::AddGrids() {
  const UiRect card = kCards[2].rect;
  Heading(kCards[2], "图标列表 UiIconGrid", "主窗口式（已滚动）与换肤窗口式");
  // The grids get 430 - 94 = 336 of the card's height: 46 above them for the heading and 48 below
  // for the note.
  const int top = card.y + 46, height = card.height - 94;
  // The main window's grid: programs, documents and folders, more than fit, scrolled down a
  // little; the pointer rests on one item and another is selected.
  auto& main = Keep<Held<UiIconGrid>>();
  // Three columns of 90 plus 23 more make 293. Fifteen items then need five rows, at least 450
  // high against the 336 available, which gives the grid something to scroll.
  const int mainWidth = 3 * 90 + 2 * 5 + 13;
  main.CreateIconGrid(hwnd_, "图标列表", card.x + 18, top, mainWidth, height,
                      {.backColour = 0xFFF7FAFD,
                       .borderColour = 0xFFC9D6E4,
                       .cellSize = UiSize{90, 90},
                       .highlight = tabSkin_.get(),
                       .style = Plain(12, kGridText),
                       .allowDrag = false});
  const struct {
    const char* caption;
    ItemKind kind;
    Argb colour;
  } items[] = {
      {"记事本", ItemKind::kProgram, 0xFF3A8EDB},
      {"计算器", ItemKind::kProgram, 0xFF6C5FD3},
      {"画图", ItemKind::kProgram, 0xFFE0733A},
      {"工作计划.doc", ItemKind::kDocument, 0xFF2F6FC0},
      {"报表.xls", ItemKind::kDocument, 0xFF2E9A5E},
      {"照片", ItemKind::kFolder, 0xFFF2B53C},
      {"下载", ItemKind::kFolder, 0xFF5B9BE6},
      {"浏览器", ItemKind::kProgram, 0xFF2AA3B8},
      {"说明.txt", ItemKind::kDocument, 0xFF7A8A9E},
      {"音乐", ItemKind::kFolder, 0xFFE06A8C},
      {"播放器", ItemKind::kProgram, 0xFFD04848},
      {"会议纪要.doc", ItemKind::kDocument, 0xFF2F6FC0},
      {"项目", ItemKind::kFolder, 0xFF3FA06A},
      {"压缩工具", ItemKind::kProgram, 0xFF8A6FC0},
      {"简历.pdf", ItemKind::kDocument, 0xFFC04040},
  };
  for (const auto& item : items)
    main.InsertItem(std::nullopt, item.caption, MakeItemIcon(item.kind, item.colour, 48));
  // Scrolling comes before the pointer is placed, so that the rectangle of cell 7 is taken with
  // the grid already in its final position. Without a scroll bar the grid simply stays at the top.
  if (UiScrollBar* bar = main.ScrollBar()) bar->Position(22);
  // Numbered from 1 in the order of the table: 5 is "报表.xls" and 7 is "下载", the two that the note
  // names.
  main.Selected(5);
  main.HoldPointer(Centre(main.CellRect(7)));
  Note(card.x + 18, top + height + 6, mainWidth, "已滚动 · 选中“报表” · 指针在“下载”上");

  // The skin window's grid: thumbnails under a highlight drawn over them.
  auto& skins = Keep<Held<UiIconGrid>>();
  const int skinWidth = 2 * 118 + 2 * 5 + 13;
  // Measured from the card's right edge: 14 + 600 - 18 - 259 = 337. The main grid ends at 32 + 293
  // = 325, which leaves 12 between them.
  const int skinLeft = card.x + card.width - 18 - skinWidth;
  // Icon and cell have the same size, so a thumbnail leaves no margin in which a highlight beneath
  // it could show; hence the highlight goes on top.
  skins.CreateIconGrid(hwnd_, "图片列表", skinLeft, top, skinWidth, height,
                       {.backColour = 0xFFF7FAFD,
                        .borderColour = 0xFFC9D6E4,
                        .iconSize = UiSize{118, 70},
                        .cellSize = UiSize{118, 70},
                        .highlight = thumbSkin_.get(),
                        .highlightOver = true,
                        .allowDrag = false});
  const Argb accents[] = {0xFF3A78C8, 0xFF2E9A8E, 0xFFC2577A, 0xFF6C5FD3,
                          0xFFD08A2E, 0xFF4A8A3C, 0xFF5A6B80, 0xFFB84A3A};
  for (Argb accent : accents)
    skins.InsertItem(std::nullopt, "", MakeSkinThumbnail(118, 70, accent));
  skins.Selected(1);
  skins.HoldPointer(Centre(skins.CellRect(4)));
  Note(skinLeft, top + height + 6, skinWidth, "118 × 70 缩略图 · 选中与悬停");
}

void CompositePage::AddMenu() {
  const UiRect card = kCards[3].rect;
  Heading(kCards[3], "弹出菜单 UiMenu", "");
  menuRoot_ = menu_.AddLevel();
  // The submenu's level is created before the items because "移动到分类" needs its number. The other
  // root items pass 0 in that place and open nothing.
  const int move = menu_.AddLevel();
  const int root = menuRoot_;
  menu_.AddItem(root, std::nullopt, "打开", MakeItemIcon(ItemKind::kProgram, 0xFF3A8EDB, 18), 0, 0,
                VK_RETURN);
  menu_.AddItem(root, std::nullopt, "打开所在文件夹",
                MakeItemIcon(ItemKind::kFolder, 0xFFF2B53C, 18), 0, 0, 'E', kMenuModifierCtrl);
  menu_.AddItem(root, std::nullopt, "");
  menu_.AddItem(root, std::nullopt, "移动到分类", MakeIcon(Glyph::kArrowDown, 0xFF3FA06A, 18), move,
                0, 'M');
  menu_.AddItem(root, std::nullopt, "重命名", {}, 0, 0, VK_F2);
  // The 1 before the key is what disables this item; the others that spell out this argument pass
  // 0.
  menu_.AddItem(root, std::nullopt, "删除", {}, 0, 1, VK_DELETE);
  menu_.AddItem(root, std::nullopt, "");
  menu_.AddItem(root, std::nullopt, "属性", MakeIcon(Glyph::kGear, 0xFF5A6B80, 18), 0, 0, 'P',
                kMenuModifierCtrl);
  for (const char* name : {"常用软件", "文档", "网址", "游戏"})
    menu_.AddItem(move, std::nullopt, name, MakeItemIcon(ItemKind::kFolder, 0xFF5B9BE6, 18));
  auto& keys = Keep<UiLabel>();
  keys.Create(hwnd_, "说明_标签", card.x + 24, card.y + 214, card.width - 48, 58,
              "快捷键已绑定（菜单不画快捷键文字）：Enter 打开，Ctrl+E 打开所在文件夹，"
              "M 移动到分类，F2 重命名，Ctrl+P 属性；“删除”已禁用。",
              true, UiLabel::kNear, UiLabel::kNear, 0, Plain(12, 0xFF6A7B90), "");
  auto& again = Keep<UiTextButton>();
  again.Create(hwnd_, "按钮_菜单", card.x + 24, card.y + card.height - 50, 110, 30, "弹出菜单", {},
               std::nullopt, "再次打开示例菜单", Plain(13, 0xFF1F3B5C));
  // The handler captures the page itself, so the page must outlive any click on this button.
  again.BindEvent(kEventClick, [this](UiControl*, std::intptr_t, std::intptr_t) {
    OpenPopups();
    return 0;
  });
  Note(card.x + 146, card.y + card.height - 44, card.width - 170, "页面出现时自动打开");
}

// Opens the menu beside its card and then its submenu. The card is in content coordinates, so the
// window's content origin is added first to get client coordinates, and ClientToScreen turns those
// into the screen position Popup is given. If there is no host or the menu does not open, it
// returns before sending a key to a level window. SendMessageW waits for the menu to handle the
// key, which must stay the 'M' bound to "移动到分类" in AddMenu.
void CompositePage::OpenPopups() {
  const UiRect card = kCards[3].rect;
  UiWindow* host = UiWindow::FromHwnd(hwnd_);
  if (!host) return;
  POINT at{host->ContentOrigin().x + card.x + 18, host->ContentOrigin().y + card.y + 42};
  ClientToScreen(hwnd_, &at);
  if (!menu_.Popup(menuRoot_, hwnd_, at.x, at.y)) return;
  // The submenu's own key opens it at once, its first item highlighted.
  SendMessageW(menu_.LevelWindow(menuRoot_), WM_KEYDOWN, 'M', 0);
}

// True only when the submenu is open and both levels have reached full opacity. With the root at
// 255 and the child still at 128 it is false, and it stays false while the root is open alone.
bool CompositePage::PopupsSettled() const {
  const int child = menu_.OpenChild(menuRoot_);
  return menu_.IsOpen() && child && menu_.LevelAlpha(menuRoot_) == 255 &&
         menu_.LevelAlpha(child) == 255;
}

void CompositePage::ComposePopups(HDC picture, UiPoint origin) const {
  for (int level = menu_.RootLevel(); level && menu_.LevelWindow(level);
       level = menu_.OpenChild(level)) {
    const UiCanvas* canvas = menu_.LevelCanvas(level);
    RECT r{};
    GetWindowRect(menu_.LevelWindow(level), &r);
    if (canvas && canvas->GetDC())
      BlendCanvas(picture, r.left - origin.x, r.top - origin.y, *canvas, menu_.LevelAlpha(level));
  }
}

}  // namespace voru::gallery
