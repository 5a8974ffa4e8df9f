#include "dialogs/hot_key_box.h"

#include <windows.h>

#include "ui/draw/draw.h"

namespace voru {
namespace {

constexpr int kNormalFrame = 1;
constexpr int kHoveredFrame = 2;
constexpr int kFocusedFrame = 3;

}  // namespace

HotKeyBox::~HotKeyBox() {
  Destroy();  // while the box's own members still live
}

bool HotKeyBox::CreateHotKeyBox(UiParent parent, std::string_view name, int x, int y, int width,
                                int height, const HotKey& key, const TextStyle& style) {
  if (!UiControl::Create(parent, name, x, y, width, height, style, kKindEdit, true, false, true,
                         true))
    return false;
  key_ = keyAtFocus_ = key;
  hovered_ = false;
  SendEvent(kEventCreate, 0, 0);
  return true;
}

unsigned HotKeyBox::HeldModifiers() {
  auto held = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
  unsigned modifiers = 0;
  if (held(VK_CONTROL)) modifiers |= HotKey::kControl;
  if (held(VK_MENU)) modifiers |= HotKey::kAlt;
  if (held(VK_SHIFT)) modifiers |= HotKey::kShift;
  if (held(VK_LWIN) || held(VK_RWIN)) modifiers |= HotKey::kWin;
  return modifiers;
}

bool HotKeyBox::Press(unsigned virtualKey, unsigned modifiers) {
  if (!IsCreated() || !HasFocus()) return false;
  if (virtualKey == VK_ESCAPE) {
    Change(keyAtFocus_);
    return true;
  }
  const HotKey pressed{modifiers, virtualKey};
  if (!IsBossKeyCombination(pressed)) return false;
  Change(pressed);
  return true;
}

void HotKeyBox::Change(const HotKey& key) {
  if (key == key_) return;
  key_ = key;
  Redraw();
  if (onChanged) onChanged(key_);
}

bool HotKeyBox::WantsKey(int virtualKey) const {
  return virtualKey != VK_TAB;
}

void HotKeyBox::Draw() {
  if (!canvas_.GetDC()) return;
  canvas_.Clear(0);
  const int frame = HasFocus() ? kFocusedFrame : hovered_ ? kHoveredFrame : kNormalFrame;
  DrawStripFrame(canvas_.GetDC(), EmbeddedPicture(Picture::kEditFrame),
                 EmbeddedStrip(Picture::kEditFrame), frame, 0, 0, bounds_.width, bounds_.height,
                 255, true);
  CanvasGraphics graphics(canvas_);
  DrawText(graphics.get(), HotKeyText(key_),
           {0, 0, static_cast<float>(bounds_.width), static_cast<float>(bounds_.height)}, style_,
           Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentCenter, true);
}

int HotKeyBox::OnMessage(int event, std::intptr_t wparam, std::intptr_t) {
  switch (event) {
    case kEventPaint:
      Draw();
      break;
    case kEventSetFocus:
      keyAtFocus_ = key_;
      Redraw();
      break;
    case kEventKillFocus:
      Redraw();
      break;
    case kEventMouseEnter:
    case kEventMouseLeave:
      hovered_ = event == kEventMouseEnter;
      Redraw();
      break;
    case kEventKeyDown:
      Press(static_cast<unsigned>(wparam), HeldModifiers());
      break;
    case kEventDestroy:
      key_ = keyAtFocus_ = HotKey{};
      hovered_ = false;
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace voru
