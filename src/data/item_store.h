// What the organizer and its dialogs share (this folder): the program's wrapper around
// data.dll (here) and the settings keys (config.h).
//
// StoreHandle: the program's one way into data.dll.
//
// Callers above this file never see a raw block or a length prefix: texts come out as GBK
// std::string, icons as PNG bytes, and both go in as views. A StoreHandle owns one handle of the
// store and closes it when it goes out of scope; Close() does the same and says whether the
// store could write what was changed. Move-only. A handle belongs to the operation that opened
// it and may be used on any one thread at a time; several handles, on any threads, may be open
// on one file at once (the store shares them).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace voru {

using IconBytes = std::vector<uint8_t>;

struct CategoryRecord {
  std::string title{};
  int pageType = 0;  // 0 icon list, 1 web page
  IconBytes icon{};  // empty: none
  std::string listText{};
};

struct ItemRecord {
  std::string name{};
  IconBytes icon{};  // empty: none
  std::string path{};
  int kind = 0;
  std::string commandLine{};
  std::string shortcuts{};
  std::string webSite{};
  std::string remark{};
};

class StoreHandle {
 public:
  StoreHandle() = default;
  // Opens the store at `path` (GBK); check valid().
  static StoreHandle Open(std::string_view path);
  StoreHandle(StoreHandle&& other) noexcept;
  StoreHandle& operator=(StoreHandle&& other) noexcept;
  StoreHandle(const StoreHandle&) = delete;
  StoreHandle& operator=(const StoreHandle&) = delete;
  ~StoreHandle();

  bool valid() const { return handle_ > 0; }
  explicit operator bool() const { return valid(); }
  // Closes the handle; false when it was not open or the store failed to write.
  bool Close();

  int Count() const;  // categories or items

  // Header store; positions 1..Count().
  int PageType(int category) const;  // -1 when out of range
  std::string Title(int category) const;
  IconBytes CategoryIcon(int category) const;
  std::string ListText(int category) const;
  int AddCategory(const CategoryRecord& category);  // position, 0 on failure
  // Empty title or list text, or an empty icon, keep the stored value.
  bool ModifyCategory(int category, const CategoryRecord& changes);
  bool RemoveCategory(int category);

  // List store; positions 1..Count().
  using ItemVisitor = std::function<bool(std::string_view name, std::span<const uint8_t> icon)>;
  // Calls `visit` per item in order until it returns false; false for a bad handle.
  bool ForEachItem(const ItemVisitor& visit) const;
  std::string ItemName(int item) const;
  IconBytes ItemIcon(int item) const;
  std::string ItemPath(int item) const;
  int ItemKind(int item) const;
  std::string ItemCommandLine(int item) const;
  std::string ItemShortcuts(int item) const;
  std::string ItemWebSite(int item) const;
  std::string ItemRemark(int item) const;
  ItemRecord Item(int item) const;
  int AddItem(const ItemRecord& item);  // position, 0 on failure
  // Empty texts and an empty icon keep the stored values; the kind is kept.
  bool ModifyItem(int item, const ItemRecord& changes);
  bool DeleteItem(int item);

 private:
  explicit StoreHandle(intptr_t handle) : handle_(handle) {}
  intptr_t handle_ = 0;
};

}  // namespace voru
