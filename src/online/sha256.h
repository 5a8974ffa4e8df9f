// Sha256: a SHA-256 computation fed in pieces, through the system's BCrypt provider.
//
// Add the bytes in any number of pieces, then take the digest once with Hex. A provider that
// cannot be opened, or a failed step, gives an empty Hex; the object is used by one thread at a
// time.
#pragma once

#include <cstddef>
#include <string>

#include "runtime/handles.h"

namespace voru {

class Sha256 {
 public:
  Sha256();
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
};

}  // namespace voru
