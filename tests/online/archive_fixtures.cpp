/*
 * Makes test data: zip archives written through minizip, copies of them damaged at one chosen
 * entry, small JPEG pictures, and a sorted listing of a folder tree. Archives are handled as byte
 * strings after they are written. The damaging functions take such a string by value, find the
 * entry's local header with LocalEntries, change bytes in the copy and return it. Where a field
 * also stands in the central directory, CentralRecord finds the second place, so that both headers
 * keep telling the same story.
 */
#include "archive_fixtures.h"

#include <windows.h>

#include <minizip/zip.h>
// iowin32.h stands on ioapi.h, which the header above brings in.
#include <minizip/iowin32.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "runtime/text.h"
#include "ui/draw/draw.h"

namespace voru::testing_support {
namespace {

std::uint32_t Read32(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  // Little-endian, so the highest byte is taken first: 50 4B 03 04 gives 0x04034B50. The cast
  // stops bytes from 0x80 up being sign-extended. The caller guarantees four bytes from `at`.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

std::uint16_t Read16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

void Write32(std::string& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;

}  // namespace

bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
  zlib_filefunc64_def functions;
  // The W table makes minizip take the path pointer as UTF-16, hence the widened path.
  fill_win32_filefunc64W(&functions);
  const std::wstring wide = Widen(path);
  zipFile zip = zipOpen2_64(wide.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
  if (!zip) return false;
  bool ok = true;
  for (const ZipEntry& e : entries) {
    zip_fileinfo info{};
    // After the first failure `ok` skips the remaining minizip calls, but the loop still runs out
    // to the zipClose below.
    ok = ok &&
         zipOpenNewFileInZip4_64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                 e.stored ? 0 : Z_DEFLATED, e.stored ? 0 : Z_DEFAULT_COMPRESSION, 0,
                                 -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                 e.utf8Name ? (1u << 11) : 0, 0) == ZIP_OK;
    ok = ok &&
         zipWriteInFileInZip(zip, e.data.data(), static_cast<unsigned>(e.data.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
  }
  // zipClose stands before `ok` so that the archive is closed even after an entry has failed.
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

std::vector<ZipLayout> LocalEntries(const std::string& zip) {
  std::vector<ZipLayout> entries;
  std::size_t at = 0;
  // A local header has 30 fixed bytes, then the name and the extra field. The walk ends at the
  // first other signature, normally that of the central directory.
  while (at + 30 <= zip.size() && Read32(zip, at) == kLocalSignature) {
    ZipLayout e;
    e.header = at;
    e.dataSize = Read32(zip, at + 18);
    // With a header at 0, a 5-byte name, no extra field and 10 data bytes, the data starts at 35
    // and the next header at 45.
    e.data = at + 30 + Read16(zip, at + 26) + Read16(zip, at + 28);
    entries.push_back(e);
    at = e.data + e.dataSize;
  }
  return entries;
}

std::size_t CentralRecord(const std::string& zip, std::size_t index) {
  std::size_t found = 0;
  for (std::size_t at = zip.find("PK\x01\x02"); at != std::string::npos;
       at = zip.find("PK\x01\x02", at + 4)) {
    if (Read32(zip, at) != kCentralSignature) continue;
    if (found++ == index) return at;
  }
  return std::string::npos;
}

std::string OverwriteEntryData(std::string zip, std::size_t index) {
  // at() throws for an index past the last entry, so a wrong fixture ends the test instead of
  // damaging other bytes.
  const ZipLayout e = LocalEntries(zip).at(index);
  for (std::size_t i = e.data; i < e.data + e.dataSize; ++i) zip[i] = static_cast<char>(~zip[i]);
  return zip;
}

std::string PatchCrc(std::string zip, std::size_t index) {
  const ZipLayout e = LocalEntries(zip).at(index);
  // XOR with a nonzero constant makes the stored checksum differ from the right one whatever it
  // was.
  const std::uint32_t crc = Read32(zip, e.header + 14) ^ 0x5A5A5A5A;
  Write32(zip, e.header + 14, crc);
  Write32(zip, CentralRecord(zip, index) + 16, crc);
  return zip;
}

std::string PatchDeclaredSize(std::string zip, std::size_t index, std::uint32_t size) {
  const ZipLayout e = LocalEntries(zip).at(index);
  // Only the uncompressed size changes; the compressed size that LocalEntries steps by stays
  // right.
  Write32(zip, e.header + 22, size);
  Write32(zip, CentralRecord(zip, index) + 24, size);
  return zip;
}

std::string MakeJpeg(int width, int height, int seed) {
  UiImage bitmap = NewBitmap(width, height, PixelFormat24bppRGB);
  if (!bitmap) return {};
  auto* pixels = static_cast<Gdiplus::GpBitmap*>(bitmap.get());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // max(1, ...) keeps a picture one pixel wide from dividing by zero. With width 3 and seed 1
      // the reds are 40, 167 and 39, the last wrapped from 295.
      const unsigned r = (x * 255 / std::max(1, width - 1) + seed * 40) & 0xFF;
      const unsigned g = (y * 255 / std::max(1, height - 1) + seed * 90) & 0xFF;
      const unsigned b = (seed * 53) & 0xFF;
      Gdiplus::DllExports::GdipBitmapSetPixel(pixels, x, y, 0xFF000000u | r << 16 | g << 8 | b);
    }
  CLSID jpeg{};
  MemoryStream stream;
  if (FAILED(CLSIDFromString(L"{557CF401-1A04-11D3-9A73-0000F81EF32E}", &jpeg)) ||
      !stream.OpenEmpty())
    return {};
  if (Gdiplus::DllExports::GdipSaveImageToStream(bitmap.get(), stream.Stream(), &jpeg, nullptr) !=
      Gdiplus::Ok)
    return {};
  const std::vector<std::uint8_t> bytes = stream.ToBytes();
  return {bytes.begin(), bytes.end()};
}

std::vector<std::string> ListTree(const std::string& folder) {
  std::vector<std::string> found;
  std::function<void(const std::string&)> walk = [&](const std::string& relative) {
    WIN32_FIND_DATAW data;
    const std::string base = relative.empty() ? folder : folder + "\\" + relative;
    HANDLE find = FindFirstFileW((Widen(base) + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
      const std::string name = Narrow(data.cFileName);
      // Following these two would walk the same folders without end.
      if (name == "." || name == "..") continue;
      const std::string path = relative.empty() ? name : relative + "\\" + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        found.push_back(path + "\\");
        walk(path);
      } else {
        found.push_back(path);
      }
    } while (FindNextFileW(find, &data));
    FindClose(find);
  };
  walk("");
  // The order of FindNextFileW depends on the file system, so sorting makes listings comparable.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace voru::testing_support
