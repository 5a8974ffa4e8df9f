#include "data/item_search.h"

#include <utility>

#include "data/pinyin.h"

namespace voru {

void ItemSearchIndex::Split(std::string_view text, std::vector<Unit>& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte >= 0x81 && byte <= 0xFE && i + 1 < text.size()) {
      const auto trail = static_cast<std::uint8_t>(text[i + 1]);
      if (trail >= 0x40 && trail <= 0xFE && trail != 0x7F) {
        out.push_back({static_cast<std::uint16_t>(byte << 8 | trail), PinyinInitials(byte, trail)});
        ++i;
        continue;
      }
    }
    // A byte that starts no double-byte character stands for itself.
    const char folded =
        byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : static_cast<char>(byte);
    out.push_back({static_cast<std::uint8_t>(folded), InitialBit(folded)});
  }
}

void ItemSearchIndex::Add(int category, int position, std::string_view name,
                          std::vector<std::uint8_t> picture) {
  Prepared p;
  p.item = {category, position, std::string(name), std::move(picture)};
  p.begin = static_cast<std::uint32_t>(units_.size());
  Split(name, units_);
  p.end = static_cast<std::uint32_t>(units_.size());
  for (std::uint32_t u = p.begin; u < p.end; ++u) p.letters |= units_[u].letters;
  entries_.push_back(std::move(p));
}

std::vector<std::size_t> ItemSearchIndex::Find(std::string_view query) const {
  std::vector<Unit> wanted;
  Split(query, wanted);
  std::vector<std::size_t> starts, inside;
  if (wanted.empty()) return starts;
  // A letter of the query is tested against the initials (its own letter included), anything
  // else against the code alone.
  std::uint32_t needed = 0;
  for (Unit& w : wanted) {
    if (w.code >= 0x80 || w.letters == 0) w.letters = 0;
    needed |= w.letters;
  }
  const std::size_t m = wanted.size();
  const Unit* units = units_.data();
  auto matchesAt = [&](std::uint32_t at) {
    for (std::size_t k = 0; k < m; ++k) {
      const Unit& w = wanted[k];
      const Unit& u = units[at + k];
      if (w.letters ? (u.letters & w.letters) == 0 : u.code != w.code) return false;
    }
    return true;
  };
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Prepared& p = entries_[i];
    if ((p.letters & needed) != needed || p.end - p.begin < m) continue;
    const std::uint32_t last = p.end - static_cast<std::uint32_t>(m);
    for (std::uint32_t at = p.begin; at <= last; ++at) {
      if (!matchesAt(at)) continue;
      (at == p.begin ? starts : inside).push_back(i);
      break;
    }
  }
  starts.insert(starts.end(), inside.begin(), inside.end());
  return starts;
}

}  // namespace voru
