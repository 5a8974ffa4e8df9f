// The category operations: add, change and remove a category in the header store, with the
// strip following only what the store did. The category window calls them for the user, the
// settings window for its preset categories.
//
// Every operation checks its values first (input_rules.h) and changes nothing when one is
// refused; a damaged header store is never written (it does not open). A change whose write
// fails is dropped rather than held for later, so the store, the file and the strip stay as they
// were. Each returns the message for the user when it did nothing; the caller shows it. UI
// thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace voru {

class StoreHandle;

// Category types.
inline constexpr int kIconListCategory = 0;
inline constexpr int kWebCategory = 1;
// The icon box's text that keeps a category's stored icon.
inline constexpr char kKeepIcon[] = "使用原图标";

struct CategoryResult {
  int position = 0;     // the category added, changed or removed; 0 when nothing was done
  std::string problem;  // the message for the user when nothing was done
  explicit operator bool() const { return problem.empty(); }
};

// The icon a new category starts with: the program folder + "\res\Icon\filemanager_hover.png".
std::string DefaultCategoryIconPath();

// Appends a category. `listName` is a web category's address; for an icon list it is either
// empty (a new list file name is drawn) or a plain file name inside the data folder (the preset
// lists). A non-empty icon path must give a picture, except the default icon, which silently
// gives none when its file is missing.
CategoryResult AddCategory(std::string_view title, int type, std::string_view iconPath,
                           std::string_view listName);
// Changes the category at `category`, which must still be the one whose record-file field is
// `listText`. The icon path "使用原图标" or empty keeps the icon; `address` counts for a web
// category only.
CategoryResult SaveCategory(int category, std::string_view listText, std::string_view title,
                            std::string_view iconPath, std::string_view address);
// Removes the category (its list file stays on disk) and closes a shown web page. The data
// folder is backed up first (backups.h); when that fails nothing is removed. With
// `listText`, only while the category at that position still has that record-file field.
CategoryResult DeleteCategory(int category,
                              std::optional<std::string_view> listText = std::nullopt);

// Eight decimal digits that, with ".dat", name no file in the data folder and, ignoring case, no
// record-file field of the header store; none after 1,000 draws. The generator is seeded once.
std::optional<std::string> NewRecordName(const StoreHandle& header);

}  // namespace voru
