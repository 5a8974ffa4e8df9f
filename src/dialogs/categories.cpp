/*
 * Carries out category edits as short transactions on the header store: values that need no store
 * are checked first, then the store is opened, the change made and the handle closed. The strip is
 * told only after CloseOrDiscard reports success, so a refusal at any earlier step leaves the
 * display as it was. Positions count from 1 and shift when categories are removed, which is why
 * callers can pass the record-file field they last saw as proof that they still mean the same
 * category. The name rules and the name generator at the top serve the adding of icon lists.
 */
#include "dialogs/categories.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "data/item_lists.h"
#include "dialogs/backups.h"
#include "data/item_store.h"
#include "dialogs/input_rules.h"
#include "panel/organizer.h"
#include "runtime/files.h"
#include "runtime/gbk_path.h"

namespace voru {
namespace {

constexpr int kNameDraws = 1000;
constexpr char kDamagedHeader[] = "分类数据文件已损坏或无法读取，分类未作修改。";
constexpr char kNotWritten[] = "无法写入分类数据文件，分类未作修改。";

// The message must not be empty: CategoryResult counts as success when `problem` is empty, even
// with position 0.
CategoryResult Refused(std::string problem) {
  return {0, std::move(problem)};
}

// A file name the system takes as it is, inside the data folder: no separator, drive or
// wildcard, not "." or "..", no trailing dot or space, and no device name ("nul", "com1.dat").
bool IsPlainFileName(std::string_view name) {
  if (!IsPlainListName(name) || name.back() == '.' || name.back() == ' ') return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    // A GBK trail byte can equal an ASCII character: in the pair 0x95 0x5C the second byte is a
    // backslash. Without the skip such a name would be refused as holding a separator.
    if (c >= 0x81 && c <= 0xFE && i + 1 < name.size()) {
      ++i;  // a GBK pair: its trail byte is no character of its own
      continue;
    }
    if (std::string_view("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string_view::npos)
      return false;
  }
  // The stem ends at the first dot, not the last, so "NUL.tar.dat" and "nul .dat" both come down
  // to "nul" and are refused.
  std::string stem = AsciiLower(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (const char* device : {"con", "prn", "aux", "nul", "conin$", "conout$"})
    if (stem == device) return false;
  // Only four-character stems count: "com1" is refused, while "com10" passes.
  return !((stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) &&
            stem[3] >= '0' && stem[3] <= '9'));
}

// The icon of a category from its picture file: none for no path, or for the default icon whose
// file is missing; otherwise the picture's 20 x 20 copy or the message that refuses it.
IconPicture CategoryIcon(std::string_view iconPath) {
  if (iconPath.empty()) return {};
  // Any other missing file goes on to LoadIconPicture, so only the default path is forgiven.
  if (iconPath == DefaultCategoryIconPath() && !FileExists(iconPath)) return {};
  return LoadIconPicture(iconPath, 20, 20);
}

std::mt19937& Generator() {
  static std::mt19937 generator = [] {
    std::random_device device;
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    const auto now = static_cast<unsigned long long>(counter.QuadPart);
    std::seed_seq seed{device(), device(), static_cast<unsigned>(now),
                       static_cast<unsigned>(now >> 32)};
    return std::mt19937(seed);
  }();
  return generator;
}

}  // namespace

std::string DefaultCategoryIconPath() {
  return ProgramFolder() + "\\res\\Icon\\filemanager_hover.png";
}

std::optional<std::string> NewRecordName(const StoreHandle& header) {
  // Every field is read once; a drawn name is compared with them without making lower-case
  // copies, since nearly every field differs in length or in its first bytes.
  const int count = header.Count();
  std::vector<std::string> taken;
  taken.reserve(static_cast<size_t>(count));
  for (int c = 1; c <= count; ++c) taken.push_back(header.ListText(c));
  // Folds ASCII letters only, which is enough because a drawn name is digits plus ".dat":
  // "00000042.DAT" matches "00000042.dat".
  const auto same = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
           });
  };
  std::uniform_int_distribution<unsigned> digits(0, 99'999'999);
  for (int draw = 0; draw < kNameDraws; ++draw) {
    char name[16];
    // Zero padding keeps the length at eight, so a draw of 42 gives "00000042".
    std::snprintf(name, sizeof name, "%08u", digits(Generator()));
    const std::string file = std::string(name) + ".dat";
    if (std::any_of(taken.begin(), taken.end(),
                    [&](const std::string& t) { return same(t, file); }))
      continue;
    // A removed category leaves its list file on disk, so a name absent from the header can still
    // be taken; reusing it would give the new category the old list. Nothing is created or
    // reserved here: the name counts as used once the caller stores it.
    if (!FileExists(AnchorPath("data\\" + file))) return name;
  }
  return std::nullopt;
}

CategoryResult AddCategory(std::string_view title, int type, std::string_view iconPath,
                           std::string_view listName) {
  if (std::string problem = CheckField(Field::kCategoryTitle, title); !problem.empty())
    return Refused(problem);
  if (type != kIconListCategory && type != kWebCategory) return Refused("分类类型无效。");
  if (type == kWebCategory) {
    if (std::string problem = CheckField(Field::kCategoryAddress, listName); !problem.empty())
      return Refused(problem);
  } else if (!listName.empty() && !IsPlainFileName(listName)) {
    return Refused("列表文件名无效：" + std::string(listName));
  }
  IconPicture icon = CategoryIcon(iconPath);
  if (!icon.problem.empty()) return Refused(icon.problem);

  StoreHandle header = StoreHandle::Open(kHeaderStore);
  if (!header) return Refused(kDamagedHeader);
  std::string listText(listName);
  // The draw has to wait for the open header, since it compares against the fields stored there.
  if (type == kIconListCategory && listText.empty()) {
    const std::optional<std::string> drawn = NewRecordName(header);
    if (!drawn) return Refused("无法为新分类生成列表文件名，请稍后再试。");
    listText = *drawn + ".dat";
  }
  const int position = header.AddCategory({std::string(title), type, icon.bytes, listText});
  if (position == 0 || !header.CloseOrDiscard()) return Refused(kNotWritten);
  ShowAddedCategory(icon.bytes, title);
  return {position, {}};
}

CategoryResult SaveCategory(int category, std::string_view listText, std::string_view title,
                            std::string_view iconPath, std::string_view address) {
  if (std::string problem = CheckField(Field::kCategoryTitle, title); !problem.empty())
    return Refused(problem);
  IconPicture icon;
  // The keep text is not a path and must not reach the picture loader. It leaves `icon.bytes`
  // empty, as an empty path does.
  if (iconPath != kKeepIcon) icon = CategoryIcon(iconPath);
  if (!icon.problem.empty()) return Refused(icon.problem);

  StoreHandle header = StoreHandle::Open(kHeaderStore);
  if (!header) return Refused(kDamagedHeader);
  // The range test comes first so that ListText is asked only for an existing position. If the
  // caller saw category 3 and category 1 has since gone, position 3 holds another record and its
  // differing field stops the save.
  if (category < 1 || category > header.Count() || header.ListText(category) != listText)
    return Refused("该分类已被移动或删除。");
  // The type is taken from the store, so a save cannot turn an icon list into a web category, and
  // the address can be checked only now.
  const int type = header.PageType(category);
  if (type == kWebCategory) {
    if (std::string problem = CheckField(Field::kCategoryAddress, address); !problem.empty())
      return Refused(problem);
  }
  const CategoryRecord changes{std::string(title), type, icon.bytes,
                               type == kWebCategory ? std::string(address) : std::string()};
  if (!header.ModifyCategory(category, changes) || !header.CloseOrDiscard())
    return Refused(kNotWritten);
  ShowChangedCategory(category, title, icon.bytes);
  return {category, {}};
}

CategoryResult DeleteCategory(int category, std::optional<std::string_view> listText) {
  {
    StoreHandle header = StoreHandle::Open(kHeaderStore);
    if (!header) return Refused(kDamagedHeader);
    // No `listText` skips the comparison, whereas an empty one is still compared and matches only
    // an empty field.
    if (category < 1 || category > header.Count() ||
        (listText && header.ListText(category) != *listText))
      return Refused("该分类已被移动或删除。");
    // What the removal takes away stays in a backup; without one nothing is removed.
    if (!WriteBackup(BackupReason::kDeleteCategory)) return Refused("无法写入备份，分类没有删除。");
    if (!header.RemoveCategory(category) || !header.CloseOrDiscard()) return Refused(kNotWritten);
  }
  // Reached only once the removal is stored and the handle's scope has ended; a refused delete
  // leaves a shown web page open.
  CloseWebPage();
  ShowRemovedCategory(category);
  return {category, {}};
}

}  // namespace voru
