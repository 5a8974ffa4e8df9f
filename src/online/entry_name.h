// The rule for the names inside a downloaded archive: which entries may be unpacked, and where.
//
// An archive comes from the network, so its names are hostile until checked. A name (GBK
// bytes, as the unpacker hands them over after converting UTF-8 names) is walked character by
// character, since the second byte of a double-byte character can look like '\' or '|'. "/"
// and "\" both separate components; a name that ends in one names a folder. A "." component is
// dropped. The entry is skipped (no value) when the name climbs out of the target folder or
// names something other than a plain file there:
//   - a leading separator, a ".." component, any ':' (drive letters, alternate streams);
//   - an empty component ("a//b"), or nothing left once "." components are dropped;
//   - a component that ends in a dot or a blank, or whose part before the first dot (blanks
//     after it ignored) is a device name in any case: CON, PRN, AUX, NUL, COM1-9, LPT1-9,
//     CONIN$, CONOUT$;
//   - a control character, one of < > " | ? *, or bytes that are not GBK;
//   - more than kEntryNameLimit bytes.
// Pure; any thread. Also built natively, for the tests with sanitizers and the fuzzer.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace voru {

inline constexpr std::size_t kEntryNameLimit = 240;

struct EntryPath {
  std::string path;    // the components joined by '\', relative to the target folder
  std::string folder;  // the components above the last one ("" at the top)
  bool isFolder = false;
  friend bool operator==(const EntryPath&, const EntryPath&) = default;
};

// The entry's place under the target folder, or nothing when it must be skipped.
std::optional<EntryPath> CheckEntryName(std::string_view name);

}  // namespace voru
