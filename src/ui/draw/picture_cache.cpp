#include "ui/draw/picture_cache.h"

#include <algorithm>

namespace voru {

Gdiplus::GpImage* PictureCache::Get(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return nullptr;
  auto found = entries_.find(bytes.data());
  if (found != entries_.end() && found->second.length == bytes.size()) {
    uses_.splice(uses_.begin(), uses_, found->second.use);
    return found->second.image.get();
  }
  if (found != entries_.end()) Forget(bytes.data());  // other bytes at the same place
  ++decodes_;
  return Keep(bytes, LoadImageFromBytes(bytes));
}

void PictureCache::Adopt(std::span<const std::uint8_t> bytes, UiImage image) {
  if (bytes.empty() || !image) return;
  Forget(bytes.data());
  Keep(bytes, std::move(image));
}

Gdiplus::GpImage* PictureCache::Keep(std::span<const std::uint8_t> bytes, UiImage image) {
  if (!image) return nullptr;
  while (entries_.size() >= capacity_ && !uses_.empty()) Forget(uses_.back());
  uses_.push_front(bytes.data());
  Entry& entry = entries_[bytes.data()];
  entry.image = std::move(image);
  entry.length = bytes.size();
  entry.use = uses_.begin();
  return entry.image.get();
}

void PictureCache::Forget(const std::uint8_t* bytes) {
  auto found = entries_.find(bytes);
  if (found == entries_.end()) return;
  uses_.erase(found->second.use);
  entries_.erase(found);
}

void PictureCache::Clear() {
  entries_.clear();
  uses_.clear();
}

void PictureCache::Reserve(std::size_t capacity) {
  // Only ever grows; a smaller value changes nothing.
  capacity_ = std::max(capacity_, capacity);
}

}  // namespace voru
