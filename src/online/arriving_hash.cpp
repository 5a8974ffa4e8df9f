#include "online/arriving_hash.h"

#include <memory>

#include "online/sha256.h"

namespace voru {

ArrivingHash::ArrivingHash() : thread_([this] { Run(); }) {}

ArrivingHash::~ArrivingHash() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
    blocks_.clear();
  }
  changed_.notify_all();
  thread_.join();
}

void ArrivingHash::Add(std::uint64_t offset, const void* bytes, size_t size) {
  std::unique_lock<std::mutex> hold(lock_);
  if (finishing_ || size == 0) return;
  if (offset == 0 && next_ != 0) {  // the transfer began again
    blocks_.clear();
    restart_ = true;
    next_ = 0;
    whole_ = true;
  }
  if (offset != next_) whole_ = false;
  next_ = offset + size;
  if (!whole_) return;  // the digest cannot count any more: nothing to hash
  changed_.wait(hold, [this] { return blocks_.size() < kQueuedBlocks || stopping_; });
  if (stopping_) return;
  const auto* at = static_cast<const unsigned char*>(bytes);
  blocks_.emplace_back(at, at + size);
  changed_.notify_all();
}

std::string ArrivingHash::Finish(std::uint64_t fileSize) {
  std::unique_lock<std::mutex> hold(lock_);
  if (finishing_ || !whole_ || next_ != fileSize) {
    finishing_ = true;
    return {};
  }
  finishing_ = true;
  changed_.notify_all();
  changed_.wait(hold, [this] { return finished_; });
  return hex_;
}

void ArrivingHash::Run() {
  auto hash = std::make_unique<Sha256>();
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    changed_.wait(hold, [this] {
      return stopping_ || restart_ || !blocks_.empty() || (finishing_ && !finished_);
    });
    if (stopping_) return;
    if (restart_) {
      restart_ = false;
      hold.unlock();
      hash = std::make_unique<Sha256>();
      hold.lock();
      continue;
    }
    if (!blocks_.empty()) {
      std::vector<unsigned char> block = std::move(blocks_.front());
      blocks_.pop_front();
      changed_.notify_all();  // room for the feeder
      hold.unlock();
      hash->Add(block.data(), block.size());  // a failure shows as an empty digest
      hold.lock();
      continue;
    }
    // Asked to finish, and nothing waits.
    hold.unlock();
    std::string hex = hash->Hex();
    hold.lock();
    hex_ = std::move(hex);
    finished_ = true;
    changed_.notify_all();
  }
}

}  // namespace voru
