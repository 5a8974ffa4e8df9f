/*
 * Builds the inputs of the store tests in memory and moves them to and from real files in a
 * scratch folder. A picture starts as filtered pixel rows, is deflated by ZlibStream and wrapped
 * in PNG chunks; it can then be deflated once more as an icon field and laid out with the other
 * fields by BuildListFile. Two byte orders are in play: PNG numbers are big-endian, while list
 * files and icon lengths are little-endian, so the append helpers must not be swapped. U32At and
 * PutU32 read and patch the little-endian numbers in finished files.
 */
#include "store_test_support.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace voru::store_test {
namespace fs = std::filesystem;

namespace {

unsigned long ProcessId() {
#ifdef _WIN32
  return GetCurrentProcessId();
#else
  return static_cast<unsigned long>(getpid());
#endif
}

// Shifting instead of copying memory makes the bytes little-endian on any host: 26 becomes 1A 00
// 00 00.
void AppendU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void AppendBigEndian(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

// The length counts the data alone, while the CRC covers the type and the data. For IHDR that
// means a length of 13 and a CRC over 17 bytes.
void AppendChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  AppendBigEndian(png, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  AppendBigEndian(png,
                  static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

}  // namespace

// The process id keeps test programs running side by side apart, and the counter keeps folders
// within one process apart. An earlier process may have had the same id and left its folder
// behind, so any old one is removed before the new one is made.
ScratchFolder::ScratchFolder() {
  static std::atomic<int> counter{0};
  // Absolute, so that a test may change the working directory while it holds one.
  folder_ =
      fs::absolute("store-scratch-" + std::to_string(ProcessId()) + "-" + std::to_string(++counter))
          .string();
  fs::remove_all(folder_);
  fs::create_directory(folder_);
}

ScratchFolder::~ScratchFolder() {
  // The error_code overload does not throw on a file system error, which would end the program if
  // it left a destructor. A folder that cannot be removed just stays.
  std::error_code error;
  fs::remove_all(folder_, error);
}

// The order is whatever the file system gives, so sort before comparing with a list. Subfolders
// are named too but not entered.
std::vector<std::string> ScratchFolder::FileNames() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  // A failed open leaves the stream in a failed state, so the one check after the write catches
  // that as well.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool FileExists(const std::string& path) {
  return fs::exists(path);
}

// The generator is seeded only from seed, so the same size and seed give the same pixels on each
// run.
std::vector<uint8_t> MakePng(int size, uint32_t seed) {
  std::mt19937 random(seed);
  const uint8_t r0 = random() & 0xFF, g0 = random() & 0xFF, b0 = random() & 0xFF;
  std::vector<uint8_t> raw;
  for (int y = 0; y < size; ++y) {
    raw.push_back(1);  // filter "Sub": each byte minus the one a pixel to the left
    // "Sub" takes the pixel before the first one as zero, so this must start afresh on each row.
    uint8_t left[4] = {0, 0, 0, 0};
    for (int x = 0; x < size; ++x) {
      const int noise = static_cast<int>(random() % 25) - 12;
      // This is the distance to the nearest edge. Alpha runs 0, 80, 160 over the three outermost
      // pixels and is 255 further in.
      const int corner = std::min(std::min(x, size - 1 - x), std::min(y, size - 1 - y));
      const uint8_t pixel[4] = {static_cast<uint8_t>((r0 + x * 3 + noise) & 0xFF),
                                static_cast<uint8_t>((g0 + y * 3 - noise) & 0xFF),
                                static_cast<uint8_t>((b0 + (x + y) + noise) & 0xFF),
                                static_cast<uint8_t>(corner < 3 ? corner * 80 : 255)};
      for (int c = 0; c < 4; ++c) {
        // The difference wraps modulo 256, as the filter requires: 10 after 250 is stored as 16,
        // and a decoder gets 250 + 16 = 266, which is 10 again.
        raw.push_back(static_cast<uint8_t>(pixel[c] - left[c]));
        left[c] = pixel[c];
      }
    }
  }
  std::vector<uint8_t> header;
  AppendBigEndian(header, size);
  AppendBigEndian(header, size);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  AppendChunk(png, "IHDR", header);
  const std::string data = ZlibStream(raw);
  AppendChunk(png, "IDAT", std::vector<uint8_t>(data.begin(), data.end()));
  AppendChunk(png, "IEND", {});
  return png;
}

std::string ZlibStream(const std::vector<uint8_t>& bytes, int level) {
  // compressBound gives the worst case, so the buffer cannot be too small. compress2 then sets
  // size to the length used, and the string is cut to it.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, bytes.data(),
                static_cast<uLong>(bytes.size()), level) != Z_OK) {
    throw std::runtime_error("compress2 failed");
  }
  out.resize(size);
  return out;
}

std::vector<uint8_t> WithLength(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out(4);
  const auto length = static_cast<uint32_t>(bytes.size());
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>((length >> (8 * i)) & 0xFF);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

std::string BuildListFile(const std::vector<RawItem>& items) {
  std::vector<std::string> records;
  for (const RawItem& item : items) {
    std::string record;
    // The kind is turned into a four-byte string so that the loop below writes it like the other
    // fields, with a length of 4 in front. A kind of -1 becomes FF FF FF FF.
    std::string kind;
    AppendU32(kind, static_cast<uint32_t>(item.kind));
    const std::string* fields[] = {&item.name,        &item.icon,      &item.path,    &kind,
                                   &item.commandLine, &item.shortcuts, &item.webSite, &item.remark};
    for (const std::string* field : fields) {
      AppendU32(record, static_cast<uint32_t>(field->size()));
      record += *field;
    }
    records.push_back(record);
  }
  std::string file = "da";
  AppendU32(file, 1);
  AppendU32(file, static_cast<uint32_t>(items.size()));
  AppendU32(file, static_cast<uint32_t>(14 + 4 * items.size()));
  // Offsets count from the first record, not from the start of the file. If record 1 takes 47
  // bytes, the table reads 0, 47.
  uint32_t offset = 0;
  for (const std::string& record : records) {
    AppendU32(file, offset);
    offset += static_cast<uint32_t>(record.size());
  }
  for (const std::string& record : records) file += record;
  return file;
}

// Goes from the highest byte down. The cast to uint8_t stops a char above 0x7F from being
// sign-extended into the upper bits, and at() throws when the four bytes run past the end.
uint32_t U32At(const std::string& bytes, size_t offset) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes.at(offset + i));
  return v;
}

// Overwrites four bytes in place and never lengthens the string; an offset too near the end
// throws.
void PutU32(std::string& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace voru::store_test
