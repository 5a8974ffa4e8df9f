// What the organizer and its dialogs share (this folder): the program's wrapper around
// data.dll (here) and the settings keys (config.h).
//
// StoreHandle: the program's one way into data.dll.
//
// Callers above this file never see a raw block or a length prefix: texts come out as GBK
// std::string, icons as PNG bytes, and both go in as views. A relative store path is anchored
// to the program's own folder, as the settings file is (data.dll itself would take the
// working directory, which a start through the Run value or a shortcut does not set to it).
//
// Closing. data.dll batches changes and writes them at the latest when the handle closes, so
// a change call's success does not yet mean the change is on the disk: Close() says that. A
// handle that changed something is closed with Close() and its result looked at; the
// destructor closes a handle still open too (for reads and early returns), and a write that
// fails there is not lost but held by data.dll, written by the next close of that file or by
// WriteHeldStoreChanges() at the program's end. Move-only. A handle belongs to the operation
// that opened it and may be used on any one thread at a time; several handles, on any threads,
// may be open on one file at once (the store shares them).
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
  // Closes the handle and writes what is unwritten; true only when everything changed is on
  // the disk (false when it was not open or the write failed).
  [[nodiscard]] bool Close();
  // The same, but a failed write drops every unwritten change of the file instead of holding
  // it: for a change the caller reports as failed, so that it never reaches the disk later.
  [[nodiscard]] bool CloseOrDiscard();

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
  // Stores name, path, command line, web site and remark exactly as given, empty included; an
  // empty icon keeps the stored one; the kind and the shortcuts are kept.
  bool ReplaceItem(int item, const ItemRecord& values);
  bool DeleteItem(int item);

 private:
  explicit StoreHandle(intptr_t handle) : handle_(handle) {}
  intptr_t handle_ = 0;
};

// Moves item `position` of the list store `fromList` to the end of the list store `toList`
// (as kind 0, like every item copied between categories). The target is written to the disk
// first and the item leaves the source only after that write succeeded, so no failure loses
// the item: when the target cannot be written the copy is taken out of it again and the item
// stays where it was. True when the item is in the target and gone from the source, on disk.
bool MoveItem(std::string_view fromList, int position, std::string_view toList);

// Writes the changes data.dll still holds after failed writes (see "Closing"); true when
// nothing is left unwritten. The program calls it at its end.
bool WriteHeldStoreChanges();

}  // namespace voru
