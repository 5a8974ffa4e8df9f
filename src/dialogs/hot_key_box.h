// HotKeyBox: a small box on the settings window's basic page that shows the boss key's
// combination and takes a new one.
//
// Focus it (a click) and press a combination that holds Ctrl or Alt with a letter, a digit or
// F1 to F24: it replaces the shown one at once. Escape brings back the combination the box had
// when it got the focus; modifier keys alone and other keys are ignored. Tab still moves the
// focus on. Keys typed with Alt arrive as system keys, which the host does not route to
// controls: the window that holds the box hands them to Press itself. Drawn on the toolkit's
// edit frame (built-in picture 8: normal, hovered, focused). Owned by the settings window; UI
// thread only.
#pragma once

#include <functional>

#include "data/hot_key.h"
#include "ui/core/control.h"

namespace voru {

class HotKeyBox : public UiControl {
 public:
  ~HotKeyBox() override;

  bool CreateHotKeyBox(UiParent parent, std::string_view name, int x, int y, int width, int height,
                       const HotKey& key, const TextStyle& style);
  HotKey Key() const { return key_; }
  // A key pressed while the box has the focus, with the modifiers (HotKey flags) held then;
  // true when it changed the combination or restored the old one.
  bool Press(unsigned virtualKey, unsigned modifiers);
  // The modifiers the keyboard holds now, as HotKey flags.
  static unsigned HeldModifiers();
  // Called after every change of the combination.
  std::function<void(const HotKey&)> onChanged;

  bool WantsKey(int virtualKey) const override;
  int OnMessage(int event, std::intptr_t wparam, std::intptr_t lparam) override;

 private:
  void Draw();
  void Change(const HotKey& key);

  HotKey key_;
  HotKey keyAtFocus_;
  bool hovered_ = false;
};

}  // namespace voru
