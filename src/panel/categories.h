// The organizer's model on the main window: the selected category, the items it shows, the
// files dropped on it, and the item operations that the commands and dialogs call.
//
// CurrentCategory names the selected category (its 1-based position in the header store, 0
// when none) for every item command and dialog; it is written on the UI thread only, workers
// may read it.
//
// Loading. A category's items are read by a worker and handed to the UI thread in batches.
// Each load has a generation number, and only the newest load appends to the grid, so two
// loads of one category never both append (a refresh during a load, a switch away and back).
// A change to the shown list while it is still loading (a drop, a removal) restarts the load
// once the change is stored; once loading settles, the grid equals the stored list.
//
// The store side of each operation lives in data/item_lists.h; the functions here add what the
// grid shows. UI thread only, except where noted.
#pragma once

#include <atomic>
#include <string>

#include "data/item_store.h"
#include "ui/controls/icon_grid.h"

namespace voru {

extern std::atomic<int> CurrentCategory;

// Appends every category to the strip, then selects the stored one (Selectcategory) when it
// lies in 1..number of categories; otherwise nothing is selected.
void FillCategoryStrip();
// The strip's selection handler: sets CurrentCategory and shows its content (a list of items,
// a web page, or nothing).
void ShowCategory();
// The same for a category given by its position (the panel without a strip).
void ShowCategoryNumber(int category);
// Reads and prepares on a worker, while the main window is being built, the first `cells`
// items of `category` the way a grid of `look` draws them; the category's first load takes
// them if the list still begins with them. Nothing for a category without an item list.
void PrepareFirstScreen(int category, const UiIconGridLook& look, size_t cells);
// Clears the grid and loads the category's items (again): the refresh command.
void StartLoadingItems(int category);
// True while the newest load has not finished.
bool ItemsLoading();
// Stops every load (the panel closes) and clears the current category.
void StopLoadingItems();

// Stores one item per path ("\r\n" between paths) in the category that is current when the
// drop begins; messages keep running between files.
void AddDroppedFiles(const std::string& paths);

// Appends an item to another category's list; `show` also appends it to the grid.
bool CopyItemTo(int category, const ItemRecord& item, bool show);
// Removes an item from its list, and from the grid when its category is shown.
bool RemoveItem(int category, int position);
// Moves an item to the end of another category's list; it leaves the grid when it is gone from
// the shown list. Nothing is lost when the target cannot be written.
bool MoveItemTo(int category, int position, int toCategory);
// Rewrites an item's stored fields (empty texts and icon keep what is stored). The caller
// updates the grid.
bool ModifyItem(int category, int position, const ItemRecord& changes);
// The item's stored path; empty when there is none.
std::string ItemPath(int category, int position);

}  // namespace voru
