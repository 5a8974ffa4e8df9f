#include "dialogs/settings_window.h"

#include <commctrl.h>

#include "data/autostart.h"
#include "data/config.h"
#include "dialogs/input_rules.h"
#include "dialogs/presets.h"
#include "panel/organizer.h"
#include "panel/panel_message.h"
#include "runtime/files.h"
#include "ui/controls/message_box.h"
#include "ui/core/title_bar_seam.h"
#include "ui/draw/image.h"
#include "ui/draw/text_style.h"

namespace voru {
namespace {

constexpr char kCaption[] = "设置";
constexpr UINT_PTR kSystemKeySubclass = 0x53455431;  // "SET1"
constexpr Argb kSelectorBack = 0xA0F8F8F8;           // 248, 248, 248 at alpha 160
constexpr int kSelectorItemHeight = 26;
constexpr int kPageLeft = 100;
constexpr int kPageTop = 40;

struct SwitchText {
  int page;
  const char* text;
};
// In table order; the boss key's text carries its combination (BossKeyLabel).
constexpr SwitchText kSwitchTexts[SettingsWindow::kSwitchCount] = {
    {1, "开机自动启动岚舟助手"},
    {1, ""},
    {1, "打开程序后自动退出岚舟助手"},
    {2, "开启“常用网址”"},
    {2, "开启“网址导航”"},
    {2, "开启“装机必备”"},
};

struct SelectorSkinSlot {
  bool loaded = false;
  UiImage picture;
};
SelectorSkinSlot& SkinSlot() {
  static auto* slot = new SelectorSkinSlot;  // kept for the whole run
  return *slot;
}

// "res\menu_select_platform.png", read once per run; the shared selection skin when missing, so
// that both pages stay reachable.
Gdiplus::GpImage* SelectorSkin() {
  SelectorSkinSlot& slot = SkinSlot();
  if (!slot.loaded) {
    slot.picture = LoadImageFromFile(AnchorPath("res\\menu_select_platform.png"));
    slot.loaded = true;
  }
  return slot.picture ? slot.picture.get() : SelectionSkin();
}

std::vector<std::uint8_t> ResFileBytes(const char* relative) {
  std::string bytes;
  if (!ReadWholeFile(AnchorPath(relative), &bytes)) return {};
  return {bytes.begin(), bytes.end()};
}

}  // namespace

std::string SettingsWindow::BossKeyLabel(const HotKey& key) {
  return "启用老板键(" + HotKeyText(key) + ")";
}

SettingsWindow::SettingsWindow() : form_(kWidth, kHeight, kCaption) {
  form_.onCreated = [this](Form&) { OnCreated(); };
  form_.onCanClose = [this](Form& form) {
    ApplyOnce(form.Hwnd());
    return true;
  };
  form_.onWillBeDestroyed = [this](Form& form) {
    ApplyOnce(OrganizerWindow());
    RemoveWindowSubclass(form.Hwnd(), &SystemKeyProc, kSystemKeySubclass);
    for (UiCheckBox& s : switches_) s.Destroy();
    hotKeyBox_.Destroy();
    hotKeyHint_.Destroy();
    selector_.Destroy();
    basicPage_.Destroy();
    presetPage_.Destroy();
    shownPage_ = 0;
  };
}

void SettingsWindow::ForgetSkinForTesting() {
  SkinSlot() = {};
}

void SettingsWindow::Open() {
  if (!form_.IsLoaded()) form_.Load(true, OrganizerWindow());
}

void SettingsWindow::Close() {
  if (form_.IsLoaded()) form_.Close();
}

void SettingsWindow::OnCreated() {
  const HWND hwnd = form_.Hwnd();
  applied_ = false;
  failures_.clear();
  AttachOverMainWindow(form_, host_, kWidth, kHeight);
  // Keys typed with Alt reach the window as system keys, which the host keeps to itself.
  SetWindowSubclass(hwnd, &SystemKeyProc, kSystemKeySubclass, reinterpret_cast<DWORD_PTR>(this));

  const UiSize client = host_.ClientSize();
  const int pageWidth = client.width - kPageLeft, pageHeight = client.height - kPageTop;
  const TextStyle& style = DefaultTextStyle();
  basicPage_.CreatePanel(hwnd, "基本设置_页面", kPageLeft, kPageTop, pageWidth, pageHeight);
  initialKey_ = config::BossHotKey();
  initial_[kAutostart] = AutostartIsOn();
  initial_[kBossKey] = config::BossKeyEnabled();
  initial_[kLeaveAfterLaunch] = config::LeaveAfterLaunch();
  for (int s = kAutostart; s <= kLeaveAfterLaunch; ++s) {
    const std::string text = s == kBossKey ? BossKeyLabel(initialKey_) : kSwitchTexts[s].text;
    switches_[s].CreateCheckBox(&basicPage_, "设置_开关", 10, 10 + 30 * s, 300, 20, text,
                                initial_[s], style);
  }
  hotKeyBox_.CreateHotKeyBox(&basicPage_, "老板键_组合键", 28, 100, 130, 26, initialKey_, style);
  hotKeyBox_.onChanged = [this](const HotKey& key) {
    switches_[kBossKey].Label(BossKeyLabel(key));
  };
  hotKeyHint_.Create(&basicPage_, "老板键_说明", 28, 132, pageWidth - 38, 36,
                     "点击左框后按下新的组合键（含 Ctrl 或 Alt），Esc 取消", true, UiLabel::kNear,
                     UiLabel::kNear, 0, PlainTextStyle(12, 0xFF6A7B90), "");

  UiCategoryListOptions list;
  list.direction = UiCategoryList::kColumn;
  list.itemSize = {kPageLeft, kSelectorItemHeight};
  list.iconSize = UiSize{20, 20};
  list.backColour = kSelectorBack;
  list.skin = SelectorSkin();
  list.arrow = {};
  const std::vector<std::uint8_t> arrow = ResFileBytes("res\\00169[65x37x8BPP].png");
  list.arrow = arrow;
  list.style = style;
  selector_.CreateCategoryList(hwnd, "设置_按钮组", 0, kPageTop, kPageLeft, pageHeight, list);
  selector_.InsertItem(0, {}, "基本设置");
  selector_.InsertItem(0, {}, "预设分类");
  selector_.SetSelectHandler([this](UiCategoryList*, int n) { ShowPage(n); });
  selector_.Selected(1);

  presetPage_.CreatePanel(hwnd, "预设分类_页面", kPageLeft, kPageTop, pageWidth, pageHeight);
  const std::array<bool, kPresetCount> presets = PresetStates();
  for (int s = kWebSites; s <= kSoftware; ++s) {
    initial_[s] = presets[s - kWebSites] ? 1 : 0;
    switches_[s].CreateCheckBox(&presetPage_, "设置_开关", 10, 10 + 30 * (s - kWebSites), 300, 20,
                                kSwitchTexts[s].text, initial_[s], style);
  }
}

void SettingsWindow::ShowPage(int n) {
  if (n < 1 || n > 2) return;
  if (shownPage_ != 0) page(shownPage_).Visible(false);
  page(n).Visible(true);
  shownPage_ = n;
}

void SettingsWindow::ApplyOnce(HWND messageOwner) {
  if (applied_) return;
  applied_ = true;
  failures_ = Apply();
  if (failures_.empty()) return;
  std::string text = "以下设置未能保存：";
  for (const std::string& line : failures_) text += "\r\n" + line;
  ShowMessageOwnedBy(messageOwner, text, kCaption, kBoxIconWarning);
}

std::vector<std::string> SettingsWindow::Apply() {
  std::vector<std::string> failed;
  auto changed = [this](Switch s) { return switches_[s].CheckState() != initial_[s]; };
  auto on = [this](Switch s) { return switches_[s].CheckState() == 1; };

  if (changed(kAutostart)) {
    if (on(kAutostart)) {
      if (!EnableAutostart()) failed.push_back("开机自动启动：无法写入启动项。");
    } else {
      const AutostartLeft left = DisableAutostart();
      if (left.userValue) failed.push_back("开机自动启动：无法删除当前用户的启动项。");
      if (left.machineValue)
        failed.push_back("开机自动启动：所有用户的启动项需要管理员权限才能删除。");
    }
  }

  const HotKey key = hotKeyBox_.Key();
  const bool keyChanged = !(key == initialKey_);
  if (keyChanged && !config::SetBossHotKey(key))
    failed.push_back("老板键：无法保存组合键 " + HotKeyText(key) + "。");
  if (changed(kBossKey) && !config::SetBossKeyEnabled(on(kBossKey)))
    failed.push_back("老板键：无法保存开关。");
  // The main window takes the change at once: a new state, or a new combination while on.
  if ((changed(kBossKey) || (keyChanged && on(kBossKey))) && !ApplyBossKey(on(kBossKey)))
    failed.push_back("老板键：" + HotKeyText(config::BossHotKey()) + " 已被其他程序占用。");

  if (changed(kLeaveAfterLaunch) && !config::SetLeaveAfterLaunch(on(kLeaveAfterLaunch)))
    failed.push_back("打开程序后自动退出：无法保存开关。");

  for (int s = kWebSites; s <= kSoftware; ++s) {
    if (!changed(static_cast<Switch>(s))) continue;
    const auto preset = static_cast<Preset>(s - kWebSites);
    const std::string problem =
        on(static_cast<Switch>(s)) ? EnablePreset(preset) : DisablePreset(preset);
    if (!problem.empty()) failed.push_back(problem);
  }
  return failed;
}

LRESULT CALLBACK SettingsWindow::SystemKeyProc(HWND window, UINT message, WPARAM wparam,
                                               LPARAM lparam, UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<SettingsWindow*>(data);
  if (message == WM_SYSKEYDOWN && self->hotKeyBox_.HasFocus() &&
      self->hotKeyBox_.Press(static_cast<unsigned>(wparam), HotKeyBox::HeldModifiers()))
    return 0;
  return DefSubclassProc(window, message, wparam, lparam);
}

SettingsWindow& TheSettingsWindow() {
  static auto* window = new SettingsWindow;  // lives as long as the process
  return *window;
}

void OpenSettingsWindow() {
  TheSettingsWindow().Open();
}

}  // namespace voru
