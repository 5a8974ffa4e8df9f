#include "panel/organizer.h"

#include "data/item_lists.h"
#include "panel/categories.h"
#include "panel/main_window.h"
#include "panel/search_line.h"
#include "panel/shared_values.h"
#include "panel/web_frame.h"
#include "ui/draw/embedded_pictures.h"

namespace voru {
namespace {

// The category shown when the store was released for a replacement (0 none).
int shownBeforeRelease = 0;

}  // namespace

HWND OrganizerWindow() {
  return MainForm().Hwnd();
}

UiWindow& OrganizerHost() {
  return MainHost();
}

Gdiplus::GpImage* DialogButtonSkin() {
  // Without the skin's picture the toolkit's own push button serves.
  return DialogButtonImage ? DialogButtonImage.get() : EmbeddedPicture(Picture::kTextButton);
}

TextStyle DialogButtonStyle() {
  return DialogButtonImage ? PlainTextStyle(14, 0xFFFFFFFF) : DefaultTextStyle();
}

Gdiplus::GpImage* DialogFrameSkin() {
  return DialogFrameImage.get();
}

Gdiplus::GpImage* SelectionSkin() {
  return SelectionImage.get();
}

bool ApplyBossKey(bool on) {
  return SetBossKey(on);
}

// While a search shows its matches, the selected match's own category and position.
int ShownCategory() {
  if (SearchShowing()) return SearchMatchPlace(ItemGrid().Selected()).category;
  return CurrentCategory;
}

int SelectedItem() {
  if (!ItemGrid().IsCreated()) return 0;
  if (SearchShowing()) return SearchMatchPlace(ItemGrid().Selected()).position;
  return ItemGrid().Selected();
}

std::string ShownItemName(int position) {
  return ItemGrid().ItemText(position);
}

void ShowAddedCategory(std::span<const std::uint8_t> icon, std::string_view title) {
  UiCategoryList& strip = CategoryStrip();
  if (strip.IsCreated()) strip.InsertItem(0, icon, title);
  RefreshSearch();  // a preset category brings items of its own
}

void ShowChangedCategory(int category, std::string_view title, std::span<const std::uint8_t> icon) {
  UiCategoryList& strip = CategoryStrip();
  if (!strip.IsCreated()) return;
  if (!title.empty()) strip.ItemText(category, title);
  if (!icon.empty()) strip.ItemImage(category, icon);
}

void ShowRemovedCategory(int category) {
  // While a search shows, the category shown before it is the one that moves.
  const bool searching = SearchShowing();
  const int current = searching ? CategoryBeforeSearch() : CurrentCategory.load();
  int count = 0;
  {
    StoreHandle header = StoreHandle::Open(kHeaderStore);
    count = header.Count();
  }
  int next = current;
  if (category == current)
    next = category - 1 >= 1 ? category - 1 : 1;
  else if (category < current)
    next = current - 1;
  if (next > count) next = count;
  UiCategoryList& strip = CategoryStrip();
  if (searching) {
    if (strip.IsCreated()) strip.DeleteItem(category);  // nothing is selected meanwhile
    SetCategoryBeforeSearch(next);
    RefreshSearch();
    return;
  }
  if (strip.IsCreated()) {
    strip.DeleteItem(category);  // the selected entry goes without the handler
    // A changed selection shows its category through the strip's handler; an unchanged one
    // (another category removed, or none left) is shown here, since no handler runs for it.
    if (next >= 1 && strip.Selected() != next) {
      strip.Selected(next);
      return;
    }
  }
  ShowCategoryNumber(next);
}

void ShowChangedItem(std::string_view listText, int position, std::string_view name,
                     std::span<const std::uint8_t> icon) {
  const int shown = CurrentCategory;
  {
    StoreHandle header = StoreHandle::Open(kHeaderStore);
    if (!header || header.PageType(shown) != 0 || header.ListText(shown) != listText) return;
  }
  if (ItemsLoading()) {
    StartLoadingItems(shown);  // the load may have read the item before it changed
    return;
  }
  UiIconGrid& grid = ItemGrid();
  if (position < 1 || position > grid.Count()) return;
  grid.ItemText(position, name);
  if (!icon.empty()) grid.ItemImage(position, icon);
}

void CloseWebPage() {
  CloseWebFrame();
}

void ReleaseShownCategories() {
  if (!MainForm().IsLoaded()) return;
  shownBeforeRelease = CurrentCategory;
  StopLoadingItems();
  CloseWebFrame();
  if (ItemGrid().IsCreated()) ItemGrid().Clear();
}

void ShowReloadedCategories() {
  if (!MainForm().IsLoaded()) return;
  const int before = CurrentCategory != 0 ? CurrentCategory.load() : shownBeforeRelease;
  shownBeforeRelease = 0;
  ReleaseShownCategories();
  UiCategoryList& strip = CategoryStrip();
  int count = 0;
  {
    StoreHandle header = StoreHandle::Open(kHeaderStore);
    count = header.Count();
    if (strip.IsCreated()) {
      while (strip.Count() > 0) strip.DeleteItem(strip.Count());
      for (int c = 1; c <= count; ++c) strip.InsertItem(0, header.CategoryIcon(c), header.Title(c));
    }
  }
  const int next = before >= 1 && before <= count ? before : (count > 0 ? 1 : 0);
  if (strip.IsCreated() && next >= 1)
    strip.Selected(next);  // its handler shows it
  else
    ShowCategoryNumber(next);
}

}  // namespace voru
