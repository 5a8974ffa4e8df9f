#include "data/hot_key.h"

#include <cctype>

#include "runtime/ini_text.h"

namespace voru {
namespace {

constexpr unsigned kF1 = 0x70;  // VK_F1; F24 is VK_F1 + 23
constexpr unsigned kFunctionKeys = 24;

struct Modifier {
  const char* name;
  unsigned flag;
};
constexpr Modifier kModifiers[] = {{"Ctrl", HotKey::kControl},
                                   {"Alt", HotKey::kAlt},
                                   {"Shift", HotKey::kShift},
                                   {"Win", HotKey::kWin}};

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The key code a name stands for; 0 for none.
unsigned KeyOfName(std::string_view name) {
  if (name.size() == 1) {
    const unsigned char c =
        static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(name[0])));
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : 0;
  }
  if (name.size() < 2 || name.size() > 3 ||
      std::toupper(static_cast<unsigned char>(name[0])) != 'F')
    return 0;
  unsigned number = 0;
  for (char c : name.substr(1)) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  if (name[1] == '0' || number < 1 || number > kFunctionKeys) return 0;
  return kF1 + number - 1;
}

}  // namespace

bool IsHotKeyKey(unsigned key) {
  return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') ||
         (key >= kF1 && key < kF1 + kFunctionKeys);
}

bool IsBossKeyCombination(const HotKey& hotKey) {
  const unsigned known = HotKey::kAlt | HotKey::kControl | HotKey::kShift | HotKey::kWin;
  return (hotKey.modifiers & ~known) == 0 &&
         (hotKey.modifiers & (HotKey::kControl | HotKey::kAlt)) != 0 && IsHotKeyKey(hotKey.key);
}

std::optional<HotKey> ParseHotKey(std::string_view text) {
  HotKey hotKey{0, 0};
  while (true) {
    const std::size_t plus = text.find('+');
    const std::string_view part = Trim(text.substr(0, plus));
    if (plus == std::string_view::npos) {
      hotKey.key = KeyOfName(part);
      break;
    }
    unsigned flag = 0;
    for (const Modifier& m : kModifiers)
      if (SameLetters(part, m.name)) flag = m.flag;
    if (flag == 0 || (hotKey.modifiers & flag) != 0) return std::nullopt;
    hotKey.modifiers |= flag;
    text.remove_prefix(plus + 1);
  }
  if (!IsBossKeyCombination(hotKey)) return std::nullopt;
  return hotKey;
}

std::string HotKeyText(const HotKey& hotKey) {
  if (!IsBossKeyCombination(hotKey)) return {};
  std::string text;
  for (const Modifier& m : kModifiers)
    if (hotKey.modifiers & m.flag) text += std::string(m.name) + "+";
  if (hotKey.key >= kF1) return text + "F" + std::to_string(hotKey.key - kF1 + 1);
  return text + static_cast<char>(hotKey.key);
}

}  // namespace voru
