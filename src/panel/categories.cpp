#include "panel/categories.h"

#include "data/config.h"
#include "data/item_lists.h"
#include "data/item_store.h"

namespace voru {

std::atomic<int> CurrentCategory{0};

void FillCategoryStrip() {
  StoreHandle header = StoreHandle::Open(kHeaderStore);
  const int count = header.Count();  // 0 when the store is missing or damaged
  const int stored = config::SelectedCategory();
  CurrentCategory = stored >= 1 && stored <= count ? stored : 0;
}

}  // namespace voru
