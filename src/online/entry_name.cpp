#include "online/entry_name.h"

#include <array>
#include <vector>

namespace voru {
namespace {

bool IsLead(unsigned char c) {
  return c >= 0x81 && c <= 0xFE;
}

bool IsTrail(unsigned char c) {
  return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Windows opens these devices whatever the folder and whatever follows the first dot.
bool IsDeviceName(std::string_view component) {
  std::string base(component.substr(0, component.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) c = Upper(c);
  static constexpr std::array<std::string_view, 6> kPlain = {"CON", "PRN",    "AUX",
                                                             "NUL", "CONIN$", "CONOUT$"};
  for (std::string_view device : kPlain)
    if (base == device) return true;
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) &&
         base[3] >= '1' && base[3] <= '9';
}

bool AcceptableComponent(std::string_view component) {
  if (component.empty() || component == "..") return false;
  const char last = component.back();
  if (last == '.' || last == ' ') return false;
  return !IsDeviceName(component);
}

bool ForbiddenSingleByte(unsigned char c) {
  if (c < 0x20 || c == 0x7F) return true;
  switch (c) {
    case ':':
    case '<':
    case '>':
    case '"':
    case '|':
    case '?':
    case '*':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<EntryPath> CheckEntryName(std::string_view name) {
  if (name.empty() || name.size() > kEntryNameLimit) return std::nullopt;
  // Split into components, one character at a time: a double-byte character stays whole.
  std::vector<std::string> components(1);
  bool endsWithSeparator = false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    endsWithSeparator = false;
    if (c >= 0x80) {
      if (!IsLead(c) || i + 1 >= name.size() || !IsTrail(static_cast<unsigned char>(name[i + 1])))
        return std::nullopt;
      components.back() += name.substr(i, 2);
      ++i;
      continue;
    }
    if (c == '/' || c == '\\') {
      endsWithSeparator = true;
      components.emplace_back();
      continue;
    }
    if (ForbiddenSingleByte(c)) return std::nullopt;
    components.back() += static_cast<char>(c);
  }
  // "a/" names the folder "a": the separator at the end leaves one empty component behind.
  if (endsWithSeparator) components.pop_back();
  // A leading separator leaves an empty first component, which fails like any empty one.
  EntryPath entry;
  entry.isFolder = endsWithSeparator;
  std::vector<std::string> kept;
  for (const std::string& component : components) {
    if (component == ".") continue;
    if (!AcceptableComponent(component)) return std::nullopt;
    kept.push_back(component);
  }
  if (kept.empty()) return std::nullopt;
  for (std::size_t k = 0; k < kept.size(); ++k) {
    if (k > 0) entry.path += '\\';
    entry.path += kept[k];
    if (k + 1 == kept.size()) continue;
    if (k > 0) entry.folder += '\\';
    entry.folder += kept[k];
  }
  return entry;
}

}  // namespace voru
