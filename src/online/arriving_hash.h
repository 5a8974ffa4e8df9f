// ArrivingHash: the SHA-256 of a file taken from its bytes while they arrive, so that a
// download is not read again once it is complete to be checked.
//
// The download's worker hands over each block it wrote, with the block's place in the file;
// the hash runs on a thread of its own, so that the transfer goes on meanwhile. Given the path
// the blocks are written to, the thread reads them back from that file as they are written (the
// system's cache holds them), a chunk of kChunkBytes at a time: the worker pays no copy, only a
// note of how far it wrote and a wake-up per chunk, and never waits. Without a path the blocks
// are copied into kChunks chunks made once, and only a full chunk goes to the thread: the worker
// pays one copy per block and one wake-up per chunk, and waits only when all chunks wait to be
// hashed. The file is opened sharing reads, writes and deletion, so the writer may rename it;
// a read that fails leaves the digest empty. The lock and the wake-ups are the
// system's slim lock and condition variable, which under Wine wait in the process itself
// rather than in the server every thread's calls go through. The digest counts only when the
// blocks covered the file from its first byte to its end without a gap: a block at 0 starts
// over (a transfer restarted from the beginning), a block anywhere else than right after the
// last one (a resumed transfer, whose first part is on disk already) makes it unusable. Add and
// Finish come from one thread at a time.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace voru {

class ArrivingHash {
 public:
  static constexpr size_t kChunkBytes = size_t{1} << 20;
  static constexpr size_t kChunks = 4;

  ArrivingHash();
  // The blocks are read back from `path` (GBK; relative paths anchored to the program's folder).
  explicit ArrivingHash(std::string path);
  ArrivingHash(const ArrivingHash&) = delete;
  ArrivingHash& operator=(const ArrivingHash&) = delete;
  // Drops what still waits and ends the thread.
  ~ArrivingHash();

  // The bytes of the file at `offset` (copied; with a path only their place counts, the thread
  // reads them from the file).
  void Add(std::uint64_t offset, const void* bytes, size_t size);
  // The lower-case hex digest once every block handed over is hashed, when they covered
  // exactly the first `fileSize` bytes of the file; empty otherwise (and after a failure).
  std::string Finish(std::uint64_t fileSize);

 private:
  struct Chunk {
    std::unique_ptr<unsigned char[]> bytes;
    size_t size = 0;
  };
  void Run();
  // The thread's part when the blocks are read back from the file (the lock held on entry).
  void RunOnFile();
  // The chunk being filled goes to the thread (under the lock).
  void HandOver();

  SRWLOCK lock_ = SRWLOCK_INIT;
  CONDITION_VARIABLE changed_ = CONDITION_VARIABLE_INIT;
  Chunk chunks_[kChunks];
  // Copying: chunks counted since the start, those handed to the thread and those it hashed;
  // the worker fills chunk handed_ % kChunks once it is free, the thread hashes chunk
  // hashed_ % kChunks. Reading back: handed_ is the bytes written so far.
  std::uint64_t handed_ = 0, hashed_ = 0;
  size_t filled_ = 0;     // the worker's: the bytes in the chunk it fills
  bool restart_ = false;  // the thread starts the hash over and drops what waits
  bool stopping_ = false;
  std::uint64_t next_ = 0;  // the offset that follows the last block handed over
  bool whole_ = true;       // the blocks so far are contiguous from 0
  std::string hex_;         // set by the thread when asked to finish
  std::string path_;        // where the blocks are read back from; empty: they are copied
  std::uint64_t read_ = 0;  // the thread's, reading back: the bytes of the file hashed
  bool finishing_ = false;
  bool finished_ = false;
  std::thread thread_;
};

}  // namespace voru
