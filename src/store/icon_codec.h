// Icons inside store files are zlib streams of the PNG bytes. PNG data is already deflated, so
// the writer keeps a compressed stream only when it actually saves space and otherwise stores
// the bytes in stored blocks (still a zlib stream): inflating those is a copy and a checksum,
// which keeps enumerating a large list close to the cost of reading it. Pure; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace voru::store {

// The largest icon the store accepts or inflates.
inline constexpr size_t kMaxIconBytes = 16u << 20;

// A zlib stream holding `png`; empty for an empty input. Throws std::bad_alloc only.
std::string CompressIcon(std::string_view png);

// Inflates icon streams one after another, keeping zlib's state between them. Not shared
// between threads.
class IconInflater {
 public:
  // kFull checks everything including the checksum. kStructure, for enumeration, checks every
  // length and block header but leaves the content of a stream of stored blocks to the PNG's
  // own chunk checksums, which the picture decoder verifies: copying is then all it costs.
  enum class Check { kFull, kStructure };

  IconInflater();
  IconInflater(const IconInflater&) = delete;
  IconInflater& operator=(const IconInflater&) = delete;
  ~IconInflater();

  // Inflates `stream` into `out` after `prefix` bytes that are left as they are (room for a
  // block's length); `out` ends where the icon ends. False when the stream is damaged,
  // incomplete, followed by extra bytes or larger than kMaxIconBytes; `out` is then unspecified.
  bool Inflate(std::string_view stream, std::vector<uint8_t>& out, size_t prefix, Check check);

 private:
  bool InflateWithZlib(std::string_view stream, std::vector<uint8_t>& out, size_t prefix);
  struct State;
  State* state_;
};

}  // namespace voru::store
