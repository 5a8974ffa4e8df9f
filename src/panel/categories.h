// The organizer's categories on the main window: which one is selected.
//
// CurrentCategory names the selected category (its 1-based position in the header store,
// 0 when none) for every item command and dialog. FillCategoryStrip runs when the main window
// is first activated: it reads the header store and selects the category stored in the
// settings when the store holds it; the main window stores the selection again when it closes.
// The category strip control itself is built on this when it comes. CurrentCategory is
// written on the UI thread only; workers may read it.
#pragma once

#include <atomic>

namespace voru {

extern std::atomic<int> CurrentCategory;

// Selects the stored category (Selectcategory) when it lies in 1..number of categories;
// otherwise nothing is selected.
void FillCategoryStrip();

}  // namespace voru
