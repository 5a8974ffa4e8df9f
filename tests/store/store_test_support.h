// What the store tests and benchmarks share: a scratch folder of real files, whole-file reads
// and writes, real PNG pictures, and a list file built byte by byte from the documented layout
// (written independently of the store's own writer, so the two check each other).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace voru::store_test {

// A fresh folder under the working folder (named by its absolute path), removed with everything
// in it at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();
  // A path inside the folder (ASCII names only; GBK names are built by the tests themselves).
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  const std::string& folder() const { return folder_; }
  std::vector<std::string> FileNames() const;

 private:
  std::string folder_;
};

std::string ReadFileBytes(const std::string& path);  // empty when missing
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// A real RGBA PNG of `size` x `size` pixels: a soft two-colour gradient with a little noise,
// transparent corners, deflated as an encoder would: about 4 KB at 48 x 48.
std::vector<uint8_t> MakePng(int size, uint32_t seed);
// A zlib stream of `bytes` at zlib's default level, or at `level` (0: stored blocks only).
std::string ZlibStream(const std::vector<uint8_t>& bytes, int level = -1);
// `bytes` with its 32-bit length just before it, as icons go into the store; .data() + 4 is
// the pointer to pass.
std::vector<uint8_t> WithLength(const std::vector<uint8_t>& bytes);

struct RawItem {
  std::string name{};
  std::string icon{};  // the stored field: a zlib stream, or empty
  std::string path{};
  int32_t kind = 0;
  std::string commandLine{};
  std::string shortcuts{};
  std::string webSite{};
  std::string remark{};
};

// An item list file per the layout: "da", version 1, n, H = 14 + 4n, offsets from H, records.
std::string BuildListFile(const std::vector<RawItem>& items);

uint32_t U32At(const std::string& bytes, size_t offset);
void PutU32(std::string& bytes, size_t offset, uint32_t value);

}  // namespace voru::store_test
