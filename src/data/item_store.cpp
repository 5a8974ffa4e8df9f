/*
 * Turns the store's flat calls on a numeric handle into methods with owned C++ values. Texts and
 * icons read from the store pass through TextOf or IconOf, which copy the returned block and free
 * it; icons going in pass through IconArgument, which builds the length-prefixed buffer. The
 * handle number is a StoreHandle's only state: closing or moving sets it to 0, so one handle is
 * closed once. MoveItem combines these calls across two lists.
 */
#include "data/item_store.h"

#include <cstring>
#include <utility>

#include "base/files.h"
#include "store/data_store.h"

namespace voru {
namespace {

// Owns one block returned by the store.
template <typename T>
class Block {
 public:
  explicit Block(T* block) : block_(block) {}
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  ~Block() { FreeDataBlock(block_); }
  // The 32-bit byte count sits directly before the data, so it is read from four bytes ahead of
  // the pointer; memcpy does not rely on that address being aligned. A null block counts as 0
  // bytes.
  size_t size() const {
    uint32_t length = 0;
    if (block_) std::memcpy(&length, reinterpret_cast<const char*>(block_) - 4, 4);
    return length;
  }
  const T* data() const { return block_; }

 private:
  T* block_;
};

// Takes ownership of `raw`. The string is built from the stored length, not up to a zero byte, and
// is complete before `block` goes out of scope and frees the source. Null becomes an empty string,
// so callers cannot tell the two apart.
std::string TextOf(char* raw) {
  Block<char> block(raw);
  return block.data() ? std::string(block.data(), block.size()) : std::string();
}

IconBytes IconOf(uint8_t* raw) {
  Block<uint8_t> block(raw);
  return block.data() ? IconBytes(block.data(), block.data() + block.size()) : IconBytes();
}

// An icon argument: the bytes with their 32-bit length just before them.
class IconArgument {
 public:
  // For a 300-byte picture the buffer gets 304 bytes: the number 300 in the first four, then the
  // picture, with get() pointing at offset 4. An empty picture leaves the buffer empty, and get()
  // then returns null.
  explicit IconArgument(const IconBytes& png) {
    if (png.empty()) return;
    const auto length = static_cast<uint32_t>(png.size());
    buffer_.resize(4 + png.size());
    std::memcpy(buffer_.data(), &length, 4);
    std::memcpy(buffer_.data() + 4, png.data(), png.size());
  }
  // Points into the buffer, so the IconArgument must stay alive until the store call has returned.
  const uint8_t* get() const { return buffer_.empty() ? nullptr : buffer_.data() + 4; }

 private:
  std::vector<uint8_t> buffer_;
};

// Callback for ForEachItem; `context` is the visitor's address as an integer. The visitor's answer
// is inverted: 0 goes back when it wants to go on, 1 when it stops. `png` views the store's bytes
// without copying them.
int VisitItem(intptr_t context, const char* name, const uint8_t* icon) {
  const auto& visit = *reinterpret_cast<const StoreHandle::ItemVisitor*>(context);
  std::span<const uint8_t> png;
  if (icon) {
    uint32_t length = 0;
    std::memcpy(&length, icon - 4, 4);
    png = std::span<const uint8_t>(icon, length);
  }
  return visit(name, png) ? 0 : 1;
}

}  // namespace

StoreHandle StoreHandle::Open(std::string_view path) {
  return StoreHandle(OpenDatabase(base::AnchorPath(path).c_str()));
}

StoreHandle::StoreHandle(StoreHandle&& other) noexcept : handle_(std::exchange(other.handle_, 0)) {}

StoreHandle& StoreHandle::operator=(StoreHandle&& other) noexcept {
  // Without this test a self-move would close the very handle it should keep.
  if (this != &other) {
    (void)Close();
    handle_ = std::exchange(other.handle_, 0);
  }
  return *this;
}

StoreHandle::~StoreHandle() {
  // A failed write is held by data.dll (see the header): nothing is lost by not reporting it.
  (void)Close();
}

bool StoreHandle::Close() {
  if (handle_ <= 0) return false;
  // handle_ is already 0 when the store is called, so the destructor does not try a failed close
  // again and a second Close() returns false.
  return CloseDatabase(std::exchange(handle_, 0)) == 1;
}

bool StoreHandle::CloseOrDiscard() {
  if (handle_ <= 0) return false;
  return CloseDatabaseOrDiscard(std::exchange(handle_, 0)) == 1;
}

int StoreHandle::Count() const {
  return GetdataMember(handle_);
}

int StoreHandle::PageType(int category) const {
  return Readpagetype(handle_, category);
}
std::string StoreHandle::Title(int category) const {
  return TextOf(Readheadertitle(handle_, category));
}
IconBytes StoreHandle::CategoryIcon(int category) const {
  return IconOf(Readheadericon(handle_, category));
}
std::string StoreHandle::ListText(int category) const {
  return TextOf(Readinglistrecords(handle_, category));
}

int StoreHandle::AddCategory(const CategoryRecord& category) {
  const IconArgument icon(category.icon);
  return JoinHeader(handle_, category.title.c_str(), category.pageType, icon.get(), 0,
                    category.listText.c_str());
}

bool StoreHandle::ModifyCategory(int category, const CategoryRecord& changes) {
  const IconArgument icon(changes.icon);
  return Modclassproperties(handle_, category, changes.title.c_str(), changes.pageType, icon.get(),
                            48, changes.listText.c_str()) == 1;
}

bool StoreHandle::RemoveCategory(int category) {
  return RemoveHeader(handle_, category) == 1;
}

bool StoreHandle::ForEachItem(const ItemVisitor& visit) const {
  return Limakesalistdata(handle_, &VisitItem, reinterpret_cast<intptr_t>(&visit)) == 1;
}

std::string StoreHandle::ItemName(int item) const {
  return TextOf(ReadentriesName(handle_, item));
}
IconBytes StoreHandle::ItemIcon(int item) const {
  return IconOf(ReadentriesIcon(handle_, item));
}
std::string StoreHandle::ItemPath(int item) const {
  return TextOf(ReadentriesPath(handle_, item));
}
int StoreHandle::ItemKind(int item) const {
  return ReadentriesKind(handle_, item);
}
std::string StoreHandle::ItemCommandLine(int item) const {
  return TextOf(ReadentriesCMD(handle_, item));
}
std::string StoreHandle::ItemShortcuts(int item) const {
  return TextOf(ReadentriesShortcuts(handle_, item));
}
std::string StoreHandle::ItemWebSite(int item) const {
  return TextOf(ReadentriesOffweb(handle_, item));
}
std::string StoreHandle::ItemRemark(int item) const {
  return TextOf(ReadentriesRemark(handle_, item));
}

ItemRecord StoreHandle::Item(int item) const {
  // Filled by position: the order must match the fields of ItemRecord, since two swapped texts
  // would still compile.
  return ItemRecord{ItemName(item),    ItemIcon(item),        ItemPath(item),
                    ItemKind(item),    ItemCommandLine(item), ItemShortcuts(item),
                    ItemWebSite(item), ItemRemark(item)};
}

int StoreHandle::AddItem(const ItemRecord& item) {
  const IconArgument icon(item.icon);
  return Joinentry(handle_, item.name.c_str(), icon.get(), item.path.c_str(), item.kind,
                   item.commandLine.c_str(), item.shortcuts.c_str(), item.webSite.c_str(),
                   item.remark.c_str());
}

bool StoreHandle::ModifyItem(int item, const ItemRecord& changes) {
  const IconArgument icon(changes.icon);
  return Modifyattribute(handle_, item, changes.name.c_str(), icon.get(), changes.path.c_str(), 0,
                         changes.commandLine.c_str(), changes.shortcuts.c_str(),
                         changes.webSite.c_str(), changes.remark.c_str()) == 1;
}

bool StoreHandle::ReplaceItem(int item, const ItemRecord& values) {
  const IconArgument icon(values.icon);
  return Replaceentry(handle_, item, values.name.c_str(), icon.get(), values.path.c_str(),
                      values.commandLine.c_str(), values.webSite.c_str(),
                      values.remark.c_str()) == 1;
}

bool StoreHandle::DeleteItem(int item) {
  return Deleteaformitem(handle_, item) == 1;
}

bool MoveItem(std::string_view fromList, int position, std::string_view toList) {
  ItemRecord item;
  {
    StoreHandle from = StoreHandle::Open(fromList);
    if (!from || position < 1 || position > from.Count()) return false;
    item = from.Item(position);
  }
  item.kind = 0;

  StoreHandle to = StoreHandle::Open(toList);
  const int added = to ? to.AddItem(item) : 0;
  if (added == 0) return false;
  if (!to.Close()) {
    // Not on the disk: take the copy out again (data.dll holds the target's unwritten state),
    // so that a later write of the target does not add it behind the user's back.
    StoreHandle undo = StoreHandle::Open(toList);
    // Only a copy that is still the last item is removed. If the target had 3 items, the copy went
    // to position 4; a count other than 4 means the list has changed since and position 4 may hold
    // another item.
    if (undo && undo.Count() == added) undo.DeleteItem(added);
    return false;
  }

  // `position` is used again as given, so it must still name the item that was read above.
  StoreHandle from = StoreHandle::Open(fromList);
  if (!from || !from.DeleteItem(position)) return false;  // in both lists: nothing lost
  return from.Close();
}

bool WriteHeldStoreChanges() {
  return FlushDatabases() == 1;
}

}  // namespace voru
