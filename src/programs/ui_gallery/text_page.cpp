#include "text_page.h"

#include <string>

#include "held.h"
#include "ui/controls/check_box.h"
#include "ui/controls/panel.h"
#include "ui/draw/gdi.h"

namespace voru::gallery {

namespace {

// The groups of the page, in content coordinates.
constexpr Card kCards[] = {
    {{14, kPageTop, 580, 290}},        // single-line boxes
    {{606, kPageTop, 348, 290}},       // combo boxes
    {{14, kPageTop + 302, 940, 324}},  // multi-line boxes
    {{14, kPageTop + 638, 940, 88}},   // check boxes and a panel
};

constexpr Argb kText = 0xFF1E2A38;

// A box that keeps its caret drawn: the blink would leave it out of half the screenshots.
class SteadyCaret : public UiEdit {
 public:
  int OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam) override {
    // Only a tick that would hide the caret is swallowed. One that finds it hidden still reaches
    // UiEdit, which can then draw it again, so the caret comes on and stays on.
    if (event == kEventTimer && wparam == kCaretTimer && CaretDrawn()) return 0;
    return UiEdit::OnMessage(event, wparam, lparam);
  }
};

// 1-based position of a piece of a text (the first occurrence).
int PositionOf(const std::string& text, std::string_view piece) {
  // The position counts bytes, not characters. A piece that is not found gives 0, because npos
  // becomes -1 in the cast and 1 is added.
  return static_cast<int>(text.find(piece)) + 1;
}

}  // namespace

std::span<const Card> TextPage::Cards() {
  return kCards;
}

TextPage::TextPage(HWND window) : Page(window) {
  AddSingleLines();
  AddCombos();
  AddMultiLines();
  AddSwitches();
}

void TextPage::AddSingleLines() {
  const UiRect card = kCards[0].rect;
  Heading(kCards[0], "单行编辑框 UiEdit", "中文按 GBK 双字节，光标不会拆开一个字");
  const TextStyle style = Plain(14, kText);
  constexpr int kWidth = 250, kHeight = 30;
  // The card starts at 14 and is 580 wide, so the columns start at 38 and 320, with 32 pixels
  // between them.
  const int left = card.x + 24, right = card.x + card.width - 24 - kWidth;
  // Three rows of two: a caption over each box.
  auto slot = [&](int index) {
    // Even indexes go left and odd ones right. Index 3 lands in the right column of the second
    // row, 128 below the card's top, and its box 22 lower at 150.
    return UiPoint{index % 2 ? right : left, card.y + 52 + (index / 2) * 76};
  };
  auto caption = [&](int index, std::string_view text) {
    const UiPoint at = slot(index);
    auto& label = Keep<UiLabel>();
    label.Create(hwnd_, "说明_标签", at.x, at.y, kWidth, 18, text, false, UiLabel::kNear,
                 UiLabel::kCentre, 0, Plain(12, 0xFF6A7B90), "");
  };
  auto box = [&]<typename Box>(Box& edit, int index, std::string_view text, int mode) -> Box& {
    const UiPoint at = slot(index);
    UiEditOptions options;
    options.inputMode = mode;
    edit.CreateEdit(hwnd_, "编辑框_示例", at.x, at.y + 22, kWidth, kHeight, text, style, options);
    return edit;
  };

  caption(0, "普通");
  box(Keep<Held<UiEdit>>(), 0, "D:\\Tools\\Notepad++\\notepad++.exe", UiEdit::kModeFree);

  caption(1, "悬停");
  box(Keep<Held<UiEdit>>(), 1, "岚舟桌面", UiEdit::kModeFree).HoldPointer({20, 15});

  caption(2, "有焦点，光标在末尾");
  auto& focused = box(Keep<SteadyCaret>(), 2, "", UiEdit::kModeFree);
  focused.Content("常用工具 Tools");
  focused_ = &focused;

  caption(3, "选中一段中英混排的文字");
  const std::string mixed = "选中：中文和 ASCII 混排";
  auto& selection = box(Keep<Held<UiEdit>>(), 3, mixed, UiEdit::kModeFree);
  selection.Content(mixed);
  // With two bytes to a Chinese character the pieces start at byte offsets 8 and 16, so Select
  // gets 9 and 17. Searching for them keeps the positions right when the text before them changes.
  selection.Select(PositionOf(mixed, "文和"), PositionOf(mixed, "II"));

  caption(4, "只读：可以选择和复制，不能修改");
  box(Keep<Held<UiEdit>>(), 4, "版本 1.0.0（只读）", UiEdit::kModeReadOnly);

  caption(5, "数字模式：只接受 0-9");
  box(Keep<Held<UiEdit>>(), 5, "20240615", UiEdit::kModeWholeNumber);
}

void TextPage::AddCombos() {
  const UiRect card = kCards[1].rect;
  Heading(kCards[1], "组合框 UiCombo", "");
  const TextStyle style = Plain(14, kText);
  constexpr int kWidth = 140;
  const int left = card.x + 24, right = card.x + card.width - 24 - kWidth;
  const int top = card.y + 74;
  struct Entry {
    const char* name;
    ItemKind kind;
    Argb colour;
  };
  const Entry entries[] = {{"常用工具", ItemKind::kProgram, 0xFF3A8EDB},
                           {"系统", ItemKind::kProgram, 0xFF6C5FD3},
                           {"文档", ItemKind::kDocument, 0xFF2F6FC0},
                           {"图片", ItemKind::kFolder, 0xFFE06A8C},
                           {"文件夹", ItemKind::kFolder, 0xFFF2B53C}};

  auto& closed = Keep<UiCombo>();
  closed.CreateCombo(hwnd_, "组合框_示例", left, top, kWidth, 30, "", style);
  for (const Entry& e : entries) closed.AddItem({}, e.name);
  // Selected counts from 1 and entries from 0, so 3 goes with entries[2]. The shown text is set
  // apart from the selection, and the two must be changed together.
  closed.Selected(3);
  closed.ComboText(entries[2].name);
  Note(left, top - 24, kWidth, "收起（只读，↑↓ 换选项）");

  auto& open = Keep<UiCombo>();
  open.CreateCombo(hwnd_, "组合框_示例", right, top, kWidth, 30, "", style);
  for (const Entry& e : entries) open.AddItem(MakeItemIcon(e.kind, e.colour, 20), e.name);
  open.Selected(2);
  open.ComboText(entries[1].name);
  Note(right, top - 24, kWidth, "展开（条目带图片）");
  openCombo_ = &open;

  UiComboOptions editable;
  editable.editable = true;
  auto& typed = Keep<UiCombo>();
  typed.CreateCombo(hwnd_, "组合框_示例", left, top + 104, kWidth, 30, "自定义类型", style,
                    editable);
  for (const Entry& e : entries) typed.AddItem({}, e.name);
  Note(left, top + 80, kWidth, "可编辑（可直接输入）");
}

void TextPage::AddMultiLines() {
  const UiRect card = kCards[2].rect;
  Heading(kCards[2], "多行编辑框", "自动换行（无水平滚动条），或带两条滚动条");
  const TextStyle style = Plain(14, kText);
  // The 940 wide card leaves 864 after its margins and the 28 pixel gap, so each box is 432 wide.
  const int width = (card.width - 24 * 2 - 28) / 2, height = 240;
  const int top = card.y + 64;

  UiEditOptions wrapping;
  wrapping.multiLine = true;
  auto& notes = Keep<Held<UiEdit>>();
  notes.CreateEdit(hwnd_, "编辑框_备注", card.x + 24, top, width, height,
                   "更新说明\r\n"
                   "1. 分类可以拖动排序，拖到分类条两端时自动滚动。\r\n"
                   "2. 图标列表支持 Ctrl+A 全选、Delete 删除，双击打开 (Open) 项目。\r\n"
                   "3. 编辑框支持输入法、剪贴板、撤销 Ctrl+Z 与重做 Ctrl+Y；"
                   "长的一行在框的右边缘自动换行，每个汉字都不会被拆开。\r\n"
                   "4. 组合框的列表在屏幕底部时向上展开，按 Esc 收起。\r\n"
                   "5. 修正：关于窗口的版本说明在高 DPI 下显示不全的问题。\r\n"
                   "\r\n"
                   "感谢每一位反馈问题的用户！",
                   style, wrapping);
  Note(card.x + 24, top - 22, width, "自动换行");

  UiEditOptions scrolled;
  scrolled.multiLine = true;
  scrolled.scrollBars = UiEdit::kVerticalBar | UiEdit::kHorizontalBar;
  std::string paths;
  const char* lines[] = {
      "C:\\Program Files\\岚舟桌面\\voru.exe",
      "C:\\Program Files\\岚舟桌面\\data\\classification.dat",
      "C:\\Users\\Public\\Documents\\工作计划（第三季度）.doc",
      "D:\\照片\\2024\\旅行\\海边日落 sunset at the beach.jpg",
      "D:\\音乐\\收藏\\Playlist - 夜晚的钢琴曲 Night Piano.m3u",
      "E:\\下载\\setup_v2.4.1_x64_full_installer_with_all_languages.exe",
      "http://www.example.com/岚舟桌面/下载/最新版本/release-notes.html",
      "\\\\server\\共享文件夹\\项目资料\\需求说明书 v3.docx",
      "C:\\Windows\\System32\\drivers\\etc\\hosts",
      "C:\\Users\\Public\\Pictures\\壁纸\\山水画 landscape 1920x1080.png",
      "D:\\工具\\压缩\\7-Zip\\7zFM.exe",
      "D:\\游戏\\存档\\第十二章 最终之战 chapter12_final_battle.sav",
      "C:\\Program Files\\Internet Explorer\\iexplore.exe",
      "D:\\文档\\2024 年度总结 annual report.xlsx",
      "E:\\备份\\手机照片\\IMG_20240601_083015.jpg",
      "C:\\Users\\Public\\Desktop\\记事本.lnk",
      "D:\\学习\\英语\\New Concept English 新概念英语 第二册.pdf",
      "ftp://files.example.com/pub/工具/磁盘清理 disk cleanup.zip",
      "D:\\视频\\家庭录像\\生日聚会 birthday party 2023.mp4",
      "C:\\Windows\\notepad.exe",
  };
  for (const char* line : lines) paths += std::string(line) + "\r\n";
  // Drops the break after the last path; otherwise the text would end in an empty line. The list
  // must not be empty, or the subtraction would wrap round.
  paths.resize(paths.size() - 2);
  const int x = card.x + card.width - 24 - width;
  auto& list = Keep<Held<UiEdit>>();
  list.CreateEdit(hwnd_, "编辑框_路径", x, top, width, height, paths, style, scrolled);
  // Scrolling comes after CreateEdit has set the text, since an empty box has nowhere to scroll.
  list.Scroll(UiEdit::kDown, 3);
  list.Scroll(UiEdit::kRight, 4);
  Note(x, top - 22, width, "两条滚动条，已向下、向右滚动");
}

void TextPage::AddSwitches() {
  const UiRect card = kCards[3].rect;
  Heading(kCards[3], "开关 UiCheckBox",
          "内置图片 4 的四种外观；右边的开关让面板 UiPanel 里的一组控件一起显示、隐藏");
  const TextStyle style = Plain(13, kText);
  const int row = card.y + 48;
  struct Look {
    const char* label;
    int checked;
    bool hovered;
    bool disabled;
  };
  const Look looks[] = {{"普通", 0, false, false},
                        {"悬停", 0, true, false},
                        {"已勾选", 1, false, false},
                        {"禁用（已勾选）", 1, false, true}};
  int x = card.x + 24;
  for (const Look& look : looks) {
    auto& box = Keep<Held<UiCheckBox>>();
    TextStyle text = style;
    if (look.disabled) text.textColour = 0xFFA0ABB8;
    box.CreateCheckBox(hwnd_, "开关_示例", x, row, 130, 20, look.label, look.checked, text, nullptr,
                       "", true, look.disabled);
    if (look.hovered) box.HoldLooks([](UiCheckBox& b) { b.DrawBox(UiCheckBox::kHovered); });
    x += 140;
  }
  // A live switch shows and hides a group. The group's panel lies inside a visible one, so
  // showing the page (which shows its top-level controls) keeps the switch's choice.
  auto& area = Keep<UiPanel>();
  area.CreatePanel(hwnd_, "面板_区域", x + 10, row - 4, Right(card) - x - 34, 28, true);
  auto& toggle = Keep<UiCheckBox>();
  toggle.CreateCheckBox(&area, "开关_分组", 0, 4, 110, 20, "显示分组", 1, style, nullptr,
                        "点击显示或隐藏右边的分组");
  auto& group = Keep<UiPanel>();
  group.CreatePanel(&area, "面板_分组", 120, 0, area.Width() - 120, 28, true);
  const char* members[] = {"分组里的开关", "另一个开关"};
  for (int i = 0; i < 2; ++i) {
    auto& member = Keep<UiCheckBox>();
    member.CreateCheckBox(&group, "开关_成员", i * 120, 4, 116, 20, members[i], i == 0, style);
  }
  toggle.BindEvent(kEventLButtonDown, [&toggle, &group](UiControl*, std::intptr_t, std::intptr_t) {
    group.Visible(toggle.CheckState() == 1);
    return 0;
  });
}

void TextPage::OpenPopups() {
  if (focused_) {
    focused_->SetFocus();
    // The key handler is called directly, so there is no key message to wait for before the list
    // is opened.
    focused_->OnKeyDown(VK_END);  // the caret at the end of its text
  }
  if (openCombo_) openCombo_->OpenDropdown();
}

void TextPage::ClosePopups() {
  if (openCombo_) openCombo_->CloseDropdown();
}

bool TextPage::PopupsSettled() const {
  // False while either control is missing. SteadyCaret keeps a drawn caret from being blinked
  // away, so that part of the answer does not flicker between calls.
  return openCombo_ && openCombo_->IsOpen() && focused_ && focused_->CaretDrawn();
}

void TextPage::ComposePopups(HDC picture, UiPoint origin) const {
  if (!openCombo_ || !openCombo_->IsOpen()) return;
  const UiCanvas& list = openCombo_->DropdownCanvas();
  RECT r{};
  GetWindowRect(openCombo_->DropdownWindow(), &r);
  if (list.GetDC()) BlendCanvas(picture, r.left - origin.x, r.top - origin.y, list);
}

}  // namespace voru::gallery
