// What the store's fuzz targets share: a private scratch folder, whole-file reads and writes,
// icon blocks in data.dll's calling form, and the report of a failed check.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "store/data_store.h"
#include "store/icon_codec.h"
#include "store/record_file.h"

namespace voru::fuzzing {

[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "store check failed: %s\n", what.c_str());
  std::abort();
}

// A folder of this process's own, made once and removed at the end: under TMPDIR when set, else in
// memory (/dev/shm) where there is one, since every store write flushes its file.
inline const std::string& ScratchFolder() {
  static const std::string folder = [] {
    const char* base = getenv("TMPDIR");
    const std::string root = base && *base                   ? base
                             : access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                                                             : "/tmp";
    std::string pattern = root + "/voru-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) Fail("no scratch folder");
    static std::string made;
    made = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    return pattern;
  }();
  return folder;
}

inline std::optional<std::string> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write " + path);
}

// An icon argument: the PNG bytes with their 32-bit length just before them.
class IconBlock {
 public:
  explicit IconBlock(const std::string& png) : raw_(4 + png.size()) {
    const auto length = static_cast<uint32_t>(png.size());
    std::memcpy(raw_.data(), &length, 4);
    if (!png.empty()) std::memcpy(raw_.data() + 4, png.data(), png.size());
  }
  const uint8_t* get() const { return raw_.data() + 4; }

 private:
  std::vector<uint8_t> raw_;
};

// A block returned by data.dll as a string (nullopt for null), released.
inline std::optional<std::string> TakeBlock(void* block) {
  if (!block) return std::nullopt;
  uint32_t length = 0;
  std::memcpy(&length, static_cast<const char*>(block) - 4, 4);
  std::string bytes(static_cast<const char*>(block), length);
  if (static_cast<const char*>(block)[length] != '\0') Fail("block without its NUL");
  FreeDataBlock(block);
  return bytes;
}

// The PNG bytes of a stored icon field through the full check; nullopt when it does not
// inflate (and the empty field, no icon).
inline std::optional<std::string> InflatedIcon(std::string_view stream) {
  if (stream.empty()) return std::nullopt;
  store::IconInflater inflater;
  std::vector<uint8_t> out;
  if (!inflater.Inflate(stream, out, 0, store::IconInflater::Check::kFull)) return std::nullopt;
  return std::string(out.begin(), out.end());
}

}  // namespace voru::fuzzing
