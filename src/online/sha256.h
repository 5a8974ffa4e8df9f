// Sha256: a SHA-256 computation fed in pieces.
//
// Add the bytes in any number of pieces, then take the digest once with Hex. Where the
// processor has the SHA extensions the blocks go through them (Sha256Blocks), otherwise, or
// when asked for, through the system's BCrypt provider. A provider that cannot be opened, or a
// failed step, gives an empty Hex; the object is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/handles.h"

namespace voru {

class Sha256 {
 public:
  enum class Engine { kFastest, kSystem };
  explicit Sha256(Engine engine = Engine::kFastest);
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  // False when the computation failed (then or before).
  bool Add(const void* bytes, size_t size);
  // The lower-case hex digest of everything added; empty when the computation failed. Ends the
  // computation: nothing may be added afterwards.
  std::string Hex();

 private:
  struct AlgorithmTraits {
    using Value = void*;
    static Value Empty() { return nullptr; }
    static void Free(Value v);
  };
  struct HashTraits {
    using Value = void*;
    static Value Empty() { return nullptr; }
    static void Free(Value v);
  };
  UniqueResource<AlgorithmTraits> algorithm_;
  UniqueResource<HashTraits> hash_;
  bool failed_ = false;
  // The processor's own path: the state, the bytes of a block not yet full, the length.
  bool own_ = false;
  std::uint32_t state_[8] = {};
  unsigned char pending_[64] = {};
  size_t pendingSize_ = 0;
  std::uint64_t length_ = 0;
};

}  // namespace voru
