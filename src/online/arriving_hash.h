// ArrivingHash: the SHA-256 of a file taken from its bytes while they arrive, so that a
// download is not read back from disk to be checked.
//
// The download's worker hands over each block it wrote, with the block's place in the file;
// the hash runs on a thread of its own, so that the transfer goes on meanwhile (at most
// kQueuedBlocks blocks wait; a further block waits for room). The digest counts only when the
// blocks covered the file from its first byte to its end without a gap: a block at 0 starts
// over (a transfer restarted from the beginning), a block anywhere else than right after the
// last one (a resumed transfer, whose first part is on disk already) makes it unusable. Add
// and Finish come from one thread at a time.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace voru {

class ArrivingHash {
 public:
  static constexpr size_t kQueuedBlocks = 64;

  ArrivingHash();
  ArrivingHash(const ArrivingHash&) = delete;
  ArrivingHash& operator=(const ArrivingHash&) = delete;
  // Drops what still waits and ends the thread.
  ~ArrivingHash();

  // The bytes of the file at `offset` (copied).
  void Add(std::uint64_t offset, const void* bytes, size_t size);
  // The lower-case hex digest once every block handed over is hashed, when they covered
  // exactly the first `fileSize` bytes of the file; empty otherwise (and after a failure).
  std::string Finish(std::uint64_t fileSize);

 private:
  void Run();

  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::vector<unsigned char>> blocks_;
  bool restart_ = false;  // the hash starts over before the next queued block
  bool stopping_ = false;
  std::uint64_t next_ = 0;  // the offset that follows the last block handed over
  bool whole_ = true;       // the blocks so far are contiguous from 0
  std::string hex_;         // set by the thread when asked to finish
  bool finishing_ = false;
  bool finished_ = false;
  std::thread thread_;
};

}  // namespace voru
