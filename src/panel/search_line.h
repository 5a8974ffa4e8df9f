// The search line: finding an item of any icon-list category by typing its name, or the
// initials of its name's pinyin reading.
//
// With the panel active, a typed character (or Ctrl+F, with an empty line) opens the line, a
// toolkit edit box over the bottom edge of the icon grid, and every change of its text shows
// the matching items of all icon-list categories in the grid (item_search.h ranks them). That
// view is temporary: the strip shows no selection and CurrentCategory is 0 meanwhile, so no
// load appends to it, a drop stores nothing, and the stored lists are never written by the
// search itself. Escape, or emptying the line, closes it and shows the category shown before,
// selected in the strip again; selecting a category in the strip closes it too. While it is
// open the arrow keys and Page Up/Down move the grid's selection, Enter launches the selected
// match, and the item commands act on each match's own category and position (SearchMatchPlace).
//
// The index of names and initials is built on a worker once the first category is shown, and
// again whenever the stores changed since it was built (seen from the files' sizes and times
// when the line opens, and told by RefreshSearch after a command or a dialog changed them);
// until it is ready the view stays empty and the line says so. UI thread only.
#pragma once

#include <windows.h>

#include <string_view>

#include "ui/controls/label.h"
#include "ui/text/edit.h"

namespace voru {

// Where an item is stored: its category's and its own 1-based positions; {0, 0} for none.
struct ItemPlace {
  int category = 0;
  int position = 0;
  friend bool operator==(const ItemPlace&, const ItemPlace&) = default;
};

// Readies the search for a new main window: main window creation.
void CreateSearchLine(HWND mainWindow);
// Makes the line (hidden) on the main window and starts taking its keys for it, once the
// window is complete on the screen (the common controls the keys need load then, not during
// the start).
void WatchSearchKeys();
// Places the line for the host's client size.
void LayoutSearchLine();
// Builds the index on a worker (the categories are shown).
void StartIndexingItems();

// True while the grid shows the matches of a search.
bool SearchShowing();
// The item the shown match `gridIndex` stands for; {0, 0} when there is none, or when its list
// no longer holds it at that position (it changed since the index was built).
ItemPlace SearchMatchPlace(int gridIndex);
// The category shown before the search; the one the panel stores as selected meanwhile, and
// the one a removal of categories moves.
int CategoryBeforeSearch();
void SetCategoryBeforeSearch(int category);

// Opens the line (or moves the focus to it) with `text` as its content.
void OpenSearch(std::string_view text);
// Closes the line; with `restore` the category shown before is shown and selected again.
void CloseSearch(bool restore);
// The stores changed under an open search: the index is built again and the matches found again.
void RefreshSearch();

// For tests: the line, the line's note (the number of matches), and whether the index is built
// and the shown matches come from it.
UiEdit& SearchLine();
UiLabel& SearchNote();
bool SearchSettled();

}  // namespace voru
