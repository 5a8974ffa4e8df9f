#include "online/arriving_hash.h"

#include <algorithm>
#include <cstring>

#include "online/sha256.h"
#include "runtime/files.h"
#include "runtime/handles.h"
#include "runtime/text.h"

namespace voru {
namespace {

// Holds a slim lock for a scope.
class Hold {
 public:
  explicit Hold(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
  ~Hold() { ReleaseSRWLockExclusive(&lock_); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  SRWLOCK& lock_;
};

}  // namespace

ArrivingHash::ArrivingHash() {
  for (Chunk& chunk : chunks_) chunk.bytes.reset(new unsigned char[kChunkBytes]);
  thread_ = std::thread([this] { Run(); });
}

ArrivingHash::ArrivingHash(std::string path) : path_(std::move(path)) {
  chunks_[0].bytes.reset(new unsigned char[kChunkBytes]);  // the thread's buffer
  thread_ = std::thread([this] { Run(); });
}

ArrivingHash::~ArrivingHash() {
  {
    Hold hold(lock_);
    stopping_ = true;
  }
  WakeAllConditionVariable(&changed_);
  thread_.join();
}

void ArrivingHash::HandOver() {
  chunks_[handed_ % kChunks].size = filled_;
  ++handed_;
  filled_ = 0;
  WakeAllConditionVariable(&changed_);
}

void ArrivingHash::Add(std::uint64_t offset, const void* bytes, size_t size) {
  if (finishing_ || size == 0) return;  // finishing_ changes only on this side
  if (offset == 0 && next_ != 0) {      // the transfer began again
    Hold hold(lock_);
    filled_ = 0;
    if (!path_.empty()) handed_ = 0;  // reading back: nothing of the new start is written yet
    restart_ = true;
    WakeAllConditionVariable(&changed_);
    next_ = 0;
    whole_ = true;
  }
  if (offset != next_) whole_ = false;
  const std::uint64_t before = next_;
  next_ = offset + size;
  if (!whole_) return;  // the digest cannot count any more: nothing to hash
  if (!path_.empty()) {
    Hold hold(lock_);
    handed_ = next_;  // reading back: the bytes written so far
    if (before / kChunkBytes != next_ / kChunkBytes) WakeAllConditionVariable(&changed_);
    return;
  }
  const auto* at = static_cast<const unsigned char*>(bytes);
  while (size > 0) {
    if (filled_ == 0) {  // a new chunk: wait until it is free
      Hold hold(lock_);
      while (!stopping_ && (restart_ || handed_ - hashed_ >= kChunks))
        SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
      if (stopping_) return;
    }
    const size_t piece = std::min(size, kChunkBytes - filled_);
    std::memcpy(chunks_[handed_ % kChunks].bytes.get() + filled_, at, piece);
    filled_ += piece;
    at += piece;
    size -= piece;
    if (filled_ == kChunkBytes) {
      Hold hold(lock_);
      HandOver();
    }
  }
}

std::string ArrivingHash::Finish(std::uint64_t fileSize) {
  Hold hold(lock_);
  const bool counts = !finishing_ && whole_ && next_ == fileSize;
  finishing_ = true;
  if (!counts) return {};
  if (filled_ > 0 && path_.empty()) HandOver();  // its room was waited for when it began
  WakeAllConditionVariable(&changed_);
  while (!finished_ && !stopping_) SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
  return hex_;
}

void ArrivingHash::RunOnFile() {
  auto hash = std::make_unique<Sha256>();
  UniqueFile file;
  bool failed = false;
  for (;;) {
    // A whole chunk to read, or the rest once asked to finish.
    while (!stopping_ && !restart_ && handed_ < read_ + kChunkBytes && !(finishing_ && !finished_))
      SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
    if (stopping_) return;
    if (restart_) {
      restart_ = false;
      read_ = 0;
      hash = std::make_unique<Sha256>();
      // A read of the bytes before the start may have failed (the file cut short meanwhile):
      // that counts no more.
      failed = file && !SetFilePointerEx(file.get(), LARGE_INTEGER{}, nullptr, FILE_BEGIN);
      continue;
    }
    if (handed_ > read_) {
      const DWORD piece = static_cast<DWORD>(std::min<std::uint64_t>(handed_ - read_, kChunkBytes));
      ReleaseSRWLockExclusive(&lock_);
      if (!file && !failed) {
        file.reset(CreateFileW(Widen(AnchorPath(path_)).c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        failed = !file;
      }
      unsigned char* buffer = chunks_[0].bytes.get();
      for (DWORD done = 0, got = 0; !failed && done < piece; done += got)
        failed = !ReadFile(file.get(), buffer + done, piece - done, &got, nullptr) || got == 0;
      if (!failed) failed = !hash->Add(buffer, piece);
      AcquireSRWLockExclusive(&lock_);
      read_ += piece;
      continue;
    }
    // Asked to finish, and everything written is hashed.
    ReleaseSRWLockExclusive(&lock_);
    std::string hex = failed ? std::string() : hash->Hex();
    file.reset();
    AcquireSRWLockExclusive(&lock_);
    hex_ = std::move(hex);
    finished_ = true;
    WakeAllConditionVariable(&changed_);
  }
}

void ArrivingHash::Run() {
  AcquireSRWLockExclusive(&lock_);
  if (!path_.empty()) {
    RunOnFile();
    ReleaseSRWLockExclusive(&lock_);
    return;
  }
  auto hash = std::make_unique<Sha256>();
  for (;;) {
    while (!stopping_ && !restart_ && hashed_ == handed_ && !(finishing_ && !finished_))
      SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
    if (stopping_) break;
    if (restart_) {
      hashed_ = handed_;  // what waits belongs to the transfer before the restart
      ReleaseSRWLockExclusive(&lock_);
      hash = std::make_unique<Sha256>();
      AcquireSRWLockExclusive(&lock_);
      restart_ = false;
      WakeAllConditionVariable(&changed_);
      continue;
    }
    if (hashed_ != handed_) {
      const Chunk& chunk = chunks_[hashed_ % kChunks];
      ReleaseSRWLockExclusive(&lock_);
      hash->Add(chunk.bytes.get(), chunk.size);  // a failure shows as an empty digest
      AcquireSRWLockExclusive(&lock_);
      ++hashed_;
      WakeAllConditionVariable(&changed_);  // room for the feeder
      continue;
    }
    // Asked to finish, and nothing waits.
    ReleaseSRWLockExclusive(&lock_);
    std::string hex = hash->Hex();
    AcquireSRWLockExclusive(&lock_);
    hex_ = std::move(hex);
    finished_ = true;
    WakeAllConditionVariable(&changed_);
  }
  ReleaseSRWLockExclusive(&lock_);
}

}  // namespace voru
