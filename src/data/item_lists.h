// The store side of the organizer's item operations: a category's list store found through
// the header store, and what the item commands do to it. No window is involved, so these run
// anywhere (the panel adds the grid updates on top, tests call them directly); each call opens
// and closes its own handles and may run on any thread.
//
// A category's list text names its list store inside the data folder. The text comes from a
// file, so only a plain file name is accepted: a text that holds a separator, a drive, or is
// "." or "..", would reach outside the data folder, and such a list does not open.
#pragma once

#include <string>
#include <string_view>

#include "data/item_store.h"

namespace voru {

// The header store, beside the program (the store wrapper anchors it).
inline constexpr char kHeaderStore[] = "data\\classification.dat";

// True when `listText` is a plain file name that a list store may have.
bool IsPlainListName(std::string_view listText);
// "data\<list text>" of a category of page type 0 with a plain list name; empty otherwise.
std::string ListStorePath(int category);
// The category's list store, opened; an invalid handle when the category has no list (out of
// range, a web page, a bad name) or the store does not open.
StoreHandle OpenItemList(int category);

// Appends an item to the category's list (as stored; the caller sets the kind). True once it
// is on the disk.
bool AppendListItem(int category, const ItemRecord& item);
// Removes item `position`; true once that is on the disk.
bool RemoveListItem(int category, int position);
// Rewrites an item's fields; empty texts and an empty icon keep what is stored. True once on
// the disk.
bool ModifyListItem(int category, int position, const ItemRecord& changes);
// The stored path of an item; empty when there is none.
std::string ListItemPath(int category, int position);
// Moves an item to the end of another category's list (see MoveItem: nothing is lost when the
// target cannot be written). False for the same category.
bool MoveListItem(int category, int position, int toCategory);

}  // namespace voru
