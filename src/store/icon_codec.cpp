#include "store/icon_codec.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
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

struct IconInflater::State {
  z_stream z{};
  bool ready = false;
};

IconInflater::IconInflater() : state_(new State) {
  state_->ready = inflateInit(&state_->z) == Z_OK;
}

IconInflater::~IconInflater() {
  if (state_->ready) inflateEnd(&state_->z);
  delete state_;
}

namespace {

// A stream that is nothing but stored blocks (what CompressIcon writes for PNG data): copied
// block by block. Returns 1 on success, 0 when damaged, -1 when it holds other blocks.
int CopyStoredBlocks(std::string_view stream, std::vector<uint8_t>& out, size_t prefix,
                     bool verifyChecksum) {
  const auto* p = reinterpret_cast<const unsigned char*>(stream.data());
  const size_t size = stream.size();
  if (size < 2 || (p[0] & 0x0F) != 8 || (p[0] >> 4) > 7 || (p[0] * 256 + p[1]) % 31 != 0 ||
      (p[1] & 0x20) != 0) {
    return 0;  // not a zlib header, or one that needs a preset dictionary
  }
  size_t pos = 2;
  size_t produced = 0;
  out.resize(prefix + size);  // stored data is always shorter than its stream
  while (true) {
    if (pos >= size) return 0;
    const unsigned header = p[pos];
    if ((header & 6) != 0) return -1;
    if (size - pos < 5) return 0;
    const unsigned length = p[pos + 1] | p[pos + 2] << 8;
    const unsigned complement = p[pos + 3] | p[pos + 4] << 8;
    if ((length ^ 0xFFFF) != complement) return 0;
    pos += 5;
    if (size - pos < length) return 0;
    std::memcpy(out.data() + prefix + produced, p + pos, length);
    produced += length;
    pos += length;
    if (produced > kMaxIconBytes) return 0;
    if (header & 1) break;
  }
  if (size - pos != 4) return 0;  // the checksum, and nothing after it
  if (verifyChecksum) {
    const uLong expected =
        static_cast<uLong>(p[pos]) << 24 | p[pos + 1] << 16 | p[pos + 2] << 8 | p[pos + 3];
    if (adler32(1, out.data() + prefix, static_cast<uInt>(produced)) != expected) return 0;
  }
  out.resize(prefix + produced);
  return 1;
}

}  // namespace

bool IconInflater::Inflate(std::string_view stream, std::vector<uint8_t>& out, size_t prefix,
                           Check check) {
  if (stream.empty() || stream.size() > std::numeric_limits<uInt>::max()) return false;
  if (check == Check::kStructure) {
    const int stored = CopyStoredBlocks(stream, out, prefix, false);
    if (stored >= 0) return stored == 1;
  }
  return InflateWithZlib(stream, out, prefix);
}

bool IconInflater::InflateWithZlib(std::string_view stream, std::vector<uint8_t>& out,
                                   size_t prefix) {
  z_stream& z = state_->z;
  if (!state_->ready || inflateReset(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  z.avail_in = static_cast<uInt>(stream.size());
  // Stored streams inflate to slightly less than their size; compressed ones grow the buffer.
  out.resize(prefix + stream.size() + 64);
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
    if (produced > kMaxIconBytes) break;
    out.resize(prefix + std::min(kMaxIconBytes + 1, 2 * (out.size() - prefix)));
  }
  if (rc != Z_STREAM_END || z.avail_in != 0 || produced > kMaxIconBytes) return false;
  out.resize(prefix + produced);
  return true;
}

}  // namespace voru::store
