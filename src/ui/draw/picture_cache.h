// Decoded pictures kept for the next draw.
//
// A control that draws many small pictures from their bytes (the icon grid's cells) would
// otherwise decode each one again on every redraw: every scroll step, every batch that brings
// the scroll bar, every hover. The cache keeps the most recently used decoded pictures, up to a
// capacity, keyed by the address of the bytes: the owner keeps the bytes in place while they are
// in use and tells the cache when they go or change (Forget, Clear). Owned by one control; UI
// thread only.
#pragma once

#include <cstdint>
#include <list>
#include <span>
#include <unordered_map>

#include "ui/draw/image.h"

namespace voru {

class PictureCache {
 public:
  explicit PictureCache(std::size_t capacity) : capacity_(capacity) {}
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // The decoded picture of these bytes (decoded now unless it is kept); null when they do not
  // decode. Valid until the next call of any member.
  Gdiplus::GpImage* Get(std::span<const std::uint8_t> bytes);
  // Keeps a picture decoded elsewhere (on another thread, ahead of its first draw) from these
  // bytes, as Get would have kept it; nothing when it is null.
  void Adopt(std::span<const std::uint8_t> bytes, UiImage image);
  // The bytes at this address go or change.
  void Forget(const std::uint8_t* bytes);
  void Clear();
  // At least `capacity` pictures are kept from now on (the owner shows more at once).
  void Reserve(std::size_t capacity);

  std::size_t Size() const { return entries_.size(); }
  std::uint64_t Decodes() const { return decodes_; }

 private:
  // Keeps a picture of bytes that have no entry; the picture, or null when it is null.
  Gdiplus::GpImage* Keep(std::span<const std::uint8_t> bytes, UiImage image);

  struct Entry {
    UiImage image;
    std::size_t length = 0;
    std::list<const std::uint8_t*>::iterator use;
  };
  std::size_t capacity_;
  std::unordered_map<const std::uint8_t*, Entry> entries_;
  std::list<const std::uint8_t*> uses_;  // most recent first
  std::uint64_t decodes_ = 0;
};

}  // namespace voru
