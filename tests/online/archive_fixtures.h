// Fixtures the skin tests and benchmarks make for themselves: zip archives written with
// minizip's writer (which takes any name bytes, hostile ones too), their damaged copies, and
// real JPEG pictures from GDI+'s JPEG encoder. Windows only; the JPEG maker needs GDI+ started.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace voru::testing_support {

struct ZipEntry {
  std::string name;  // the bytes stored as the entry's name
  std::string data;
  bool utf8Name = false;  // sets flag bit 11
  bool stored = false;    // no compression
};

// Writes the archive (a GBK path); false on any failure.
bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries);

// Where each entry's local header starts and its data lies inside a zip file.
struct ZipLayout {
  std::size_t header = 0;
  std::size_t data = 0;
  std::size_t dataSize = 0;
};
std::vector<ZipLayout> LocalEntries(const std::string& zip);
// The central directory record of entry `index` (from 0); npos when there is none.
std::size_t CentralRecord(const std::string& zip, std::size_t index);

// Damaged copies of archive bytes.
std::string OverwriteEntryData(std::string zip, std::size_t index);  // data bytes inverted
std::string PatchCrc(std::string zip, std::size_t index);            // in both headers
std::string PatchDeclaredSize(std::string zip, std::size_t index, std::uint32_t size);

// A width x height JPEG of a colour gradient seeded by `seed`; empty on failure.
std::string MakeJpeg(int width, int height, int seed);

// Every file and folder under `folder`, relative, sorted; folders end in "\".
std::vector<std::string> ListTree(const std::string& folder);

}  // namespace voru::testing_support
