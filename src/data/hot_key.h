// HotKey: a key combination of the boss key, and its text as the settings file keeps it.
//
// The text joins the modifiers Ctrl, Alt, Shift and Win with "+" (in that order) and ends in
// the key: a letter, a digit or F1 to F24 ("Ctrl+Q", "Ctrl+Alt+F5"). A boss key always holds
// Ctrl or Alt, so that typing never triggers it. Modifiers are the values RegisterHotKey takes
// (MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4, MOD_WIN 8), keys Windows virtual-key codes. Plain
// values and pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace voru {

struct HotKey {
  static constexpr unsigned kAlt = 1;
  static constexpr unsigned kControl = 2;
  static constexpr unsigned kShift = 4;
  static constexpr unsigned kWin = 8;

  unsigned modifiers = kControl;
  unsigned key = 'Q';
  friend bool operator==(const HotKey&, const HotKey&) = default;
};

// The combination a text names (modifier and key names in any case, blanks around the parts
// allowed); none when the text is not one, repeats a modifier or holds neither Ctrl nor Alt.
std::optional<HotKey> ParseHotKey(std::string_view text);
// Whether the key code is a letter, a digit or F1 to F24.
bool IsHotKeyKey(unsigned key);
// A combination that a boss key may be: Ctrl or Alt held, a key that IsHotKeyKey.
bool IsBossKeyCombination(const HotKey& hotKey);
// The canonical text ("Ctrl+Alt+Q"); empty for a combination that is not one.
std::string HotKeyText(const HotKey& hotKey);

}  // namespace voru
