// UnzipArchive: unpacks a downloaded zip archive (the wallpaper catalogue) into a folder.
//
// The archive is read with minizip over its wide-path file functions, so a program folder
// with Chinese characters works. Entries are taken in archive order; the first failure stops
// the walk and gives its code, and the file of the failing entry is removed, so only whole,
// checked files stay behind. Each entry is written to a new file beside its place first and
// replaces an older file of its name only once whole: a failure (a full disk, a damaged
// entry) keeps the older file byte for byte. An archive comes from the network and is hostile
// until checked:
//   - each name goes through CheckEntryName (entry_name.h); a name it refuses is skipped and the
//     walk goes on, so nothing is ever created outside the target folder;
//   - a name ending in "/" or "\" is a folder; every other entry is a file, an empty one too;
//   - an entry that yields other than its declared size, fails its CRC, or would take the
//     unpacked total past the limit (a small archive that would fill the disk) stops with
//     kUnzipReadFailed.
// Names are GBK, or UTF-8 when the entry's flag bit 11 says so (then converted to GBK; a name
// GBK cannot hold is skipped). Blocking; call it on a worker. Any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace voru {

enum UnzipResult : int {
  kUnzipDone = 0,
  kUnzipBadArchive = 255,    // the archive cannot be opened, or an entry not described or opened
  kUnzipCreateFailed = 254,  // an output folder or file cannot be created
  kUnzipReadFailed = 253,    // an entry's data is damaged, fails its CRC or breaks a limit
  kUnzipWriteFailed = 252,   // an output file cannot be written
};

struct UnzipLimits {
  std::uint64_t totalBytes = std::uint64_t{256} << 20;  // unpacked bytes of the whole archive
};

// archive: the zip file; target: the folder the entries go under (made when missing). Both
// GBK, relative ones anchored to the program's folder.
int UnzipArchive(std::string_view archive, std::string_view target, const UnzipLimits& limits = {});

}  // namespace voru
