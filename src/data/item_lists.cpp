/*
 * Finds a category's list store through the header store and works on single items in it. Item
 * operations start from ListStorePath, whose empty result stops them: OpenItemList turns it into
 * an invalid handle, and MoveListItem checks it itself. Appending, removing and modifying report
 * success only when closing the list succeeds too.
 */
#include "data/item_lists.h"

namespace voru {

bool IsPlainListName(std::string_view listText) {
  if (listText.empty() || listText == "." || listText == "..") return false;
  // GBK trail bytes lie at 0x40 and above, so of the bytes searched here only '\' (0x5C) can
  // be one: skip the byte after a lead byte.
  for (size_t i = 0; i < listText.size(); ++i) {
    const auto c = static_cast<unsigned char>(listText[i]);
    // Bytes 0x81 0x5C are one character, so that 0x5C is not taken for a backslash; a lead byte
    // ending the text has no partner to skip and falls through to the check below.
    if (c >= 0x81 && c <= 0xFE && i + 1 < listText.size()) {
      ++i;
      continue;
    }
    if (c < 0x20 || c == '\\' || c == '/' || c == ':') return false;
  }
  return true;
}

std::string ListStorePath(int category) {
  StoreHandle header = StoreHandle::Open(kHeaderStore);
  if (!header || category < 1 || category > header.Count() || header.PageType(category) != 0)
    return {};
  const std::string listText = header.ListText(category);
  return IsPlainListName(listText) ? "data\\" + listText : std::string();
}

StoreHandle OpenItemList(int category) {
  const std::string path = ListStorePath(category);
  return path.empty() ? StoreHandle() : StoreHandle::Open(path);
}

bool AppendListItem(int category, const ItemRecord& item) {
  StoreHandle list = OpenItemList(category);
  if (!list || list.AddItem(item) == 0) return false;
  return list.Close();
}

bool RemoveListItem(int category, int position) {
  StoreHandle list = OpenItemList(category);
  if (!list || !list.DeleteItem(position)) return false;
  return list.Close();
}

bool ModifyListItem(int category, int position, const ItemRecord& changes) {
  StoreHandle list = OpenItemList(category);
  if (!list || !list.ModifyItem(position, changes)) return false;
  return list.Close();
}

std::string ListItemPath(int category, int position) {
  StoreHandle list = OpenItemList(category);
  return list ? list.ItemPath(position) : std::string();
}

bool MoveListItem(int category, int position, int toCategory) {
  if (category == toCategory) return false;
  const std::string from = ListStorePath(category);
  const std::string to = ListStorePath(toCategory);
  // Both paths are settled before MoveItem runs, so a bad target category leaves the source list
  // untouched.
  if (from.empty() || to.empty()) return false;
  return MoveItem(from, position, to);
}

}  // namespace voru
