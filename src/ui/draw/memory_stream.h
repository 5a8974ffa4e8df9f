// MemoryStream: bytes in and out of GDI+ through a COM stream on global memory.
//
// The stream is made with CreateStreamOnHGlobal over a movable global block that this object
// owns (the stream never frees the block on release); Close releases the stream first and then
// frees the block. An image decoded from bytes keeps its MemoryStream for as long as it lives,
// because GDI+ reads the stream lazily (see UiImage). Move-only; one owner, UI thread.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "runtime/handles.h"

namespace voru {

class MemoryStream {
 public:
  MemoryStream() = default;
  MemoryStream(MemoryStream&&) noexcept = default;
  MemoryStream& operator=(MemoryStream&& other) noexcept;
  ~MemoryStream() { Close(); }

  // Closes any previous stream, copies the bytes into a new zero-initialised movable block
  // (length bytes, or the whole span when no length is given; a length beyond the span is
  // zero-filled) and makes a stream on it. Returns the stream, or null on failure.
  IStream* OpenFromBytes(std::span<const std::uint8_t> bytes,
                         std::optional<std::size_t> length = std::nullopt);
  // An empty, growable stream for encoders to write into (read back with ToBytes).
  IStream* OpenEmpty();
  // Releases the stream, then frees the block. Harmless when nothing is held.
  void Close();
  // Size of the global block (GlobalSize); 0 when nothing is held.
  std::size_t Size() const;
  IStream* Stream() const { return stream_.get(); }
  HGLOBAL Memory() const;
  // Closes any previous stream, holds a reference of its own to `stream` and takes over the
  // global block under it. The stream must have been made with fDeleteOnRelease FALSE, as this
  // object frees the block itself. True when the stream has a block.
  bool Attach(IStream* stream);
  // A copy of the stream's content (its logical size, not the block's rounded size).
  std::vector<std::uint8_t> ToBytes() const;

 private:
  UniqueGlobal memory_;  // declared first: destroyed after the stream
  ComPtr<IStream> stream_;
};

}  // namespace voru
