#include "store/icon_codec.h"

#include <zlib.h>

#include <limits>
#include <new>

namespace voru::store {
namespace {

// A compressed stream is kept only when it saves at least this share (in 1/100).
constexpr size_t kMinSavingPercent = 3;

std::string Deflate(std::string_view data, int level) {
  z_stream z{};
  if (deflateInit(&z, level) != Z_OK) throw std::bad_alloc();
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::bad_alloc();
  return out;
}

}  // namespace

std::string CompressIcon(std::string_view png) {
  if (png.empty()) return {};
  std::string packed = Deflate(png, Z_DEFAULT_COMPRESSION);
  if (packed.size() * 100 <= png.size() * (100 - kMinSavingPercent)) return packed;
  return Deflate(png, Z_NO_COMPRESSION);
}

bool InflateIcon(std::string_view stream, std::vector<uint8_t>& out, size_t prefix) {
  if (stream.empty() || stream.size() > std::numeric_limits<uInt>::max()) return false;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  z.avail_in = static_cast<uInt>(stream.size());
  // Stored streams inflate to slightly less than their size; compressed ones grow the buffer.
  size_t capacity = prefix + stream.size() + 64;
  if (out.size() < capacity) out.resize(capacity);
  size_t produced = 0;
  int rc = Z_OK;
  while (true) {
    const size_t room = out.size() - prefix - produced;
    z.next_out = out.data() + prefix + produced;
    z.avail_out = static_cast<uInt>(room);
    rc = inflate(&z, Z_NO_FLUSH);
    produced += room - z.avail_out;
    if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR)) break;
    if (z.avail_out != 0) break;  // input ended before the stream did
    if (produced >= kMaxIconBytes) break;
    out.resize(prefix + std::min(kMaxIconBytes + 1, 2 * (out.size() - prefix)));
  }
  const bool whole = rc == Z_STREAM_END && z.avail_in == 0 && produced <= kMaxIconBytes;
  inflateEnd(&z);
  if (!whole) return false;
  out.resize(prefix + produced);
  return true;
}

}  // namespace voru::store
