// One open store file as the whole process sees it, and the handles that reach it.
//
// Every handle on the same file (by canonical path) refers to one SharedStore, so all of them
// read and change one list of records under one mutex: a change through any handle is seen at
// once through all, and no handle can write back an older copy over another's change. The
// store decides when the file is written (see data_store.h, "Writing"); each write replaces
// the file atomically while the mutex is held, so writes of one file never overlap and land in
// the order of the changes they contain. Every member function may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "store/record_file.h"

namespace voru::store {

class SharedStore {
 public:
  // `file` holds the bytes the records came from; null when the file was missing.
  SharedStore(std::string path, ParsedFile contents, std::shared_ptr<const std::string> file);
  SharedStore(const SharedStore&) = delete;
  SharedStore& operator=(const SharedStore&) = delete;

  int Count();
  // The record at 1-based `position` of a store of `kind`; nullopt when out of range or the
  // store is of the other kind.
  std::optional<Record> Get(StoreKind kind, int position);
  // All records, for enumeration outside the lock; nullopt for a store of the other kind.
  std::optional<std::vector<Record>> Snapshot(StoreKind kind);

  // Changes; each returns false (and leaves the store as it was) when the position is out of
  // range, the kind does not match, or the write it triggered failed.
  int Append(StoreKind kind, Record record);  // the new position, 0 on failure
  bool Replace(StoreKind kind, int position, const std::function<Record(const Record&)>& change);
  bool Remove(StoreKind kind, int position);

  // Writes changes not yet written; true when there were none or the write succeeded.
  bool WritePending();
  bool HasPending();
  // Drops the changes not yet written: the records return to the file as last read or written.
  void DiscardPending();

 private:
  bool Accepts(StoreKind kind) const;
  // Notes a change of `weight` bytes and writes when the batching rule says so; on a failed
  // write restores the pending state and returns false, for the caller to undo its change.
  bool NoteChange(uint64_t weight);
  bool WriteLocked();

  const std::string path_;
  std::mutex mutex_;
  StoreKind kind_;
  std::vector<Record> records_;
  // The file as last read or written (null: missing). A write that would put the same bytes
  // there is skipped, so a change that was taken back (a failed move) needs no write at all.
  std::shared_ptr<const std::string> onDisk_;
  uint64_t writtenSize_;  // size of onDisk_
  uint64_t pendingBytes_ = 0;
  bool dirty_ = false;
};

// Handles: above 0, never reused within a process.
intptr_t OpenStore(const std::string& path);
// `discardOnFailure`: when the closing write fails, the store's unwritten changes are dropped
// instead of held for a later write.
bool CloseStore(intptr_t handle, bool discardOnFailure = false);
// Writes the unwritten changes of every store in the process, open or held after a failed
// close; true when nothing is left unwritten.
bool WriteAllHeld();
std::shared_ptr<SharedStore> StoreOf(intptr_t handle);

}  // namespace voru::store
