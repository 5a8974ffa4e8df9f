/*
 * Wraps bytes in a COM stream for GDI+ and reads a written stream back into bytes. The stream and
 * the global block under it are held as a pair, and both ways of opening close the old pair first.
 * A stream may change its block as it grows, so Size and ToBytes go through Memory, which asks the
 * stream before using the stored handle.
 */
#include "ui/draw/memory_stream.h"

#include <algorithm>
#include <cstring>

namespace voru {

MemoryStream& MemoryStream::operator=(MemoryStream&& other) noexcept {
  if (this != &other) {
    // The old pair goes in Close's order; a member-wise move would free memory_ while the old
    // stream still stood on it.
    Close();
    memory_ = std::move(other.memory_);
    stream_ = std::move(other.stream_);
  }
  return *this;
}

IStream* MemoryStream::OpenFromBytes(std::span<const std::uint8_t> bytes,
                                     std::optional<std::size_t> length) {
  Close();
  const std::size_t size = length.value_or(bytes.size());
  UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size));
  if (!memory) return nullptr;
  if (void* p = GlobalLock(memory.get())) {
    // The smaller size bounds the copy: 4 bytes with length 10 leave 6 zeros, with length 2 only 2
    // are copied.
    std::memcpy(p, bytes.data(), std::min(size, bytes.size()));
    GlobalUnlock(memory.get());
  } else {
    return nullptr;
  }
  ComPtr<IStream> stream;
  if (FAILED(CreateStreamOnHGlobal(memory.get(), FALSE, stream.put()))) return nullptr;
  // Set only once both exist, so a failure above leaves the object closed.
  memory_ = std::move(memory);
  stream_ = std::move(stream);
  return stream_.get();
}

IStream* MemoryStream::OpenEmpty() {
  Close();
  ComPtr<IStream> stream;
  if (FAILED(CreateStreamOnHGlobal(nullptr, FALSE, stream.put()))) return nullptr;
  if (!Attach(stream.get())) return nullptr;
  return stream_.get();
}

void MemoryStream::Close() {
  // The block is freed after the stream lets go of it; a stream that grew may hold a new one.
  HGLOBAL current = nullptr;
  if (stream_ && SUCCEEDED(GetHGlobalFromStream(stream_.get(), &current)) && current &&
      current != memory_.get()) {
    // Dropped without freeing: the stream gave this block up when it took the new one.
    memory_.release();
    memory_.reset(current);
  }
  stream_.reset();
  memory_.reset();
}

HGLOBAL MemoryStream::Memory() const {
  // A growing stream may move its block; the stream knows the current one.
  HGLOBAL memory = nullptr;
  if (stream_ && SUCCEEDED(GetHGlobalFromStream(stream_.get(), &memory))) return memory;
  return memory_.get();
}

std::size_t MemoryStream::Size() const {
  HGLOBAL memory = Memory();
  return memory ? GlobalSize(memory) : 0;
}

bool MemoryStream::Attach(IStream* stream) {
  Close();
  if (!stream) return false;
  stream->AddRef();
  stream_ = ComPtr<IStream>(stream);
  HGLOBAL memory = nullptr;
  if (FAILED(GetHGlobalFromStream(stream, &memory)) || !memory) return false;
  memory_.reset(memory);
  return true;
}

std::vector<std::uint8_t> MemoryStream::ToBytes() const {
  std::vector<std::uint8_t> bytes;
  HGLOBAL memory = Memory();
  if (!stream_ || !memory) return bytes;
  std::size_t size = GlobalSize(memory);
  STATSTG stat{};
  if (SUCCEEDED(stream_->Stat(&stat, STATFLAG_NONAME))) {
    // The block can be larger than the content; min also keeps the read inside the block.
    size = std::min<std::size_t>(size, stat.cbSize.QuadPart);
  }
  if (const void* p = GlobalLock(memory)) {
    const auto* begin = static_cast<const std::uint8_t*>(p);
    bytes.assign(begin, begin + size);
    GlobalUnlock(memory);
  }
  return bytes;
}

}  // namespace voru
