/*
 * Builds the gallery page that shows the simple controls in fixed looks, with a few working ones
 * beside them. The constructor makes the button skin and then fills the cards one after another;
 * each Add method takes its rectangle from kCards by index and lays its samples out from there, so
 * the order of that table and the indices must change together. Samples with a fixed look are
 * Pinned, while the live buttons are plain controls with click handlers that rewrite a note.
 * Images are kept in members because the controls receive raw pointers to them. The status label
 * made with the image buttons is also the target of clicks in the title bar.
 */
#include "basic_page.h"

#include <memory>

#include "ui/controls/button.h"
#include "ui/controls/picture.h"
#include "ui/controls/progress_bar.h"
#include "ui/controls/slider.h"
#include "ui/controls/text_button.h"
#include "ui/controls/title_bar.h"
#include "ui/core/cross_fade.h"

namespace voru::gallery {

namespace {

// The groups of the page, in content coordinates.
constexpr Card kCards[] = {
    {{14, kPageTop, 940, 214}},         // image buttons
    {{14, kPageTop + 226, 940, 124}},   // text buttons
    {{14, kPageTop + 362, 462, 264}},   // labels
    {{492, kPageTop + 362, 462, 264}},  // picture boxes
    {{14, kPageTop + 638, 462, 88}},    // progress bars
    {{492, kPageTop + 638, 462, 88}},   // sliders
};

// A control that paints one look whatever the pointer does.
template <typename Button>
class Pinned : public Button {
 public:
  // Handed to Draw at each paint. A value set after Create shows only at the next paint, so such a
  // change needs a Redraw.
  int state = 0;
  bool focus = false;
  // Reports focus when the sample asks for it, so several samples can look focused at once
  // although only one window holds the real focus.
  bool HasFocus() const override { return focus || Button::HasFocus(); }
  int OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam) override {
    switch (event) {
      case kEventPaint:
        // A cross-fade still running for this control would blend towards another look, so it is
        // stopped before the fixed one is drawn. Draw is called through "this->" because Button is
        // a template parameter and its members are not found by plain name.
        StopCrossFade(this);
        this->Draw(state, false);
        return 0;
      // These events end here, so the base never reacts to the pointer or to the loss of focus.
      // That also means a pinned button does not handle presses; a sample that must be clicked has
      // to be a plain control.
      case kEventMouseEnter:
      case kEventMouseLeave:
      case kEventLButtonDown:
      case kEventLButtonUp:
      case kEventKillFocus:
        return 0;
      default:
        return Button::OnMessage(event, wparam, lparam);
    }
  }
};

// A flag without a case of its own gets the text of the close button, so a new caption button
// needs a case here.
std::string CaptionName(int flag) {
  switch (flag) {
    case kCaptionMenu:
      return "菜单";
    case kCaptionSettings:
      return "设置";
    case kCaptionSkin:
      return "换肤";
    case kCaptionMinimise:
      return "最小化";
    case kCaptionMaximise:
      return "最大化/还原";
    default:
      return "关闭";
  }
}

}  // namespace

// The span views a constant array with static lifetime, so callers may keep it.
std::span<const Card> BasicPage::Cards() {
  return kCards;
}

BasicPage::BasicPage(HWND window, UiWindow& host) : Page(window) {
  // The skin has to exist before AddButtons, which hands skin_.get() to each image button it
  // creates.
  skin_ = MakeButtonSkin();
  AddButtons();
  AddTextButtons(host);
  AddLabels();
  AddPictures();
  AddProgressBars();
  AddSliders();
}

// Until AddButtons has made the status label the pointer is null, and the click is then ignored.
void BasicPage::CaptionClicked(int flag) {
  if (status_) status_->Caption("标题栏：点击了“" + CaptionName(flag) + "”按钮");
}

void BasicPage::AddButtons() {
  const UiRect card = kCards[0].rect;
  Heading(kCards[0], "按钮 UiButton",
          "应用提供的五帧皮肤条：普通、悬停、按下、禁用、焦点；可带图标，可作开关");
  const TextStyle white = Plain(14, 0xFFFFFFFF, 1);
  struct Look {
    const char* caption;
    const char* note;
    int state;
    bool disabled;
    bool focus;
    bool toggled;
  };
  // Disabled, focused and toggled are separate inputs and not draw states, so those rows keep
  // state 0 and set their own flag.
  const Look looks[] = {
      {"确定", "普通", 0, false, false, false}, {"确定", "悬停", 1, false, false, false},
      {"确定", "按下", 2, false, false, false}, {"确定", "禁用", 0, true, false, false},
      {"确定", "焦点", 0, false, true, false},  {"开关", "已切换", 0, false, false, true},
  };
  // Six buttons 112 wide at a step of 128: the first starts at 14 + 24 = 38, the last at 38 + 5 *
  // 128 = 678 and ends at 790, inside the card's right edge at 954.
  int x = card.x + 24;
  for (const Look& look : looks) {
    auto& b = Keep<Pinned<UiButton>>();
    // State and focus are set before Create so that the very first paint already has the pinned
    // look.
    b.state = look.state;
    b.focus = look.focus;
    // A fresh copy for each button keeps the grey of the disabled caption from reaching the next
    // one.
    TextStyle style = white;
    if (look.disabled) style.textColour = 0xFF8C99A8;
    b.Create(hwnd_, "按钮_示例", x, card.y + 48, 112, 34, look.caption, {}, std::nullopt, false,
             skin_.get(), "", style, look.disabled);
    if (look.toggled) b.Toggled(true);
    Note(x, card.y + 88, 112, look.note);
    x += 128;
  }
  // With icons: beside the caption, above it, and a live toggle.
  const int row = card.y + 122;
  auto& download = Keep<Pinned<UiButton>>();
  download.Create(hwnd_, "按钮_下载", card.x + 24, row + 14, 140, 38, "立即下载",
                  MakeIcon(Glyph::kArrowDown, 0xFFFFFFFF, 18), std::nullopt, false, skin_.get(), "",
                  white, false);
  Note(card.x + 24, row + 58, 140, "图标在左");
  auto& settings = Keep<Pinned<UiButton>>();
  settings.Create(hwnd_, "按钮_设置", card.x + 184, row, 84, 66, "设置",
                  MakeIcon(Glyph::kGear, 0xFFFFFFFF, 24), std::nullopt, true, skin_.get(), "",
                  white, false);
  // Here the state changes after Create, so the explicit Redraw is what brings the hovered look to
  // the screen.
  settings.state = 1;
  settings.Redraw();
  Note(card.x + 184, row + 70, 84, "图标在上");
  auto& live = Keep<UiButton>();
  live.Create(hwnd_, "按钮_开关", card.x + 300, row + 14, 140, 38, "收藏",
              MakeIcon(Glyph::kStar, 0xFFFFFFFF, 18), std::nullopt, false, skin_.get(), "点击切换",
              white, false);
  auto& liveNote = Note(card.x + 300, row + 58, 140, "试一试：点击切换");
  // The handler holds references to both controls, so they must stay alive and in place for as
  // long as it can be called. It flips the toggle first and then reads it back, so the note tells
  // the new state.
  live.BindEvent(kEventClick, [&live, &liveNote](UiControl*, std::intptr_t, std::intptr_t) {
    live.Toggled(!live.Toggled());
    liveNote.Caption(live.Toggled() ? "已收藏（切换开）" : "未收藏（切换关）");
    return 0;
  });
  status_ = &Keep<UiLabel>();
  status_->Create(hwnd_, "状态_标签", card.x + 470, row + 14, 446, 38,
                  "点击标题栏右侧的换肤、设置或菜单按钮，这里会显示", true, UiLabel::kCentre,
                  UiLabel::kCentre, 0xFFEEF4FC, Plain(13, 0xFF3A5676), "");
}

void BasicPage::AddTextButtons(UiWindow& host) {
  const UiRect card = kCards[1].rect;
  Heading(kCards[1], "文字按钮 UiTextButton",
          "工具包自带外观（内置图片 3）：普通、悬停、按下、焦点、禁用");
  const TextStyle text = Plain(14, 0xFF1F3B5C);
  struct Look {
    const char* note;
    int state;
    bool disabled;
    bool focus;
  };
  const Look looks[] = {{"普通", 0, false, false},
                        {"悬停", 1, false, false},
                        {"按下", 2, false, false},
                        {"焦点", 0, false, true},
                        {"禁用", 0, true, false}};
  // After five buttons at a step of 120, x is 38 + 5 * 120 = 638; the live button and its click
  // counter are placed from that value.
  int x = card.x + 24;
  for (const Look& look : looks) {
    auto& b = Keep<Pinned<UiTextButton>>();
    b.state = look.state;
    b.focus = look.focus;
    TextStyle style = text;
    if (look.disabled) style.textColour = 0xFFA0ABB8;
    b.Create(hwnd_, "按钮_确认", x, card.y + 46, 104, 32, "确认", {}, std::nullopt, "", style,
             std::nullopt, look.disabled);
    Note(x, card.y + 84, 104, look.note);
    x += 120;
  }
  auto& live = Keep<UiTextButton>();
  live.Create(hwnd_, "按钮_完成", x + 16, card.y + 46, 132, 32, "完成",
              MakeIcon(Glyph::kCheck, 0xFF2F7FE0, 16), std::nullopt, "带图标的文字按钮", text);
  Note(x + 16, card.y + 84, 132, "带图标 · 回车即点击");
  host.DefaultButton(&live);  // Enter clicks it; Tab walks the buttons of the window
  auto& clicks = Note(x + 168, card.y + 52, 150, "还没有点击");
  // The counter must outlive this method, and a shared pointer lets every copy of the handler
  // count on the same number. The increment comes first, so the first click reads 1.
  auto count = std::make_shared<int>(0);
  live.BindEvent(kEventClick, [&clicks, count](UiControl*, std::intptr_t, std::intptr_t) {
    clicks.Caption("已点击 " + std::to_string(++*count) + " 次");
    return 0;
  });
}

void BasicPage::AddLabels() {
  const UiRect card = kCards[2].rect;
  Heading(kCards[2], "标签 UiLabel", "文字效果、背景色、对齐与换行");
  const int x = card.x + 24;
  int y = card.y + 46;
  // Captures y by reference and moves it down after each label. The six heights with gaps of 5 put
  // the last label at 46 + 155 = 201 from the card's top; it ends at 251 of 264.
  auto add = [&](int height, std::string_view caption, bool multi, int h, Argb back,
                 const TextStyle& style) {
    auto& label = Keep<UiLabel>();
    label.Create(hwnd_, "示例_标签", x, y, card.width - 48, height, caption, multi, h,
                 UiLabel::kCentre, back, style, "");
    y += height + 5;
  };
  add(24, "普通文字：岚舟桌面 Plain text", false, UiLabel::kNear, 0, Plain(15, 0xFF1F3B5C));
  TextStyle outline = Plain(16, 0xFFFFFFFF, 1);
  outline.effect = kTextOutline;
  outline.outlineColour = 0xFF2F6FC0;
  add(26, "描边文字 Outline", false, UiLabel::kNear, 0, outline);
  // Only the size is changed here; the effect and colours are those of the default style.
  TextStyle glow = DefaultTextStyle();
  glow.size = 17;
  add(28, "发光文字 Glow", false, UiLabel::kNear, 0, glow);
  add(28, "带背景色、居中对齐的标签", false, UiLabel::kCentre, 0xFFE3EEFB, Plain(14, 0xFF2A5A94));
  add(24, "右对齐 →", false, UiLabel::kFar, 0, Plain(14, 0xFF5A6B80));
  add(50,
      "多行标签会自动换行：桌面整理工具把常用的程序、文档、文件夹和网址放在分类里，双击即可打开。",
      true, UiLabel::kNear, 0xFFF7FAFD, Plain(13, 0xFF3C4A5C));
}

void BasicPage::AddPictures() {
  const UiRect card = kCards[3].rect;
  Heading(kCards[3], "图片框 UiPicture", "边框裁剪、拉伸、淡化与动画");
  // Both images are loaded before the table below, which reads their raw pointers. One landscape
  // serves three boxes, so the differences between them come from the stretch and alpha values
  // alone.
  landscape_ = MakeLandscape(160, 120);
  spinner_ = LoadImageFromBytes(SpinnerGif());
  struct Box {
    Gdiplus::GpImage* image;
    int alpha;
    bool stretch;
    bool animate;
    const char* note;
  };
  const Box boxes[] = {{landscape_.get(), 255, false, false, "原始大小"},
                       {landscape_.get(), 255, true, false, "拉伸"},
                       {landscape_.get(), 110, true, false, "半透明"},
                       {spinner_.get(), 255, false, true, "GIF 动画"}};
  int x = card.x + 22;
  for (const Box& box : boxes) {
    auto& picture = Keep<UiPicture>();
    const bool square = box.animate;
    const int w = square ? 86 : 96, h = square ? 86 : 86;
    // The animated box is 86 wide in a 96 slot: (96 - 86) / 2 + 8 moves it 13 to the right.
    picture.Create(hwnd_, "图片_示例", x + (96 - w) / 2 + (square ? 8 : 0), card.y + 56, w, h,
                   box.image, box.alpha, box.stretch, 0xFFFFFFFF, std::nullopt, box.animate, "");
    Note(x, card.y + 150, 104, box.note);
    x += 106;
  }
  auto& hint = Keep<UiLabel>();
  hint.Create(hwnd_, "说明_标签", card.x + 24, card.y + 186, card.width - 48, 60,
              "图片被裁剪到边框图片的内侧，边框以九宫格绘制在最上层；动画按 GIF 自带的帧延迟播放，"
              "隐藏时停止。",
              true, UiLabel::kNear, UiLabel::kNear, 0, Plain(12, 0xFF7A8A9E), "");
}

void BasicPage::AddProgressBars() {
  const UiRect card = kCards[4].rect;
  Heading(kCards[4], "进度条 UiProgressBar", "内置皮肤条，范围 1 到 100");
  // The first value, 0, lies below the range's minimum of 1 on purpose: it shows the bar without
  // any fill, while 1 gives the shortest one.
  const struct {
    int value;
    const char* note;
  } bars[] = {{0, "0：无填充"}, {1, "1：最短"}, {50, "50"}, {100, "100：填满"}};
  int x = card.x + 24;
  for (const auto& b : bars) {
    auto& bar = Keep<UiProgressBar>();
    bar.CreateProgressBar(hwnd_, "进度条_示例", x, card.y + 42, 96, 18, b.value, 1, 100, 0);
    Note(x, card.y + 64, 96, b.note);
    x += 106;
  }
}

void BasicPage::AddSliders() {
  const UiRect card = kCards[5].rect;
  Heading(kCards[5], "滑块 UiSlider", "拖动旋钮改变数值");
  // Loaded before the table below takes its pointer. The other slider passes a null strip and so
  // gets the built-in skin.
  alphaStrip_ = LoadImageFromBytes(AlphaSliderPng());
  const struct {
    Gdiplus::GpImage* strip;
    int value, maximum;
    const char* note;
  } sliders[] = {{nullptr, 30, 100, "内置皮肤条：30（1..100）"},
                 {alphaStrip_.get(), 200, 255, "换肤窗口的皮肤条：200（1..255）"}};
  // Two sliders 200 wide at a step of 214 start at 516 and 730; the second ends at 930, before the
  // card's edge at 954.
  int x = card.x + 24;
  for (const auto& s : sliders) {
    auto& slider = Keep<UiSlider>();
    slider.CreateSlider(hwnd_, "滑块_示例", x, card.y + 42, 200, 17, s.value, 1, s.maximum,
                        s.strip);
    Note(x, card.y + 64, 200, s.note);
    x += 214;
  }
}

}  // namespace voru::gallery
