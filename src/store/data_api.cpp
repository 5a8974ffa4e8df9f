// The exported C functions: argument checks, blocks in and out, and a barrier that turns any
// exception (only allocation failures are expected) into the call's failure value.
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "store/data_store.h"
#include "store/icon_codec.h"
#include "store/shared_store.h"

namespace voru::store {
namespace {

// Runs `body` and hands back its result, or `failure` when anything inside throws. The functions
// around it are called through a C interface, which an exception must not cross, so work that may
// allocate belongs inside the body. Callers name Result explicitly, which lets a body return a
// plain 0 where an intptr_t is expected.
template <typename Result, typename Body>
Result Guarded(Result failure, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

// `bytes` must not be null and must have four readable bytes in front of it. The length is copied
// with memcpy because nothing guarantees that the address is aligned for a 32-bit read.
uint32_t LengthBefore(const uint8_t* bytes) {
  uint32_t length = 0;
  std::memcpy(&length, bytes - 4, 4);
  return length;
}

// A block: 32-bit length, the bytes, a NUL; the pointer handed out points at the bytes.
template <typename T>
T* NewBlock(std::string_view bytes) {
  // For the three bytes "abc" this takes 4 + 3 + 1 = 8 bytes: the length 3 at offset 0, the text
  // at 4 to 6, the NUL at 7. The caller receives offset 4.
  auto* raw = static_cast<char*>(std::malloc(4 + bytes.size() + 1));
  if (!raw) return nullptr;
  const auto length = static_cast<uint32_t>(bytes.size());
  std::memcpy(raw, &length, 4);
  // An empty view may carry a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!bytes.empty()) std::memcpy(raw + 4, bytes.data(), bytes.size());
  raw[4 + bytes.size()] = '\0';
  return reinterpret_cast<T*>(raw + 4);
}

// Null and "" become the same empty view, so the functions below cannot tell a missing text from
// an empty one.
std::string_view Text(const char* text) {
  return text ? std::string_view(text) : "";
}

// The PNG bytes an icon argument points at; false when its length is beyond what the store
// keeps.
bool IconArgument(const uint8_t* icon, std::string_view& png) {
  // A null icon succeeds with an empty `png`. Callers that must tell "no icon given" from "an icon
  // of length 0" therefore test the `icon` pointer itself.
  png = {};
  if (!icon) return true;
  const uint32_t length = LengthBefore(icon);
  if (length > kMaxIconBytes) return false;
  // The view borrows the caller's memory, so it has to be compressed before the exported call
  // returns.
  png = std::string_view(reinterpret_cast<const char*>(icon), length);
  return true;
}

std::optional<Record> RecordAt(intptr_t handle, StoreKind kind, int position) {
  const auto store = StoreOf(handle);
  if (!store) return std::nullopt;
  return store->Get(kind, position);
}

// An existing record with an empty field yields a block of length 0, not null. Null is left for a
// record that was not found or a failed allocation. The field is copied into the block, so the
// result outlives `record`.
char* ReadText(intptr_t handle, StoreKind kind, int position, int field) {
  return Guarded<char*>(nullptr, [&]() -> char* {
    const auto record = RecordAt(handle, kind, position);
    return record ? NewBlock<char>(record->fields[field]) : nullptr;
  });
}

uint8_t* ReadIcon(intptr_t handle, StoreKind kind, int position, int field) {
  return Guarded<uint8_t*>(nullptr, [&]() -> uint8_t* {
    const auto record = RecordAt(handle, kind, position);
    if (!record || record->fields[field].empty()) return nullptr;
    std::vector<uint8_t> png;
    IconInflater inflater;
    // No room is asked for in front of the PNG (the 0), because NewBlock adds the length prefix
    // itself. Limakesalistdata asks for 4 bytes instead and writes the prefix in place.
    if (!inflater.Inflate(record->fields[field], png, 0, IconInflater::Check::kFull)) {
      return nullptr;
    }
    return NewBlock<uint8_t>(
        std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  });
}

// `failure` stands for a missing record as well as for an exception, so each caller picks the
// value its own field can best spare.
int ReadNumber(intptr_t handle, StoreKind kind, int position, int field, int failure) {
  return Guarded<int>(failure, [&]() -> int {
    const auto record = RecordAt(handle, kind, position);
    return record ? DecodeNumber(record->fields[field]) : failure;
  });
}

// The kept value when `given` is empty.
std::string_view Keep(std::string_view given, std::string_view old) {
  // An empty argument can never clear a stored text through this; Replaceentry skips it for that
  // reason.
  return given.empty() ? old : given;
}

// An item's texts in record order without icon and kind: name, path, command line, shortcuts,
// web site, remark.
struct ItemTexts {
  // These are views only: what they point at, the caller's arguments or the old record, must last
  // until MakeRecord has built the new one. The members are filled by position, so their order
  // matters to both callers.
  std::string_view name, path, commandLine, shortcuts, webSite, remark;
};

// Replaces list item `item` with the texts `texts` makes from the old record, and with `icon`
// when one is given (else the stored icon); the kind is always kept.
template <typename Texts>
int ReplaceItem(intptr_t handle, int item, const uint8_t* icon, Texts&& texts) {
  return Guarded<int>(0, [&] {
    const auto store = StoreOf(handle);
    std::string_view png;
    if (!store || !IconArgument(icon, png)) return 0;
    // A non-null icon of length 0 still counts as given and replaces the stored one. The choice
    // below therefore tests `icon`, not whether `packedIcon` is empty.
    const std::string packedIcon = icon ? CompressIcon(png) : std::string();
    return store->Replace(StoreKind::kList, item,
                          [&](const Record& old) {
                            // The texts may point into `old`, so they are fetched and packed into
                            // the new record within this one callback.
                            const ItemTexts t = texts(old);
                            const auto& f = old.fields;
                            return MakeRecord(
                                kListFormat,
                                {t.name, icon ? std::string_view(packedIcon) : f[kItemIcon], t.path,
                                 f[kItemKind], t.commandLine, t.shortcuts, t.webSite, t.remark});
                          })
               ? 1
               : 0;
  });
}

}  // namespace
}  // namespace voru::store

using namespace voru::store;

extern "C" {

intptr_t OpenDatabase(const char* path) {
  // A null and an empty path both give handle 0 without reaching OpenStore.
  return Guarded<intptr_t>(0, [&] { return path && *path ? OpenStore(path) : 0; });
}

int CloseDatabase(intptr_t handle) {
  return Guarded<int>(0, [&] { return CloseStore(handle) ? 1 : 0; });
}

// Differs from CloseDatabase only in the second argument, which asks for unwritten changes to be
// dropped if the write fails.
int CloseDatabaseOrDiscard(intptr_t handle) {
  return Guarded<int>(0, [&] { return CloseStore(handle, true) ? 1 : 0; });
}

int FlushDatabases() {
  return Guarded<int>(0, [] { return WriteAllHeld() ? 1 : 0; });
}

void FreeDataBlock(void* block) {
  // Steps back over the length prefix to the address malloc returned. Only pointers made by
  // NewBlock may come here; the icon passed to a Limakesalistdata routine lies inside a vector and
  // must not.
  if (block) std::free(static_cast<char*>(block) - 4);
}

int GetdataMember(intptr_t handle) {
  return Guarded<int>(0, [&] {
    const auto store = StoreOf(handle);
    return store ? store->Count() : 0;
  });
}

int Readpagetype(intptr_t handle, int category) {
  // Fails with -1 because 0 is a real page type, the icon list.
  return ReadNumber(handle, StoreKind::kHeader, category, kCategoryPageType, -1);
}

char* Readheadertitle(intptr_t handle, int category) {
  return ReadText(handle, StoreKind::kHeader, category, kCategoryTitle);
}

uint8_t* Readheadericon(intptr_t handle, int category) {
  return ReadIcon(handle, StoreKind::kHeader, category, kCategoryIcon);
}

char* Readinglistrecords(intptr_t handle, int category) {
  return ReadText(handle, StoreKind::kHeader, category, kCategoryListText);
}

int JoinHeader(intptr_t handle, const char* title, int pageType, const uint8_t* icon,
               int /*reserved*/, const char* listText) {
  // Append's result is returned as it is: positions start at 1, which leaves 0 free for failure.
  return Guarded<int>(0, [&] {
    const auto store = StoreOf(handle);
    std::string_view png;
    if (!store || !IconArgument(icon, png)) return 0;
    const std::string packedIcon = CompressIcon(png);
    const std::string type = EncodeNumber(pageType);
    return store->Append(StoreKind::kHeader, MakeRecord(kHeaderFormat, {Text(title), packedIcon,
                                                                        type, Text(listText)}));
  });
}

int Modclassproperties(intptr_t handle, int category, const char* title, int pageType,
                       const uint8_t* icon, int /*iconSize*/, const char* listText) {
  return Guarded<int>(0, [&] {
    const auto store = StoreOf(handle);
    std::string_view png;
    if (!store || !IconArgument(icon, png)) return 0;
    const std::string packedIcon = icon ? CompressIcon(png) : std::string();
    // The page type has no "keep" value: a caller changing only the title must pass the current
    // type again.
    const std::string type = EncodeNumber(pageType);
    return store->Replace(StoreKind::kHeader, category,
                          [&](const Record& old) {
                            return MakeRecord(
                                kHeaderFormat,
                                {Keep(Text(title), old.fields[kCategoryTitle]),
                                 icon ? std::string_view(packedIcon) : old.fields[kCategoryIcon],
                                 type, Keep(Text(listText), old.fields[kCategoryListText])});
                          })
               ? 1
               : 0;
  });
}

// Later positions shift down after a removal, so several are best removed from the highest down.
// To delete 2 and 5, take 5 first; after deleting 2, the old 5 would be at 4.
int RemoveHeader(intptr_t handle, int category) {
  return Guarded<int>(0, [&] {
    const auto store = StoreOf(handle);
    return store && store->Remove(StoreKind::kHeader, category) ? 1 : 0;
  });
}

int Limakesalistdata(intptr_t handle, VoruItemRoutine routine, intptr_t context) {
  return Guarded<int>(0, [&] {
    const auto store = StoreOf(handle);
    if (!store || !routine) return 0;
    const auto records = store->Snapshot(StoreKind::kList);
    if (!records) return 0;
    // The name and icon buffers are reused for each record, which is why the routine must copy
    // whatever it wants to keep.
    std::string name;
    std::vector<uint8_t> icon;
    IconInflater inflater;
    for (const Record& record : *records) {
      name.assign(record.fields[kItemName]);
      const uint8_t* iconBytes = nullptr;
      // The 4 reserves room for the length in front of the PNG: a 1000-byte picture leaves `icon`
      // at 1004 bytes, and 1000 is written into the first four. When inflating fails, the item is
      // still reported, with a null icon.
      if (inflater.Inflate(record.fields[kItemIcon], icon, 4, IconInflater::Check::kStructure)) {
        const auto length = static_cast<uint32_t>(icon.size() - 4);
        std::memcpy(icon.data(), &length, 4);
        iconBytes = icon.data() + 4;
      }
      // Only exactly 1 stops the loop; other values, nonzero ones included, go on to the next
      // item.
      if (routine(context, name.c_str(), iconBytes) == 1) break;
    }
    return 1;
  });
}

// Like the other single reads below, this looks the record up afresh and returns a new block for
// each call, to be released with FreeDataBlock.
char* ReadentriesPath(intptr_t handle, int item) {
  return ReadText(handle, StoreKind::kList, item, kItemPath);
}

char* ReadentriesCMD(intptr_t handle, int item) {
  return ReadText(handle, StoreKind::kList, item, kItemCommandLine);
}

char* ReadentriesShortcuts(intptr_t handle, int item) {
  return ReadText(handle, StoreKind::kList, item, kItemShortcuts);
}

char* ReadentriesOffweb(intptr_t handle, int item) {
  return ReadText(handle, StoreKind::kList, item, kItemWebSite);
}

char* ReadentriesRemark(intptr_t handle, int item) {
  return ReadText(handle, StoreKind::kList, item, kItemRemark);
}

char* ReadentriesName(intptr_t handle, int item) {
  return ReadText(handle, StoreKind::kList, item, kItemName);
}

uint8_t* ReadentriesIcon(intptr_t handle, int item) {
  return ReadIcon(handle, StoreKind::kList, item, kItemIcon);
}

// The failure value 0 cannot be told from a stored kind of 0.
int ReadentriesKind(intptr_t handle, int item) {
  return ReadNumber(handle, StoreKind::kList, item, kItemKind, 0);
}

// The kind is set here for good: both calls that replace an item carry the old one over.
int Joinentry(intptr_t handle, const char* name, const uint8_t* icon, const char* path, int kind,
              const char* commandLine, const char* shortcuts, const char* webSite,
              const char* remark) {
  return Guarded<int>(0, [&] {
    const auto store = StoreOf(handle);
    std::string_view png;
    if (!store || !IconArgument(icon, png)) return 0;
    const std::string packedIcon = CompressIcon(png);
    const std::string kindField = EncodeNumber(kind);
    return store->Append(
        StoreKind::kList,
        MakeRecord(kListFormat, {Text(name), packedIcon, Text(path), kindField, Text(commandLine),
                                 Text(shortcuts), Text(webSite), Text(remark)}));
  });
}

int Modifyattribute(intptr_t handle, int item, const char* name, const uint8_t* icon,
                    const char* path, int /*reserved*/, const char* commandLine,
                    const char* shortcuts, const char* webSite, const char* remark) {
  return ReplaceItem(handle, item, icon, [&](const Record& old) {
    const auto& f = old.fields;
    return ItemTexts{Keep(Text(name), f[kItemName]),
                     Keep(Text(path), f[kItemPath]),
                     Keep(Text(commandLine), f[kItemCommandLine]),
                     Keep(Text(shortcuts), f[kItemShortcuts]),
                     Keep(Text(webSite), f[kItemWebSite]),
                     Keep(Text(remark), f[kItemRemark])};
  });
}

int Replaceentry(intptr_t handle, int item, const char* name, const uint8_t* icon, const char* path,
                 const char* commandLine, const char* webSite, const char* remark) {
  return ReplaceItem(handle, item, icon, [&](const Record& old) {
    // Keep is left out on purpose, so a null or empty text is stored as empty. The shortcuts have
    // no parameter here and come from the old record.
    return ItemTexts{Text(name),    Text(path),  Text(commandLine), old.fields[kItemShortcuts],
                     Text(webSite), Text(remark)};
  });
}

int Deleteaformitem(intptr_t handle, int item) {
  return Guarded<int>(0, [&] {
    const auto store = StoreOf(handle);
    return store && store->Remove(StoreKind::kList, item) ? 1 : 0;
  });
}

}  // extern "C"
