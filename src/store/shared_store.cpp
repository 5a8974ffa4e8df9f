#include "store/shared_store.h"

#include <iterator>
#include <unordered_map>
#include <utility>

#include "base/files.h"

namespace voru::store {

SharedStore::SharedStore(std::string path, ParsedFile contents,
                         std::shared_ptr<const std::string> file)
    : path_(std::move(path)),
      kind_(contents.kind),
      records_(std::move(contents.records)),
      onDisk_(std::move(file)),
      writtenSize_(onDisk_ ? onDisk_->size() : 0) {}

int SharedStore::Count() {
  std::lock_guard lock(mutex_);
  return static_cast<int>(records_.size());
}

bool SharedStore::Accepts(StoreKind kind) const {
  return kind_ == kind || kind_ == StoreKind::kUndecided;
}

std::optional<Record> SharedStore::Get(StoreKind kind, int position) {
  std::lock_guard lock(mutex_);
  if (!Accepts(kind) || position < 1 || static_cast<size_t>(position) > records_.size()) {
    return std::nullopt;
  }
  return records_[position - 1];
}

std::optional<std::vector<Record>> SharedStore::Snapshot(StoreKind kind) {
  std::lock_guard lock(mutex_);
  if (!Accepts(kind)) return std::nullopt;
  return records_;
}

int SharedStore::Append(StoreKind kind, Record record) {
  std::lock_guard lock(mutex_);
  // Offsets and the count are 32-bit: refuse what the file could not hold.
  if (!Accepts(kind) || SerializedSize(records_) + 4 + record.bytes.size() > 0xFFFFFFFFull) {
    return 0;
  }
  const StoreKind oldKind = kind_;
  kind_ = kind;
  const uint64_t weight = 4 + record.bytes.size();
  records_.push_back(std::move(record));
  if (!NoteChange(weight)) {
    records_.pop_back();
    kind_ = oldKind;
    return 0;
  }
  return static_cast<int>(records_.size());
}

bool SharedStore::Replace(StoreKind kind, int position,
                          const std::function<Record(const Record&)>& change) {
  std::lock_guard lock(mutex_);
  if (kind_ != kind || position < 1 || static_cast<size_t>(position) > records_.size()) {
    return false;
  }
  Record& slot = records_[position - 1];
  Record replacement = change(slot);
  if (SerializedSize(records_) - slot.bytes.size() + replacement.bytes.size() > 0xFFFFFFFFull) {
    return false;
  }
  const uint64_t weight = 4 + replacement.bytes.size();
  std::swap(slot, replacement);
  if (!NoteChange(weight)) {
    std::swap(slot, replacement);
    return false;
  }
  return true;
}

bool SharedStore::Remove(StoreKind kind, int position) {
  std::lock_guard lock(mutex_);
  if (kind_ != kind || position < 1 || static_cast<size_t>(position) > records_.size()) {
    return false;
  }
  const auto at = records_.begin() + (position - 1);
  Record removed = std::move(*at);
  records_.erase(at);
  if (!NoteChange(4 + removed.bytes.size())) {
    records_.insert(records_.begin() + (position - 1), std::move(removed));
    return false;
  }
  return true;
}

bool SharedStore::NoteChange(uint64_t weight) {
  const uint64_t oldPending = pendingBytes_;
  const bool oldDirty = dirty_;
  pendingBytes_ += weight;
  dirty_ = true;
  // Writing once the unwritten bytes reach the written size makes the sizes of successive
  // writes during a run of appends at least double: their sum stays below twice the final
  // size, and the closing write adds at most one more.
  if (pendingBytes_ < writtenSize_) return true;
  if (WriteLocked()) return true;
  pendingBytes_ = oldPending;
  dirty_ = oldDirty;
  return false;
}

bool SharedStore::WriteLocked() {
  if (kind_ == StoreKind::kUndecided) {
    dirty_ = false;  // nothing was ever added: the missing file stays missing
    pendingBytes_ = 0;
    return true;
  }
  auto file = std::make_shared<const std::string>(SerializeStore(FormatOf(kind_), records_));
  if (!onDisk_ || *file != *onDisk_) {
    // A list of a new category, or a data folder someone removed: the folder comes with the
    // first write, as the file does.
    if (!base::CreateFolderOf(path_)) return false;
    // What writers that died here left behind goes first (it may be what fills the disk).
    base::RemoveStaleTemporariesBeside(path_);
    if (!base::ReplaceFileAtomically(path_, *file)) return false;
    RebaseRecords(records_, file);
    onDisk_ = std::move(file);
  }
  writtenSize_ = onDisk_->size();
  pendingBytes_ = 0;
  dirty_ = false;
  return true;
}

bool SharedStore::WritePending() {
  std::lock_guard lock(mutex_);
  return !dirty_ || WriteLocked();
}

bool SharedStore::HasPending() {
  std::lock_guard lock(mutex_);
  return dirty_;
}

void SharedStore::DiscardPending() {
  std::lock_guard lock(mutex_);
  if (!dirty_) return;
  ParsedFile contents;
  if (onDisk_) {
    // The bytes were read or written by this store, so they parse; a failure keeps the changes.
    std::optional<ParsedFile> parsed = ParseStoreFile(onDisk_);
    if (!parsed) return;
    contents = std::move(*parsed);
  }
  kind_ = contents.kind;
  records_ = std::move(contents.records);
  pendingBytes_ = 0;
  dirty_ = false;
}

namespace {

struct OpenFile {
  std::weak_ptr<SharedStore> store;
  int handles = 0;
  std::shared_ptr<SharedStore> unsaved;  // kept alive while changes failed to be written
};

struct HandleEntry {
  std::shared_ptr<SharedStore> store;
  std::string key;
};

struct Registry {
  std::mutex mutex;
  std::unordered_map<intptr_t, HandleEntry> handles;
  std::unordered_map<std::string, OpenFile> files;
  intptr_t next = 1;
};

// Never destroyed: handles may still be closed while the process ends.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

std::shared_ptr<SharedStore> LoadStore(const std::string& path) {
  auto bytes = std::make_shared<std::string>();
  switch (base::ReadWholeFile(path, *bytes)) {
    case base::ReadStatus::kMissing:
      return std::make_shared<SharedStore>(path, ParsedFile{}, nullptr);
    case base::ReadStatus::kFailed:
      return nullptr;
    case base::ReadStatus::kRead:
      break;
  }
  std::optional<ParsedFile> parsed = ParseStoreFile(bytes);
  if (!parsed) return nullptr;
  return std::make_shared<SharedStore>(path, std::move(*parsed), std::move(bytes));
}

}  // namespace

intptr_t OpenStore(const std::string& path) {
  const std::string key = base::CanonicalKey(path);
  if (key.empty()) return 0;
  Registry& registry = TheRegistry();
  // The file is read under the registry lock so that two first opens of one file cannot
  // both read it and end up with two stores.
  std::lock_guard lock(registry.mutex);
  OpenFile& file = registry.files[key];
  std::shared_ptr<SharedStore> store = file.store.lock();
  if (!store) {
    store = LoadStore(path);
    if (!store) {
      registry.files.erase(key);
      return 0;
    }
    file.store = store;
  }
  ++file.handles;
  const intptr_t handle = registry.next++;
  registry.handles.emplace(handle, HandleEntry{std::move(store), key});
  return handle;
}

bool CloseStore(intptr_t handle, bool discardOnFailure) {
  Registry& registry = TheRegistry();
  HandleEntry entry;
  {
    std::lock_guard lock(registry.mutex);
    const auto it = registry.handles.find(handle);
    if (it == registry.handles.end()) return false;
    entry = std::move(it->second);
    registry.handles.erase(it);
  }
  const bool written = entry.store->WritePending();
  if (!written && discardOnFailure) entry.store->DiscardPending();
  std::lock_guard lock(registry.mutex);
  OpenFile& file = registry.files[entry.key];
  if (--file.handles == 0) {
    if (entry.store->HasPending()) {
      file.unsaved = entry.store;  // the next open of this file finds it and retries
    } else {
      registry.files.erase(entry.key);  // the next open reads the file afresh
    }
  }
  return written;
}

bool WriteAllHeld() {
  Registry& registry = TheRegistry();
  std::vector<std::shared_ptr<SharedStore>> stores;
  {
    std::lock_guard lock(registry.mutex);
    for (auto& [key, file] : registry.files) {
      if (auto store = file.store.lock()) stores.push_back(std::move(store));
    }
  }
  bool written = true;
  for (const auto& store : stores) written = store->WritePending() && written;
  // A file whose last handle is closed and whose changes are now on the disk is read afresh
  // by its next open, as after a successful close.
  std::lock_guard lock(registry.mutex);
  for (auto it = registry.files.begin(); it != registry.files.end();) {
    const bool done =
        it->second.handles == 0 && it->second.unsaved && !it->second.unsaved->HasPending();
    it = done ? registry.files.erase(it) : std::next(it);
  }
  return written;
}

std::shared_ptr<SharedStore> StoreOf(intptr_t handle) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  const auto it = registry.handles.find(handle);
  return it == registry.handles.end() ? nullptr : it->second.store;
}

}  // namespace voru::store
