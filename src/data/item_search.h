// ItemSearchIndex: the names of the items of every icon-list category, prepared once for finding
// items by typing.
//
// Each name is split into characters once, when it is added: an ASCII character is kept folded
// to lower case, a GBK double-byte character as its two bytes together with the initials of its
// pinyin readings (pinyin.h). A query matches a name where its characters match a run of the
// name's characters one by one: an ASCII letter of the query matches the same letter in either
// case or a Chinese character with a reading of that initial ("jsb" matches 记事本, "qqyy"
// matches "QQ音乐"); any other character matches only itself. Names matched from their first
// character rank before names matched further in; within each group the items keep the order
// they were added in (the categories' order, then the items' own). An empty query matches
// nothing.
//
// Finding costs one pass over the prepared characters at most, and most names are passed over
// on one test: a name is looked at only when it holds every letter the query asks for.
//
// The index holds each item's place (category, position), name and picture bytes, so that a
// view of the matches needs no store. It is built on one thread and then only read (shared
// const by its users on any thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace voru {

struct ItemSearchEntry {
  int category = 0;  // 1-based positions in the stores
  int position = 0;
  std::string name;
  std::vector<std::uint8_t> picture;
};

class ItemSearchIndex {
 public:
  void Add(int category, int position, std::string_view name, std::vector<std::uint8_t> picture);
  std::size_t Size() const { return entries_.size(); }
  const ItemSearchEntry& Entry(std::size_t i) const { return entries_[i].item; }
  // The indexes of the entries that match, ranked (see above).
  std::vector<std::size_t> Find(std::string_view query) const;

 private:
  // One character of a name or a query: its folded code (an ASCII byte, or lead << 8 | trail)
  // and the initials it answers to (its own bit for an ASCII letter, its readings' for a
  // Chinese character).
  struct Unit {
    std::uint16_t code;
    std::uint32_t letters;
  };
  struct Prepared {
    ItemSearchEntry item;
    std::uint32_t begin = 0;  // its units in units_
    std::uint32_t end = 0;
    std::uint32_t letters = 0;  // every initial it answers to
  };
  static void Split(std::string_view text, std::vector<Unit>& out);

  std::vector<Prepared> entries_;
  std::vector<Unit> units_;
};

}  // namespace voru
